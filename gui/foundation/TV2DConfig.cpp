/*
 * Gathers the program's settings from ini files and the registry into one object, keeps them in
 * memory while the program runs and writes the user's part back. The constructor sets built-in
 * defaults, then Load overlays them source by source, mostly with the current member as the
 * default for an absent key. Setters do not touch the user ini; Save, called directly or by the
 * destructor, carries changes there. Surface and pattern keys sit in tables that drive both Load
 * and Save. The language is not held here but passed through to Globals().
 */
#include "TV2DConfig.h"

#include "Exceptions.h"
#include "GlobalTexts.h"
#include "IniFile.h"
#include "MessageDialogs.h"
#include "NumberFormat.h"
#include "RegistryStore.h"
#include "ShellFolders.h"
#include "SpecialFolders.h"
#include "TGlobals.h"
#include "Tools.h"
#include "Translator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace ravo {

namespace {

using platform::IniFile;

std::string s(const QString &q) { return q.toStdString(); }
QString q(const std::string &s) { return QString::fromStdString(s); }

const char *const kApplication = "Application";
const char *const kConstruction = "Construction";
const char *const kCacheFolderName = "KVD4";
constexpr int kMaxRecentProjects = 12;
// 64 one-digit values and the 63 commas between them.
constexpr int kPatternTextLength = 127;

const char *const kSelectionPatternText =
    "0,1,1,0,0,0,0,0,1,1,1,1,0,0,0,0,1,1,1,1,0,0,0,0,0,1,1,0,0,0,0,0,0,0,0,0,0,1,1,0,0,0,0,0,1,1,1,1,0,0,0,0,1,1,1,"
    "1,0,0,0,0,0,1,1,0";
const char *const kDefaultPatternText =
    "0,0,0,0,0,0,0,0,0,1,1,0,0,0,0,0,0,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,1,0,0,0,0,0,0,1,1,"
    "0,0,0,0,0,0,0,0,0";

// The pattern keys with their blocks and default texts, in the order Save
// writes them.
struct PatternKey {
    const char *key;
    TPatternIndex block;
    const char *defaultText;
};
const PatternKey kPatternKeys[] = {
    {"MaterialXSelectionPattern", ptXSelection, kSelectionPatternText},
    {"MaterialYSelectionPattern", ptYSelection, kSelectionPatternText},
    {"MaterialXDefaultPattern", ptXDefault, kDefaultPatternText},
    {"MaterialYDefaultPattern", ptYDefault, kDefaultPatternText},
};

// Ties an ini key to a member of TSurfaceStyle by a pointer to member, so that Load and Save run
// over the same table and cannot disagree about a key.
struct SurfaceKey {
    const char *key;
    std::int32_t TSurfaceStyle::*field;
};
const SurfaceKey kSurfaceKeys[] = {
    {"SurfaceSelectedColor", &TSurfaceStyle::SelectedColor},
    {"SurfaceDefaultColor", &TSurfaceStyle::DefaultColor},
    {"SurfaceSelectedPenWidth", &TSurfaceStyle::SelectedPenWidth},
    {"SurfaceAssignedPenWidth", &TSurfaceStyle::AssignedPenWidth},
    {"SurfaceDefaultPenWidth", &TSurfaceStyle::DefaultPenWidth},
    {"SurfaceOuterColor", &TSurfaceStyle::OuterColor},
    {"SurfaceInnerColor", &TSurfaceStyle::InnerColor},
    {"SurfaceAdiabaticColor", &TSurfaceStyle::AdiabaticColor},
};

// The corner squares of a pattern block: size 3 for selections, 2 for defaults.
void cornerPattern(TPatterns &p, TPatternIndex block, int size)
{
    // Cells are stored column by column, eight to a column. With size 3 the columns and rows 0-2
    // and 5-7 count: n = 13 is column 1, row 5 and becomes 1, while n = 11 is column 1, row 3 and
    // becomes 0.
    for (int n = 0; n < kPatternBytes; ++n) {
        int col = n / 8, row = n % 8;
        bool inCol = col < size || col >= 8 - size;
        bool inRow = row < size || row >= 8 - size;
        p[static_cast<std::size_t>(block * kPatternBytes + n)] = inCol && inRow ? 1 : 0;
    }
}

// 64 values separated by commas; false when the text is not such a list.
bool parsePattern(const QString &text, TPatterns &p, TPatternIndex block)
{
    const QStringList values = text.split(u',');
    if (values.size() != kPatternBytes)
        return false;
    // The values are collected here first, so that a bad value halfway leaves the block in p as it
    // was.
    std::array<std::uint8_t, kPatternBytes> cells{};
    for (int n = 0; n < kPatternBytes; ++n) {
        std::int32_t v = 0;
        if (!TryStrToInt(values[n], v))
            return false;
        cells[static_cast<std::size_t>(n)] = v != 0 ? 1 : 0;
    }
    // The blocks lie one after another in p, so a block starts at its index times kPatternBytes.
    std::copy(cells.begin(), cells.end(), p.begin() + block * kPatternBytes);
    return true;
}

// The reverse of parsePattern. Cells must be one digit long: Load insists on a text of exactly 127
// characters and otherwise takes the default pattern. Nonzero digits come back as 1.
QString patternText(const TPatterns &p, TPatternIndex block)
{
    QStringList values;
    for (int n = 0; n < kPatternBytes; ++n)
        values.append(QString::number(p[static_cast<std::size_t>(block * kPatternBytes + n)]));
    return values.join(u',');
}

QString withoutTrailingSlash(QString path)
{
    // The length test keeps the root folder "/" from becoming an empty path. One slash at most is
    // removed.
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

bool isFolder(const QString &path) { return !path.isEmpty() && QFileInfo(path).isDir(); }
bool isFile(const QString &path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

} // namespace

namespace {
IPtr<IConfig> &configHolder()
{
    // A local static is created on first use, so the holder exists even when another static object
    // asks for it during start-up.
    static IPtr<IConfig> c;
    return c;
}
} // namespace

IConfig *Config()
{
    return configHolder().get();
}

void SetConfig(IConfig *config)
{
    configHolder() = config;
}

// ---- construction, load and save --------------------------------------------

QString TV2DConfig::DefaultCacheDirectory()
{
    QString dir = PrivateScratchDirectory() + QLatin1String(kCacheFolderName) + u'/';
    platform::makePrivateDirectories(s(dir));
    return dir;
}

TV2DConfig::TV2DConfig(const QString &programPath)
    : ProgramPath_(programPath.isEmpty() ? q(platform::programPath()) : programPath)
{
    QString version = GetFileVersionString();
    QStringList parts = version.split(u'.');
    VersionSection_ = parts.size() == 4 ? QStringList(parts.mid(0, 3)).join(u'.') : QStringLiteral("-1");
    // The program directory must be set before the kernel path, which is built on it. The values
    // set from here on are also what remains when Load finds no ini file.
    ProgramDirectory_ = WithTrailingSlash(QFileInfo(ProgramPath_).absolutePath());
    CacheDirectory_ = DefaultCacheDirectory();
    HomeDirectory_ = MyDocumentsDir() + QStringLiteral("/Ravo2D/Projects");
    Kernel_ = ProgramDirectory_ + QStringLiteral("kernel/v2dcore");
    cornerPattern(Patterns_, ptXSelection, 3);
    cornerPattern(Patterns_, ptYSelection, 3);
    cornerPattern(Patterns_, ptXDefault, 2);
    cornerPattern(Patterns_, ptYDefault, 2);
    Load();
}

TV2DConfig::~TV2DConfig()
{
    // An exception must not leave a destructor, since that would end the program. Code that needs
    // to know whether writing worked has to call Save itself beforehand.
    try {
        Save();
    } catch (...) {
        // A configuration that cannot be written at exit is not reported.
    }
}

QString TV2DConfig::UserConfigDirectory()
{
    return q(platform::appDataDir()) + QStringLiteral("/Ravo/Ravo2D/");
}

QString TV2DConfig::UserIniPath() const
{
    // Only the file name of the program goes into the path, so copies of the program in different
    // folders share one user ini if their names are equal.
    return UserConfigDirectory() + ChangeFileExt(QFileInfo(ProgramPath_).fileName(), QStringLiteral(".ini"));
}

QString TV2DConfig::GetUserConfigDirectory()
{
    return UserConfigDirectory();
}

QString TV2DConfig::ProgramIniPath() const
{
    return ChangeFileExt(ProgramPath_, QStringLiteral(".ini"));
}

QString TV2DConfig::CommonIniPath() const
{
    return CommonAppDataDir() + QStringLiteral("ravo.ini");
}

// Looks in the version section of the user ini, then in "Application" of the program ini, then
// takes the default. The user's own "Application" section is not consulted, so after a change of
// version these keys start again from the program ini, not from what the earlier version stored.
QString TV2DConfig::ReadVersioned(const IniFile &user, const IniFile *program, const QString &defaultValue,
                                  const char *key) const
{
    if (auto v = user.value(s(VersionSection_), key))
        return q(*v);
    if (program)
        return q(program->readString(kApplication, key, s(defaultValue)));
    return defaultValue;
}

void TV2DConfig::CheckKernel(const IniFile *programIni)
{
    // A kernel file that exists is kept. Without a program ini there is nothing to replace a
    // missing one with, so the path stays as configured.
    if (isFile(Kernel_) || !programIni)
        return;
    Kernel_ = q(programIni->readString(kApplication, "Kernel", s(ProgramDirectory_ + QStringLiteral("kernel/v2dcore"))));
}

// The order of the steps decides which source wins: the common ini comes after the registry and
// can replace its paths. Only the constructor calls this, after the defaults are in place.
void TV2DConfig::Load()
{
    // 1, 2: the user ini (the program ini in its place when it is missing)
    // and the program ini.
    std::unique_ptr<IniFile> user, program;
    if (QFileInfo(ProgramIniPath()).isFile())
        program = std::make_unique<IniFile>(s(ProgramIniPath()));
    if (QFileInfo(UserIniPath()).isFile())
        user = std::make_unique<IniFile>(s(UserIniPath()));
    else if (program)
        user = std::make_unique<IniFile>(*program);

    // 3: the machine's registry values.
    using platform::RegistryStore;
    if (auto v = RegistryStore::readString(RegistryStore::Scope::Machine, "SOFTWARE\\ZBP-Software\\Database", "ZBP_27")) {
        DatabasePath_ = q(*v);
        // Tells Save to leave the path out of the user ini, since it belongs to the machine. The
        // climate flag below works in the same way.
        DatabasePathFromRegistry_ = true;
    }
    if (auto v = RegistryStore::readString(RegistryStore::Scope::Machine, "SOFTWARE\\ZBP-Software", "DirClimate")) {
        ClimatePath_ = q(*v);
        ClimatePathFromRegistry_ = true;
    }

    // 4: the common ini.
    QString commonIni = CommonIniPath();
    if (QFileInfo(commonIni).isFile()) {
        IniFile common(s(commonIni));
        QString db = q(common.readString("DB_27", "DatabasePath", ""));
        // A database path that names no existing file is passed over and the earlier one stays.
        // The climate path is taken as it is written, and a missing folder is only reported.
        if (isFile(db))
            DatabasePath_ = db;
        ClimatePath_ = q(common.readString("DB_27", "ClimatePath", ""));
        if (!isFolder(ClimatePath_))
            MsgDlg(Format(GT().SClimateDataMissing, {ClimatePath_, QStringLiteral("\r"), commonIni}), mtError, mb::OK);
    }

    // 5: everything else, whenever a user ini (or the program ini in its
    // place) is there.
    if (user) {
        const IniFile *prog = program.get();
        const QString defaultHelp = ProgramDirectory_ + QStringLiteral("doc/Ravo2D.chm");
        HelpFile_ = ReadVersioned(*user, prog, defaultHelp, "HelpFile");
        if (!isFile(HelpFile_))
            HelpFile_ = defaultHelp;

        // The last part of the path is replaced by the cache name: "/data/cache" becomes
        // "/data/KVD4/", and "/data/KVD4/" stays itself. The trailing slash must go first, because
        // path() of "/data/KVD4/" is "/data/KVD4" and the name would be appended a second time.
        QString cache = withoutTrailingSlash(ReadVersioned(*user, prog, CacheDirectory_, "CacheDirectory"));
        cache = WithTrailingSlash(QFileInfo(cache).path()) + QLatin1String(kCacheFolderName) + u'/';
        LoadCacheDirectory(cache);

        HomeDirectory_ = q(user->readString(kApplication, "HomeDirectory", s(HomeDirectory_)));
        // A home folder that has gone, for instance on a drive no longer mounted, is replaced by
        // the default one, which is created.
        if (!isFolder(HomeDirectory_)) {
            HomeDirectory_ = MyDocumentsDir() + QStringLiteral("/Ravo2D/Projects/");
            platform::makeDirectories(s(HomeDirectory_));
        }
        VisitPath_ = q(user->readString(kApplication, "VisitPath", ""));
        // Bits 1 and 2 do not survive the end of Load: a stored 7 becomes 1.
        DebugMode_ = user->readInteger(kApplication, "DebugMode", 0);
        // Serves only as the default for "Language": with neither key present the language is 1.
        std::int32_t databaseLanguage = user->readInteger(kApplication, "DatabaseLanguage", 1);
        Globals()->SetLanguage(user->readInteger(kApplication, "Language", databaseLanguage));

        const QString defaultDxf = ProgramFilesDir() + QStringLiteral("Ravo/tools/dxf2ravo/dxf2ravo");
        DXFConverter_ = ReadVersioned(*user, prog, defaultDxf, "DXFConverter");
        // A versioned entry whose file is missing gives way to the program ini, even if the user
        // ini has the key. The replacement is not checked again.
        if (!isFile(DXFConverter_))
            DXFConverter_ = prog ? q(prog->readString(kApplication, "DXFConverter", s(defaultDxf))) : defaultDxf;

        for (const SurfaceKey &k : kSurfaceKeys)
            SurfaceStyle_.*k.field = user->readInteger(kConstruction, k.key, SurfaceStyle_.*k.field);
        ClearProjectDir_ = user->readBool("File", "ClearProjectDir", ClearProjectDir_);
        ExperiencedUser_ = user->readBool(kApplication, "ExperiencedUser", ExperiencedUser_);
        PromptInSurface_ = user->readBool(kApplication, "PromptInSurface", PromptInSurface_);
        ObjectSnap_ = user->readBool(kConstruction, "ObjectSnap", ObjectSnap_);
        // Limits what a hand-edited file can bring in: 5 becomes 2, and -1 becomes 0.
        DecimalPlaces_ = std::clamp(user->readInteger(kConstruction, "DecimalPlaces", DecimalPlaces_), 0, 2);

        DirSep_ = ReadVersioned(*user, prog, DirSep_, "DirSep");
        Kernel_ = ReadVersioned(*user, prog, Kernel_, "Kernel");
        // Must follow the reading of Kernel_, as it tests that path and may replace it from the
        // program ini.
        CheckKernel(prog);
        GridSelectedColor_ = user->readInteger(kConstruction, "GridSelectedColor", GridSelectedColor_);

        for (const PatternKey &k : kPatternKeys) {
            QString text = q(user->readString(kConstruction, k.key, k.defaultText)).trimmed();
            // The length test also turns away texts with blanks or longer numbers that
            // parsePattern might accept: "1, 0,..." with one blank has 128 characters. The default
            // text then fills the block.
            if (text.size() != kPatternTextLength || !parsePattern(text, Patterns_, k.block))
                parsePattern(QString::fromLatin1(k.defaultText), Patterns_, k.block);
        }

        Importers_.clear();
        std::int32_t count = user->readInteger("Importer", "Count", 0);
        // The keys are numbered from 1: Filter1, Description1, App1. An entry without filter or
        // application is skipped and the numbering goes on; an empty description is accepted.
        for (std::int32_t n = 1; n <= count; ++n) {
            std::string i = std::to_string(n);
            QString filter = q(user->readString("Importer", "Filter" + i, ""));
            QString description = q(user->readString("Importer", "Description" + i, ""));
            QString app = q(user->readString("Importer", "App" + i, ""));
            if (!filter.isEmpty() && !app.isEmpty())
                Importers_.emplace_back(app, description, filter);
        }

        RecentProjects_.clear();
        count = user->readInteger("Reopen", "Count", 0);
        for (std::int32_t n = 1; n <= count; ++n) {
            QString item = q(user->readString("Reopen", "Item" + std::to_string(n), ""));
            // Projects whose folder has gone are dropped here, and the next Save makes that
            // permanent. The list is not cut to its maximum length until AddRecentProject runs.
            if (isFolder(item))
                RecentProjects_.append(item);
        }

        QString map = ReadVersioned(*user, prog, QStringLiteral("0"), "DefaultMap");
        // The exception leaves the constructor, so the destructor does not run and Save does not
        // overwrite the file that holds the bad value.
        if (!TryStrToInt(map, DefaultMap_))
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value (\"DefaultMap\" in \"%2\")")
                                    .arg(map, q(user->path())));
    }

    // 6.
    DebugMode_ &= ~0x6;
}

void TV2DConfig::Save()
{
    const QString path = UserIniPath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!platform::makeDirectories(s(folder)))
        throw EFileError(QStringLiteral("Cannot create the folder \"%1\"").arg(folder));
    try {
        IniFile ini;
        // Starts from the present contents, so that keys not written below, such as the importers
        // or the sections of other program versions, are kept.
        ini.load(s(path));
        const std::string version = s(VersionSection_);
        if (!DatabasePathFromRegistry_)
            ini.writeString("Climate", "Database", s(DatabasePath_));
        if (!ClimatePathFromRegistry_)
            ini.writeString("Climate", "Directory", s(ClimatePath_));
        ini.writeString(version, "CacheDirectory",
                        s(UnusableCacheDirectory_.isEmpty() ? CacheDirectory_ : UnusableCacheDirectory_));
        ini.writeString(kApplication, "HomeDirectory", s(HomeDirectory_));
        ini.writeString(kApplication, "VisitPath", s(VisitPath_));
        ini.writeInteger(kApplication, "DebugMode", DebugMode_);
        ini.writeInteger(kApplication, "Language", Globals()->GetLanguage());
        ini.writeString(version, "DXFConverter", s(DXFConverter_));
        for (const SurfaceKey &k : kSurfaceKeys)
            ini.writeInteger(kConstruction, k.key, SurfaceStyle_.*k.field);
        ini.writeBool(kConstruction, "ObjectSnap", ObjectSnap_);
        ini.writeInteger(kConstruction, "DecimalPlaces", DecimalPlaces_);
        ini.writeBool("File", "ClearProjectDir", ClearProjectDir_);
        ini.writeBool(kApplication, "ExperiencedUser", ExperiencedUser_);
        ini.writeBool(kApplication, "PromptInSurface", PromptInSurface_);
        ini.writeString(version, "DirSep", s(DirSep_));
        ini.writeString(version, "Kernel", s(Kernel_));
        ini.writeInteger(kConstruction, "GridSelectedColor", GridSelectedColor_);
        for (const PatternKey &k : kPatternKeys)
            ini.writeString(kConstruction, k.key, s(patternText(Patterns_, k.block)));
        // Count limits what Load reads. When the list shrinks from 5 to 3, the old Item4 and Item5
        // may stay in the file without effect.
        ini.writeInteger("Reopen", "Count", static_cast<std::int32_t>(RecentProjects_.size()));
        for (int n = 1; n <= RecentProjects_.size(); ++n)
            ini.writeString("Reopen", "Item" + std::to_string(n), s(RecentProjects_[n - 1]));
        ini.writeString(version, "DefaultMap", std::to_string(DefaultMap_));
        // Written last, so an option with the same section and key as a setting above replaces
        // that setting's value.
        for (const TConfigOptionSection &section : Options_)
            for (const TConfigOptionEntry &e : section.Entries)
                ini.writeInteger(s(section.Name), s(e.Key), e.Value);
        ini.save(s(path));
    } catch (const std::exception &e) {
        // Failures while reading or writing the ini reach the caller as EFileError, the same type
        // as for the folder above.
        throw EFileError(QString::fromUtf8(e.what()));
    }
}

