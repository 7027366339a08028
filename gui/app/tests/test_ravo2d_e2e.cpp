// Ravo2D-4 run as users and scripts run it: batch runs without a display,
// a batch calculation with the real kernel, the single-instance rule
// between the program and other processes of the same user, and
// scripts/run-example, whose settings are its own.
#include "TSingleInstanceTask.h"
#include "Zlib.h"
#include "runprocess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <unistd.h>

using ravo::InstanceSocketPath;
using ravo::SendInstanceRequest;

namespace {

const QString kRavo2D = QStringLiteral(RAVO2D_PATH);
const QString kV2dcore = QStringLiteral(V2DCORE_PATH);
const QString kH5ls = QStringLiteral(H5LS_PATH);
const QString kTestdata = QStringLiteral(RAVO_TESTDATA_DIR);
// How long a request to a running program waits for its answer: only a
// guard against a hang, as the program may be slow on a busy machine.
constexpr int kAnswerMs = 60000;

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Processes events until the condition holds; false after the timeout.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 60000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

struct RunResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// The user's folders below root, a runtime folder of the user's own, no
// display.
QProcessEnvironment userEnvironment(const QString &root)
{
    const QString runtime = root + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), root + QStringLiteral("/etc"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), root + QStringLiteral("/documents"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("TMPDIR"), root);
    env.insert(QStringLiteral("V2D_NO_FINAL_WAIT"), QStringLiteral("1"));
    env.insert(QStringLiteral("OMP_NUM_THREADS"), QStringLiteral("2"));
    return env;
}

RunResult runProgram(const QProcessEnvironment &env, const QString &program, const QStringList &args,
                     const QString &cwd)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(cwd);
    p.start(program, args);
    p.waitForFinished(-1);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The program copied into a folder of its own (its language files, its ini
// and the command hook lie beside it), with the user's folders and the
// runtime folder in the same place and no display.
class Installation {
public:
    explicit Installation(const QByteArray &programIni = {})
    {
        Root = QString::fromStdString(ravotest::makeTempDir("install"));
        Program = Root + QStringLiteral("/bin/Ravo2D-4");
        QDir().mkpath(Root + QStringLiteral("/bin"));
        QFile::copy(kRavo2D, Program);
        QFile::setPermissions(Program, QFile::permissions(kRavo2D));
        // The command hook that the build places beside the program.
        QFile::copy(QFileInfo(kRavo2D).absolutePath() + QStringLiteral("/v2doncmd.sh"),
                    Root + QStringLiteral("/bin/v2doncmd.sh"));
        if (!programIni.isEmpty())
            writeFile(Root + QStringLiteral("/bin/Ravo2D-4.ini"), programIni);
        Env = userEnvironment(Root);
        Instances = Root + QStringLiteral("/run/Ravo2D/");
    }

    QString UserIni() const { return Root + QStringLiteral("/config/Ravo/Ravo2D/Ravo2D-4.ini"); }

    // A child with the main window on the offscreen platform.
    std::unique_ptr<QProcess> StartWindow(const QStringList &args = {}) const
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = Env;
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(env);
        p->setProgram(Program);
        p->setArguments(args);
        p->start();
        return p;
    }

    RunResult RunBatch(const QStringList &args, const QString &cwd = {}) const
    {
        return runProgram(Env, Program, args, cwd.isEmpty() ? Root : cwd);
    }

    // The answer of a running instance to INFO, once it shows its window.
    QByteArray WaitForWindow(qint64 pid) const
    {
        QByteArray answer;
        waitFor([&] {
            const QStringList names = QDir(Instances).entryList({QStringLiteral("instance-%1-*").arg(pid)},
                                                                  QDir::System | QDir::Files);
            return names.size() == 1 && SendInstanceRequest(Instances + names[0], "INFO\n", &answer, 5000) &&
                   answer.split('\t').value(4) == "1";
        });
        return answer;
    }
    QString SocketOf(qint64 pid) const
    {
        const QStringList names =
            QDir(Instances).entryList({QStringLiteral("instance-%1-*").arg(pid)}, QDir::System | QDir::Files);
        return names.isEmpty() ? QString() : Instances + names[0];
    }

    QString Root;
    QString Program;
    QString Instances;
    QProcessEnvironment Env;
};

