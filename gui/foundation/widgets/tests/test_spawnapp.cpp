// The child-process runner with sh children: output chunks, the end of a
// child, input codes, suspending and terminating its process group, its
// priority, arguments and the failures to start.
#include "MessageDialogs.h"
#include "ProcessTestSupport.h"
#include "SpawnAndWait.h"
#include "TSpawnApp.h"
#include "runprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace ravo;
using processtest::processState;
using processtest::waitFor;

namespace {

QString tempDir(const char *tag)
{
    return QString::fromStdString(ravotest::makeTempDir(tag));
}

void writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// The nice value of every thread of the process.
std::vector<int> threadNices(qint64 pid)
{
    std::vector<int> nices;
    for (const QString &task : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        errno = 0;
        const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(task.toLongLong()));
        if (errno == 0)
            nices.push_back(nice);
    }
    return nices;
}

// Records what a runner reports, in order.
struct Recorder {
    explicit Recorder(TSpawnApp &runner)
    {
        runner.SetOnOutput([this](const QString &text) {
            Chunks.append(text);
            Events.push_back("output");
        });
        runner.SetOnTerminate([this](std::int32_t code) {
            Codes.push_back(code);
            Events.push_back("terminate");
        });
    }
    QString Text() const { return Chunks.join(QString()); }
    QStringList Chunks;
    std::vector<std::int32_t> Codes;
    std::vector<std::string> Events;
};

// The messages shown while it lives.
struct Messages {
    Messages()
    {
        SetMsgDlgProc([this](const QString &text, int, std::uint16_t, int) {
            Texts.append(text);
            return mr::OK;
        });
    }
    ~Messages() { SetMsgDlgProc({}); }
    QStringList Texts;
};

void shell(TSpawnApp &runner, const QString &script)
{
    runner.SetCommand(QStringLiteral("/bin/sh"));
    runner.SetArguments({QStringLiteral("-c"), script});
}

} // namespace

TEST(SpawnApp, OutputComesInChunksOfAtMost1023BytesAndAllOfItBeforeTheEnd)
{
    const QString dir = tempDir("spawn-chunks");
    writeText(dir + QStringLiteral("/bytes"), QByteArray(5000, 'x'));
    TSpawnApp runner;
    Recorder r(runner);
    // One write of 5000 bytes.
    shell(runner, QStringLiteral("dd if=\"%1/bytes\" bs=5000 count=1 status=none").arg(dir));
    runner.Run();
    ASSERT_EQ(r.Codes, std::vector<std::int32_t>{0});
    std::vector<qsizetype> sizes;
    for (const QString &c : r.Chunks)
        sizes.push_back(c.size());
    EXPECT_EQ(sizes, (std::vector<qsizetype>{1023, 1023, 1023, 1023, 908}));
    EXPECT_TRUE(runner.Stopped());

    // A child that writes and ends at once: its output always comes first.
    for (int i = 0; i < 20; ++i) {
        TSpawnApp quick;
        Recorder q(quick);
        shell(quick, QStringLiteral("printf x; exit 0"));
        quick.Start();
        ASSERT_TRUE(waitFor([&] { return !q.Codes.empty(); }));
        EXPECT_EQ(q.Events, (std::vector<std::string>{"output", "terminate"})) << i;
        EXPECT_EQ(q.Text(), QStringLiteral("x"));
        EXPECT_EQ(q.Codes, std::vector<std::int32_t>{0});
    }

    // Other codes as they are; a signal as 128 + its number.
    for (auto [script, code] : {std::pair{"exit 3", 3}, std::pair{"kill -TERM $$", 128 + SIGTERM}}) {
        TSpawnApp other;
        Recorder o(other);
        shell(other, QLatin1String(script));
        other.Run();
        EXPECT_EQ(o.Codes, std::vector<std::int32_t>{code}) << script;
    }
}

