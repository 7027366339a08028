/*
 * Drives outside scripts and importers that work on the cache folder, runs them one at a time to
 * their end and takes exit code 0 as success. Export writes the project file into the cache and
 * then packs it; import empties the cache, lets a tool fill it and has the folder object read it
 * back. Both report through the folder's status callback and keep a failed tool's output in
 * LastError. The hook script answers through a small command file, which is read, deleted and
 * carried out once the script has ended.
 */
#include "TProjectCommands.h"

#include "IConfig.h"
#include "MessageDialogs.h"
#include "TSpawnApp.h"
#include "Tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace ravo {

namespace {

const QString kOnCmd = QStringLiteral("~oncmd");
const QString kPid = QStringLiteral("~pid");

// The cache path's first byte, where the drive letter stood.
QString driveOf(const QString &cache) { return cache.left(1); }

} // namespace

TProjectCommands::TProjectCommands(TProjectFolder &folder) : Folder(folder) {}

QString TProjectCommands::ProgramDir()
{
    IConfig *c = Config();
    return c ? WithTrailingSlash(c->GetProgramDirectory()) : QString();
}

std::vector<TOfferedImporter> TProjectCommands::OfferedImporters()
{
    std::vector<TOfferedImporter> offered;
    IConfig *c = Config();
    if (!c)
        return offered;
    // A configured path is tried as it stands, then below the program folder. Entries found in
    // neither place are dropped, so positions in the result can differ from those in the
    // configuration.
    for (const TStringCollectionItem &item : c->GetImporters()) {
        QString program = item.App;
        if (!QFileInfo(program).isFile())
            program = ProgramDir() + item.App;
        if (!item.App.isEmpty() && QFileInfo(program).isFile())
            offered.push_back({program, item.Description, item.Filter});
    }
    return offered;
}

QString TProjectCommands::ImportFilter()
{
    QString filter = ArchiveFilter();
    // Each importer adds one pair of description and pattern after the archive's own, so the
    // importer at position 0 gets filter index 2, the number that Import expects.
    for (const TOfferedImporter &i : OfferedImporters())
        filter += u'|' + i.Description + u'|' + i.Filter;
    return filter;
}

void TProjectCommands::status(const QString &text) const
{
    if (Folder.OnStatus)
        Folder.OnStatus(text);
}

int TProjectCommands::runScript(const QString &script, const QStringList &arguments, QString *output, bool *started)
{
    TSpawnApp app;
    app.SetCommand(script);
    app.SetArguments(arguments);
    QString collected;
    // This value stays unless the termination callback replaces it, which is how callers tell a
    // tool that never ran from one that failed.
    int code = kSpawnNotStarted;
    app.SetOnOutput([&](const QString &text) { collected += text; });
    app.SetOnTerminate([&](std::int32_t exitCode) { code = exitCode; });
    // A script that cannot be started is reported by the runner (its error
    // box) and has no process; one that started is waited for.
    app.Start();
    const bool running = app.ProcessId() != 0;
    if (running)
        app.Run();
    if (started)
        *started = running;
    // The text is appended, so whatever the caller already had in the string stays in front of it.
    if (output)
        *output += collected;
    return code;
}

bool TProjectCommands::PackArchive(const QString &name)
{
    status(QStringLiteral("Packaging files..."));
    const QString cache = TProjectFolder::CacheDir();
    QString output;
    const int code = runScript(ProgramDir() + QStringLiteral("v2dpack.sh"),
                               {driveOf(cache), cache, name + QStringLiteral(".kvz"), ProgramDir()}, &output);
    LastError = code == 0 ? QString() : output;
    status(QStringLiteral("Ready"));
    return code == 0;
}

bool TProjectCommands::InCacheFolder(const QString &file)
{
    const QString folder = WithTrailingSlash(QFileInfo(file).absolutePath());
    // Both paths end in a slash, so a file directly in the cache matches while a sibling folder
    // such as "cache2" beside "cache" does not. Letter case is ignored.
    return folder.toLower().contains(TProjectFolder::CacheDir().toLower());
}

bool TProjectCommands::ExportArchive(const QString &file)
{
    const QString cache = TProjectFolder::CacheDir();
    if (InCacheFolder(file)) {
        MsgDlg(QStringLiteral("Do you think it\u00b4s a good idea to save your file to the cache directory?"),
               mtConfirmation, mb::No);
        return false;
    }
    const QFileInfo info(file);
    // PackArchive adds the extension itself, so the last suffix is taken off here:
    // "/p/house.v1.kvz" becomes "/p/house.v1" and is packed as "/p/house.v1.kvz". A name without a
    // suffix is passed on unchanged.
    const QString name = info.suffix().isEmpty() ? file : info.absolutePath() + u'/' + info.completeBaseName();
    bool ok = false;
    try {
        // Saving comes first so that the archive holds the current state; if it throws, nothing is
        // packed and the exception's text becomes LastError.
        Folder.Data->SaveProjectFile(cache, true);
        ok = PackArchive(name);
    } catch (const std::exception &e) {
        LastError = QString::fromUtf8(e.what());
    }
    status(ok ? QStringLiteral("Ready") : QStringLiteral("Error while exporting project data."));
    return ok;
}