// ---- languages -----------------------------------------------------------------

std::int32_t TV2DConfig::GetLanguage()
{
    return Globals()->GetLanguage();
}

void TV2DConfig::SetLanguage(std::int32_t language)
{
    Globals()->SetLanguage(language);
}

// ---- cache folder ---------------------------------------------------------------

int TV2DConfig::CheckCacheDirectory(const QString &folder)
{
    QString dir = withoutTrailingSlash(folder);
    // The system folder test gets the path without its slash; the steps after it need the slash,
    // because file names are appended directly.
    int result = IsSystemDirectory(dir) ? kCacheSystemDirectory : kCacheUsable;
    dir = WithTrailingSlash(dir);
    // A folder that does not exist is created and stays, whatever the result. Failure to create it
    // is the only case reported here, and it replaces the system folder result; for the other
    // results the caller has to inform the user.
    if (!isFolder(dir) && !platform::makePrivateDirectories(s(dir))) {
        MsgDlg(Format(GT().SCanNotSwitchCacheDirectory, {dir}), mtError, mb::OK);
        result = kCacheCannotCreate;
    }
    if (result != kCacheUsable)
        return result;
    // Permissions alone do not tell whether writing works, so a file is really written. A file
    // "test.txt" already in the folder is overwritten and removed.
    QFile test(dir + QStringLiteral("test.txt"));
    // The text is 6 bytes long, and a smaller count means a partial write. The flush pushes
    // buffered bytes out, so that an error such as a full disk shows here.
    if (!test.open(QIODevice::WriteOnly | QIODevice::Truncate) || test.write("test\r\n") != 6 || !test.flush()) {
        test.close();
        test.remove();
        return kCacheNotWritable;
    }
    test.close();
    // Deleting has to work too, otherwise the folder counts as not writable.
    if (!test.remove())
        return kCacheNotWritable;
    return kCacheUsable;
}

