#include "TProjectFolder.h"

#include "AtomicFile.h"
#include "CacheFile.h"
#include "Exceptions.h"
#include "IConfig.h"
#include "MessageDialogs.h"
#include "ResultSizeEstimate.h"
#include "TConstructionDocument.h"
#include "Tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace ravo {

namespace {

const QString kResultName = QStringLiteral("ravo2dresult.kvd");
const QString kMarker = QStringLiteral("<!--some spaces-->");
constexpr qint64 kBlock = 65536;

IConfig &config()
{
    IConfig *c = Config();
    if (!c)
        throw Exception(QStringLiteral("The configuration is missing"));
    return *c;
}

QString withoutSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

bool containsAny(const QString &name, const QStringList &parts)
{
    for (const QString &p : parts)
        if (name.contains(p))
            return true;
    return false;
}

// The plain files of a folder (no subfolders, links followed to files),
// sorted by name.
QStringList filesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

bool renamePath(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The list of the files a save has put beside their places.
const QString kSaveList = QStringLiteral(".~saving");
const QString kChecksumName = QStringLiteral("~Checksum");

// Where a file waits beside its place until the save puts it there.
QString stagedName(const QString &name) { return QStringLiteral(".~") + name + QStringLiteral(".saving"); }

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Test hook: RAVO_TEST_KILL_AT_SAVE_STEP=n ends the program with SIGKILL at
// the n-th step of copying a project (a file put beside its place, the list
// written, a file renamed into place, the list removed), as a kill or a
// power cut would.
void saveStep()
{
    static const int killAt = qEnvironmentVariableIntValue("RAVO_TEST_KILL_AT_SAVE_STEP");
    static int step = 0;
    if (killAt > 0 && ++step == killAt)
        std::raise(SIGKILL);
}

// Why files cannot be created in the folder; empty when they can.
QString unwritable(const QString &dir)
{
    const QByteArray probe = QFile::encodeName(dir + stagedName(QStringLiteral("write test")));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return systemText(errno);
    ::close(fd);
    ::unlink(probe.constData());
    return {};
}

QString resultWarning()
{
    return QStringLiteral("Could not save the result file.\rPlease stop the calculation and/or quit all programs "
                          "(e.g. Ravo2DMotion, RavoGraph) accessing the result file.\rAlso check for disk space.");
}

} // namespace

// The baseline of the change check, "~Checksum" in the cache: a save
// writes the new one before the copy (it travels with the project); unless
// Keep is called, the old one comes back, or, without one, an empty one that
// no project matches.
class TChecksumBaseline {
public:
    explicit TChecksumBaseline(const QString &cache) : File_(cache + kChecksumName)
    {
        QFile f(File_);
        if (f.open(QIODevice::ReadOnly))
            Old_ = f.readAll();
    }
    ~TChecksumBaseline()
    {
        if (Kept_)
            return;
        try {
            platform::AtomicFile::writeFile(File_.toStdString(), std::string_view(Old_.constData(), Old_.size()));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
    }
    TChecksumBaseline(const TChecksumBaseline &) = delete;
    TChecksumBaseline &operator=(const TChecksumBaseline &) = delete;
    void Keep() { Kept_ = true; }

private:
    QString File_;
    QByteArray Old_;
    bool Kept_ = false;
};

bool IsInterruptedSaveFile(const QString &name)
{
    // A copy waiting for its place, an old file put aside by earlier
    // versions, the list, or the temporary file of a file being replaced.
    static const QRegularExpression temporary(QStringLiteral("^\\..+\\.tmp[A-Za-z0-9]{8}$"));
    return name == kSaveList ||
           (name.startsWith(QStringLiteral(".~")) &&
            (name.endsWith(QStringLiteral(".saving")) || name.endsWith(QStringLiteral(".old")))) ||
           temporary.match(name).hasMatch();
}

void FinishInterruptedSave(const QString &folder)
{
    const QString dir = WithTrailingSlash(folder);
    QFile list(dir + kSaveList);
    if (list.open(QIODevice::ReadOnly)) {
        // The list is written whole or not at all: every file it names was
        // complete beside its place.
        for (const QByteArray &line : list.readAll().split('\n')) {
            const QString name = QString::fromUtf8(line);
            if (name.isEmpty() || !IsBareFileName(name) || QFileInfo(dir + name).isDir())
                continue;
            if (QFileInfo::exists(dir + stagedName(name)))
                renamePath(dir + stagedName(name), dir + name);
        }
        list.close();
    }
    for (const QString &name : filesOf(dir)) {
        if (!IsInterruptedSaveFile(name))
            continue;
        // Earlier versions put the old file aside before the new one took
        // its place: one left alone is the project's file.
        const QString original = name.mid(2, name.size() - 6);
        if (name.startsWith(QStringLiteral(".~")) && name.endsWith(QStringLiteral(".old")) &&
            IsBareFileName(original) && !QFileInfo::exists(dir + original) && renamePath(dir + name, dir + original))
            continue;
        QFile::remove(dir + name);
    }
}

const QStringList &ResultFileParts()
{
    static const QStringList parts = {QStringLiteral(".kvd"), QStringLiteral(".xmf")};
    return parts;
}

QStringList CommandFileNames() { return {QStringLiteral("~oncmd"), QStringLiteral("~pid"), QStringLiteral("cmdline.txt")}; }

QString DiskSpaceQuestion(double freeMiB, double requiredMiB)
{
    int decimals = 0;
    QString unit = QStringLiteral("MB");
    if (freeMiB > 2014 || requiredMiB > 2014) {
        freeMiB /= 1024;
        requiredMiB /= 1024;
        unit = QStringLiteral("GB");
        decimals = freeMiB > 10 || requiredMiB > 10 ? 0 : 2;
    }
    // Sizes that look alike would make the question meaningless.
    if (QString::number(freeMiB, 'f', decimals) == QString::number(requiredMiB, 'f', decimals))
        decimals = 2;
    return QStringLiteral("You will run out of disk space (%1 %2 free, %3 %2 required).\rContinue anyway?")
        .arg(QString::number(freeMiB, 'f', decimals), unit, QString::number(requiredMiB, 'f', decimals));
}

bool CopyFileSafely(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    try {
        if (!in.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("Cannot open \"%1\": %2").arg(source, in.errorString()).toStdString());
        platform::AtomicFile out(target.toStdString());
        QByteArray block;
        while (!(block = in.read(kBlock)).isEmpty())
            out.write(std::string_view(block.constData(), static_cast<std::size_t>(block.size())));
        if (in.error() != QFileDevice::NoError)
            throw std::runtime_error(QStringLiteral("Cannot read \"%1\": %2").arg(source, in.errorString()).toStdString());
        out.commit();
        return true;
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromLocal8Bit(e.what());
        return false;
    }
}

bool RewriteXmf(const QString &source, const QString &target, bool keepSource, const QString &newName,
                const QString &oldName)
{
    QFile in(source);
    if (!in.exists() || !in.open(QIODevice::ReadOnly))
        return false;
    try {
        platform::AtomicFile out(target.toStdString());
        const QByteArray first = in.read(kBlock);
        const qsizetype marker = first.indexOf(kMarker.toLatin1());
        QByteArray head = first, rest;
        if (marker >= 0) {
            head = QString::fromUtf8(first.left(marker)).replace(oldName, newName, Qt::CaseInsensitive).toUtf8();
            rest = first.mid(marker);
        }
        out.write(std::string_view(head.constData(), static_cast<std::size_t>(head.size())));
        out.write(std::string_view(rest.constData(), static_cast<std::size_t>(rest.size())));
        QByteArray block;
        while (!(block = in.read(kBlock)).isEmpty())
            out.write(std::string_view(block.constData(), static_cast<std::size_t>(block.size())));
        if (in.error() != QFileDevice::NoError)
            return false;
        out.commit();
    } catch (const std::exception &) {
        return false;
    }
    in.close();
    if (!keepSource)
        QFile::remove(source);
    return true;
}

TProjectFolder::TProjectFolder() : Data(MakeObj<TData>()) {}

TProjectFolder::~TProjectFolder() = default;

QString TProjectFolder::CacheDir() { return WithTrailingSlash(config().GetCacheDirectory()); }

QString TProjectFolder::UserDefaultDir()
{
    return WithTrailingSlash(config().GetUserConfigDirectory()) + QStringLiteral("default/");
}

QString TProjectFolder::ProgramDefaultDir()
{
    return WithTrailingSlash(config().GetProgramDirectory()) + QStringLiteral("default/");
}

QString TProjectFolder::ProjectName() const
{
    return ProjectDir.isEmpty() ? QStringLiteral("untitled") : QFileInfo(withoutSlash(ProjectDir)).fileName();
}

void TProjectFolder::enterCache()
{
    // File names in a project (a weather file beside it) are taken as they
    // stand: relative ones from the cache, which holds the project's files.
    // A cache made anew is a new folder: the working folder follows it.
    QDir::setCurrent(CacheDir());
}

void TProjectFolder::status(const QString &text) const
{
    if (OnStatus)
        OnStatus(text);
}

void TProjectFolder::hook(int stage) const
{
    if (OnCmdHook)
        OnCmdHook(stage);
}

bool TProjectFolder::CopyProjectToCache(const QString &folder)
{
    status(QStringLiteral("Opening project..."));
    const QString cache = CacheDir();
    if (config().IsCacheDirectoryName(cache))
        DeleteDirTree(cache);
    QDir().mkpath(cache);
    enterCache();
    LastError.clear();
    const auto progress = [this](const QString &text, int attributes) {
        if (attributes == 0 && LastError.isEmpty())
            LastError = text;
        status(attributes == 0 ? QStringLiteral("Error: ") + text
                               : QStringLiteral("Copying... ") + QFileInfo(text).fileName());
        return true;
    };
    QStringList skip = {QStringLiteral(".kvd"), QStringLiteral(".xmf"), QStringLiteral("input.dat")};
    skip += CommandFileNames();
    // What a save that was killed left in the folder is sorted out first (in
    // the cache too when the folder cannot be written).
    FinishInterruptedSave(folder);
    bool ok = CopyDirectory(folder, cache, false, false, false, skip, progress);
    FinishInterruptedSave(cache);
    for (const QString &sheet : {QStringLiteral("ravo2d.xslt"), QStringLiteral("ravomaterial.xslt")})
        if (QFileInfo::exists(ProgramDefaultDir() + sheet)) {
            QString why;
            if (!CopyFileSafely(ProgramDefaultDir() + sheet, cache + sheet, &why)) {
                ok = false;
                if (LastError.isEmpty())
                    LastError = why;
            }
        }
    status(ok ? QStringLiteral("Ready") : QStringLiteral("Error in opening project."));
    return ok;
}

void TProjectFolder::OpenProjectDir(const QString &folder)
{
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        ProjectDir = WithTrailingSlash(folder);
        CopyProjectToCache(ProjectDir);
        if (OnShowProject)
            OnShowProject();
        Revert();
    } else {
        ProjectDir.clear();
    }
}

void TProjectFolder::Revert(bool tell)
{
    ReadError.clear();
    if (OnNewData)
        OnNewData(nullptr);
    Data = IPtr<TData>(MakeObj<TData>());
    const QString cache = CacheDir();
    const QString file = cache + ProjectFileName();
    if (QFileInfo::exists(file)) {
        bool handOver = true;
        // The user mends the project folder's file, not its copy.
        const QString shown = ProjectDir.isEmpty() ? file : ProjectDir + ProjectFileName();
        Data->ProjectFolder = ProjectDir;
        try {
            Data->ReadProjectFile(cache, shown);
        } catch (const std::exception &e) {
            handOver = false;
            // Kept aside, not deleted: for an untitled project it is the
            // only copy.
            const QString aside = file + QStringLiteral(".unreadable");
            QFile::remove(aside);
            renamePath(file, aside);
            ReadError = QString::fromUtf8(e.what());
            if (tell)
                MsgDlg(QStringLiteral("Error in opening project.\r%1: %2\rThe file was kept as \"%3\".")
                           .arg(shown, ReadError, aside),
                       mtError, mb::OK);
        }
        if (handOver && OnNewData)
            OnNewData(Data.get());
    }
    Fresh = true;
}

bool TProjectFolder::CopyCacheTo(const QString &target, const QStringList &excludes)
{
    LastError.clear();
    const QString cache = CacheDir();
    const QString dir = WithTrailingSlash(target);
    const auto fail = [this](const QString &why) {
        LastError = why;
        status(QStringLiteral("Error in saving project."));
        return false;
    };
    // The folder must be there and take files before anything is asked.
    std::error_code made;
    std::filesystem::create_directories(QFile::encodeName(dir).toStdString(), made);
    if (made)
        return fail(QStringLiteral("The folder \"%1\" cannot be made: %2")
                        .arg(dir, QString::fromLocal8Bit(made.message().c_str())));
    if (const QString why = unwritable(dir); !why.isEmpty())
        return fail(QStringLiteral("The folder \"%1\" cannot be written: %2").arg(dir, why));
    FinishInterruptedSave(dir);

    // What the copy needs against what the target's disk has.
    qint64 bytes = 0;
    QDirIterator it(cache, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (!name.startsWith(u'.') && !containsAny(name, excludes))
            bytes += it.fileInfo().size();
    }
    // Compared in bytes: whole megabytes would let a copy of 1.9 MB pass
    // 1.5 MB of free space.
    const double size = static_cast<double>(bytes);
    const double free = static_cast<double>(DiskFreeBytes(dir));
    if (free < size &&
        MsgDlg(DiskSpaceQuestion(free / kBytesPerMiB, size / kBytesPerMiB), mtWarning, mb::Yes | mb::No) != mr::Yes)
        return fail(QStringLiteral("The folder \"%1\" has not enough free space: %2 MB free, %3 MB needed.")
                        .arg(dir, MegabytesText(free), MegabytesText(size)));
    status(QStringLiteral("Saving project..."));

    // The project file comes last: until it is replaced, the folder holds the
    // old project.
    QStringList names;
    for (const QString &name : filesOf(cache))
        if (!containsAny(name, excludes) && !IsInterruptedSaveFile(name))
            names << name;
    if (names.removeAll(ProjectFileName()) > 0)
        names << ProjectFileName();
    // Files leave a user's folder only when it holds a project or nothing.
    const bool clearable = QFileInfo::exists(dir + ProjectFileName()) ||
                           QDir(dir).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

    // 1: every file beside its place; the target's files stay as they are.
    QStringList staged;
    QString error;
    for (const QString &name : names) {
        status(QStringLiteral("Copying... ") + name);
        if (QFileInfo(dir + name).isDir())
            error = QStringLiteral("\"%1\" is a folder.").arg(dir + name);
        else if (!CopyFileSafely(cache + name, dir + stagedName(name), &error))
            error = QStringLiteral("Could not copy file \"%1\": %2").arg(cache + name, error);
        if (!error.isEmpty())
            break;
        staged << name;
        saveStep();
    }
    // 2: the list of the files beside their places: from here on the save
    // is done, and a kill leaves the rest to the next open or save.
    if (error.isEmpty()) {
        const QByteArray list = names.join(u'\n').toUtf8();
        try {
            platform::AtomicFile::writeFile((dir + kSaveList).toStdString(),
                                            std::string_view(list.constData(), static_cast<std::size_t>(list.size())));
        } catch (const std::exception &e) {
            error = QString::fromLocal8Bit(e.what());
        }
    }
    if (!error.isEmpty()) {
        for (const QString &name : staged)
            QFile::remove(dir + stagedName(name));
        return fail(QStringLiteral("The project could not be saved into the folder \"%1\": %2").arg(dir, error));
    }
    saveStep();
    // 3: each file renamed over its old one, which it replaces at once.
    for (const QString &name : names) {
        if (!renamePath(dir + stagedName(name), dir + name) && error.isEmpty())
            error = QStringLiteral("\"%1\" could not be replaced: %2").arg(dir + name, systemText(errno));
        saveStep();
    }
    QFile::remove(dir + kSaveList);
    saveStep();
    if (!error.isEmpty()) {
        FinishInterruptedSave(dir);
        return fail(QStringLiteral("The project could not be saved into the folder \"%1\": %2").arg(dir, error));
    }

    // Only now do files leave the target.
    TConstruction_Path *path = Data ? Data->GetPath() : nullptr;
    if (!config().GetClearProjectDir() || IsSystemDirectory(dir)) {
        if (path) {
            for (const QString &m : path->MaterialFileNames)
                if (!names.contains(m) && IsBareFileName(m))
                    QFile::remove(dir + m);
            path->MaterialFileNames.clear();
        }
    } else if (clearable) {
        // A result file is never the cache's: the project's own result stays
        // also when the results were copied along.
        for (const QString &name : filesOf(dir))
            if (!names.contains(name) && !containsAny(name, excludes) && !containsAny(name, ResultFileParts()))
                QFile::remove(dir + name);
    }
    status(QStringLiteral("Ready"));
    return true;
}

bool TProjectFolder::moveResult(const QString &source, const QString &target, bool keepSource,
                                const QString &oldName, const QString &newName)
{
    // A rename within one file system replaces the old result at once;
    // across file systems the copy goes to a temporary name first.
    if (keepSource || !renamePath(source, target)) {
        if (!CopyFileSafely(source, target))
            return false;
        if (!keepSource)
            QFile::remove(source);
    }
    RewriteXmf(ChangeFileExt(source, QStringLiteral(".xmf")), ChangeFileExt(target, QStringLiteral(".xmf")),
               keepSource, newName, oldName);
    return true;
}

bool TProjectFolder::writeProjectFile(const QString &cache)
{
    try {
        Data->SaveProjectFile(cache, true, [this](const QString &) { status(QStringLiteral("Saving...")); });
        return true;
    } catch (const std::exception &e) {
        MsgDlg(QStringLiteral("Error in saving project.\r%1").arg(QString::fromUtf8(e.what())), mtError, mb::OK);
        return false;
    }
}

bool TProjectFolder::Save()
{
    if (Saving)
        return false;
    Saving = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{Saving};
    hook(4);
    const QString cache = CacheDir();
    QDir().mkpath(cache);
    TChecksumBaseline baseline(cache);
    if (!writeProjectFile(cache))
        return false;
    if (ProjectDir.isEmpty()) {
        const QString folder = ChooseSaveFolder ? ChooseSaveFolder() : QString();
        Saving = false;
        return !folder.isEmpty() && saveAs(folder, baseline);
    }
    bool ok = CopyCacheTo(ProjectDir, ResultFileParts());
    if (ok)
        baseline.Keep();
    else
        MsgDlg(QStringLiteral("Error in saving project.\r%1").arg(LastError), mtError, mb::OK);
    if (QFileInfo::exists(cache + kResultName)) {
        const QString name = ProjectName() + QStringLiteral(".kvd");
        if (!moveResult(cache + kResultName, ProjectDir + name, false, kResultName, name)) {
            MsgDlg(resultWarning(), mtWarning, mb::OK);
            ok = false;
        }
    }
    return ok;
}

bool TProjectFolder::SaveAs(const QString &folder)
{
    TChecksumBaseline baseline(CacheDir());
    return saveAs(folder, baseline);
}

bool TProjectFolder::saveAs(const QString &folder, TChecksumBaseline &baseline)
{
    const QString cache = CacheDir();
    const QString target = WithTrailingSlash(folder);
    if (!writeProjectFile(cache))
        return false;
    if (QFileInfo::exists(target + ProjectFileName()) &&
        MsgDlg(QStringLiteral("Directory already contains a ravo project file.\rOverwrite?"), mtConfirmation,
               mb::Yes | mb::No) != mr::Yes)
        return false;
    const QString oldDir = ProjectDir;
    const QString r = QFileInfo::exists(cache + kResultName) ? kResultName : ProjectName() + QStringLiteral(".kvd");
    const bool inCache = QFileInfo::exists(cache + r);
    if (inCache) {
        // Nobody may hold the result open while it moves.
        const QString probe = cache + QStringLiteral(".__xxx.kvd");
        if (!renamePath(cache + r, probe) || !renamePath(probe, cache + r)) {
            MsgDlg(resultWarning(), mtWarning, mb::OK);
            return false;
        }
    }
    const bool inOld = !oldDir.isEmpty() && QFileInfo::exists(oldDir + r);
    const bool withResult = (inCache || inOld) &&
                            MsgDlg(QStringLiteral("Do you want to save the result file?"), mtConfirmation,
                                   mb::Yes | mb::No) == mr::Yes;
    if (!CopyCacheTo(target, ResultFileParts())) {
        MsgDlg(QStringLiteral("Error in saving project.\r%1").arg(LastError), mtError, mb::OK);
        return false;
    }
    baseline.Keep();
    if (!withResult) {
        ProjectDir = target;
        config().AddRecentProject(ProjectDir);
        if (inCache) {
            QFile::remove(cache + r);
            QFile::remove(cache + ChangeFileExt(r, QStringLiteral(".xmf")));
        }
        return true;
    }
    if (!oldDir.isEmpty())
        config().RemoveRecentProject(oldDir);
    ProjectDir = target;
    config().AddRecentProject(ProjectDir);
    const QString n = ProjectName() + QStringLiteral(".kvd");
    const QString from = inCache ? cache : oldDir;
    if (!moveResult(from + r, ProjectDir + n, !inCache, r, n)) {
        MsgDlg(QStringLiteral("Could not save the result file (%1).\rPlease point your file manager to %2 and save "
                              "the file manually.")
                   .arg(from + r, from),
               mtWarning, mb::OK);
        return false;
    }
    return true;
}

bool TProjectFolder::ClearCache()
{
    const QString cache = CacheDir();
    if (withoutSlash(cache).size() <= 4 || QFileInfo::exists(cache + QStringLiteral("~pid")) ||
        (config().GetDebugMode() & 4) != 0 || !config().IsCacheDirectoryName(cache))
        return false;
    return DeleteDirTree(cache);
}

bool TProjectFolder::New()
{
    if (Fresh)
        return false;
    if (!ConfirmDlg(QStringLiteral("Your input might get lost"), mtConfirmation, mr::OK, mb::OK | mb::Cancel))
        return false;
    hook(2);
    ClearCache();
    OpenProjectDir({});
    ProjectDir.clear();
    QDir().mkpath(CacheDir());
    enterCache();
    if (QFileInfo(UserDefaultDir()).isDir() || ResetDefault())
        CopyDirectory(UserDefaultDir(), CacheDir(), false, false, false, {});
    else
        status(DefaultProblem);
    UpgradeGridVersion(CacheDir());
    if (OnShowProject)
        OnShowProject();
    Revert();
    Fresh = true;
    return true;
}

bool TProjectFolder::OpenProject(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo::exists(WithTrailingSlash(folder) + ProjectFileName()))
        return false;
    OpenProjectDir(folder);
    hook(3);
    config().AddRecentProject(ProjectDir);
    return true;
}