const char *const kUsage = "Ravo2D-4 [-h -s -c -e -t]\n"
                           "Ravo2D-4         -h:           Print this help\n"
                           "Ravo2D-4         -s SOURCEDIR: The directory holding the project files\n"
                           "Ravo2D-4         -c:           Start the calculation\n"
                           "Ravo2D-4         -e:           Create the kernel input file\n"
                           "Ravo2D-4         -t TARGETDIR: The directory to store the kernel input\n"
                           "Ravo2D-4                       file and the result file\n";

// A stand-in for another instance of the program: it answers INFO with its
// caption and start time and keeps every other request it gets.
class FakeInstance {
public:
    FakeInstance(const QString &folder, qint64 start, const QString &caption) : Start(start), Caption(caption)
    {
        Socket = InstanceSocketPath(folder, ::getpid(), start);
        Server.listen(Socket);
        QObject::connect(&Server, &QLocalServer::newConnection, [this] {
            while (QLocalSocket *s = Server.nextPendingConnection()) {
                QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
                QObject::connect(s, &QLocalSocket::readyRead, [this, s] {
                    while (s->canReadLine()) {
                        const QByteArray line = s->readLine().trimmed();
                        if (line == "INFO")
                            s->write("INFO\tTfrmMain\t" + QByteArray::number(::getpid()) + '\t' +
                                     QByteArray::number(Start) + "\t1\t" + Caption.toUtf8() + '\n');
                        else
                            Received.append(line);
                    }
                });
            }
        });
    }
    bool Got(const QByteArray &line) const { return Received.contains(line); }

    qint64 Start;
    QString Caption;
    QString Socket;
    QLocalServer Server;
    QList<QByteArray> Received;
};

} // namespace

TEST(Ravo2D4Batch, HelpPrintsTheUsageWithoutADisplayAndLeavesClearingTheProjectOff)
{
    Installation install("[File]\nClearProjectDir=1\n");
    const RunResult r = install.RunBatch({QStringLiteral("-h")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(), kUsage);
    EXPECT_TRUE(readFile(install.UserIni()).contains("[File]\nClearProjectDir=0\n")) << readFile(install.UserIni()).constData();
}

TEST(Ravo2D4Batch, FoldersThatCannotBeUsedAndAMissingKernelAreNamed)
{
    Installation install("[Application]\nKernel=/nowhere/v2dcore\n");
    writeFile(install.Root + QStringLiteral("/afile"), "x");
    writeFile(install.Root + QStringLiteral("/target/input.dat"), "x");
    struct Case {
        QStringList args;
        QString says;
        int exitCode;
    } cases[] = {
        {{"-e", "-s"}, "The switch -s needs the folder of a project.", 64},
        {{"-c", "-s", "gone"}, "The project folder \"" + install.Root + "/gone/\" does not exist.", 64},
        {{"-c", "-t", "afile/target"}, "Cannot create the folder \"" + install.Root + "/afile/target/\".", 64},
        {{"-c", "-t", "target"}, " (/nowhere/v2dcore)", 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const RunResult r = install.RunBatch(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.out.contains(c.says)) << r.out.toStdString();
    }
}

TEST(Ravo2D4Batch, CalculatesTheInputOfTheTargetFolderWithTheConfiguredKernel)
{
    Installation install("[Application]\nKernel=" + kV2dcore.toUtf8() + "\n");
    const QString target = install.Root + QStringLiteral("/batch target");
    for (const char *name : {"input.dat", "west.bcli"}) {
        QDir().mkpath(target);
        ASSERT_TRUE(QFile::copy(kTestdata + QStringLiteral("/kernel/heatonly/") + QLatin1String(name),
                                target + u'/' + QLatin1String(name)));
    }
    const RunResult r = install.RunBatch({QStringLiteral("-c"), QStringLiteral("-t"), target});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("starting calculation \n") + kV2dcore + QStringLiteral(" \"") +
                                 target + QStringLiteral("/input.dat\"\n")))
        << r.out.toStdString();
    const QString result = target + QStringLiteral("/ravo2dresult.kvd");
    ASSERT_TRUE(QFileInfo::exists(result));
    QProcess h5ls;
    h5ls.start(kH5ls, {result});
    h5ls.waitForFinished(-1);
    EXPECT_EQ(h5ls.exitCode(), 0);
    EXPECT_TRUE(h5ls.readAllStandardOutput().contains("results"));
}