bool TV2DConfig::IsCacheDirectoryName(const QString &path)
{
    // The path is expected to end with a slash: "/data/KVD4/" gives the tail "KVD4" and matches,
    // in upper or lower case. "/data/KVD4" gives the five characters "/KVD4" and does not match.
    QString tail = path.right(5);
    if (tail.endsWith(u'/'))
        tail.chop(1);
    return path.size() > 4 && tail.compare(QLatin1String(kCacheFolderName), Qt::CaseInsensitive) == 0;
}

bool TV2DConfig::MakeCacheDirectory(const QString &folder, QString &result)
{
    // The folder should end with a slash, as the name is appended directly: "/data/" gives
    // "/data/KVD4/". The result is set even when the method returns false.
    result = folder;
    if (!IsCacheDirectoryName(result))
        result += QLatin1String(kCacheFolderName) + u'/';
    platform::makePrivateDirectories(s(result));
    return isFolder(result);
}

void TV2DConfig::LoadCacheDirectory(const QString &folder)
{
    // The configured folder is a cache folder by name: what it holds was
    // left by an earlier run (a crash, a kill, a batch run without a target,
    // a session that kept its cache).  It stays the cache, files and all, as
    // the default cache does: the main window reopens a project it finds
    // there as untitled, and the clean-up at exit clears it.
    const int check = CheckCacheDirectory(folder);
    if (check == kCacheUsable) {
        CacheDirectory_ = folder;
        return;
    }
    // Unusable now: this session works in the default cache, the setting is
    // kept, and the user is told (by the check itself when the folder cannot
    // be created).
    UnusableCacheDirectory_ = folder;
    CacheDirectory_ = DefaultCacheDirectory();
    // No message when the configured folder is the default cache itself, since the session then
    // works in the very folder that was configured.
    if (folder == CacheDirectory_ || check == kCacheCannotCreate)
        return;
    // Only two results can reach this point: not writable, or a system folder.
    const QString &reason =
        check == kCacheNotWritable ? GT().SSelectedDirectoryReadonly : GT().SMustNotUseSystemDirectory;
    const QString session =
        TranslateFmt(QStringLiteral("This session works in %s; the setting stays as it is."), {CacheDirectory_});
    MsgDlg(Format(GT().SCanNotSwitchCacheDirectory, {folder}) + u'\r' + reason + u'\r' + session, mtError, mb::OK);
}

