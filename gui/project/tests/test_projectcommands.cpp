// Project archives, importers and the command hook with the scripts that
// lie beside the program: export and import round trip, archives that try
// to write outside the cache, commands left by the hook.
#include "MessageDialogs.h"
#include "TProjectCommands.h"
#include "ProjectFilesEnv.h"
#include "TCheckSum.h"

#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>

using namespace ravo;
using pftest::get;
using pftest::put;

namespace {

// Gives each test its own set of the scripts beside the program, since some tests write over the
// hook script or remove it. Questions are answered with No, and their texts are kept for checking.
struct TScripts : pftest::TEnv {
    TScripts()
    {
        TestApplication();
        Program = TProjectCommands::ProgramDir();
        QDir().mkpath(Program);
        for (const char *s : {"v2doncmd.sh", "v2dpack.sh", "v2dunpack.sh"}) {
            // QFile::copy does not overwrite, so a script left by an earlier test has to go first.
            // The copy takes over the permissions, so an executable script stays executable.
            QFile::remove(Program + s);
            EXPECT_TRUE(QFile::copy(QStringLiteral(PROJECT_SCRIPTS_DIR "/") + s, Program + s)) << s;
        }
    }

    // Runs the system's tar, so the listing does not depend on the code under test. Names come
    // back one per line, as stored in the archive.
    QStringList members(const QString &archive) const
    {
        const auto r = ravotest::runProcess(QStandardPaths::findExecutable("tar").toStdString(),
                                            {"-tzf", archive.toStdString()});
        return QString::fromStdString(r.out).split('\n', Qt::SkipEmptyParts);
    }