void TProjectFolder::WaitForOutsideTools()
{
    const QString pid = CacheDir() + QStringLiteral("~pid");
    for (int i = 0; i < 1800 && QFileInfo::exists(pid); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 500);
        QThread::msleep(500);
    }
}

void TProjectFolder::ShutDown()
{
    WaitForOutsideTools();
    ClearCache();
}

void TProjectFolder::OpenExample(const QString &folder)
{
    OpenProjectDir(folder);
    hook(3);
    ProjectDir.clear();
}

namespace {

const QStringList &defaultExcludes()
{
    static const QStringList e = {QStringLiteral(".kvd"), QStringLiteral("iter.txt"), QStringLiteral(".dat"),
                                  QStringLiteral(".xmf")};
    return e;
}

} // namespace

void TProjectFolder::SetAsDefault()
{
    const QString dir = UserDefaultDir();
    QDir().mkpath(dir);
    DeleteDirTree(dir);
    Data->SaveProjectFile(CacheDir(), true);
    QStringList skip = defaultExcludes() + CommandFileNames();
    CopyDirectory(CacheDir(), dir, false, false, false, skip);
}

bool TProjectFolder::ResetDefault()
{
    const QString dir = UserDefaultDir();
    const QString source = ProgramDefaultDir();
    DefaultProblem.clear();
    if (!QFileInfo::exists(source + ProjectFileName())) {
        DefaultProblem = QStringLiteral("The default project \"%1\" is missing; new projects start empty.")
                             .arg(source + ProjectFileName());
        return false;
    }
    QDir().mkpath(dir);
    DeleteDirTree(dir);
    QString failed;
    CopyDirectory(source, dir, false, false, false, defaultExcludes(), [&failed](const QString &text, int attributes) {
        if (attributes == 0)
            failed = text;
        return true;
    });
    if (failed.isEmpty())
        return true;
    DefaultProblem = QStringLiteral("The default project could not be copied from \"%1\" (%2).").arg(source, failed);
    // A partial copy would pass for the user's default at the next start.
    DeleteDirTree(dir);
    return false;
}

void TProjectFolder::StartUp()
{
    OpenProjectDir({});
    DefaultProblem.clear();
    if (!QFileInfo(UserDefaultDir()).isDir() && !ResetDefault()) {
        std::fprintf(stderr, "%s\n", DefaultProblem.toUtf8().constData());
        status(DefaultProblem);
    }
    const QString cache = CacheDir();
    QDir().mkpath(cache);
    enterCache();
    if (!QFileInfo::exists(cache + ProjectFileName()) && QFileInfo(UserDefaultDir()).isDir())
        CopyDirectory(UserDefaultDir(), cache, false, false, false, {});
    UpgradeGridVersion(cache);
    Revert();
}

} // namespace ravo