TEST(Ravo2D4Instance, TheTranslatedMainWindowRefusesASecondStartAndEndsOnAClosingRequest)
{
    Installation install("[Application]\nLanguage=0\n");
    writeFile(install.Root + QStringLiteral("/bin/Ravo2D-4.de"),
              ravo::GzipCompress("Ravo2D\tRavo2D Deutsch\nOnly one instance of Ravo2D is allowed.\tNur eine!\n"));
    auto first = install.StartWindow();
    ASSERT_TRUE(first->waitForStarted(60000));
    const QByteArray info = install.WaitForWindow(first->processId());
    ASSERT_FALSE(info.isEmpty()) << first->readAllStandardError().constData();
    EXPECT_EQ(info.split('\t').value(5), "Ravo2D Deutsch 4.0");
    EXPECT_EQ(info.split('\t').value(1), "TfrmMain");

    const RunResult second = install.RunBatch({QStringLiteral("-h")});
    EXPECT_NE(second.exitCode, 0);
    EXPECT_EQ(second.out, QStringLiteral("Nur eine!\n"));

    QByteArray answer;
    ASSERT_TRUE(SendInstanceRequest(install.SocketOf(first->processId()),
                                    "CLOSE\t" + QByteArray::number(::getpid()) + '\n', &answer, kAnswerMs));
    EXPECT_EQ(answer, "CLOSED");
    ASSERT_TRUE(first->waitForFinished(60000));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
    // The installation has no default project: said, not asked.
    EXPECT_TRUE(first->readAllStandardError().contains("/bin/default/ravo2d.xml\" is missing"));
    const QByteArray ini = readFile(install.UserIni());
    EXPECT_TRUE(ini.contains("Language=0")) << ini.constData();
    EXPECT_TRUE(QDir(install.Instances).entryList(QDir::System | QDir::Files).isEmpty());
}

TEST(Ravo2D4Instance, TheYoungerGivesWayToTheOlderAndIgnoresAMessageClaimingAnotherPid)
{
    Installation install;
    auto program = install.StartWindow();
    ASSERT_TRUE(program->waitForStarted(60000));
    const QByteArray info = install.WaitForWindow(program->processId());
    ASSERT_FALSE(info.isEmpty()) << program->readAllStandardError().constData();
    const QString socket = install.SocketOf(program->processId());
    const QByteArray pid = info.split('\t').value(2), start = info.split('\t').value(3);

    // An instance with the same caption that started earlier, as if both
    // had passed the start-up check at once.
    FakeInstance older(install.Instances, 1, QString::fromUtf8(info.split('\t').value(5)));
    // The program's timer finds it and tells it its own start.
    ASSERT_TRUE(waitFor([&] { return older.Got("OTHER\t" + pid + '\t' + start); }));

    // A message that names another process than its sender is ignored.
    const QByteArray self = QByteArray::number(::getpid());
    ASSERT_TRUE(
        SendInstanceRequest(socket, "OTHER\t" + QByteArray::number(::getpid() + 1) + "\t1\n", nullptr, kAnswerMs));
    QByteArray answer;
    ASSERT_TRUE(SendInstanceRequest(socket, "INFO\n", &answer, kAnswerMs));
    waitFor([] { return false; }, 200);
    EXPECT_FALSE(older.Got("RAISE\t" + pid));
    EXPECT_EQ(program->state(), QProcess::Running);

    // From the older instance itself it gives way: the older one comes to
    // the front, the program says why (a message box the closing request
    // below answers) and ends.
    ASSERT_TRUE(SendInstanceRequest(socket, "OTHER\t" + self + "\t1\n", nullptr, kAnswerMs));
    ASSERT_TRUE(waitFor([&] { return older.Got("RAISE\t" + pid); }));
    SendInstanceRequest(socket, "CLOSE\t" + self + '\n', &answer, kAnswerMs);
    ASSERT_TRUE(program->waitForFinished(60000));
    EXPECT_EQ(program->exitCode(), 0);
}

