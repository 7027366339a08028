// The configuration object with real ini files in temporary folders.
#include "QtPrinters.h"
#include "Exceptions.h"
#include "IniFile.h"
#include "MessageDialogs.h"
#include "SpecialFolders.h"
#include "TGlobals.h"
#include "TV2DConfig.h"

#include "runprocess.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

using namespace ravo;

namespace {

// Folders of one test: a home with its configuration and cache, the
// machine's configuration, an installation with the program.
struct Env {
    // Temporary folder that stands for the whole machine; all paths handed to mkdir and write are
    // relative to it and start with "/".
    QString root;
    QString program;
    // Texts that would have been shown in a dialog, in the order they came.
    QStringList messages;

    // Points the XDG folders into the temporary root, so an Env must exist before any
    // configuration is opened; otherwise the user's own ini would be read and written.
    Env()
    {
        root = QString::fromStdString(ravotest::makeTempDir("config"));
        set("XDG_CONFIG_HOME", root + QStringLiteral("/home/.config"));
        set("XDG_CONFIG_DIRS", root + QStringLiteral("/etc/xdg"));
        set("XDG_CACHE_HOME", root + QStringLiteral("/home/.cache"));
        set("XDG_DOCUMENTS_DIR", root + QStringLiteral("/home/Documents"));
        mkdir(QStringLiteral("/install"));
        // Path of the program without a file behind it. The program's ini, its kernel and its help
        // file are looked for relative to this path.
        program = root + QStringLiteral("/install/Ravo2D-4");
        // The language lives in Globals() and outlasts a test, so each one starts again from 1.
        Globals()->SetLanguage(1);
        // Collects the message and answers OK, so no dialog waits for a user. The handler holds
        // `this`, hence its removal in the destructor.
        SetMsgDlgProc([this](const QString &text, int, std::uint16_t, int) {
            messages.append(text);
            return mr::OK;
        });
    }
    // A configuration saves itself when it goes. Tests declare the Env before the configuration,
    // so the configuration is destroyed first and its save still goes to the temporary folders.
    ~Env()
    {
        SetMsgDlgProc({});
        for (const char *v : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR"})
            unsetenv(v);
    }
    static void set(const char *name, const QString &value) { setenv(name, value.toUtf8().constData(), 1); }
    // Creates the folder with its parents and returns the absolute path, without a trailing slash
    // unless one was given.
    QString mkdir(const QString &relative) const
    {
        QString p = root + relative;
        platform::makeDirectories(p.toStdString());
        return p;
    }
    // Creates the parent folders first, so a test can place a file anywhere below the root in one
    // step.
    void write(const QString &relative, const std::string &content) const
    {
        QString p = root + relative;
        platform::makeDirectories(QFileInfo(p).absolutePath().toStdString());
        ravotest::writeFile(p.toStdString(), content);
    }
    QString userIni() const { return root + QStringLiteral("/home/.config/Ravo/Ravo2D/Ravo2D-4.ini"); }
    // A configuration that is destroyed (and saved) when the pointer goes.
    IPtr<IConfig> open() const { return IPtr<IConfig>(MakeObj<TV2DConfig>(program)); }
    // Gives the object behind the interface. The pointer is valid only as long as the
    // configuration held by `c`.
    TV2DConfig *object(const IPtr<IConfig> &c) const { return InterfaceToObject<TV2DConfig>(c.get()); }
};

TEST(Configuration, WritesTheUserIniAndReadsItBack)
{
    Env env;
    QStringList projects;
    // One project more than the list keeps: the thirteenth pushes out p1, so the list runs from p2
    // to p13.
    for (int i = 1; i <= 13; ++i)
        projects.append(env.mkdir(QStringLiteral("/home/Documents/p%1").arg(i)));
    TPatterns patterns{};
    TSurfaceStyle style;
    QString cache;
    {
        IPtr<IConfig> c = env.open();
        // Added with a trailing slash but found and returned without one, so both forms name the
        // same project.
        for (const QString &p : projects)
            c->AddRecentProject(p + u'/');
        EXPECT_EQ(c->GetRecentProjects().size(), 12);
        EXPECT_EQ(c->GetRecentProjects().first(), projects[1]);  // the oldest was dropped
        EXPECT_EQ(c->GetRecentProjects().last(), projects[12]);
        // p6 moves from the middle to index 11, the last of twelve; the length does not change.
        EXPECT_EQ(c->AddRecentProject(projects[5]), 11);  // an existing entry moves to the end
        EXPECT_EQ(c->GetRecentProjects().size(), 12);
        // Returns the index the entry had. p2 was first, so 0, and eleven entries are left to be
        // saved.
        EXPECT_EQ(c->RemoveRecentProject(projects[1] + u'/'), 0);
        EXPECT_EQ(c->RemoveRecentProject(QStringLiteral("/nowhere")), -1);
        c->GetPatterns(patterns);
        c->GetSurfaceStyle(style);
        // Patterns, style and cache folder are kept to compare them with what the second
        // configuration loads.
        cache = c->GetCacheDirectory();
        c->SetDebugMode(5);
        c->SetDecimalPlaces(2);
        c->WriteOption(QStringLiteral("Window"), QStringLiteral("Left"), 120);
    }
    // Read only now, after the block has ended: the configuration writes its ini on destruction.
    platform::IniFile ini(env.userIni().toStdString());
    EXPECT_EQ(ini.readInteger("Reopen", "Count", 0), 11);
    EXPECT_EQ(ini.readString("Reopen", "Item1", ""), projects[2].toStdString());
    EXPECT_EQ(ini.readString("Reopen", "Item11", ""), projects[5].toStdString());
    for (const char *key : {"MaterialXSelectionPattern", "MaterialYSelectionPattern", "MaterialXDefaultPattern",
                            "MaterialYDefaultPattern"}) {
        std::string text = ini.readString("Construction", key, "");
        // 64 one-digit values and 63 commas make 127 characters.
        EXPECT_EQ(text.size(), 127u) << key;
        EXPECT_EQ(QString::fromStdString(text).split(u',').size(), 64) << key;
    }
    EXPECT_EQ(ini.readString("Construction", "MaterialXSelectionPattern", "").substr(0, 15), "1,1,1,0,0,1,1,1");
    std::string cacheText = ini.readString("4.0.0", "CacheDirectory", "");
    EXPECT_TRUE(QString::fromStdString(cacheText).endsWith(QStringLiteral("KVD4/"))) << cacheText;
    // The ini holds the 5 that was set; the reduction to 1 happens at the next load.
    EXPECT_EQ(ini.readInteger("Application", "DebugMode", -1), 5);
    EXPECT_EQ(ini.readInteger("Application", "Language", -1), 1);
    EXPECT_EQ(ini.readInteger("Window", "Left", 0), 120);
    EXPECT_EQ(ini.readString("4.0.0", "Kernel", ""), (env.root + QStringLiteral("/install/kernel/v2dcore")).toStdString());
    EXPECT_TRUE(ini.valueExists("4.0.0", "DefaultMap"));
    EXPECT_TRUE(ini.valueExists("Climate", "Database"));

    // The cache is the user's own folder.
    struct stat st;
    ASSERT_EQ(::stat(cache.toUtf8().constData(), &st), 0);
    // No permissions for group or others, as the folder must belong to the user alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(cache.startsWith(env.root + QStringLiteral("/home/.cache/")));

    {
        IPtr<IConfig> c = env.open();
        // p3 to p5, then p7 to p13, then p6 that was moved to the end: 3 + 7 + 1 = 11 entries.
        QStringList expected = projects.mid(2, 3) + projects.mid(6, 7);
        expected.append(projects[5]);
        EXPECT_EQ(c->GetRecentProjects(), expected);
        TPatterns p{};
        c->GetPatterns(p);
        EXPECT_EQ(p, patterns);
        TSurfaceStyle s;
        c->GetSurfaceStyle(s);
        EXPECT_EQ(s, style);
        EXPECT_EQ(c->GetCacheDirectory(), cache);
        EXPECT_EQ(c->GetDebugMode(), 1);  // bits 1 and 2 are cleared by every load
        EXPECT_EQ(c->GetDecimalPlaces(), 2);
        // Written as "Window" and "Left": sections and keys are matched without regard to case.
        EXPECT_EQ(c->ReadOption(QStringLiteral("window"), QStringLiteral("LEFT"), 0), 120);
    }
    // A debug mode of 7 loads as 1.
    ini.load(env.userIni().toStdString());
    ini.writeInteger("Application", "DebugMode", 7);
    // 9 is not accepted as a number of decimal places; the configuration below comes up with 2.
    ini.writeInteger("Construction", "DecimalPlaces", 9);
    ini.save();
    IPtr<IConfig> c = env.open();
    EXPECT_EQ(c->GetDebugMode(), 1);
    EXPECT_EQ(c->GetDecimalPlaces(), 2);
}

TEST(Configuration, UserSettingsWithoutAProgramIni)
{
    Env env;
    QString project = env.mkdir(QStringLiteral("/home/Documents/House"));
    env.write(QStringLiteral("/home/.config/Ravo/Ravo2D/Ravo2D-4.ini"),
              "; my settings\r\n"
              "[Application]\r\nLanguage=0\r\nExperiencedUser=1\r\nKernel=/ignored/kernel\r\n"
              "[Reopen]\r\nCount=3\r\nItem1=" + project.toStdString() + "\r\nItem2=/gone\r\nItem3=" +
                  project.toStdString() + "\r\n"
              "[Importer]\r\nCount=2\r\nFilter1=*.DXF\r\nDescription1=DXF\r\nApp1=/opt/dxf2ravo\r\nFilter2=*.x\r\n"
              "[Custom]\r\nKept=yes\r\n");
    {
        // Opened in a block of its own, so that the save on destruction is done before the ini is
        // checked.
        IPtr<IConfig> c = env.open();
        EXPECT_EQ(c->GetLanguage(), 0);
        EXPECT_TRUE(c->GetExperiencedUser());
        // "/gone" is dropped because the folder does not exist. The same project listed twice
        // stays twice, since loading does not merge entries.
        EXPECT_EQ(c->GetRecentProjects(), (QStringList{project, project}));
        // The second importer has a filter but neither description nor program, so one of the two
        // announced remains.
        ASSERT_EQ(c->GetImporters().size(), 1u);
        EXPECT_EQ(c->GetImporters()[0].GetCaption(), QStringLiteral("DXF (*.DXF)"));
        // The Kernel key of section "Application" in the user ini is not read.
        EXPECT_EQ(c->GetKernel(), env.root + QStringLiteral("/install/kernel/v2dcore"));
    }
    platform::IniFile ini(env.userIni().toStdString());
    EXPECT_EQ(ini.readInteger("Application", "Language", -1), 0);
    // The count follows the shortened list and limits what is read next time, so the leftover
    // Item3 does not return as a third project.
    EXPECT_EQ(ini.readInteger("Reopen", "Count", 0), 2);
    EXPECT_EQ(ini.readString("Reopen", "Item3", ""), project.toStdString());  // keys of a longer list stay
    // Sections the program does not know, comments and CRLF line ends survive a save: the ini is
    // changed in place and not written anew.
    EXPECT_EQ(ini.readString("Custom", "Kept", ""), "yes");
    EXPECT_EQ(ini.toText().substr(0, 15), "; my settings\r\n");
}

TEST(Configuration, SaveReportsAConfigurationFolderThatCannotBeMade)
{
    Env env;
    // A plain file where the folder is needed makes creation fail for every user, root included,
    // which a permission would not.
    env.write(QStringLiteral("/home/.config/Ravo"), "a file where the folder belongs");
    IPtr<IConfig> c = env.open();
    try {
        c->Save();
        ADD_FAILURE() << "saved";
    } catch (const EFileError &e) {
        EXPECT_TRUE(e.Message().contains(env.root + QStringLiteral("/home/.config/Ravo/Ravo2D"))) << e.what();
    }
    // Destruction saves as well, but here the same failure must not come out as an exception. The
    // file in the way stays untouched.
    c.reset();  // the save at exit fails quietly
    EXPECT_TRUE(QFileInfo(env.root + QStringLiteral("/home/.config/Ravo")).isFile());
}

TEST(Configuration, CacheFolderChecksAndRules)
{
    Env env;
    IPtr<IConfig> c = env.open();
    QString empty = env.mkdir(QStringLiteral("/work/empty"));
    QString full = env.mkdir(QStringLiteral("/work/full"));
    env.write(QStringLiteral("/work/full/.hidden"), "x");
    env.write(QStringLiteral("/work/file"), "x");
    // The check answers with a code. To find out whether the folder is writable it may leave
    // nothing behind, hence the look for test.txt below.
    EXPECT_EQ(c->CheckCacheDirectory(empty), kCacheUsable);
    EXPECT_FALSE(QFileInfo::exists(empty + QStringLiteral("/test.txt")));
    // A folder with content, here only a hidden file, passes this check; it is SetCacheDirectory
    // further down that turns it away.
    EXPECT_EQ(c->CheckCacheDirectory(full + u'/'), kCacheUsable);
    EXPECT_EQ(c->CheckCacheDirectory(QStringLiteral("/")), kCacheSystemDirectory);
    EXPECT_EQ(c->CheckCacheDirectory(QStringLiteral("/usr/")), kCacheSystemDirectory);
    // The folder exists, but no file can be created in it, not even by root.
    EXPECT_EQ(c->CheckCacheDirectory(QStringLiteral("/proc/self")), kCacheNotWritable);
    // A folder below a plain file cannot be created. Of all the checks so far only this one shows
    // a message, so the list holds exactly one.
    QString missing = env.root + QStringLiteral("/work/file/cache");
    EXPECT_EQ(c->CheckCacheDirectory(missing), kCacheCannotCreate);
    ASSERT_EQ(env.messages.size(), 1);
    EXPECT_EQ(env.messages[0], QStringLiteral("Can not switch to cache directory %1/.").arg(missing));
    // Several missing levels are created by the check itself, so a usable answer means that the
    // folder now exists.
    QString created = env.root + QStringLiteral("/work/new/deeper");
    EXPECT_EQ(c->CheckCacheDirectory(created), kCacheUsable);
    EXPECT_TRUE(QFileInfo(created).isDir());

    // The last folder must be named KVD4 in any case and the path must end in "/". A name that
    // merely ends in KVD4, or one followed by a further folder, does not count.
    EXPECT_TRUE(c->IsCacheDirectoryName(QStringLiteral("/x/kvd4/")));
    EXPECT_FALSE(c->IsCacheDirectoryName(QStringLiteral("/x/KVD4")));
    EXPECT_FALSE(c->IsCacheDirectoryName(QStringLiteral("/x/AKVD4/x/")));
    QString made;
    // Adds KVD4 below the given folder and returns the new path with its trailing slash.
    EXPECT_TRUE(c->MakeCacheDirectory(empty + u'/', made));
    EXPECT_EQ(made, empty + QStringLiteral("/KVD4/"));

    c->SetCacheDirectory(env.mkdir(QStringLiteral("/work/fresh")) + u'/');
    EXPECT_EQ(c->GetCacheDirectory(), env.root + QStringLiteral("/work/fresh/KVD4/"));
    c->SetCacheDirectory(full + u'/');  // not empty: the user's default cache instead
    EXPECT_EQ(c->GetCacheDirectory(), TV2DConfig::DefaultCacheDirectory());

    // A configured folder is replaced by the folder KVD4 beside it.
    c.reset();
    // Edited only after the reset above: the configuration saves on destruction and would
    // otherwise overwrite the new value.
    platform::IniFile ini(env.userIni().toStdString());
    ini.writeString("4.0.0", "CacheDirectory", (env.root + QStringLiteral("/work/mycache/")).toStdString());
    ini.save();
    c = env.open();
    // "mycache" is not a cache folder name, so KVD4 next to it, in /work, is used.
    EXPECT_EQ(c->GetCacheDirectory(), env.root + QStringLiteral("/work/KVD4/"));
}

// The configured cache folder is the cache at every start, whatever an
// earlier run left in it; one that cannot be used now gives this session the
// default cache and a message, and the setting survives in the user's ini.
TEST(Configuration, TheConfiguredCacheFolderSurvivesEveryStart)
{
    Env env;
    // The ini is written by the test before any configuration has run, so its folder is made here.
    env.mkdir(QStringLiteral("/home/.config/Ravo/Ravo2D"));
    // Loads the existing ini and changes this one key, so whatever an earlier configuration saved
    // stays in place.
    auto configure = [&](const QString &folder) {
        platform::IniFile ini(env.userIni().toStdString());
        ini.writeString("4.0.0", "CacheDirectory", folder.toStdString());
        ini.save();
    };
    // Reads the file afresh each time, to see what was saved and not what a configuration holds in
    // memory.
    auto saved = [&] {
        return QString::fromStdString(platform::IniFile(env.userIni().toStdString()).readString("4.0.0", "CacheDirectory", ""));
    };
    const QString mine = env.root + QStringLiteral("/work/KVD4/");
    configure(mine);
    env.write(QStringLiteral("/work/KVD4/ravo2d.xml"), "left by an earlier run");
    // Two starts, because the first one saves on leaving the loop body: the second shows that this
    // save did not alter the setting. The folder already holds a file, which must not send it to
    // the default.
    for (int start = 0; start < 2; ++start) {
        IPtr<IConfig> c = env.open();
        EXPECT_EQ(c->GetCacheDirectory(), mine);
    }
    EXPECT_EQ(saved(), mine);
    EXPECT_TRUE(QFileInfo::exists(mine + QStringLiteral("ravo2d.xml")));
    EXPECT_TRUE(env.messages.isEmpty()) << env.messages.join(u'|').toStdString();

    // Below a file it cannot be made: the default for this session, said.
    env.write(QStringLiteral("/work/file"), "x");
    const QString blocked = env.root + QStringLiteral("/work/file/KVD4/");
    configure(blocked);
    {
        IPtr<IConfig> c = env.open();
        EXPECT_EQ(c->GetCacheDirectory(), TV2DConfig::DefaultCacheDirectory());
        // Compared as a whole list: one message for the start and none from the earlier,
        // successful ones.
        EXPECT_EQ(env.messages, QStringList{QStringLiteral("Can not switch to cache directory %1.").arg(blocked)});
    }
    // The substitute folder applies to the running session only; the save keeps the user's own
    // setting, which may work again at the next start.
    EXPECT_EQ(saved(), blocked);

    // A folder the user chooses replaces it.
    {
        IPtr<IConfig> c = env.open();
        // The opposite case: a folder set through the interface is saved, with KVD4 added below
        // the chosen one.
        c->SetCacheDirectory(env.mkdir(QStringLiteral("/work/chosen")) + u'/');
    }
    EXPECT_EQ(saved(), env.root + QStringLiteral("/work/chosen/KVD4/"));
}

TEST(Configuration, ProgramIniKernelIniMachineValues)
{
    Env env;
    env.write(QStringLiteral("/install/Ravo2D-4.ini"),
              "[Application]\nKernel=/opt/ravo/v2dcore\nDirSep=/\nDXFConverter=/opt/ravo/dxf2ravo\n"
              "[Construction]\nMaterialXDefaultPattern=1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,"
              "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n"
              "MaterialYDefaultPattern=1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,"
              "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n");
    env.write(QStringLiteral("/etc/xdg/ZBP-Software/registry.ini"),
              "[SOFTWARE\\ZBP-Software]\nDirClimate=/opt/climate\n");
    QString db = env.root + QStringLiteral("/etc/ravo.db");
    env.write(QStringLiteral("/etc/ravo.db"), "db");
    // The common ini names an existing database but a climate folder that does not exist, so
    // exactly one of the two leads to a message.
    env.write(QStringLiteral("/etc/xdg/Ravo/ravo.ini"),
              "[DB_27]\nDatabasePath=" + db.toStdString() + "\nClimatePath=" + (env.root + "/missing").toStdString() + "\n");
    IPtr<IConfig> c = env.open();
    TV2DConfig *obj = env.object(c);
    // Only the program ini is there: it is read in place of the user ini.
    EXPECT_EQ(c->GetKernel(), QStringLiteral("/opt/ravo/v2dcore"));
    EXPECT_EQ(c->GetDirSep(), QStringLiteral("/"));
    EXPECT_EQ(c->GetDXFConverter(), QStringLiteral("/opt/ravo/dxf2ravo"));
    TPatterns p{};
    c->GetPatterns(p);
    // One array holds all patterns, each kPatternBytes long; the pattern's constant times that
    // length gives its start.
    EXPECT_EQ(p[ptXDefault * kPatternBytes], 1);      // 127 characters: taken
    EXPECT_EQ(p[ptYDefault * kPatternBytes], 0);      // 126 characters: the default instead
    EXPECT_EQ(p[ptYDefault * kPatternBytes + 9], 1);
    EXPECT_EQ(c->GetDatabasePath(), db);
    // The missing folder is kept as the path although a message is shown; the value does not fall
    // back to the registry's /opt/climate.
    EXPECT_EQ(c->GetClimatePath(), env.root + QStringLiteral("/missing"));  // the common ini replaces the registry
    ASSERT_EQ(env.messages.size(), 1);
    EXPECT_TRUE(env.messages[0].startsWith(QStringLiteral("Unable to locate climate data in directory ") + env.root));
    EXPECT_TRUE(env.messages[0].endsWith(QStringLiteral("correct the path in ") + obj->CommonIniPath() + u'.'));
    EXPECT_EQ(c->GetHelpFile(), env.root + QStringLiteral("/install/doc/Ravo2D.chm"));

    // The kernel's own ini names the separator and the options.
    c->SetKernel(QStringLiteral("/nowhere/v2dcore"));
    // No ini lies beside this kernel, and the separator becomes a backslash in place of the "/"
    // read from the program ini.
    EXPECT_EQ(c->GetDirSep(), QStringLiteral("\\"));
    env.write(QStringLiteral("/kernel/v2dcore.ini"), "[Options]\nCount=2\n1=-t 4\n2=-q\n");
    c->SetKernel(env.root + QStringLiteral("/kernel/v2dcore"));
    EXPECT_EQ(c->GetDirSep(), QStringLiteral("/"));
    // The numbered entries are joined in order, each followed by a space, so the text ends with
    // one.
    EXPECT_EQ(c->GetKernelOptions(), QStringLiteral("-t 4 -q "));

    // An option the user ini lacks: the default, saved afterwards.
    EXPECT_EQ(c->ReadOption(QStringLiteral("Grid"), QStringLiteral("Columns"), 7), 7);
    // The save on destruction creates the first user ini, which the next start then reads instead
    // of the program ini.
    c.reset();
    platform::IniFile ini(env.userIni().toStdString());
    EXPECT_EQ(ini.readInteger("Grid", "Columns", 0), 0);  // no user ini existed to read it from
    {
        IPtr<IConfig> again = env.open();
        // Now a user ini exists that lacks the key, so the default is returned and also noted for
        // saving; the 7 appears in the file after this block.
        EXPECT_EQ(again->ReadOption(QStringLiteral("Grid"), QStringLiteral("Columns"), 7), 7);
    }
    ini.load(env.userIni().toStdString());
    EXPECT_EQ(ini.readInteger("Grid", "Columns", 0), 7);
    // Paths are saved according to their source: a climate directory known only from the registry
    // is not copied into the user's ini, while the database path is.
    EXPECT_FALSE(ini.valueExists("Climate", "Directory"));  // it came from the registry
    EXPECT_EQ(ini.readString("Climate", "Database", ""), db.toStdString());

    // A default map that is no integer stops the start with a message.
    ini.writeString("4.0.0", "DefaultMap", "north");
    ini.save();
    try {
        // The exception leaves the constructor, so no configuration exists that could save over
        // the ini.
        env.open();
        ADD_FAILURE() << "accepted";
    } catch (const EConvertError &e) {
        // The message must quote the unusable value, so that the user can find it in the ini.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("north"))) << e.what();
    }
}

} // namespace
