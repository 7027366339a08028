// The construction language: kinds of operands, the reporting of errors and
// the rectangle line the editor inserts.
//
// Every error of the interpreter goes to PSMessageHook first (kind 2).  A
// hook that leaves Continue true lets the run go on after the failing
// operation; one that sets it false ends the run with the silent EAbort.
// Without a hook the error's exception ends the run, its text in two lines.
#pragma once

#include "Exceptions.h"
#include "Graphics2D.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace ravo {

// Kinds of operand stack entries; psInvalid and psValue appear in messages
// only.
enum : int { psInvalid = 0, psFloat = 1, psInt = 2, psString = 3, psValue = 5 };
// "invalid", "float", "int", "string", "Value", else "unknown".
QString PSTypeName(int kind);

// Message kinds of the hook.
enum : int { psmClear = 0, psmWarning = 1, psmError = 2 };

using TPSMessageHook = std::function<void(const QString &text, bool &Continue, int kind)>;
// Empty at start; the construction editor installs its own.  Only one
// interpreter at a time may report through it.
extern TPSMessageHook PSMessageHook;

// False without a hook.  Otherwise the hook's Continue; EAbort when the hook
// refuses to go on after an error.
bool ReportPSMessage(const QString &text, int kind);

class EStackUnderflow : public Exception {
public:
    using Exception::Exception;
};
class ETypeMismatch : public Exception {
public:
    using Exception::Exception;
};
class ECmdUnsupported : public Exception {
public:
    using Exception::Exception;
};
class EUndefinedCmd : public Exception {
public:
    using Exception::Exception;
};
// A run that would not end: definitions nested too deeply or too many words.
class EExecutionLimit : public Exception {
public:
    using Exception::Exception;
};

// Each reports its message as an error and, when no hook took it, raises its
// exception.  When the hook lets the run go on they return.
void RaiseStackUnderflow(const QString &where);
void RaiseTypeMismatch(const QString &where, int expected, int found);
void RaiseUndefinedCommand(const QByteArray &word);
// For a derived lexer that refuses a command; the replacement may be empty.
void RaiseUnsupportedCommand(const QString &command, const QString &replacement = {});
// Reports the text as an error and ends the run whatever the hook says:
// EAbort after a hook, EExecutionLimit without one.
[[noreturn]] void RaiseExecutionLimit(const QString &text);

// "w mm h mm left mm bottom mm (label) r stroke" with `decimals` decimals
// and "." as the decimal separator.
QString FormatRectangleCommand(const TFRect &rect, const QString &label, int decimals);

// Bytes of the construction text as text: UTF-8, or CP1252 when they are no
// UTF-8.
QString PSText(const QByteArray &bytes);

} // namespace ravo
