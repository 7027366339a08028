// psrun: runs a construction text through the interpreter and prints what
// the path is asked to do, the messages, and the operand stack at the end.
//
//   psrun [--header] [--hook go|stop] [--decimals N] [--ps FILE] TEXTFILE
//
// --header     runs the project's script header first (joined by a CR)
// --hook go    installs a message hook that prints each message and lets the
//              run go on; "stop" ends the run at the first error.  Without
//              a hook the first error ends the run with its exception.
// --decimals N the minimum decimals of the run (default 0)
// --ps FILE    writes the text as a PostScript file (header, the text's
//              lines, trailer), whatever the run reports
// TEXTFILE     the construction text; "-" reads standard input
//
// Exit status: 0 when the run completed, 1 when an error ended it, 2 on a
// wrong command line or a file that cannot be read or written.
#include "AtomicFile.h"
#include "GlobalTexts.h"
#include "NumberText.h"
#include "PSFile.h"
#include "RecordingPath.h"
#include "TPSParser.h"
#include "psparser.h"

#include <QBuffer>
#include <QFile>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

using namespace ravo;
using namespace ravotest;

namespace {

void printLine(const QString &line)
{
    const QByteArray utf8 = line.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), stdout);
    std::fputc('\n', stdout);
}

int usage(const char *problem)
{
    std::fprintf(stderr, "psrun: %s\nusage: psrun [--header] [--hook go|stop] [--decimals N] [--ps FILE] TEXTFILE\n",
                 problem);
    return 2;
}

QString entryText(const TStackEntry &e)
{
    switch (e.Kind) {
    case psInt:
        return QStringLiteral("int %1").arg(e.Int);
    case psFloat:
        return QStringLiteral("float ") + QString::fromStdString(platform::shortestDouble(e.Float));
    default:
        return QStringLiteral("string \"") + PSText(e.String) + u'"';
    }
}

QString messageKind(int kind)
{
    switch (kind) {
    case psmClear:
        return QStringLiteral("Clear");
    case psmWarning:
        return QStringLiteral("Warning");
    default:
        return QStringLiteral("Error");
    }
}

// The text's lines, whatever their line ends.
std::vector<QByteArray> textLines(const QByteArray &text)
{
    std::vector<QByteArray> lines;
    QByteArray line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        lines.push_back(line);
    return lines;
}

bool readText(const std::string &name, QByteArray &text)
{
    QFile file;
    const bool opened = name == "-" ? file.open(stdin, QIODevice::ReadOnly)
                                    : (file.setFileName(QString::fromStdString(name)), file.open(QIODevice::ReadOnly));
    if (!opened) {
        std::fprintf(stderr, "psrun: cannot read \"%s\": %s\n", name.c_str(), file.errorString().toUtf8().constData());
        return false;
    }
    text = file.readAll();
    return true;
}

bool writeExport(const std::string &name, const QByteArray &text)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WritePSHeader(buffer);
    for (const QByteArray &line : textLines(text))
        buffer.write(line + "\r\n");
    WritePSTrailer(buffer);
    try {
        platform::AtomicFile::writeFile(name, std::string_view(buffer.data().constData(), buffer.data().size()));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "psrun: %s\n", e.what());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    bool header = false;
    QString hook;
    int decimals = 0;
    std::string psFile, textFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--header") {
            header = true;
        } else if (arg == "--hook" && i + 1 < argc) {
            hook = QString::fromUtf8(argv[++i]);
            if (hook != QLatin1String("go") && hook != QLatin1String("stop"))
                return usage("--hook takes go or stop");
        } else if (arg == "--decimals" && i + 1 < argc) {
            if (!platform::tryParseInt32(argv[++i], decimals) || decimals < 0)
                return usage("--decimals takes a number of 0 or more");
        } else if (arg == "--ps" && i + 1 < argc) {
            psFile = argv[++i];
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            return usage(("unknown switch " + arg).c_str());
        } else if (textFile.empty()) {
            textFile = arg;
        } else {
            return usage("one text file only");
        }
    }
    if (textFile.empty())
        return usage("no text file");

    QByteArray text;
    if (!readText(textFile, text))
        return 2;
    if (!psFile.empty() && !writeExport(psFile, text))
        return 2;

    QByteArray program = text;
    if (header)
        program = GT().SScriptHeader.toUtf8() + '\r' + text;

    TRecordingPath path;
    path.OnEvent = printLine;
    path.Events.clear();
    TRecordingLexer lexer(&path);
    TPSParser parser(&lexer, decimals);
    if (!hook.isEmpty()) {
        const bool go = hook == QLatin1String("go");
        PSMessageHook = [go](const QString &message, bool &Continue, int kind) {
            printLine(messageKind(kind) + QStringLiteral(": ") + message);
            Continue = go;
        };
    }

    int status = 0;
    try {
        parser.Execute(program);
    } catch (const EAbort &) {
        printLine(QStringLiteral("Run aborted"));
        status = 1;
    } catch (const Exception &e) {
        QString message = e.Message();
        message.replace(u'\r', u'\n');
        printLine(QStringLiteral("Error: ") + message);
        status = 1;
    } catch (const std::exception &e) {
        printLine(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
        status = 1;
    }

    QStringList stack;
    for (const TStackEntry &e : lexer.Stack.Entries())
        stack.append(entryText(e));
    printLine(QStringLiteral("Stack: ") + (stack.isEmpty() ? QStringLiteral("empty") : stack.join(QStringLiteral(", "))));
    printLine(QStringLiteral("Decimals: %1").arg(parser.Decimals));
    return status;
}
