// The single-instance service between instances of one process, each with
// its own socket and start time, so that every decision can be watched.
#include "GlobalTexts.h"
#include "MessageBoxes.h"
#include "ShellTestSupport.h"
#include "TSingleInstanceTask.h"

#include <QLocalServer>
#include <QMessageBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace ravo;
using namespace shelltest;
using namespace widgettest;

namespace {

// An instance with its main window, recording whom it gave way to.
struct Instance {
    // All instances share this process's pid, so the start time alone tells them apart, both in
    // their sockets and in their age.
    Instance(const QString &folder, qint64 start, const QString &caption)
        : Task(nullptr, folder, ::getpid(), start)
    {
        Window.setWindowTitle(caption);
        QString error;
        Listening = Task.Listen(error);
        Task.SetMainWindow(&Window);
        // Only records the event. The window stays as it is, so a test can tell giving way from
        // being closed.
        Task.OnGiveWay = [this](const TInstanceInfo &older) { GaveWayTo.push_back(older.StartTick); };
    }
    // One round of the timer, waited for.
    void Check()
    {
        // The spy must exist before the check starts. Checked may be emitted within the call, and
        // wait() only notices later signals, so without the isEmpty() test it would sit out the
        // full 20 seconds.
        QSignalSpy done(&Task, &TSingleInstanceTask::Checked);
        Task.CheckOtherWindows();
        if (done.isEmpty())
            done.wait(20000);
    }
    // Declared before Task and therefore destroyed after it, so the task never holds a pointer to
    // a dead window.
    QWidget Window;
    TSingleInstanceTask Task;
    bool Listening = false;
    std::vector<qint64> GaveWayTo;
};

QString instanceFolder()
{
    // The trailing slash is needed: SocketsOfEndedProcessesAreRemoved appends a file name directly
    // to this path.
    const QString dir = tempDir("instances") + QStringLiteral("/run/");
    QDir().mkpath(dir);
    ::chmod(dir.toUtf8().constData(), 0700);
    return dir;
}

} // namespace

TEST(SingleInstance, CaptionPrefixAndAge)
{
    // Captions of version 4 are cut before the point, so 4.3 and 4.0 share a prefix, while 5.1
    // stays whole.
    EXPECT_EQ(CaptionPrefixOf(QStringLiteral("Ravo2D 4.3")), QStringLiteral("Ravo2D 4"));
    EXPECT_EQ(CaptionPrefixOf(QStringLiteral("Ravo2D Deutsch 4.0")), QStringLiteral("Ravo2D Deutsch 4"));
    EXPECT_EQ(CaptionPrefixOf(QStringLiteral("Ravo2D 5.1")), QStringLiteral("Ravo2D 5.1"));
    // The first number of each pair decides, so 1 beats 2 although 900 exceeds 100. The second
    // only breaks a tie, and with both equal neither is older.
    EXPECT_TRUE(IsOlder(1, 900, 2, 100));
    EXPECT_TRUE(IsOlder(5, 100, 5, 200));
    EXPECT_FALSE(IsOlder(5, 200, 5, 200));
    EXPECT_FALSE(IsOlder(6, 1, 5, 200));
}

TEST(SingleInstance, TheYoungerOfTwoEqualCaptionsGivesWayWhicheverTimerFiresFirst)
{
    for (bool youngerFirst : {true, false}) {
        SCOPED_TRACE(youngerFirst);
        const QString folder = instanceFolder();
        Instance older(folder, 100, QStringLiteral("Ravo2D 4.0"));
        Instance younger(folder, 200, QStringLiteral("Ravo2D 4.0"));
        ASSERT_TRUE(older.Listening && younger.Listening);
        if (youngerFirst) {
            younger.Check();
            // The older one hears of the younger and stays.
            QByteArray answer;
            // The answer shows that the older instance is handling its requests; with the short
            // wait after it, an earlier message from the younger has had time to act before the
            // list is checked.
            ASSERT_TRUE(SendInstanceRequest(older.Task.SocketPath(), "INFO\n", &answer));
            QTest::qWait(50);
            EXPECT_TRUE(older.GaveWayTo.empty());
        }
        older.Check();
        ASSERT_TRUE(waitFor([&] { return !younger.GaveWayTo.empty(); }));
        // Exactly one entry, even in the round where both instances have made their check.
        EXPECT_EQ(younger.GaveWayTo, std::vector<qint64>{100});
        EXPECT_TRUE(older.GaveWayTo.empty());
    }
}