TEST(SpawnApp, InputCodesReachTheChild)
{
    // 13 arrives as carriage return and line feed.
    TSpawnApp runner;
    Recorder r(runner);
    std::vector<std::uint16_t> pending{u'a', 13};
    runner.SetOnInput([&](std::uint16_t &code) {
        if (pending.empty())
            return false;
        code = pending.front();
        pending.erase(pending.begin());
        return true;
    });
    shell(runner, QStringLiteral("head -c 3 | od -An -tx1"));
    runner.Run();
    EXPECT_EQ(r.Codes, std::vector<std::int32_t>{0});
    EXPECT_EQ(r.Text().simplified(), QStringLiteral("61 0d 0a"));

    // A resumed child is asked for input again and again while it runs:
    // here the host has no key for the first asks after the resume.
    TSpawnApp resumed;
    Recorder rr(resumed);
    bool resumedOnce = false, delivered = false;
    int asks = 0;
    resumed.SetOnInput([&](std::uint16_t &code) {
        if (!resumedOnce || delivered || ++asks < 5)
            return false;
        code = u'z';
        delivered = true;
        return true;
    });
    // Suspended while its shell forks the two sides of the pipe.
    shell(resumed, QStringLiteral("head -c 1 | od -An -tx1"));
    resumed.Start();
    resumed.Suspend();
    // The runner asks only from the events, so none comes before this.
    resumed.Start();
    resumedOnce = true;
    ASSERT_TRUE(waitFor([&] { return !rr.Codes.empty(); })) << asks;
    EXPECT_EQ(rr.Codes, std::vector<std::int32_t>{0});
    EXPECT_EQ(asks, 5);
    EXPECT_TRUE(rr.Text().contains(QStringLiteral("7a"))) << rr.Text().toStdString();

    // 257 ends the child with 1; asked at once through InputPending.
    TSpawnApp ended;
    Recorder e(ended);
    std::uint16_t next = 0;
    ended.SetOnInput([&](std::uint16_t &code) {
        code = std::exchange(next, 0);
        return code != 0;
    });
    shell(ended, QStringLiteral("echo ready; exec sleep 300"));
    ended.Start();
    ASSERT_TRUE(waitFor([&] { return e.Text().contains(QStringLiteral("ready")); }));
    const qint64 pid = ended.ProcessId();
    next = 257;
    ended.InputPending();
    EXPECT_EQ(e.Codes, std::vector<std::int32_t>{1});
    EXPECT_TRUE(ended.Stopped());
    EXPECT_TRUE(waitFor([&] { return ::kill(static_cast<pid_t>(pid), 0) != 0; }));
}

