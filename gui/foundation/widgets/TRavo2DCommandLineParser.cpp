/*
 * Turns the command line into the program's batch behaviour. The constructor looks up each switch
 * once and keeps the pointers, from which the mode queries, the folders and the kernel run follow.
 * The batch dialog functions have no parser argument: they print through a static pointer that
 * SetCommandLineParser sets, and their text is dropped while it is null. That pointer does not own
 * the parser and must not be used after the parser is gone.
 */
#include "TRavo2DCommandLineParser.h"

#include "IConfig.h"
#include "MessageDialogs.h"
#include "NumberFormat.h"
#include "ShellFolders.h"
#include "SpawnAndWait.h"
#include "SpecialFolders.h"
#include "Tools.h"
#include "Translator.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <cstring>

namespace ravo {

namespace {

const QString kSwitchChars = QStringLiteral("-/");
const QString kInputFileName = QStringLiteral("input.dat");

// Returns a reference to the pointer, so that SetCommandLineParser can assign through the same
// function that the readers use.
TRavo2DCommandLineParser *&parserRef()
{
    static TRavo2DCommandLineParser *parser = nullptr;
    return parser;
}

void printLines(const QString &text, bool toErrors = false)
{
    if (TRavo2DCommandLineParser *p = parserRef()) {
        // The pair "\r\n" stands first in the pattern so that it counts as one line end; tried
        // after "\r", it would give an empty line in between.
        const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        for (const QString &line : lines)
            p->Print(line, toErrors);
    }
}

} // namespace

TRavo2DCommandLineParser::TRavo2DCommandLineParser(const QStringList &arguments, const QString &programName)
    : TCommandLineParser(arguments, kSwitchChars, true), ProgramName_(programName), StartFolder_(QDir::currentPath())
{
    Source_ = FindSwitch(QStringLiteral("s"));
    Calc_ = FindSwitch(QStringLiteral("c"));
    Exec_ = FindSwitch(QStringLiteral("e"));
    Target_ = FindSwitch(QStringLiteral("t"));
    Help_ = FindSwitch(QStringLiteral("h"));
    // IsBatchMode reads the pointers set above, so the look-ups come first. ConsoleOpened_ has to
    // be set before PrintUsage, because Print drops its text while the flag is false.
    if (IsBatchMode()) {
        ConsoleOpened_ = true;
        if (IConfig *c = Config())
            c->SetClearProjectDir(false);
    }
    if (Help_)
        PrintUsage();
}

TRavo2DCommandLineParser::~TRavo2DCommandLineParser()
{
    if (ConsoleOpened_)
        std::fflush(stdout);
}

bool TRavo2DCommandLineParser::IsBatchCommandLine(const QStringList &arguments)
{
    // A plain base-class parser is used because the constructor above changes the configuration
    // and may print.
    TCommandLineParser p(arguments, kSwitchChars, true);
    return p.FindSwitch(QStringLiteral("c")) || p.FindSwitch(QStringLiteral("e")) ||
           p.FindSwitch(QStringLiteral("h"));
}

// The first argument of a switch as an absolute folder; "." is the start
// folder.
QString TRavo2DCommandLineParser::folderArgument(const TSwitch *s) const
{
    if (!s || s->Arguments.isEmpty())
        return {};
    const QString a = s->Arguments.first();
    // An absolute argument passes through; a relative one is joined to the start folder, so "out"
    // given in /work becomes /work/out.
    return QDir(StartFolder_).absoluteFilePath(a == QStringLiteral(".") ? QString() : a);
}

QString TRavo2DCommandLineParser::GetTargetDir() const
{
    QString dir = folderArgument(Target_);
    if (dir.isEmpty() || IsSystemDirectory(dir))
        return BatchDirectory();
    dir = WithTrailingSlash(QDir::cleanPath(dir));
    // A failure to create the folder is not reported from here; CheckBatchFolders finds it by
    // testing the returned path again. The trailing slash lets callers append a file name
    // directly.
    if (!QFileInfo(dir).isDir())
        platform::makeDirectories(dir.toStdString());
    return dir;
}

QString TRavo2DCommandLineParser::GetSourceDir() const
{
    const QString dir = folderArgument(Source_);
    return dir.isEmpty() ? QStringLiteral("/") : WithTrailingSlash(QDir::cleanPath(dir));
}

bool TRavo2DCommandLineParser::CheckBatchFolders(QString &message) const
{
    if (Source_) {
        // Tested before GetSourceDir is asked, because that answers "/" for a switch without a
        // folder, and "/" would pass the test for an existing folder.
        if (Source_->Arguments.isEmpty()) {
            message = TranslateText(QStringLiteral("The switch -s needs the folder of a project."));
            return false;
        }
        const QString source = GetSourceDir();
        if (!QFileInfo(source).isDir()) {
            message = TranslateFmt(QStringLiteral("The project folder \"%s\" does not exist."), {source});
            return false;
        }
    }
    if (Target_) {
        // This call creates a missing folder, so the check can change the disk, and a path that is
        // still no folder afterwards means that the creation did not succeed.
        const QString target = GetTargetDir();
        if (!QFileInfo(target).isDir()) {
            message = TranslateFmt(QStringLiteral("Cannot create the folder \"%s\"."), {target});
            return false;
        }
        const QString problem = FolderWriteProblem(target);
        if (!problem.isEmpty()) {
            message = TranslateFmt(QStringLiteral("The folder \"%s\" cannot be written (%s)."), {target, problem});
            return false;
        }
    }
    return true;
}

void TRavo2DCommandLineParser::Print(const QString &text, bool toErrors) const
{
    if (!ConsoleOpened_)
        return;
    const QByteArray line = text.toUtf8() + '\n';
    std::FILE *to = toErrors ? stderr : stdout;
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), to);
    // Flushed at once, so that no printed line waits in the buffer while the kernel runs.
    std::fflush(to);
}

