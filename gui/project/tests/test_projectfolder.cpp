// The project folder and its working copy in the cache: open, save, save
// as, the result moved under the project's name, a save that fails losing
// nothing, new and default projects, clearing the cache.
#include "KernelInputFixture.h"
#include "MessageDialogs.h"
#include "ProjectFilesEnv.h"
#include "TProjectFolder.h"
#include "TCheckSum.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

using namespace ravo;
using pftest::get;
using pftest::put;
using pftest::TScriptedQuestions;

namespace {

// Maps the name of each regular file in the folder, hidden ones included, to the SHA-256 of its
// bytes. Two equal maps mean that no file was added, removed or altered. Subfolders are not seen.
// The folder must end in a slash, because the file name is appended to it directly.
std::map<QString, QByteArray> hashes(const QString &folder)
{
    std::map<QString, QByteArray> h;
    for (const QString &n : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        h[n] = QCryptographicHash::hash(get(folder + n), QCryptographicHash::Sha256);
    return h;
}

// The path returned ends in a slash, which the callers rely on when they append file names. mkpath
// also makes missing parents and succeeds when the folder is already there.
QString mkdir(const TTestCache &env, const char *name)
{
    const QString f = env.Root + "/projects/" + name + "/";
    QDir().mkpath(f);
    return f;
}

// A project of the two-material wall saved into folder "wall".
QString makeWallProject(kitest::TConstruction &c, TProjectFolder &f)
{
    QDir().mkpath(c.Env.Cache);
    f.Data->SetDocument(&c.Doc);
    // The name differs from that of the folder "wall" only in its capital, so the tests can tell
    // the name stored in the project file from the one ProjectName() takes from the folder.
    f.Data->ProjectName = QStringLiteral("Wall");
    f.Data->Numerics->SetTimestep(QStringLiteral("900"));
    const QString wall = mkdir(c.Env, "wall");
    // EXPECT is used because ASSERT needs a function that returns void. A failed save therefore
    // still returns the path, and the caller's own checks go on.
    EXPECT_TRUE(f.SaveAs(wall));
    return wall;
}

} // namespace

// The project goes through three folder objects: f saves it, g opens it and saves a copy, and h
// reads that copy and writes it once more. All of them work in the same cache folder, so each one
// replaces what the one before left there.
TEST(ProjectFolder, OpenSaveAsReopenGivesTheSameProject)
{
    kitest::TConstruction c({"Brick", "Stone"});
    TScriptedQuestions q;
    TProjectFolder f;
    const QString wall = makeWallProject(c, f);
    EXPECT_EQ(f.ProjectDir, wall);
    EXPECT_EQ(f.ProjectName(), "wall");
    ASSERT_TRUE(QFile::exists(wall + "ravo2d.xml"));
    EXPECT_TRUE(QFile::exists(wall + "~Checksum"));

    TProjectFolder g;
    std::vector<int> stages;
    g.OnCmdHook = [&](int stage) { stages.push_back(stage); };
    // The root holds the folder "projects" but no project file, so opening it has to fail. The
    // stages are checked after both calls and must hold a single 3, which leaves no room for a
    // hook call by the refused folder.
    EXPECT_FALSE(g.OpenProject(c.Env.Root));
    ASSERT_TRUE(g.OpenProject(wall));
    EXPECT_EQ(stages, std::vector<int>{3});
    // cleanPath drops the trailing slash on both sides, so the comparison does not depend on how
    // the list of recent projects stores the path.
    EXPECT_EQ(QDir::cleanPath(c.Env.Config->GetRecentProjects().value(0)), QDir::cleanPath(wall));
    ASSERT_NE(g.Data->GetPath(), nullptr);
    EXPECT_EQ(g.Data->Numerics->GetTimestep(), "900");
    const QString copy = mkdir(c.Env, "copy");
    ASSERT_TRUE(g.SaveAs(copy));
    TProjectFolder h;
    h.OpenProjectDir(copy);
    const QString again = mkdir(c.Env, "again");
    h.Data->SaveProjectFile(again, false);
    // Byte equality of a file and of what is written after reading it shows that reading loses
    // nothing that writing puts out, including values this test does not look at one by one.
    EXPECT_EQ(get(again + "ravo2d.xml"), get(copy + "ravo2d.xml"));
    EXPECT_EQ(h.Data->ProjectName, "Wall");
    EXPECT_EQ(h.Data->GetPath()->GetPolyCount(), 2);
    // The time step is read by a separate XML tool, so a mistake shared by the program's own
    // writer and reader would still show. xmllint must be installed, and it ends its output with
    // the line break expected below.
    const std::string step = ravotest::runProcess(
        QStandardPaths::findExecutable("xmllint").toStdString(), {"--xpath", "string(/Ravo2D/Numeric/Timestep)", (copy + "ravo2d.xml").toStdString()}).out;
    EXPECT_EQ(step, "900\n");
    // CompareChecksums runs the callback, which writes the project into the cache, and compares
    // the outcome with the stored baseline. It must be true here, as nothing was changed since the
    // copy was opened. The failed save further down is the opposite case.
    EXPECT_TRUE(CompareChecksums(TProjectFolder::CacheDir(), [&] { h.Data->SaveProjectFile(h.CacheDir(), false); }));
}

// Save takes the result out of the cache, names it after the project folder and changes the
// references in the description to match. If only the file were renamed, wall.xmf would still
// point to ravo2dresult.kvd, which no longer exists.
TEST(ProjectFolder, SaveMovesTheResultUnderTheProjectsName)
{
    kitest::TConstruction c;
    TScriptedQuestions q;
    TProjectFolder f;
    const QString wall = makeWallProject(c, f);
    const QString cache = f.CacheDir();
    put(cache + "ravo2dresult.kvd", "HDF");
    // The tail starts with the marker, and everything from there on must come through unchanged.
    // It repeats both spellings of the file name, so a replacement that ran past the marker would
    // be noticed.
    const QByteArray tail = "<!--some spaces--> ravo2dresult.kvd:/t0 RAVO2DRESULT.KVD";
    // Before the marker both the lower-case and the upper-case name become wall.kvd, although only
    // the first is followed by a path into the file.
    put(cache + "ravo2dresult.xmf", "<Xdmf> ravo2dresult.kvd:/grid RAVO2DRESULT.KVD " + tail);
    ASSERT_TRUE(f.Save());
    EXPECT_EQ(get(wall + "wall.kvd"), "HDF");
    EXPECT_EQ(get(wall + "wall.xmf"), "<Xdmf> wall.kvd:/grid wall.kvd " + tail);
    EXPECT_FALSE(QFile::exists(cache + "ravo2dresult.kvd"));
    EXPECT_FALSE(QFile::exists(cache + "ravo2dresult.xmf"));
    // A second save finds no result in the cache and leaves the saved one.
    ASSERT_TRUE(f.Save());
    EXPECT_EQ(get(wall + "wall.kvd"), "HDF");
    // Saving into the project's own folder is no overwriting of another project, so none of the
    // saves may ask anything.
    EXPECT_TRUE(q.Texts.empty());
}

TEST(ProjectFolder, FailedSaveLosesNothingNamesTheFolderAndKeepsTheProjectChanged)
{
    // Folders a save cannot use, also for root: one below a regular file,
    // and a project whose file name is a folder there.
    struct Case {
        const char *name;
        // Prepares the obstacle and returns the folder the save is then pointed at.
        std::function<QString(const QString &wall)> breakFolder;
        // A part of the message that tells this reason for the failure from the other one.
        const char *cause;
    } cases[] = {
        {"below a file",
         [](const QString &wall) {
             put(wall + "plain", "x");
             return wall + "plain/sub/";
         },
         "cannot be made"},
        {"a folder in the way",
         [](const QString &wall) {
             EXPECT_TRUE(QDir().mkdir(wall + "notes.txt"));
             return wall;
         },
         "is a folder"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        kitest::TConstruction c;
        TScriptedQuestions q;
        TProjectFolder f;
        const QString wall = makeWallProject(c, f);
        put(wall + "old.kvd", "result");
        const QString cache = f.CacheDir();
        // The save has to copy this file. In the second case it meets the folder of the same name,
        // in the first one the target folder itself cannot be made.
        put(cache + "notes.txt", "new");
        const QByteArray baseline = get(cache + "~Checksum");
        ASSERT_FALSE(baseline.isEmpty());
        // The obstacle is made before the hashes are taken. The other way round, the file "plain"
        // would count as a change made by the save.
        f.ProjectDir = k.breakFolder(wall);
        const auto before = hashes(wall);
        f.Data->ProjectName = QStringLiteral("Changed");
        EXPECT_FALSE(f.Save());
        // One failure gives one message, which holds the heading, the folder and the cause
        // together.
        ASSERT_EQ(q.Texts.size(), 1u);
        EXPECT_TRUE(q.Texts[0].startsWith("Error in saving project.\r")) << q.Texts[0].toStdString();
        EXPECT_TRUE(q.Texts[0].contains(f.ProjectDir)) << q.Texts[0].toStdString();
        EXPECT_TRUE(q.Texts[0].contains(k.cause)) << q.Texts[0].toStdString();
        EXPECT_EQ(hashes(wall), before);
        // The state last saved is still the baseline: the change is seen.
        EXPECT_EQ(get(cache + "~Checksum"), baseline);
        // False means that the project differs from the baseline. Had the failed save renewed the
        // checksum, the changed name would pass for saved and could be lost without a question.
        EXPECT_FALSE(CompareChecksums(cache, [&] { f.Data->SaveProjectFile(cache, false); }));
    }
}

// Clearing removes stale.m1d but has to spare the results already in the folder. CopyCacheTo keeps
// the cache's file names, so the new result arrives as ravo2dresult.kvd beside wall.kvd instead of
// replacing it, unlike with Save.
TEST(ProjectFolder, ResultsInTheFolderSurviveACopyOfEverythingIntoAClearedProject)
{
    kitest::TConstruction c;
    c.Env.Config->SetClearProjectDir(true);
    TScriptedQuestions q;
    TProjectFolder f;
    const QString wall = makeWallProject(c, f);
    put(wall + "wall.kvd", "saved result");
    put(wall + "wall.xmf", "its description");
    put(wall + "stale.m1d", "x");
    put(f.CacheDir() + "ravo2dresult.kvd", "new result");
    // The command hook copies the cache with its results.
    ASSERT_TRUE(f.CopyCacheTo(wall, {}));
    EXPECT_EQ(get(wall + "wall.kvd"), "saved result");
    EXPECT_EQ(get(wall + "wall.xmf"), "its description");
    EXPECT_EQ(get(wall + "ravo2dresult.kvd"), "new result");
    EXPECT_FALSE(QFile::exists(wall + "stale.m1d"));
}

// The list .~saving decides the outcome. Without it the save had not got all its copies ready, so
// they are dropped and the old project stays. With it the copies are complete, so the remaining
// renames are carried out, also when some were already done. Opening and saving must both settle
// this first.
TEST(ProjectFolder, WhatAKilledSaveLeftIsFinishedOrUndoneByTheNextOpenOrSave)
{
    // The folder holds the old project ("old" files); a save was killed
    // with its new files ("new") at the given stage.
    struct Case {
        const char *name;
        // Files put over the old project before the call. Empty bytes mean that the file is
        // removed instead, as for ravo2d.xml in the last case, where the old project exists only
        // under its .old name.
        std::map<QString, QByteArray> left;
        // The contents expected in ravo2d.xml and Brick.xml afterwards.
        QByteArray projectFile, brick;
    } cases[] = {
        {"copies beside their places, no list",
         {{".~ravo2d.xml.saving", "new"}, {".~Brick.xml.saving", "new"}, {".~Brick.xml.saving.tmpAb12Cd34", "ne"}},
         "old", "old"},
        {"list written, nothing renamed",
         {{".~ravo2d.xml.saving", "new"}, {".~Brick.xml.saving", "new"}, {".~saving", "Brick.xml\nravo2d.xml"}},
         "new", "new"},
        {"list written, one renamed",
         {{"Brick.xml", "new"}, {".~ravo2d.xml.saving", "new"}, {".~saving", "Brick.xml\nravo2d.xml"}},
         "new", "new"},
        {"a list naming places outside",
         {{".~saving", "../ravo2d.xml\nsub/ravo2d.xml\n"}},
         "old", "old"},
        {"an earlier version's file put aside",
         {{"ravo2d.xml", ""}, {".~ravo2d.xml.old", "old"}, {".~ravo2d.xml.saving", "new"}},
         "old", "old"},
    };
    for (const bool bySave : {false, true})
        for (const Case &k : cases) {
            SCOPED_TRACE(std::string(k.name) + (bySave ? " (save)" : " (open)"));
            pftest::TEnv env;
            TScriptedQuestions q;
            const QString p = env.folder("p");
            put(p + "ravo2d.xml", "old");
            put(p + "Brick.xml", "old");
            // These three belong to the user and must stay, though two of them look temporary. The
            // name .x.tmp1234567 has seven characters after .tmp, while the leftovers of a save in
            // this test have eight, as in .tmpAb12Cd34.
            put(p + ".hidden", "mine");
            put(p + "notes.tmp", "mine");
            put(p + ".x.tmp1234567", "mine");
            // A partial copy of a result has no list entry to finish it and must be gone
            // afterwards in every case.
            put(p + ".p.kvd.tmpQw3rTy12", "a result cut short");
            for (const auto &[name, bytes] : k.left) {
                if (bytes.isEmpty())
                    QFile::remove(p + name);
                else
                    put(p + name, bytes);
            }
            TProjectFolder f;
            if (bySave) {
                // The save copies an empty cache: only what was left changes.
                QDir(f.CacheDir()).removeRecursively();
                QDir().mkpath(f.CacheDir());
                ASSERT_TRUE(f.CopyCacheTo(p, {}));
            } else {
                // Opening settles the folder before it copies, so the cache must receive the
                // settled project file and not the one found at first.
                ASSERT_TRUE(f.CopyProjectToCache(p));
                EXPECT_EQ(get(f.CacheDir() + "ravo2d.xml"), k.projectFile);
            }
            EXPECT_EQ(get(p + "ravo2d.xml"), k.projectFile);
            EXPECT_EQ(get(p + "Brick.xml"), k.brick);
            // The whole listing is compared, so a leftover copy, list or .old file fails the test
            // as much as a lost user file.
            EXPECT_EQ(QDir(p).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                      QStringList({".hidden", ".x.tmp1234567", "Brick.xml", "notes.tmp", "ravo2d.xml"}));
            // Guards against the list that names ../ravo2d.xml: its entries must not be followed
            // out of the project folder.
            EXPECT_EQ(QDir(env.Projects).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
}

// Clearing is switched on throughout. What protects letter.doc is that the folder held no project
// before the save.
TEST(ProjectFolder, SaveAsIntoAUsersFolderKeepsItsFiles)
{
    kitest::TConstruction c;
    c.Env.Config->SetClearProjectDir(true);
    TScriptedQuestions q;
    TProjectFolder f;
    const QString wall = makeWallProject(c, f);
    // A project folder is cleared of files the project no longer has ...
    put(wall + "stale.m1d", "x");
    ASSERT_TRUE(f.Save());
    EXPECT_FALSE(QFile::exists(wall + "stale.m1d"));
    // ... a user's folder with other files is not.
    const QString mine = mkdir(c.Env, "mine");
    put(mine + "letter.doc", "dear");
    ASSERT_TRUE(f.SaveAs(mine));
    EXPECT_EQ(get(mine + "letter.doc"), "dear");
    EXPECT_TRUE(QFile::exists(mine + "ravo2d.xml"));
    // Overwriting another project needs a Yes.
    TScriptedQuestions no(mr::No);
    EXPECT_FALSE(f.SaveAs(wall));
    EXPECT_TRUE(no.asked("Directory already contains a ravo project file."));
}

// A project without a folder cannot be saved until ChooseSaveFolder names one. An empty answer
// ends the save with false after a single question, and a real folder becomes ProjectDir.
TEST(ProjectFolder, UntitledSaveAsksForAFolder)
{
    pftest::TEnv env;
    TScriptedQuestions q;
    TProjectFolder f;
    f.StartUp();
    EXPECT_TRUE(f.ProjectDir.isEmpty());
    int asked = 0;
    f.ChooseSaveFolder = [&] {
        ++asked;
        return QString();
    };
    EXPECT_FALSE(f.Save());
    EXPECT_EQ(asked, 1);
    const QString target = env.folder("first");
    f.ChooseSaveFolder = [&] { return target; };
    EXPECT_TRUE(f.Save());
    EXPECT_EQ(f.ProjectDir, target);
    EXPECT_TRUE(QFile::exists(target + "ravo2d.xml"));
}

// A default project that cannot be found is reported through DefaultProblem and OnStatus, not
// through a dialog, and the folder object still has usable Data.
TEST(ProjectFolder, AMissingDefaultProjectIsToldWithoutAQuestionAndTriedAgainAtTheNextStart)
{
    pftest::TEnv env;
    TScriptedQuestions q;
    std::vector<QString> status;
    {
        TProjectFolder f;
        f.OnStatus = [&status](const QString &text) { status.push_back(text); };
        f.StartUp();
        EXPECT_TRUE(q.Texts.empty());
        EXPECT_TRUE(f.DefaultProblem.contains(f.ProgramDefaultDir() + "ravo2d.xml")) << f.DefaultProblem.toStdString();
        EXPECT_NE(std::find(status.begin(), status.end(), f.DefaultProblem), status.end());
        // No user default folder may be left behind. An empty one could pass for an existing
        // default at the next start and keep the program's default from being taken.
        EXPECT_FALSE(QFileInfo(f.UserDefaultDir()).exists());
        EXPECT_TRUE(f.Data);
    }
    // Once the program's default project is there, the next start with an
    // empty cache takes it.
    QDir(TProjectFolder::CacheDir()).removeRecursively();
    const QString program = TProjectFolder::ProgramDefaultDir();
    QDir().mkpath(program);
    put(program + "ravo2d.xml", "<Ravo2D><Info><ProjectName>Blank</ProjectName></Info></Ravo2D>");
    put(program + "ravo2d.xslt", "<xsl/>");
    // A result lying beside the default project must not get into the user's default, as the exact
    // listing below checks.
    put(program + "left.kvd", "result");
    TProjectFolder f;
    f.StartUp();
    EXPECT_TRUE(q.Texts.empty());
    EXPECT_TRUE(f.DefaultProblem.isEmpty());
    EXPECT_EQ(QDir(f.UserDefaultDir()).entryList(QDir::Files), QStringList({"ravo2d.xml", "ravo2d.xslt"}));
    EXPECT_TRUE(QFile::exists(f.CacheDir() + "ravo2d.xslt"));
    EXPECT_EQ(f.Data->ProjectName, QStringLiteral("Blank"));
}

TEST(ProjectFolder, CopyIntoTheCacheLeavesResultsInputAndCommandsOut)
{
    pftest::TEnv env;
    const QString p = env.folder("p");
    for (const char *n : {"ravo2d.xml", "a.m1d", "p.kvd", "p.xmf", "input.dat", "~oncmd", "~pid", "cmdline.txt"})
        put(p + n, n);
    // The loop wrote the file's own name into it, so it is replaced here by well-formed XML.
    put(p + "ravo2d.xml", "<Ravo2D/>");
    TProjectFolder f;
    // A file from an earlier project must not survive in the cache, where it would be taken for
    // part of the new one.
    put(f.CacheDir() + "left.over", "x");
    ASSERT_TRUE(f.CopyProjectToCache(p));
    EXPECT_EQ(QDir(f.CacheDir()).entryList(QDir::Files | QDir::Hidden), QStringList({"a.m1d", "ravo2d.xml"}));
}

TEST(ProjectFolder, UnreadableProjectFileIsReportedAndKept)
{
    pftest::TEnv env;
    TScriptedQuestions q;
    TProjectFolder f;
    // The elements are not closed, so the parser has to fail. The broken text is then kept under
    // the name ending in .unreadable, and the folder counts as fresh.
    put(f.CacheDir() + "ravo2d.xml", "<Ravo2D><Info>");
    f.Revert();
    ASSERT_EQ(q.Texts.size(), 1u);
    EXPECT_TRUE(q.Texts[0].startsWith("Error in opening project."));
    EXPECT_TRUE(q.Texts[0].contains("ravo2d.xml"));
    EXPECT_EQ(get(f.CacheDir() + "ravo2d.xml.unreadable"), "<Ravo2D><Info>");
    EXPECT_TRUE(f.Fresh);
}

TEST(ProjectFolder, NewStartsFromTheUsersDefault)
{
    pftest::TEnv env;
    TScriptedQuestions q;
    TProjectFolder f;
    f.Data->ProjectName = QStringLiteral("Template");
    f.Data->SaveProjectFile(f.CacheDir(), true);
    // The log and the kernel input belong to one run and stay out of the default, while the .m1d
    // file goes with it.
    put(f.CacheDir() + "iter.txt", "log");
    put(f.CacheDir() + "input.dat", "in");
    put(f.CacheDir() + "mat.m1d", "m");
    f.SetAsDefault();
    EXPECT_EQ(QDir(f.UserDefaultDir()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"mat.m1d", "ravo2d.xml", "~Checksum"}));
    // A fresh project has nothing to replace, so New declines. The flag is set by hand to reach
    // both outcomes.
    f.Fresh = true;
    EXPECT_FALSE(f.New());
    f.Fresh = false;
    ASSERT_TRUE(f.New());
    EXPECT_TRUE(f.ProjectDir.isEmpty());
    EXPECT_EQ(f.Data->ProjectName, "Template");
    EXPECT_FALSE(QFile::exists(f.CacheDir() + "iter.txt"));
}

TEST(ProjectFolder, ClearCacheSparesACacheInUse)
{
    pftest::TEnv env;
    TProjectFolder f;
    // The file ~pid marks the cache as in use. Debug mode 4, set below, also prevents clearing, so
    // both must be out of the way before the folder goes.
    put(f.CacheDir() + "~pid", "1");
    EXPECT_FALSE(f.ClearCache());
    EXPECT_TRUE(QFile::exists(f.CacheDir() + "~pid"));
    QFile::remove(f.CacheDir() + "~pid");
    env.Env.Config->SetDebugMode(4);
    EXPECT_FALSE(f.ClearCache());
    env.Env.Config->SetDebugMode(0);
    EXPECT_TRUE(f.ClearCache());
    EXPECT_FALSE(QFileInfo::exists(f.CacheDir()));
}

// Names are replaced only in the part before the marker. Without a marker nothing is replaced,
// however long the text is, as the 70000 bytes of the third case show.
TEST(ProjectFolder, RewriteXmf)
{
    pftest::TEnv env;
    const QString src = env.Env.Cache + "r.xmf", dst = env.Env.Cache + "t.xmf";
    struct Case {
        QByteArray in, out;
    } cases[] = {
        {"a RAVO2DRESULT.KVD b<!--some spaces-->ravo2dresult.kvd", "a p.kvd b<!--some spaces-->ravo2dresult.kvd"},
        {"no marker ravo2dresult.kvd", "no marker ravo2dresult.kvd"},
        {QByteArray(70000, 'x') + "ravo2dresult.kvd", QByteArray(70000, 'x') + "ravo2dresult.kvd"},
    };
    for (const Case &c : cases) {
        put(src, c.in);
        ASSERT_TRUE(RewriteXmf(src, dst, true, "p.kvd", "ravo2dresult.kvd"));
        EXPECT_EQ(get(dst), c.out);
        EXPECT_TRUE(QFile::exists(src));
    }
    // With the third argument false the source is removed after rewriting, so the repeated call
    // finds no source and returns false.
    ASSERT_TRUE(RewriteXmf(src, dst, false, "p.kvd", "ravo2dresult.kvd"));
    EXPECT_FALSE(QFile::exists(src));
    EXPECT_FALSE(RewriteXmf(src, dst, false, "p.kvd", "ravo2dresult.kvd"));
}

// Sizes are given in MB and shown in GB by dividing by 1024: 2500 / 1024 = 2.44. The decimals
// depend on the pair, not on one size: 2500 reads 2.44 GB beside 3000, but 2 GB beside 12000.
TEST(ProjectFolder, DiskSpaceQuestion)
{
    EXPECT_EQ(DiskSpaceQuestion(2500, 3000),
              "You will run out of disk space (2.44 GB free, 2.93 GB required).\rContinue anyway?");
    EXPECT_EQ(DiskSpaceQuestion(2500, 12000),
              "You will run out of disk space (2 GB free, 12 GB required).\rContinue anyway?");
    EXPECT_EQ(DiskSpaceQuestion(100, 200),
              "You will run out of disk space (100 MB free, 200 MB required).\rContinue anyway?");
    // Sizes that round alike keep their decimals.
    EXPECT_EQ(DiskSpaceQuestion(2.0, 2.27),
              "You will run out of disk space (2.00 MB free, 2.27 MB required).\rContinue anyway?");
}
