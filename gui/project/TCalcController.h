// The run of the kernel behind the run window, without widgets: it writes
// the kernel input through the project's callbacks, starts the configured
// kernel on "input.dat" of the cache folder, collects its console, takes the
// progress from its time-step lines, estimates the time left and the size of
// the result file, suspends, resumes and terminates it, saves the console as
// "iter.txt" when the run ends, and runs the hand editor of the input file
// and the parallel runs prepared by outside scripts.  The window shows its
// state and forwards the user's actions to it.
#pragma once

#include "ICalcDialog.h"
#include "TConsoleLines.h"
#include "TSpawnApp.h"

#include <QElapsedTimer>
#include <QObject>

namespace ravo {

class TCalcController : public QObject {
    Q_OBJECT

public:
    explicit TCalcController(QObject *parent = nullptr);
    ~TCalcController() override;

    // Takes the six callbacks of the data's ICalcDialog (none without it)
    // and gives it the stop of the editor session.
    void SetData(IInterface *data);

    // The window is shown: every action disabled, progress and texts
    // cleared, the kernel's priority from the check box; then the input is
    // written (InputWritten follows; at once when there is no project).
    void Shown(bool lowPriority);
    // The window closed: the kernel goes on at idle priority.
    void Closed();
    // While a kernel runs, asks whether to abort it; on Yes the kernel gets
    // the code 257 (the byte 1, then it is ended with exit code 1).  True
    // when the window may close (no kernel was running).
    bool CloseQuery();

    // The input is in place (writer: its size estimate; none when nothing
    // had to be written).
    void InputWritten(IResultSizeEstimate *writer);
    // The actions of the window.
    void Start();
    void Suspend();
    void Terminate();
    void SetLowPriority(bool low);
    void EditInputFile();
    void CreateParallelisation();
    void StartParallel();
    void StopEditor();
    // "iter.txt" of the cache folder into the console, when it exists.
    void LoadPreviousSequence();

    // Starts the kernel on the cache's "input.dat" (resumes a suspended one).
    void StartKernel();

    // The files of a run.
    static QString InputFileName();   // the cache's "input.dat"
    static QString LogFileName();     // the cache's "iter.txt"
    static QString ParallelCommandFileName();  // the cache's "cmdline.txt"
    // The parallel-run actions are offered to experienced users when the
    // program's "Tools/ravodistribution.sh" exists.
    static bool ParallelRunsOffered();

    const TConsoleLines &Console() const { return Console_; }
    TSpawnApp &KernelRunner() { return KernelRunner_; }
    TSpawnApp &EditorRunner() { return EditorRunner_; }

    bool StartEnabled() const { return StartEnabled_; }
    bool Resumes() const { return Resumes_; }  // Start shows "Re&sume"
    bool SuspendEnabled() const { return SuspendEnabled_; }
    bool TerminateEnabled() const { return TerminateEnabled_; }
    bool EditEnabled() const { return EditEnabled_; }
    bool ParallelEnabled() const { return ParallelEnabled_; }
    // A process of the window lives: the kernel (running or suspended) or
    // the editor of the input file.  Not while the input is written, nor
    // while a start that failed before the kernel ran reports its error.
    bool Busy() const;

    double Progress() const { return Progress_; }
    int Gauge() const { return Gauge_; }
    const QString &TimeLeftText() const { return TimeLeftText_; }
    const QString &SpaceNeededText() const { return SpaceNeededText_; }
    bool Running() const { return Running_; }
    bool KernelHasEnded() const { return KernelHasEnded_; }
    bool InputEdited() const { return InputEdited_; }

    // "Save after calculation", told to OnCalcDone.
    bool SaveAfterCalculation = false;

signals:
    // Lines were added to the console, or it was cleared or loaded.
    void ConsoleChanged();
    // Actions, gauge or texts changed.
    void StateChanged();
    // The console takes the focus (a run or an editor session starts).
    void FocusConsole();

private:
    void OutputArrived(const QString &chunk);
    void KernelEnded(std::int32_t exitCode);
    void RunFinished();
    void RunStopped();
    void EditorEnded(std::int32_t exitCode);
    void NewRun();
    void SetActions(bool start, bool suspend, bool terminate, bool edit, bool parallel);
    void UpdateButtons();
    void ShowSize(bool finished);
    QString ResultFileName() const;

    TConsoleLines Console_;
    std::uint16_t PendingInput_ = 0;
    TSpawnApp KernelRunner_;
    TSpawnApp EditorRunner_;
    double Progress_ = 0;
    qint64 StartTick_ = 0;
    QElapsedTimer Clock_;
    TCalcDoneEvent OnCalcDone_;
    TCalcNotifyEvent OnCalcStarted_;
    TCalcNotifyEvent OnCalcStopped_;
    TCalcNotifyEvent OnEditStarted_;
    TEditEndedEvent OnEditEnded_;
    TWriteInputEvent WriteInput_;
    QString ResultBaseName_;
    double HeaderSize_ = 0;
    double StepSize_ = 0;
    double FinalSize_ = 0;
    double CurrentStep_ = 0;
    std::int32_t InputChecksumBeforeEdit_ = 0;
    bool InputEdited_ = false;
    bool Running_ = false;
    // Terminate is ending the kernel.
    bool Terminating_ = false;
    // No kernel runs: true until the first start.
    bool KernelHasEnded_ = true;

    bool StartEnabled_ = false;
    bool Resumes_ = false;
    bool SuspendEnabled_ = false;
    bool TerminateEnabled_ = false;
    bool EditEnabled_ = false;
    bool ParallelEnabled_ = true;
    int Gauge_ = 0;
    QString TimeLeftText_;
    QString SpaceNeededText_;
};

} // namespace ravo
