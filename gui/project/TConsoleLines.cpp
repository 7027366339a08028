/*
 * Cuts incoming chunks at line feeds and carries the unfinished tail in Pending_ to the next
 * Append. FlushPending has to follow the last chunk, or a final line without a line feed is
 * missing from the saved log. Clearing or loading drops the tail too, so old text cannot join new
 * lines.
 */
#include "TConsoleLines.h"

#include "AtomicFile.h"
#include "Exceptions.h"
#include "Translator.h"

#include <QFile>

namespace ravo {

QStringList TConsoleLines::Append(const QString &chunk)
{
    QStringList completed;
    // With "ab" waiting, the chunk "c", line feed, "de" gives the line "abc", then an empty line,
    // and leaves "de" waiting.
    QString text = Pending_ + chunk;
    qsizetype start = 0;
    for (qsizetype lf = text.indexOf(u'\n'); lf >= 0; lf = text.indexOf(u'\n', start)) {
        QString line = text.mid(start, lf - start);
        line.remove(u'\r');
        completed.append(line);
        start = lf + 1;
    }
    Lines_.append(completed);
    Lines_.append(QString());
    Pending_ = text.mid(start);
    return completed;
}

void TConsoleLines::FlushPending()
{
    QString rest = std::exchange(Pending_, QString());
    rest.remove(u'\r');
    if (!rest.isEmpty())
        Lines_.append(rest);
}

void TConsoleLines::Clear()
{
    Lines_.clear();
    Pending_.clear();
}

void TConsoleLines::SetLines(const QStringList &lines)
{
    Lines_ = lines;
    Pending_.clear();
}

void TConsoleLines::SaveToFile(const QString &fileName) const
{
    QByteArray bytes;
    for (const QString &line : Lines_) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    try {
        platform::AtomicFile::writeFile(QFile::encodeName(fileName).toStdString(),
                                        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const std::exception &e) {
        throw EFileError(TranslateFmt(QStringLiteral("Cannot write \"%s\": %s"), {fileName, QString::fromUtf8(e.what())}));
    }
}

bool TConsoleLines::ReadLines(const QString &fileName, QStringList &lines)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(file.readAll());
    // Pairs go first; otherwise each CR LF would count as two line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    // The last line end closes a line and opens no further one.
    if (text.endsWith(u'\n'))
        text.chop(1);
    lines = text.isEmpty() ? QStringList() : text.split(u'\n');
    return true;
}

} // namespace ravo