TEST(SpawnApp, SuspendStopsTheGroupAndTerminateLeavesNoneOfIt)
{
    TSpawnApp runner;
    Recorder r(runner);
    // A shell with a child of its own: both belong to the group.
    shell(runner, QStringLiteral("sleep 300 & echo ready; wait"));
    runner.SetOnOutput([&](const QString &text) {
        r.Chunks.append(text);
        if (text.contains(QStringLiteral("ready")))
            runner.Suspend();
    });
    runner.Run();  // returns when suspended
    ASSERT_TRUE(r.Codes.empty());
    EXPECT_TRUE(runner.Suspended());
    EXPECT_FALSE(runner.Stopped());
    const qint64 pid = runner.ProcessId();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(::getpgid(static_cast<pid_t>(pid)), pid);
    EXPECT_TRUE(waitFor([&] { return processState(pid) == 'T'; }));

    // Resumed, then terminated while running.
    runner.Start();
    EXPECT_TRUE(waitFor([&] { return processState(pid) == 'S' || processState(pid) == 'R'; }));
    runner.Terminate();
    EXPECT_EQ(r.Codes, std::vector<std::int32_t>{kStillActive});
    EXPECT_TRUE(runner.Stopped());
    EXPECT_EQ(runner.ProcessId(), 0);
    EXPECT_TRUE(waitFor([&] { return ::kill(-static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }));

    // Terminating a suspended child kills it as well; a second Terminate
    // reports nothing.
    TSpawnApp stopped;
    Recorder s(stopped);
    shell(stopped, QStringLiteral("exec sleep 300"));
    stopped.Start();
    const qint64 second = stopped.ProcessId();
    stopped.Suspend();
    stopped.Terminate();
    stopped.Terminate();
    EXPECT_EQ(s.Codes, std::vector<std::int32_t>{kStillActive});
    EXPECT_TRUE(waitFor([&] { return ::kill(-static_cast<pid_t>(second), 0) != 0; }));
}

TEST(SpawnApp, AResumeRightAfterASuspendLeavesNoProcessStopped)
{
    // A shell that forks all the time, suspended and resumed at once: the
    // stop often comes while a fork is under way.  After each resume the
    // shell is asked for a line that it writes only when it gets past the
    // fork in hand, which it cannot while that fork's child is stopped.
    const QString dir = tempDir("spawn-forks");
    const QString go = dir + QStringLiteral("/go");
    TSpawnApp runner;
    Recorder r(runner);
    int lines = 0;
    runner.SetOnOutput([&](const QString &text) { lines += static_cast<int>(text.count(u'\n')); });
    runner.SetCommand(QStringLiteral("/bin/sh"));
    runner.SetArguments({QStringLiteral("-c"),
                         QStringLiteral("while :; do (:); if [ -e \"$1\" ]; then rm \"$1\"; echo; fi; done"),
                         QStringLiteral("sh"), go});
    runner.Start();
    for (int round = 0; round < 300; ++round) {
        runner.Suspend();
        runner.Start();
        writeText(go, "");
        ASSERT_TRUE(waitFor([&] { return lines == round + 1; })) << "round " << round;
    }
    runner.Terminate();
    EXPECT_EQ(r.Codes, std::vector<std::int32_t>{kStillActive});
}

TEST(SpawnApp, ArgumentsWorkingFolderAndScripts)
{
    const QString dir = tempDir("spawn-args");
    const QString script = dir + QStringLiteral("/args.sh");
    writeText(script, "for a in \"$@\"; do printf '[%s]' \"$a\"; done; printf '{%s}' \"$(pwd)\"\n");
    auto run = [&](const std::function<void(TSpawnApp &)> &set) {
        TSpawnApp runner;
        Recorder r(runner);
        runner.WorkingDirectory = dir;
        runner.SetCommand(script);
        set(runner);
        runner.Run();
        EXPECT_EQ(r.Codes, std::vector<std::int32_t>{0});
        return r.Text();
    };
    const QString where = QStringLiteral("{") + QDir(dir).canonicalPath() + u'}';
    // One argument, shell characters and all.
    EXPECT_EQ(run([](TSpawnApp &a) { a.SetParameters(QStringLiteral("a b;$(touch pwned)")); }),
              QStringLiteral("[a b;$(touch pwned)]") + where);
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/pwned")));
    // No text, no argument.
    EXPECT_EQ(run([](TSpawnApp &a) { a.SetParameters(QString()); }), where);
    // Quoting rules: already quoted, unquoted, raw.
    EXPECT_EQ(run([](TSpawnApp &a) { a.SetParameters(QStringLiteral("\"x y\" z")); }),
              QStringLiteral("[x y][z]") + where);
    EXPECT_EQ(run([](TSpawnApp &a) {
                  a.QuoteParameters = false;
                  a.SetParameters(QStringLiteral("-n 4 \"my file\""));
              }),
              QStringLiteral("[-n][4][my file]") + where);
    EXPECT_EQ(run([](TSpawnApp &a) { a.SetParametersRaw(QStringLiteral("p \"q r\"")); }),
              QStringLiteral("[p][q r]") + where);
    // A quoted command brings arguments of its own before the parameters.
    EXPECT_EQ(run([&](TSpawnApp &a) {
                  a.SetCommand(u'"' + script + QStringLiteral("\" first"));
                  a.SetParameters(QStringLiteral("second"));
              }),
              QStringLiteral("[first][second]") + where);
}

TEST(SpawnApp, AProgramThatCannotStartIsNamed)
{
    const QString dir = tempDir("spawn-missing");
    for (const QString &missing : {dir + QStringLiteral("/no-such-program"), dir + QStringLiteral("/no-such.sh")}) {
        Messages messages;
        TSpawnApp runner;
        Recorder r(runner);
        runner.SetCommand(missing);
        runner.Run();
        EXPECT_EQ(r.Codes, std::vector<std::int32_t>{kSpawnNotStarted});
        ASSERT_EQ(messages.Texts.size(), 1);
        EXPECT_TRUE(messages.Texts[0].endsWith(QStringLiteral(" (") + missing + u')')) << messages.Texts[0].toStdString();
        EXPECT_TRUE(runner.Stopped());
    }
}

TEST(SpawnApp, PriorityReachesEveryThreadAndARefusedRaiseIsReportedOnce)
{
    // A child with two threads at idle priority from the start.
    TSpawnApp runner;
    Recorder r(runner);
    runner.SetPriority(IDLE_PRIORITY_CLASS);
    runner.SetCommand(QStringLiteral("python3"));
    runner.SetArguments({QStringLiteral("-c"),
                         QStringLiteral("import threading, time\n"
                                        "threading.Thread(target=time.sleep, args=(300,), daemon=True).start()\n"
                                        "print('ready', flush=True)\n"
                                        "time.sleep(300)")});
    runner.Start();
    ASSERT_TRUE(waitFor([&] { return r.Text().contains(QStringLiteral("ready")); })) << r.Text().toStdString();
    const qint64 pid = runner.ProcessId();
    EXPECT_EQ(threadNices(pid), (std::vector<int>{19, 19}));

    // Raising it is refused without the right to do so (root's right is
    // dropped here); reported once, however often it is tried.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2]{};
    ASSERT_EQ(::syscall(SYS_capget, &header, caps), 0);
    caps[0].effective &= ~(1u << CAP_SYS_NICE);
    ASSERT_EQ(::syscall(SYS_capset, &header, caps), 0);
    Messages messages;
    runner.SetPriority(NORMAL_PRIORITY_CLASS);
    runner.SetPriority(IDLE_PRIORITY_CLASS);
    runner.SetPriority(NORMAL_PRIORITY_CLASS);
    EXPECT_EQ(messages.Texts.size(), 1);
    EXPECT_EQ(threadNices(pid), (std::vector<int>{19, 19}));
    runner.Terminate();
}

TEST(SpawnAndWait, TheConsoleRunSharesTheRunner)
{
    // The child's output goes where ours goes, and it stays in our group.
    const QString dir = tempDir("spawn-wait");
    int code = -1;
    SpawnAndWait(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("cut -d' ' -f5 /proc/$$/stat > \"$1\"; exit 4"), QStringLiteral("sh"),
                  dir + QStringLiteral("/pgid")},
                 kShowNormal, [&](void *, int c) { code = c; });
    EXPECT_EQ(code, 4);
    QFile f(dir + QStringLiteral("/pgid"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().trimmed().toLongLong(), ::getpgrp());
}

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    const std::string home = ravotest::makeTempDir("spawn");
    qputenv("TMPDIR", QByteArray::fromStdString(home));
    int result = 0;
    {
        QCoreApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    QDir(QString::fromStdString(home)).removeRecursively();
    return result;
}