QString TRavo2DCommandLineParser::UsageText() const
{
    const QString blanks(ProgramName_.size(), u' ');
    const char *const lines[] = {
        " -h:           Print this help",
        " -s SOURCEDIR: The directory holding the project files",
        " -c:           Start the calculation",
        " -e:           Create the kernel input file",
        " -t TARGETDIR: The directory to store the kernel input",
        "               file and the result file",
    };
    QStringList text{ProgramName_ + QStringLiteral(" [-h -s -c -e -t]")};
    for (const char *line : lines)
        text.append(ProgramName_ + blanks + QLatin1String(line));
    return text.join(u'\n');
}

void TRavo2DCommandLineParser::PrintUsage() const
{
    Print(UsageText());
}

int TRavo2DCommandLineParser::RunBatchCalculation() const
{
    IConfig *config = Config();
    QString input = (HasTargetDir() ? GetTargetDir() : config->GetCacheDirectory()) + kInputFileName;
    input.replace(u'\\', config->GetDirSep());
    const QString kernel = config->GetKernel();
    Print(QStringLiteral("starting calculation \n") + kernel + QStringLiteral(" \"") + input + u'"');
    // The callback replaces this value with the kernel's exit code; if it is not called, the
    // caller gets kSpawnNotStarted. Callback and signalNumber refer to locals of this method, so
    // they must not be used after it returns.
    int exitCode = kSpawnNotStarted;
    int signalNumber = 0;
    SpawnAndWait(kernel, {input}, kShowNormal, [&exitCode](void *, int code) { exitCode = code; }, nullptr,
                 &signalNumber);
    if (signalNumber != 0)
        Print(TranslateFmt(QStringLiteral("The kernel \"%s\" was ended by signal %s (%s)."),
                           {kernel, QString::number(signalNumber), QString::fromLocal8Bit(::strsignal(signalNumber))}));
    return exitCode;
}

namespace {

QString answerName(int answer)
{
    switch (answer) {
    case mr::OK: return QStringLiteral("OK");
    case mr::Cancel: return QStringLiteral("Cancel");
    case mr::Abort: return QStringLiteral("Abort");
    case mr::Retry: return QStringLiteral("Retry");
    case mr::Ignore: return QStringLiteral("Ignore");
    case mr::Yes: return QStringLiteral("Yes");
    case mr::No: return QStringLiteral("No");
    case mr::All: return QStringLiteral("All");
    case mr::NoToAll: return QStringLiteral("No to All");
    case mr::YesToAll: return QStringLiteral("Yes to All");
    default: return QStringLiteral("none");
    }
}

// Nobody can answer a question in a batch run: the answer it takes is said.
void printAnswer(int answer, bool toErrors)
{
    printLines(TranslateFmt(QStringLiteral("(A batch run cannot ask; the answer taken is %s.)"), {answerName(answer)}),
               toErrors);
}

} // namespace

bool BatchConfirm(const QString &text, int, int expected, std::uint16_t, int)
{
    printLines(text);
    // The line names the expected answer, and the result true agrees with it.
    printAnswer(expected, false);
    return true;
}

int BatchMessage(const QString &text, int type, std::uint16_t buttons, int)
{
    // A warning does not stop the batch run: it goes where diagnostics go.
    printLines(text, type == mtWarning);
    // mr::None counts as neither Yes nor OK with every caller.
    if (buttons & (mb::No | mb::Cancel | mb::Abort)) {
        // No goes before Cancel and Cancel before Abort: a message with Yes, No and Cancel prints
        // "No". The name is only for the reader, as the result is mr::None in each case; a message
        // with none of the three buttons gets no such line.
        const int taken = buttons & mb::No ? mr::No : buttons & mb::Cancel ? mr::Cancel : mr::Abort;
        printAnswer(taken, type == mtWarning);
    }
    return mr::None;
}

TRavo2DCommandLineParser *CommandLineParser()
{
    return parserRef();
}

void SetCommandLineParser(TRavo2DCommandLineParser *parser)
{
    parserRef() = parser;
}

} // namespace ravo