    // An archive made by Python's tar module from (name, kind, content):
    // kind "f" a file, "l" a symbolic link to content.
    QString craft(const char *name, std::vector<std::array<const char *, 3>> entries) const
    {
        QString script = "import io,sys,tarfile\nt=tarfile.open(sys.argv[1],'w:gz')\n";
        // A link carries only its target, while a file needs its size set before addfile, which
        // copies exactly that many bytes from the stream.
        for (const auto &[member, kind, content] : entries) {
            script += QStringLiteral("i=tarfile.TarInfo(%1)\n").arg(QString("'%1'").arg(member));
            if (QString(kind) == "l")
                script += QStringLiteral("i.type=tarfile.SYMTYPE\ni.linkname='%1'\nt.addfile(i)\n").arg(content);
            else
                script += QStringLiteral("d=b'%1'\ni.size=len(d)\nt.addfile(i,io.BytesIO(d))\n").arg(content);
        }
        script += "t.close()\n";
        const QString archive = Env.Root + "/" + name;
        const auto r = ravotest::runProcess(QStandardPaths::findExecutable("python3").toStdString(),
                                            {"-c", script.toStdString(), archive.toStdString()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return archive;
    }

    QString Program;
    pftest::TScriptedQuestions Questions{mr::No};
    // Bound to the member above, so Questions has to stay declared before it.
    std::vector<QString> &Texts = Questions.Texts;
};

} // namespace

TEST(ProjectArchive, ExportAndImportGiveTheSameProject)
{
    TScripts env;
    TProjectFolder f;
    TProjectCommands commands(f);
    f.Data->ProjectName = QStringLiteral("Archived");
    put(f.CacheDir() + "brick.m1d", "material");
    // The two command files are laid in the cache to show that the export leaves them out while it
    // takes the material file.
    put(f.CacheDir() + "~oncmd", "3\n/tmp\n");
    put(f.CacheDir() + "cmdline.txt", "x");
    const QString archive = env.Env.Root + "/out/p.kvz";
    QDir().mkpath(env.Env.Root + "/out");
    ASSERT_TRUE(commands.ExportArchive(env.Env.Root + "/out/p.kvz")) << commands.LastError.toStdString();
    const QStringList names = env.members(archive);
    EXPECT_TRUE(names.contains("ravo2d.xml"));
    EXPECT_TRUE(names.contains("brick.m1d"));
    EXPECT_TRUE(names.contains("~Checksum"));
    EXPECT_FALSE(names.contains("~oncmd"));
    EXPECT_FALSE(names.contains("cmdline.txt"));

    // An open project folder is set first, so that the empty ProjectDir after the import is a
    // result of the import.
    f.ProjectDir = env.folder("old");
    // 1 is the position in the file filter, counted from one, where the zipped tar format comes
    // first.
    ASSERT_TRUE(commands.Import(archive, 1)) << commands.LastError.toStdString();
    EXPECT_TRUE(f.ProjectDir.isEmpty());
    EXPECT_EQ(f.Data->ProjectName, "Archived");
    EXPECT_EQ(get(f.CacheDir() + "brick.m1d"), "material");
    EXPECT_FALSE(QFile::exists(f.CacheDir() + "~pid"));
    EXPECT_TRUE(CompareChecksums(f.CacheDir(), [&] { f.Data->SaveProjectFile(f.CacheDir(), false); }));

    // Not into the cache folder.
    EXPECT_FALSE(commands.ExportArchive(f.CacheDir() + "inside.kvz"));
    // One text in all: the export and the import above asked nothing, and the refused export asked
    // once.
    ASSERT_EQ(env.Texts.size(), 1u);
    EXPECT_TRUE(env.Texts[0].startsWith("Do you think"));
}

TEST(ProjectArchive, ArchivesThatReachOutsideTheCacheAreRefused)
{
    TScripts env;
    TProjectFolder f;
    TProjectCommands commands(f);
    const QString outside = env.Env.Root + "/outside_evil";
    // The first three archives pair a plain project file with one member that leads out of the
    // cache, so the whole archive has to be turned down, not just that member. The fourth has its
    // project file only in a subfolder.
    struct Case {
        const char *archive;
        std::vector<std::array<const char *, 3>> entries;
    } cases[] = {
        {"dotdot.kvz", {{"ravo2d.xml", "f", "<Ravo2D/>"}, {"../evil", "f", "x"}}},
        {"absolute.kvz", {{"ravo2d.xml", "f", "<Ravo2D/>"}, {"", "f", "x"}}},
        {"link.kvz", {{"ravo2d.xml", "f", "<Ravo2D/>"}, {"link", "l", "/etc/passwd"}}},
        {"folder.kvz", {{"sub/ravo2d.xml", "f", "<Ravo2D/>"}}},
    };
    // The absolute name is known only at run time and fills the blank entry of the second case.
    // The table stores a bare pointer, so this string must live, unchanged, until the loop ends.
    const std::string absolute = outside.toStdString();
    cases[1].entries[1][0] = absolute.c_str();
    for (const Case &c : cases) {
        const QString archive = env.craft(c.archive, c.entries);
        EXPECT_FALSE(commands.Import(archive, 1)) << c.archive;
        EXPECT_FALSE(QFileInfo::exists(outside)) << c.archive;
        EXPECT_FALSE(QFileInfo::exists(f.CacheDir() + "ravo2d.xml")) << c.archive;
        EXPECT_FALSE(QFileInfo::exists(f.CacheDir() + "~pid")) << c.archive;
        // Hidden entries are listed too, so the cache must be left entirely empty, without the
        // project file that came first in the archive.
        EXPECT_EQ(QDir(f.CacheDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList()) << c.archive;
    }
    // Where "../evil" would land depends on the folder it is unpacked in, so the whole tree is
    // searched by the last part of each path.
    QDirIterator it(env.Env.Root, QDirIterator::Subdirectories);
    while (it.hasNext())
        EXPECT_NE(it.next().section('/', -1), "evil");
    // A plain archive still comes in, without command files.
    const QString good = env.craft("good.kvz", {{"ravo2d.xml", "f", "<Ravo2D/>"}, {"~oncmd", "f", "4"}});
    // The refusals leave the same commands object usable. A command file among the members does
    // not stop the import; it is just not left in the cache.
    EXPECT_TRUE(commands.Import(good, 1)) << commands.LastError.toStdString();
    EXPECT_TRUE(QFileInfo::exists(f.CacheDir() + "ravo2d.xml"));
    EXPECT_FALSE(QFileInfo::exists(f.CacheDir() + "~oncmd"));
}

TEST(ProjectArchive, ImportersOfferedOnlyWhenTheirProgramExists)
{
    TScripts env;
    const QString second = env.Program + "second.sh";
    // A small importer: it takes the source after -f and the cache folder after -c, skips other
    // arguments and leaves its result as ravo2d.xml in the cache.
    put(second, "while [ $# -gt 0 ]; do case $1 in -f) f=$2;; -c) c=$2;; esac; shift; done\n"
                "cp \"$f\" \"$c/ravo2d.xml\"\n");
    // Registered but never created, so "First" is left out of the filter.
    env.Env.Config->GetImporters().push_back(TStringCollectionItem("missing.sh", "First", "First files (*.a)|*.a"));
    env.Env.Config->GetImporters().push_back(TStringCollectionItem("second.sh", "Second", "Second files (*.b)|*.b"));
    EXPECT_EQ(TProjectCommands::ImportFilter(),
              "Ravo2D zipped tar files (*.kvz)|*.kvz|Second|Second files (*.b)|*.b");
    TProjectFolder f;
    TProjectCommands commands(f);
    const QString source = env.Env.Root + "/source.b";
    TData data;
    data.ProjectName = QStringLiteral("Imported");
    // A real project file is saved and then renamed, which gives the importer a source with a
    // foreign extension that can still be read after the copy.
    data.SaveProjectFile(env.Env.Root, false);
    QFile::rename(env.Env.Root + "/ravo2d.xml", source);
    // The index counts the offered entries, not the configured ones: the tar format is 1, and
    // "Second" is 2 because "First" was dropped.
    ASSERT_TRUE(commands.Import(source, 2)) << commands.LastError.toStdString();
    EXPECT_EQ(f.Data->ProjectName, "Imported");
}

TEST(CommandHook, CommandsLeftByTheHook)
{
    TScripts env;
    TProjectFolder f;
    TProjectCommands commands(f);
    f.OnCmdHook = [&](int stage) { commands.RunOnCmdHook(stage); };
    const QString p = env.folder("p");
    put(p + "ravo2d.xml", "<Ravo2D/>");
    // A command file in a project folder never enters the cache, and the
    // empty hook leaves none.
    put(p + "~oncmd", "4\n");
    f.OpenProjectDir(p);
    // Run with the script as delivered, so a command file found afterwards could only have come in
    // from the project folder.
    commands.RunOnCmdHook(hook::Opened);
    EXPECT_FALSE(QFile::exists(f.CacheDir() + "~oncmd"));

    // A hook that asks for the cache to be copied into the project folder,
    // with the stage it was told.
    put(env.Program + "v2doncmd.sh", "printf '3\\n\\n' > \"$2/~oncmd\"\necho \"$4\" > \"$2/stage.txt\"\n");
    put(f.CacheDir() + "new.m1d", "m");
    commands.RunOnCmdHook(hook::CalcFinished);
    EXPECT_EQ(get(p + "new.m1d"), "m");
    // The hook writes the stage into the cache, and the copy that it asks for carries the file
    // along. For CalcFinished the text is 6.
    EXPECT_EQ(get(p + "stage.txt"), "6\n");
    // The command file is gone after the stage, so the next stage cannot carry out the same
    // command again.
    EXPECT_FALSE(QFile::exists(f.CacheDir() + "~oncmd"));
    EXPECT_FALSE(f.Fresh);

    // Untitled: command 3 without a folder copies nothing; 6 without a name
    // packs nothing.
    f.ProjectDir.clear();
    put(f.CacheDir() + "other.m1d", "o");
    commands.RunOnCmdHook(hook::Save);
    EXPECT_FALSE(QFile::exists(p + "other.m1d"));
    put(env.Program + "v2doncmd.sh", "printf '6\\n' > \"$2/~oncmd\"\n");
    commands.RunOnCmdHook(hook::Save);
    EXPECT_EQ(QDir(env.Env.Root).entryList({"*.kvz"}, QDir::Files), QStringList());
    // 2 writes the project file.
    QFile::remove(f.CacheDir() + "ravo2d.xml");
    put(env.Program + "v2doncmd.sh", "printf '2\\n' > \"$2/~oncmd\"\n");
    commands.RunOnCmdHook(hook::Save);
    EXPECT_TRUE(QFile::exists(f.CacheDir() + "ravo2d.xml"));
}

TEST(CommandHook, AHookThatCannotBeStartedIsReportedByTheRunner)
{
    TScripts env;
    TProjectFolder f;
    TProjectCommands commands(f);
    // With the script in place the stage succeeds without a message, which gives the failures
    // below something to compare with.
    EXPECT_TRUE(commands.RunOnCmdHook(hook::Created));
    EXPECT_TRUE(env.Texts.empty());
    // Missing, or a folder in its place: the runner's error names it, and
    // the stage ends as after the hook (no command is left).
    const QString hookScript = TProjectCommands::HookScript();
    EXPECT_EQ(hookScript, env.Program + "v2doncmd.sh");
    // The order counts: mkpath can put a folder under this name only after the first pass has
    // removed the script.
    for (const auto &breakHook : std::vector<std::function<void()>>{[&] { QFile::remove(hookScript); },
                                                                    [&] { QDir().mkpath(hookScript); }}) {
        breakHook();
        // Emptied in each pass, so that the count of one below covers a single failed start.
        env.Texts.clear();
        // A command file from before is not carried out (4 would revert).
        put(f.CacheDir() + "~oncmd", "4\n");
        // Kept only to compare addresses: the same object afterwards shows that no other data took
        // its place.
        const TData *data = f.Data.get();
        // Set before the call, so the false at the end shows that a failed stage clears it too.
        f.Fresh = true;
        EXPECT_FALSE(commands.RunOnCmdHook(hook::Save));
        EXPECT_EQ(f.Data.get(), data);
        ASSERT_EQ(env.Texts.size(), 1u);
        EXPECT_TRUE(env.Texts[0].contains("(" + hookScript + ")")) << env.Texts[0].toStdString();
        EXPECT_FALSE(QFile::exists(f.CacheDir() + "~oncmd"));
        EXPECT_FALSE(f.Fresh);
    }
}
