// The program's runner of child processes.  A child gets its arguments as a
// vector (no shell in between); a command that names a shell script (".sh")
// runs as "/bin/sh script arguments".
//
// In the usual mode the child's standard output and standard error go into
// one pipe, whose bytes reach OnOutput in chunks of at most 1023 bytes as
// they arrive, and a second pipe leads to its standard input, fed with the
// codes that OnInput delivers.  The child leads a process group of its own,
// so that suspending, resuming, lowering the priority and terminating reach
// every process and thread it starts (a script and the program it runs).
// When the child has ended, the pipe is read to its end before OnTerminate
// is told, so that its last lines are never lost.
//
// In the forwarding mode (SetForwardOutput) the child writes where this
// program writes, reads nothing and stays in our process group, so that a
// key that ends a console run ends both.
//
// In both modes the child is killed when this program ends in any way (a
// kill included), so that no child outlives it holding its files.  What the
// child starts itself (the program a script runs) is not reached that way.
//
// Everything runs in the thread that owns the runner: Start returns at once
// and the application's events deliver the output and the end; Run waits
// for the end in a nested event loop (the user interface stays responsive),
// never in a busy poll.
#pragma once

#include <QObject>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QProcess;
class QSocketNotifier;
class QTimer;

namespace ravo {

// Priority classes of a child (the values of the program's settings); the
// child's nice value follows NiceOfPriorityClass.
constexpr std::uint32_t NORMAL_PRIORITY_CLASS = 0x20;
constexpr std::uint32_t IDLE_PRIORITY_CLASS = 0x40;
constexpr std::uint32_t HIGH_PRIORITY_CLASS = 0x80;
constexpr std::uint32_t REALTIME_PRIORITY_CLASS = 0x100;
constexpr std::uint32_t BELOW_NORMAL_PRIORITY_CLASS = 0x4000;
constexpr std::uint32_t ABOVE_NORMAL_PRIORITY_CLASS = 0x8000;
int NiceOfPriorityClass(std::uint32_t priorityClass);

// OnTerminate codes of the runner's own.
constexpr std::int32_t kPipeInputFailed = 10;   // the standard-input pipe could not be made
constexpr std::int32_t kPipeOutputFailed = 11;  // the standard-output pipe could not be made
constexpr std::int32_t kSpawnNotStarted = 12;   // the program could not be started
constexpr std::int32_t kStillActive = 259;      // the child was still running when it was closed
// The code of a child that a signal ended: 128 + the signal's number, as
// the shells report it.
std::int32_t ExitCodeOfSignal(int signalNumber);

// The largest chunk handed to OnOutput.
constexpr int kOutputChunkBytes = 1023;

class TSpawnApp : public QObject {
    Q_OBJECT

public:
    // Asked for one pending input code; true when it delivered one.
    using TInputEvent = std::function<bool(std::uint16_t &code)>;
    // One chunk of the child's output, as text up to its first zero byte.
    using TOutputEvent = std::function<void(const QString &text)>;
    using TTerminateEvent = std::function<void(std::int32_t exitCode)>;

    explicit TSpawnApp(QObject *parent = nullptr);
    // The callbacks are cleared first, then a running child is terminated
    // and closed: nothing is reported while the runner goes.
    ~TSpawnApp() override;

    // The program.  A command in double quotes is split by quoting rules:
    // the first part is the program, the others come before the parameters.
    void SetCommand(const QString &command);
    // Parameters as one argument (none when empty) when QuoteParameters is
    // set or the text begins with a double quote; otherwise, and always
    // through SetParametersRaw, split by quoting rules (never by a shell).
    void SetParameters(const QString &text);
    void SetParametersRaw(const QString &text);
    void SetArguments(const QStringList &arguments);
    void SetOnInput(TInputEvent event) { OnInput_ = std::move(event); }
    void SetOnOutput(TOutputEvent event) { OnOutput_ = std::move(event); }
    void SetOnTerminate(TTerminateEvent event) { OnTerminate_ = std::move(event); }
    // Kept for the callers; reading is driven by the pipe's events, so the
    // runner never sleeps either way.
    void SetSleep(bool enabled) { SleepEnabled_ = enabled; }
    // Stores the class; a running child gets the matching nice value on
    // every thread of its group.  Raising a lowered priority is refused to
    // users; that is reported once per runner.
    void SetPriority(std::uint32_t priorityClass);
    void SetForwardOutput(bool forward) { ForwardOutput_ = forward; }