// A cache folder chosen in the settings holds a file that an earlier run
// left (a crash, a batch run without -t).  Every start keeps the folder as
// its cache, file and all, and works in it (the default project goes there
// at the first start; a closing on request keeps the cache, and the next
// start reopens what it finds); the user's ini still names it after each
// exit, and no other cache folder is used.
TEST(Ravo2D4Instance, AChosenCacheFolderWithFilesOfAnEarlierRunStaysTheCache)
{
    Installation install;
    const QString builtDefault = QFileInfo(kRavo2D).absolutePath() + QStringLiteral("/default/ravo2d.xml");
    QDir().mkpath(install.Root + QStringLiteral("/bin/default"));
    ASSERT_TRUE(QFile::copy(builtDefault, install.Root + QStringLiteral("/bin/default/ravo2d.xml")));
    const QString cache = install.Root + QStringLiteral("/scratch/KVD4/");
    writeFile(install.UserIni(),
              "[" + QByteArray(RAVO_VERSION_SECTION) + "]\nCacheDirectory=" + cache.toUtf8() + "\n");
    writeFile(cache + QStringLiteral("left.txt"), "left by an earlier run");

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        auto program = install.StartWindow();
        ASSERT_TRUE(program->waitForStarted(60000));
        ASSERT_FALSE(install.WaitForWindow(program->processId()).isEmpty())
            << program->readAllStandardError().constData();
        EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(cache + QStringLiteral("ravo2d.xml")); }))
            << "the session does not work in " << cache.toStdString();
        EXPECT_EQ(readFile(cache + QStringLiteral("left.txt")), "left by an earlier run");

        QByteArray answer;
        ASSERT_TRUE(SendInstanceRequest(install.SocketOf(program->processId()),
                                        "CLOSE\t" + QByteArray::number(::getpid()) + '\n', &answer, kAnswerMs));
        ASSERT_TRUE(program->waitForFinished(60000));
        EXPECT_EQ(program->exitCode(), 0);
        EXPECT_TRUE(readFile(install.UserIni()).contains("CacheDirectory=" + cache.toUtf8() + "\n"))
            << readFile(install.UserIni()).constData();
        EXPECT_EQ(readFile(cache + QStringLiteral("left.txt")), "left by an earlier run");
    }
    QDirIterator projects(install.Root, {QStringLiteral("ravo2d.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (projects.hasNext()) {
        const QString file = projects.next();
        EXPECT_TRUE(file == cache + QStringLiteral("ravo2d.xml") || file.contains(QStringLiteral("/default/")))
            << file.toStdString();
    }
}

// The program's folder of an installation holds the language file of its
// texts, as the build tree does, the material database library the about
// box asks for the database's version, and the default project.
TEST(Ravo2D4Install, TheProgramFolderHoldsTheLanguageFileAndTheDatabaseLibrary)
{
    const QString prefix = QString::fromStdString(ravotest::makeTempDir("prefix"));
    QProcess install;
    install.start(QStringLiteral(CMAKE_COMMAND_PATH),
                  {QStringLiteral("-DCMAKE_INSTALL_PREFIX=") + prefix, QStringLiteral("-P"),
                   QStringLiteral(APP_BINARY_DIR "/cmake_install.cmake")});
    ASSERT_TRUE(install.waitForFinished(300000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().constData();
    const QString programDir = prefix + QStringLiteral("/" INSTALL_PROGRAM_DIR "/");
    const QString built = QFileInfo(kRavo2D).absolutePath() + u'/';
    EXPECT_TRUE(QFileInfo(programDir + QStringLiteral("Ravo2D-4")).isExecutable());
    // The default project with the weather file of its surfaces, too.
    for (const char *name : {"Ravo2D-4.en", "libravodb.so", "default/ravo2d.xml", "default/weather.epw"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(QFileInfo::exists(built + QLatin1String(name)));
        EXPECT_EQ(readFile(programDir + QLatin1String(name)), readFile(built + QLatin1String(name)));
    }
    EXPECT_FALSE(ravo::GunzipFile(programDir + QStringLiteral("Ravo2D-4.en")).isEmpty());
}

TEST(RunExample, AKernelInTheUsersSettingsDoesNotReachTheExample)
{
    const QString root = QString::fromStdString(ravotest::makeTempDir("runexample"));
    const QString beside = QFileInfo(kRavo2D).absolutePath() + QStringLiteral("/kernel/v2dcore");
    ASSERT_TRUE(QFileInfo(beside).isExecutable());
    // Another kernel marks that it ran and ends well.
    const QString other = root + QStringLiteral("/other/v2dcore");
    writeFile(other, "#!/bin/sh\ntouch \"$0.ran\"\n");
    QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString input = root + QStringLiteral("/input");
    for (const char *name : {"input.dat", "west.bcli"}) {
        QDir().mkpath(input);
        ASSERT_TRUE(QFile::copy(kTestdata + QStringLiteral("/kernel/heatonly/") + QLatin1String(name),
                                input + u'/' + QLatin1String(name)));
    }
    const QStringList kernels = {root + QStringLiteral("/nowhere/v2dcore"), other};
    for (const QString &kernel : kernels) {
        SCOPED_TRACE(kernel.toStdString());
        const QString user = root + QStringLiteral("/user ") + QFileInfo(QFileInfo(kernel).path()).fileName();
        writeFile(user + QStringLiteral("/config/Ravo/Ravo2D/Ravo2D-4.ini"),
                  "[" + QByteArray(RAVO_VERSION_SECTION) + "]\nKernel=" + kernel.toUtf8() + "\n");
        QProcessEnvironment env = userEnvironment(user);
        // Run in the user's settings, the program takes the user's kernel.
        const RunResult own = runProgram(env, kRavo2D, {QStringLiteral("-c"), QStringLiteral("-t"), input}, root);
        EXPECT_TRUE(own.out.contains(QStringLiteral("starting calculation \n") + kernel)) << own.out.toStdString();
        QFile::remove(other + QStringLiteral(".ran"));

        // The example's script runs it with settings of its own: the kernel
        // beside the program calculates the example.
        env.insert(QStringLiteral("RAVO2D_PROGRAM"), kRavo2D);
        env.insert(QStringLiteral("BUILD_DIR"), user + QStringLiteral("/build"));
        const RunResult example = runProgram(env, QStringLiteral(RAVO_SOURCE_DIR "/scripts/run-example"), {}, root);
        EXPECT_EQ(example.exitCode, 0) << example.out.toStdString() << example.err.toStdString();
        EXPECT_TRUE(example.out.contains(QStringLiteral("starting calculation \n") + beside)) << example.out.toStdString();
        EXPECT_FALSE(QFileInfo::exists(other + QStringLiteral(".ran")));
        EXPECT_TRUE(QFileInfo::exists(user + QStringLiteral("/build/example-run/wallproject/ravo2dresult.kvd")));
    }
}