void TV2DConfig::SetCacheDirectory(const QString &folder)
{
    if (folder == CacheDirectory_)
        return;
    // A refused folder leaves both the cache and the remembered setting unchanged.
    if (CheckCacheDirectory(folder) != kCacheUsable)
        return;
    // The user's choice replaces a configured folder that was unusable.
    UnusableCacheDirectory_.clear();
    QDir dir(folder);
    // Hidden and system entries count as contents. Without NoDotAndDotDot the list would hold "."
    // and ".." and no folder would be empty. The check above has already removed its test file, so
    // that does not count either.
    bool empty = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
    // An empty "/data/" leads to the cache "/data/KVD4/". A folder with contents is not used, and
    // the session goes to the default cache.
    if (empty) {
        QString made;
        MakeCacheDirectory(folder, made);
        CacheDirectory_ = made;
    } else {
        CacheDirectory_ = DefaultCacheDirectory();
    }
}

// ---- kernel ---------------------------------------------------------------------

void TV2DConfig::SetKernel(const QString &path)
{
    Kernel_ = path;
    QString kernelIni = ChangeFileExt(path, QStringLiteral(".ini"));
    // Without an ini beside the kernel the separator is a backslash; with an ini that lacks the
    // key it is a slash.
    if (!isFile(kernelIni)) {
        DirSep_ = QStringLiteral("\\");
        return;
    }
    IniFile ini(s(kernelIni));
    DirSep_ = q(ini.readString("Special", "DirSep", "/"));
    QString options;
    std::int32_t count = ini.readInteger("Options", "Count", 0);
    // Each option is followed by a blank, the last one included: "-a" and "-b" give "-a -b ".
    for (std::int32_t n = 1; n <= count; ++n)
        options += q(ini.readString("Options", std::to_string(n), "")) + u' ';
    KernelOptions_ = options;
}