TEST(SingleInstance, InfoAnswersAndMessagesClaimingAnotherPidAreIgnored)
{
    const QString folder = instanceFolder();
    Instance first(folder, 500, QStringLiteral("Ravo2D 4.0"));
    first.Window.show();
    QByteArray answer;
    ASSERT_TRUE(SendInstanceRequest(first.Task.SocketPath(), "INFO\n", &answer));
    EXPECT_EQ(answer, "INFO\tTfrmMain\t" + QByteArray::number(::getpid()) + "\t500\t1\tRavo2D 4.0");

    // An older instance that names another process than the sender counts
    // for nothing; the same message from the process it names does.
    const QByteArray otherPid = QByteArray::number(::getpid() + 1);
    // A start of 1 is older than 500, so the receiver would give way if it believed this message.
    ASSERT_TRUE(SendInstanceRequest(first.Task.SocketPath(), "OTHER\t" + otherPid + "\t1\n"));
    ASSERT_TRUE(SendInstanceRequest(first.Task.SocketPath(), "CLOSE\t" + otherPid + "\n"));
    ASSERT_TRUE(SendInstanceRequest(first.Task.SocketPath(), "INFO\n", &answer));
    QTest::qWait(50);
    EXPECT_TRUE(first.GaveWayTo.empty());
    EXPECT_TRUE(first.Window.isVisible());

    ASSERT_TRUE(SendInstanceRequest(first.Task.SocketPath(), "OTHER\t" + QByteArray::number(::getpid()) + "\t1\n"));
    ASSERT_TRUE(waitFor([&] { return !first.GaveWayTo.empty(); }));
    EXPECT_EQ(first.GaveWayTo, std::vector<qint64>{1});
    ASSERT_TRUE(SendInstanceRequest(first.Task.SocketPath(), "CLOSE\t" + QByteArray::number(::getpid()) + "\n",
                                    &answer));
    EXPECT_EQ(answer, "CLOSED");
    EXPECT_FALSE(first.Window.isVisible());
}

TEST(SingleInstance, AnotherVersionHoldingThePrefixIsAskedToClose)
{
    InstallMessageBoxes();
    BeepCounter beeps;
    const QString folder = instanceFolder();
    Instance current(folder, 100, QStringLiteral("Ravo2D 4.3"));
    // Older than current, 50 against 100, and still the one to close: between different captions
    // with the same prefix, age does not decide. The 5.0 instance below has another prefix and is
    // left alone.
    Instance other(folder, 50, QStringLiteral("Ravo2D 4.2"));
    Instance foreign(folder, 60, QStringLiteral("Ravo2D 5.0"));
    other.Window.show();
    foreign.Window.show();
    QString message;
    // Arranged before Check, because the box is modal and has to be accepted for the check to
    // finish.
    whenModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        message = box->windowTitle() + u'|' + box->text();
        box->accept();
    });
    current.Check();
    EXPECT_EQ(message, QStringLiteral("Error|Only one instance of Ravo2D is allowed."));
    EXPECT_EQ(beeps.Count, 1);
    EXPECT_FALSE(other.Window.isVisible());
    EXPECT_TRUE(foreign.Window.isVisible());
    EXPECT_TRUE(current.GaveWayTo.empty());
    SetMsgDlgProc({});
}

TEST(SingleInstance, SocketsOfEndedProcessesAreRemoved)
{
    const QString folder = instanceFolder();
    // A socket nobody listens on, of a process that no longer runs.
    QLocalServer stale;
    // Linux pids stay far below 999999999, so no running process can own this socket.
    const QString path = InstanceSocketPath(folder, 999999999, 7);
    ASSERT_TRUE(stale.listen(path));
    stale.setSocketOptions(QLocalServer::UserAccessOption);
    // Closing the server removes the file; a crashed process leaves it.
    const QString copy = folder + QStringLiteral("instance-999999999-8");
    // A hard link gives the socket file a second name, which survives when close() removes the
    // first; that is the state a crash leaves.
    ASSERT_EQ(::link(path.toUtf8().constData(), copy.toUtf8().constData()), 0);
    stale.close();

    Instance live(folder, 100, QStringLiteral("Ravo2D 4.0"));
    // Empty although the instance's own socket lies in the folder: an instance does not list
    // itself.
    EXPECT_TRUE(live.Task.QueryInstances().empty());
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(QFileInfo::exists(live.Task.SocketPath()));
}