void TProjectCommands::waitWhileBusy()
{
    const QString pid = TProjectFolder::CacheDir() + kPid;
    // Waits while the file exists, for at most 299 rounds with a sleep of 200 ms each, about a
    // minute plus the time spent on events. Afterwards the import goes on even if the file is
    // still there. Events are processed in between so that the window keeps responding.
    for (int i = 0; i < 299 && QFileInfo::exists(pid); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
        QThread::msleep(200);
    }
}

bool TProjectCommands::Import(const QString &file, int filterIndex)
{
    status(QStringLiteral("Extracting files..."));
    // The cache is emptied before the tool runs, so files of the previous project cannot mix with
    // the imported ones.
    Folder.ClearCache();
    const QString cache = TProjectFolder::CacheDir();
    QDir().mkpath(cache);
    QString output;
    int code = kSpawnNotStarted;
    if (filterIndex <= 1) {
        code = runScript(ProgramDir() + QStringLiteral("v2dunpack.sh"), {driveOf(cache), cache, file, ProgramDir()},
                         &output);
    } else {
        const std::vector<TOfferedImporter> importers = OfferedImporters();
        // Filter index 2 is position 0 of the offered importers. An index past the end starts no
        // tool and leaves the code at its initial value, so the import returns false without an
        // error box.
        const std::size_t k = static_cast<std::size_t>(filterIndex - 2);
        if (k < importers.size())
            code = runScript(importers[k].Program, {QStringLiteral("-f"), file, QStringLiteral("-c"), cache},
                             &output);
    }
    const bool ok = code == 0;
    LastError = ok ? QString() : output;
    if (ok) {
        // Cleared before the cache is read back, so the imported project is not tied to the folder
        // of the one open before.
        Folder.ProjectDir.clear();
        waitWhileBusy();
        QFile::remove(cache + QStringLiteral("input.dat"));
        Folder.Revert();
    } else if (code != kSpawnNotStarted) {
        MsgDlg(QStringLiteral("Error in opening project.\r%1").arg(output.trimmed()), mtError, mb::OK);
    }
    status(QStringLiteral("Ready"));
    RunOnCmdHook(hook::Opened);
    return ok;
}

bool TProjectCommands::RunOnCmdHook(int stage)
{
    CmdOutput = QStringLiteral("OnCmd:\r");
    Folder.Fresh = false;
    const QString cache = TProjectFolder::CacheDir();
    // Only a command that the hook writes now is carried out.
    QFile::remove(cache + kOnCmd);
    bool started = false;
    const int code = runScript(HookScript(), {driveOf(cache), cache, ProgramDir(), QString::number(stage)}, &CmdOutput,
                               &started);
    // A hook that could not be started ends as one that ran.
    ReadOnCmdFile(code);
    return started;
}

QString TProjectCommands::HookScript()
{
    return ProgramDir() + QStringLiteral("v2doncmd.sh");
}

void TProjectCommands::ReadOnCmdFile(int)
{
    CmdOutput.clear();
    const QString path = TProjectFolder::CacheDir() + kOnCmd;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The first byte of the first line is the command and the whole second line its argument: "3"
    // followed by "/home/p" copies the cache to "/home/p".
    const QByteArray first = file.readLine();
    const QByteArray second = file.readLine();
    file.close();
    // Deleted before the command is carried out, so the same command cannot be picked up a second
    // time.
    file.remove();
    if (first.isEmpty())
        return;
    const char command = first.at(0);
    const QString argument = QString::fromLocal8Bit(second).trimmed();
    switch (command) {
    case '1':
        if (OnProcessing)
            OnProcessing();
        break;
    case '2':
        try {
            Folder.Data->SaveProjectFile(TProjectFolder::CacheDir(), true);
        } catch (const std::exception &e) {
            MsgDlg(QStringLiteral("Error in saving project.\r%1").arg(QString::fromUtf8(e.what())), mtError, mb::OK);
        }
        break;
    case '3':
    case '5': {
        // Without an argument the project's own folder is the target; an untitled project has
        // none, and then nothing is copied. Command 5 does the same copy and asks the program to
        // quit only after it.
        const QString target = argument.isEmpty() ? Folder.ProjectDir : argument;
        if (!target.isEmpty())
            Folder.CopyCacheTo(target, {});
        if (command == '5' && OnQuit)
            OnQuit();
        break;
    }
    case '4':
        Folder.Revert();
        break;
    case '6':
        if (!argument.isEmpty())
            PackArchive(argument);
        break;
    default:
        break;
    }
}

} // namespace ravo