// ---- options --------------------------------------------------------------------

void TV2DConfig::WriteOption(const QString &section, const QString &key, std::int32_t value)
{
    // Names are compared without regard to case, and the spelling used first is the one Save
    // writes. The value stays in memory until then.
    auto sec = std::find_if(Options_.begin(), Options_.end(), [&](const TConfigOptionSection &o) {
        return o.Name.compare(section, Qt::CaseInsensitive) == 0;
    });
    if (sec == Options_.end()) {
        Options_.push_back({section, {}});
        // push_back may move the elements and invalidate the iterator, so it is taken again from
        // the end.
        sec = Options_.end() - 1;
    }
    for (TConfigOptionEntry &e : sec->Entries)
        if (e.Key.compare(key, Qt::CaseInsensitive) == 0) {
            e.Value = value;
            return;
        }
    sec->Entries.push_back({key, value});
}

std::int32_t TV2DConfig::ReadOption(const QString &section, const QString &key, std::int32_t defaultValue)
{
    // Values already read or written in this session come first, so a WriteOption is visible
    // before it is saved.
    for (const TConfigOptionSection &o : Options_)
        if (o.Name.compare(section, Qt::CaseInsensitive) == 0)
            for (const TConfigOptionEntry &e : o.Entries)
                if (e.Key.compare(key, Qt::CaseInsensitive) == 0)
                    return e.Value;
    if (!QFileInfo(UserIniPath()).isFile())
        return defaultValue;
    IniFile ini(s(UserIniPath()));
    std::int32_t value = ini.readInteger(s(section), s(key), defaultValue);
    // Keeps the value, even if it is only the default. A later call with another default gets this
    // first one, and Save writes it to the ini. Without a user ini the default is returned above
    // and not kept.
    WriteOption(section, key, value);
    return value;
}

// ---- recent projects ----------------------------------------------------------

int TV2DConfig::AddRecentProject(const QString &folder)
{
    QString f = withoutTrailingSlash(folder);
    // Removing the folder first moves a known project to the end instead of listing it twice. The
    // slash was cut so that both spellings of a folder match.
    RecentProjects_.removeAll(f);
    // The oldest entry stands first. With 12 entries one is dropped, the new one is appended and
    // 11 is returned. The loop is needed because Load may have read a longer list.
    while (RecentProjects_.size() > kMaxRecentProjects - 1)
        RecentProjects_.removeFirst();
    RecentProjects_.append(f);
    return static_cast<int>(RecentProjects_.size()) - 1;
}

int TV2DConfig::RemoveRecentProject(const QString &folder)
{
    QString f = withoutTrailingSlash(folder);
    qsizetype i = RecentProjects_.indexOf(f);
    if (i >= 0)
        RecentProjects_.removeAt(i);
    // The position the project had before its removal, or -1 when it was not in the list.
    return static_cast<int>(i);
}

} // namespace ravo