    // Starts a child when none runs (or resumes a suspended one, once all
    // its processes have stopped) and returns when it has ended, was
    // suspended or terminated.
    void Run();
    // As Run, but returns at once.
    void Start();
    // Stops the child's process group (SIGSTOP); a waiting Run returns.
    void Suspend();
    // Ends the child's process group (SIGKILL) and reports kStillActive.
    void Terminate();
    // Closes the child: one still running is killed with its group and
    // kStillActive reported; one that ended reports its exit code.  Nothing
    // is reported without a child.
    void CloseProcess();
    // Asks OnInput now instead of at the next poll.
    void InputPending();

    // Starts command (a shell script through the shell) with the arguments
    // and leaves it running on its own; a program that cannot be started is
    // reported with its path.
    static bool StartDetached(const QString &command, const QStringList &arguments,
                              const QString &workingDirectory = {});

    const QString &Command() const { return Command_; }
    const QStringList &Arguments() const { return Arguments_; }
    bool Stopped() const { return Stopped_; }
    bool Suspended() const { return Suspended_; }
    bool SleepEnabled() const { return SleepEnabled_; }
    std::uint32_t PriorityClass() const { return PriorityClass_; }
    // The child's process id (its process group in the usual mode), 0 when
    // none runs.
    qint64 ProcessId() const;
    // The signal that ended the last child, 0 when it exited by itself (or
    // the runner ended it).
    int EndingSignal() const { return EndingSignal_; }

    // The child's working directory; the program's folder with a trailing
    // "/" at creation, empty for our own current directory.
    QString WorkingDirectory;
    // Whether SetParameters passes its text as one argument.
    bool QuoteParameters = true;

signals:
    // The child ended, was suspended or stopped (ends the waiting loops).
    void StateChanged();

private:
    void Execute(bool wait);
    bool CreateChild();
    void ReadOutput(bool toEnd);
    void Deliver(const char *bytes, qint64 count);
    void PollInput();
    void ChildFinished();
    // Closes the child (killing its group when it still runs); reports
    // exitCode, else kStillActive for a killed child or its own code.
    void CloseChild(std::optional<std::int32_t> exitCode, bool report);
    void Report(std::int32_t exitCode);
    void SignalGroup(int signalNumber);
    // Waits until the suspended child's processes have all stopped.
    void AwaitStop();
    void ApplyPriority();
    void ClosePipes();
    bool Active() const;

    QString Command_;
    QStringList LeadingArguments_;
    QStringList Arguments_;
    TInputEvent OnInput_;
    TOutputEvent OnOutput_;
    TTerminateEvent OnTerminate_;
    bool Stopped_ = true;
    bool Suspended_ = false;
    std::uint32_t PriorityClass_ = NORMAL_PRIORITY_CLASS;
    bool SleepEnabled_ = false;
    bool ForwardOutput_ = false;
    bool PriorityRefusalShown_ = false;
    int EndingSignal_ = 0;
    bool Closing_ = false;

    QProcess *Process_ = nullptr;
    qint64 Pid_ = 0;
    int StdInWrite_ = -1;
    int StdOutRead_ = -1;
    QSocketNotifier *OutputNotifier_ = nullptr;
    QTimer *InputTimer_ = nullptr;
    int PollDelayMs_ = 0;
    QStringDecoder Decoder_{QStringDecoder::Utf8};
};

} // namespace ravo
