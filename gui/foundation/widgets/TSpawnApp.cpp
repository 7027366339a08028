#include "TSpawnApp.h"

#include "MessageDialogs.h"
#include "Translator.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace ravo {

namespace {

// Starting a program is a fork and an exec; a start that takes longer has
// failed.
constexpr int kStartTimeoutMs = 30000;
// A killed child is gone at once unless it hangs in the kernel (a dead
// network mount); the runner does not wait longer than this for it.
constexpr int kKillTimeoutMs = 10000;
// A stopped child is stopped as soon as it runs again; one in an
// uninterruptible wait stops only when the wait ends.  A resume waits no
// longer than this for it.
constexpr int kStopTimeoutMs = 5000;
// The delay between two questions for input grows by this step while none
// comes, up to the limit, and shrinks by it when one comes.
constexpr int kPollStepMs = 5;
constexpr int kPollLimitMs = 500;
// After the child has ended, at most this much of what is left in the pipe
// is read (only a process the child started can still be writing then).
constexpr qint64 kDrainLimitBytes = 64 * 1024 * 1024;

const QString kShell = QStringLiteral("/bin/sh");

// The program and arguments that run command: a shell script runs through
// the shell.  False for a script that is missing, so that it is reported as
// a program that cannot be started, not by the shell's complaint.
bool resolveCommand(const QString &command, const QStringList &arguments, QString &program, QStringList &all)
{
    program = command;
    all = arguments;
    if (!command.endsWith(QLatin1String(".sh"), Qt::CaseInsensitive))
        return true;
    if (!QFileInfo(command).isFile())
        return false;
    all.prepend(command);
    program = kShell;
    return true;
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

void setNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Whether every process of group pgid (pid alone when !wholeGroup) has
// stopped or ended.
bool allStopped(pid_t pid, bool wholeGroup)
{
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return true;
    bool stopped = true;
    while (const dirent *entry = ::readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        if (!wholeGroup && std::strtol(entry->d_name, nullptr, 10) != pid)
            continue;
        char path[300];
        std::snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char stat[512];
        const ssize_t n = ::read(fd, stat, sizeof stat - 1);
        ::close(fd);
        if (n <= 0)
            continue;
        stat[n] = 0;
        // "pid (name) state ppid pgrp ...": the name may hold anything.
        const char *end = std::strrchr(stat, ')');
        char state = 0;
        int parent = 0, group = 0;
        if (!end || std::sscanf(end + 1, " %c %d %d", &state, &parent, &group) != 3)
            continue;
        if (wholeGroup && group != pid)
            continue;
        if (state != 'T' && state != 't' && state != 'Z' && state != 'X') {
            stopped = false;
            break;
        }
    }
    ::closedir(proc);
    return stopped;
}

} // namespace

int NiceOfPriorityClass(std::uint32_t priorityClass)
{
    switch (priorityClass) {
    case IDLE_PRIORITY_CLASS:
        return 19;
    case BELOW_NORMAL_PRIORITY_CLASS:
        return 10;
    case ABOVE_NORMAL_PRIORITY_CLASS:
        return -5;
    case HIGH_PRIORITY_CLASS:
        return -10;
    case REALTIME_PRIORITY_CLASS:
        return -20;
    default:
        return 0;
    }
}

std::int32_t ExitCodeOfSignal(int signalNumber)
{
    return 128 + signalNumber;
}

bool TSpawnApp::StartDetached(const QString &command, const QStringList &arguments, const QString &workingDirectory)
{
    QString program;
    QStringList all;
    QString error = systemText(ENOENT);
    if (resolveCommand(command, arguments, program, all)) {
        QProcess process;
        process.setProgram(program);
        process.setArguments(all);
        process.setWorkingDirectory(workingDirectory);
        process.setStandardInputFile(QProcess::nullDevice());
        if (process.startDetached())
            return true;
        error = process.errorString();
    }
    MsgDlg(error + QStringLiteral(" (") + command + u')', mtError, mb::OK);
    return false;
}

TSpawnApp::TSpawnApp(QObject *parent) : QObject(parent)
{
    if (QCoreApplication::instance())
        WorkingDirectory = QCoreApplication::applicationDirPath() + u'/';
    InputTimer_ = new QTimer(this);
    InputTimer_->setSingleShot(true);
    connect(InputTimer_, &QTimer::timeout, this, &TSpawnApp::PollInput);
}

TSpawnApp::~TSpawnApp()
{
    OnInput_ = {};
    OnOutput_ = {};
    OnTerminate_ = {};
    Terminate();
    CloseProcess();
}

void TSpawnApp::SetCommand(const QString &command)
{
    LeadingArguments_.clear();
    if (command.startsWith(u'"')) {
        QStringList parts = QProcess::splitCommand(command);
        Command_ = parts.value(0);
        LeadingArguments_ = parts.mid(1);
    } else {
        Command_ = command;
    }
}

void TSpawnApp::SetParameters(const QString &text)
{
    if (text.isEmpty())
        Arguments_.clear();
    else if (QuoteParameters && !text.startsWith(u'"'))
        Arguments_ = QStringList{text};
    else
        SetParametersRaw(text);
}

void TSpawnApp::SetParametersRaw(const QString &text)
{
    Arguments_ = QProcess::splitCommand(text);
}

void TSpawnApp::SetArguments(const QStringList &arguments)
{
    Arguments_ = arguments;
}

void TSpawnApp::SetPriority(std::uint32_t priorityClass)
{
    if (priorityClass == PriorityClass_)
        return;
    PriorityClass_ = priorityClass;
    ApplyPriority();
}

qint64 TSpawnApp::ProcessId() const
{
    return Process_ ? Pid_ : 0;
}

bool TSpawnApp::Active() const
{
    return Process_ && !Suspended_ && !Stopped_;
}

void TSpawnApp::Run()
{
    Execute(true);
}

void TSpawnApp::Start()
{
    Execute(false);
}

void TSpawnApp::Execute(bool wait)
{
    if (Process_ && Suspended_) {
        // A process of the group that was forking when the stop came hands
        // the stop on to its new child, which takes it when the fork is
        // done: a continue sent before then would leave that child stopped
        // for good.  Only once the whole group has stopped has no fork of
        // it been under way.
        AwaitStop();
        SignalGroup(SIGCONT);
        // The questions for input go on.
        InputTimer_->start(PollDelayMs_);
    }
    Suspended_ = false;
    Stopped_ = false;
    if (!Process_ && !CreateChild())
        return;
    if (!wait)
        return;
    QPointer<TSpawnApp> self(this);
    while (self && Active()) {
        QEventLoop loop;
        connect(this, &TSpawnApp::StateChanged, &loop, &QEventLoop::quit);
        loop.exec();
        if (self && Active()) {
            // The loop was left from outside: the application ends, and the
            // child goes with it without a report.
            CloseChild(std::nullopt, false);
        }
    }
}

bool TSpawnApp::CreateChild()
{
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    auto fail = [this](const QString &text, std::int32_t code) {
        MsgDlg(text, mtError, mb::OK);
        Stopped_ = true;
        Report(code);
        emit StateChanged();
        return false;
    };
    if (!ForwardOutput_) {
        if (::pipe2(in, O_CLOEXEC) != 0)
            return fail(systemText(errno) + QStringLiteral(" (") +
                            TranslateFmt(QStringLiteral("Could not create pipe - %s"),
                                         {TranslateText(QStringLiteral("standard input"))}) +
                            u')',
                        kPipeInputFailed);
        if (::pipe2(out, O_CLOEXEC) != 0) {
            const int error = errno;
            closeFd(in[0]);
            closeFd(in[1]);
            return fail(systemText(error) + QStringLiteral(" (") +
                            TranslateFmt(QStringLiteral("Could not create pipe - %s"),
                                         {TranslateText(QStringLiteral("standard output"))}) +
                            u')',
                        kPipeOutputFailed);
        }
    }
    auto closeAll = [&] {
        for (int *fd : {&in[0], &in[1], &out[0], &out[1]})
            closeFd(*fd);
    };

    QString program;
    QStringList arguments;
    if (!resolveCommand(Command_, LeadingArguments_ + Arguments_, program, arguments)) {
        closeAll();
        return fail(systemText(ENOENT) + QStringLiteral(" (") + Command_ + u')', kSpawnNotStarted);
    }

    auto *process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(arguments);
    if (!WorkingDirectory.isEmpty())
        process->setWorkingDirectory(WorkingDirectory);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    if (ForwardOutput_)
        process->setStandardInputFile(QProcess::nullDevice());
    else
        process->setInputChannelMode(QProcess::ForwardedInputChannel);
    // Runs in the child before the program starts: only system calls.
    const int inRead = in[0];
    const int outWrite = out[1];
    const bool ownGroup = !ForwardOutput_;
    const int nice = NiceOfPriorityClass(PriorityClass_);
    const pid_t parent = ::getpid();
    process->setChildProcessModifier([inRead, outWrite, ownGroup, nice, parent] {
        // Ended with this program; one that has already gone meanwhile ends
        // the child at once.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(kSpawnNotStarted);
        if (inRead >= 0) {
            ::dup2(inRead, STDIN_FILENO);
            ::dup2(outWrite, STDOUT_FILENO);
            ::dup2(outWrite, STDERR_FILENO);
        }
        if (ownGroup)
            ::setpgid(0, 0);
        ::setpriority(PRIO_PROCESS, 0, nice);
    });
    connect(process, &QProcess::finished, this, &TSpawnApp::ChildFinished);
    process->start();
    if (!process->waitForStarted(kStartTimeoutMs)) {
        const QString error = process->errorString();
        delete process;
        closeAll();
        return fail(error + QStringLiteral(" (") + Command_ + u')', kSpawnNotStarted);
    }

    Process_ = process;
    Pid_ = process->processId();
    closeFd(in[0]);
    closeFd(out[1]);
    StdInWrite_ = in[1];
    StdOutRead_ = out[0];
    if (StdOutRead_ >= 0) {
        setNonBlocking(StdInWrite_);
        setNonBlocking(StdOutRead_);
        OutputNotifier_ = new QSocketNotifier(StdOutRead_, QSocketNotifier::Read, this);
        connect(OutputNotifier_, &QSocketNotifier::activated, this, [this] { ReadOutput(false); });
    }
    Decoder_.resetState();
    PollDelayMs_ = 0;
    InputTimer_->start(PollDelayMs_);
    return true;
}

void TSpawnApp::ReadOutput(bool toEnd)
{
    if (StdOutRead_ < 0)
        return;
    char buffer[kOutputChunkBytes];
    qint64 drained = 0;
    for (;;) {
        int available = 0;
        if (::ioctl(StdOutRead_, FIONREAD, &available) != 0)
            available = 0;
        if (available <= 0) {
            if (!toEnd) {
                // Readable with nothing in it: the writers have all gone.
                const ssize_t n = ::read(StdOutRead_, buffer, sizeof buffer);
                if (n == 0 && OutputNotifier_)
                    OutputNotifier_->setEnabled(false);
                else if (n > 0)
                    Deliver(buffer, n);
            }
            return;
        }
        // The bytes reported available, in chunks; reading never waits for
        // more.
        qint64 left = available;
        while (left > 0 && StdOutRead_ >= 0) {
            const ssize_t n = ::read(StdOutRead_, buffer, static_cast<std::size_t>(std::min<qint64>(left, sizeof buffer)));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            left -= n;
            drained += n;
            Deliver(buffer, n);
        }
        if (!toEnd || drained >= kDrainLimitBytes || StdOutRead_ < 0)
            return;
    }
}

void TSpawnApp::Deliver(const char *bytes, qint64 count)
{
    const auto length = static_cast<qsizetype>(::strnlen(bytes, static_cast<std::size_t>(count)));
    const QString text = Decoder_(QByteArrayView(bytes, length));
    if (OnOutput_) {
        TOutputEvent output = OnOutput_;
        output(text);
    }
}

void TSpawnApp::PollInput()
{
    if (!Process_ || Stopped_ || Suspended_)
        return;
    std::uint16_t code = 0;
    if (OnInput_ && OnInput_(code)) {
        if (PollDelayMs_ > 0)
            PollDelayMs_ -= kPollStepMs;
        if (StdInWrite_ >= 0) {
            const char bytes[2] = {static_cast<char>(code & 0xFF), '\n'};
            // A child that reads nothing fills the pipe; the key is lost then.
            [[maybe_unused]] const ssize_t written = ::write(StdInWrite_, bytes, code == 13 ? 2 : 1);
        }
        if (code >= 256) {
            // The child is ended with the code's high byte as its exit code.
            CloseChild(code >> 8, true);
            return;
        }
    } else if (PollDelayMs_ < kPollLimitMs) {
        PollDelayMs_ += kPollStepMs;
    }
    if (Process_)
        InputTimer_->start(PollDelayMs_);
}

void TSpawnApp::InputPending()
{
    if (!Process_ || Stopped_ || Suspended_)
        return;
    InputTimer_->stop();
    PollInput();
}

void TSpawnApp::ChildFinished()
{
    if (Closing_)
        return;
    CloseProcess();
}

void TSpawnApp::Suspend()
{
    if (!Process_ || Suspended_)
        return;
    SignalGroup(SIGSTOP);
    Suspended_ = true;
    InputTimer_->stop();
    emit StateChanged();
}

void TSpawnApp::AwaitStop()
{
    if (Pid_ <= 0)
        return;
    QDeadlineTimer deadline(kStopTimeoutMs);
    while (!allStopped(static_cast<pid_t>(Pid_), !ForwardOutput_) && !deadline.hasExpired())
        ::usleep(500);
}

void TSpawnApp::Terminate()
{
    Stopped_ = true;
    CloseProcess();
}

void TSpawnApp::CloseProcess()
{
    CloseChild(std::nullopt, true);
}

void TSpawnApp::CloseChild(std::optional<std::int32_t> exitCode, bool report)
{
    QProcess *process = Process_;
    if (!process) {
        Stopped_ = true;
        return;
    }
    std::int32_t code = kStillActive;
    Closing_ = true;
    EndingSignal_ = 0;
    if (process->state() != QProcess::NotRunning) {
        SignalGroup(SIGKILL);
        process->waitForFinished(kKillTimeoutMs);
    } else if (process->exitStatus() == QProcess::NormalExit) {
        code = process->exitCode();
    } else {
        EndingSignal_ = process->exitCode();
        code = ExitCodeOfSignal(EndingSignal_);
    }
    if (exitCode)
        code = *exitCode;
    ReadOutput(true);
    ClosePipes();
    InputTimer_->stop();
    Process_ = nullptr;
    Pid_ = 0;
    process->disconnect(this);
    process->deleteLater();
    Closing_ = false;
    Stopped_ = true;
    Suspended_ = false;
    if (report)
        Report(code);
    emit StateChanged();
}

void TSpawnApp::ClosePipes()
{
    delete OutputNotifier_;
    OutputNotifier_ = nullptr;
    closeFd(StdInWrite_);
    closeFd(StdOutRead_);
}

void TSpawnApp::Report(std::int32_t exitCode)
{
    if (OnTerminate_) {
        TTerminateEvent terminate = OnTerminate_;
        terminate(exitCode);
    }
}

void TSpawnApp::SignalGroup(int signalNumber)
{
    if (Pid_ <= 0)
        return;
    ::kill(ForwardOutput_ ? static_cast<pid_t>(Pid_) : -static_cast<pid_t>(Pid_), signalNumber);
}

void TSpawnApp::ApplyPriority()
{
    if (!Process_ || Pid_ <= 0)
        return;
    const int nice = NiceOfPriorityClass(PriorityClass_);
    int failure = 0;
    if (!ForwardOutput_) {
        // Every thread of every process of the group.
        if (::setpriority(PRIO_PGRP, static_cast<id_t>(Pid_), nice) != 0)
            failure = errno;
    } else {
        const QString tasks = QStringLiteral("/proc/%1/task").arg(Pid_);
        for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (::setpriority(PRIO_PROCESS, static_cast<id_t>(task.toLongLong()), nice) != 0 && !failure)
                failure = errno;
        }
    }
    if ((failure == EACCES || failure == EPERM) && !PriorityRefusalShown_) {
        PriorityRefusalShown_ = true;
        MsgDlg(TranslateFmt(QStringLiteral("The priority of \"%s\" cannot be raised again while it runs (%s)."),
                            {Command_, systemText(failure)}),
               mtWarning, mb::OK);
    }
}

} // namespace ravo
