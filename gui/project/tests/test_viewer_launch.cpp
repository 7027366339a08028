// Output > Ravo2DMotion on the road of a new user.  A tree configured as the
// README's first command configures it (Release, no tests) builds and places
// the viewer and the scripts when the target Ravo2D-4 is built; the program
// folder of this build and its installation hold them, and from either folder
// the main window, offscreen, starts that viewer on the project's result: the
// test finds the process of the program in that folder, sees it holding the
// result file open, then ends it.
#include "DialogPageFixture.h"
#include "IConfig.h"
#include "TV2DConfig.h"
#include "TfrmMain.h"
#include "Tools.h"
#include "runprocess.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

using namespace ravo;

namespace {

const QString kProgramDir = QStringLiteral(RAVO2D_DIR);
const QString kViewer = QStringLiteral(MOTION_PATH);
const std::string kCMake = CMAKE_COMMAND_PATH;
const std::string kNinja = NINJA_PATH;

// The programs and scripts beside the program in its folder.
const char *const kBeside[] = {"Ravo2D-4",   "Ravo2DMotion", "kernel/v2dcore", "v2dedit.sh",
                               "v2doncmd.sh", "v2dpack.sh",   "v2dunpack.sh"};

QString canonical(const QString &path) { return QFileInfo(path).canonicalFilePath(); }

// The processes that run program (by their executable) with file among their
// arguments.
std::vector<pid_t> processesOf(const QString &program, const QString &file)
{
    std::vector<pid_t> found;
    const QString exe = canonical(program);
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = name.toInt(&number);
        if (!number || QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() != exe)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().split('\0').contains(file.toUtf8()))
            found.push_back(pid);
    }
    return found;
}

// Whether the process holds file open.
bool holdsOpen(pid_t pid, const QString &file)
{
    const QString target = canonical(file);
    QDirIterator fds(QStringLiteral("/proc/%1/fd").arg(pid), QDir::Files | QDir::System);
    while (fds.hasNext())
        if (QFileInfo(fds.next()).symLinkTarget() == target)
            return true;
    return false;
}

// Whether the process has ended (gone, or a zombie until it is reaped).
bool ended(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) == "Z";
}

// The main window of the program in folder, over the project's result in the
// cache: Output > Ravo2DMotion starts the viewer of that folder on it.
void startsTheViewerOfItsFolder(const QString &folder)
{
    SCOPED_TRACE(folder.toStdString());
    dialogtest::WidgetApplication();
    pftest::TEnv env;
    pftest::TScriptedQuestions answers(mr::OK);
    IPtr<IConfig> config(MakeObj<TV2DConfig>(folder + QStringLiteral("/Ravo2D-4")));
    SetConfig(config.get());
    struct TRestore {
        IConfig *Previous;
        ~TRestore() { SetConfig(Previous); }
    } restore{env.Env.Config.get()};
    const QString result = config->GetCacheDirectory() + QStringLiteral("ravo2dresult.kvd");
    // The window lives while the viewer runs: closing it clears the cache.
    auto main = std::make_unique<TfrmMain>();
    {
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        // The calculated project's result in the cache.
        const ravotest::ProcessResult r =
            ravotest::runProcess(DRIVER_PATH, {"--out", ChangeFileExt(result, QString()).toStdString()});
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        ASSERT_TRUE(QFileInfo(result).isFile());
        QAction *viewer = nullptr;
        for (QMenu *menu : main->menuBar()->findChildren<QMenu *>())
            if (menu->title() == QStringLiteral("O&utput"))
                for (QAction *a : menu->actions())
                    if (a->text() == QStringLiteral("Ravo2D&Motion"))
                        viewer = a;
        ASSERT_NE(viewer, nullptr);
        // The viewer draws with OpenGL, which the offscreen platform of
        // this window lacks: it gets the display, as on a desktop.
        qputenv("QT_QPA_PLATFORM", "xcb");
        viewer->trigger();
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    for (const QString &text : answers.Texts)
        EXPECT_FALSE(text.contains(QStringLiteral("Ravo2DMotion"))) << text.toStdString();

    // The viewer of this folder runs, not another one, with the result open.
    std::vector<pid_t> running;
    const bool started = QTest::qWaitFor(
        [&] {
            running = processesOf(folder + QStringLiteral("/Ravo2DMotion"), result);
            return running.size() == 1 && holdsOpen(running[0], result);
        },
        120000);
    for (pid_t pid : running)
        ::kill(pid, SIGTERM);
    ASSERT_TRUE(started) << running.size() << " processes";
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended(running[0]); }, 60000));
}

} // namespace

TEST(ViewerOnTheUsersRoad, BuildingTheProgramBuildsAndPlacesTheViewerAndTheScripts)
{
    // A tree configured as scripts/run-example configures it: building its
    // Ravo2D-4 links the viewer and copies it and the scripts beside the
    // program.
    const std::string tree = ravotest::makeTempDir("release");
    const ravotest::ProcessResult configured =
        ravotest::runProcess(kCMake, {"-S", RAVO_SOURCE_DIR, "-B", tree, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                                      "-DRAVO_BUILD_TESTS=OFF", "-DRAVO_BUILD_BENCH=OFF"});
    ASSERT_EQ(configured.exitCode, 0) << configured.out << configured.err;
    const ravotest::ProcessResult commands = ravotest::runProcess(kNinja, {"-C", tree, "-t", "commands", "Ravo2D-4"});
    ASSERT_EQ(commands.exitCode, 0) << commands.err;
    const std::string program = tree + "/gui/app/";
    const std::vector<std::string> placing = {
        " -o viewer/app/Ravo2DMotion ",
        "viewer/app/Ravo2DMotion " + program + "Ravo2DMotion",
        "/gui/project/scripts/v2dedit.sh ",
        "/gui/project/scripts/v2doncmd.sh ",
        "/gui/project/scripts/v2dpack.sh ",
        "/gui/project/scripts/v2dunpack.sh " + program.substr(0, program.size() - 1),
    };
    for (const std::string &placed : placing)
        EXPECT_NE(commands.out.find(placed), std::string::npos) << placed;

    // This build's program folder holds them.
    for (const char *name : kBeside)
        EXPECT_TRUE(QFileInfo(kProgramDir + u'/' + QLatin1String(name)).isExecutable()) << name;
    QFile built(kViewer), placedViewer(kProgramDir + QStringLiteral("/Ravo2DMotion"));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly) && placedViewer.open(QIODevice::ReadOnly));
    EXPECT_TRUE(built.readAll() == placedViewer.readAll());
}

TEST(ViewerOnTheUsersRoad, OutputRavo2DMotionStartsTheViewerBesideTheProgramAndTheInstalledOne)
{
    startsTheViewerOfItsFolder(kProgramDir);

    // cmake --install gives the same program folder below the prefix.
    const std::string prefix = ravotest::makeTempDir("prefix");
    const ravotest::ProcessResult installed =
        ravotest::runProcess(kCMake, {"--install", RAVO_BINARY_DIR, "--prefix", prefix});
    ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;
    QString folder;
    QDirIterator programs(QString::fromStdString(prefix), {QStringLiteral("Ravo2D-4")}, QDir::Files,
                          QDirIterator::Subdirectories);
    while (programs.hasNext())
        folder = QFileInfo(programs.next()).absolutePath();
    ASSERT_FALSE(folder.isEmpty());
    for (const char *name : kBeside)
        EXPECT_TRUE(QFileInfo(folder + u'/' + QLatin1String(name)).isExecutable()) << name;
    startsTheViewerOfItsFolder(folder);
}
