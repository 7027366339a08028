// Exception classes of the GUI programs.  A failure raises one of these; the
// slot where the user's action started shows its (translated) message.
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace ravo {

class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString &Message() const { return message_; }
    const char *what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// A text that is no number of the wanted kind, a format that does not fit
// its arguments.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be opened, created, read or written.
class EFileError : public Exception {
public:
    using Exception::Exception;
};

// Stored data that cannot be what the reader expects (damaged or foreign).
class EFilerError : public Exception {
public:
    using Exception::Exception;
};

// The silent abort: ends the current action without a message (whoever
// raises it has shown one already, or the user asked to stop).  Code that
// shows exceptions to the user passes over this one.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

} // namespace ravo
