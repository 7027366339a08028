/*
 * Drives two child processes, the calculation kernel and the input editor, and keeps the state a
 * run window displays. SetData fetches the callbacks first; Shown then has the input written and
 * InputWritten takes over the size estimates. Start writes the input again unless it was edited by
 * hand and leads to StartKernel. Output passes through OutputArrived into the console lines,
 * progress and size texts, and KernelEnded branches on the exit code to RunFinished or RunStopped,
 * which save the log and call the hooks. Changes are announced through signals.
 */
#include "TCalcController.h"

#include "CRC32.h"
#include "CalcDisplay.h"
#include "GlobalTexts.h"
#include "IConfig.h"
#include "MessageDialogs.h"
#include "NumberFormat.h"
#include "ResultSizeEstimate.h"
#include "Tools.h"
#include "Translator.h"
#include "UserAction.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace ravo {

namespace {

const QString kInputFile = QStringLiteral("input.dat");
const QString kLogFile = QStringLiteral("iter.txt");
const QString kParallelCommandFile = QStringLiteral("cmdline.txt");
const QString kEditorScript = QStringLiteral("v2dedit.sh");
const QString kDistributionScript = QStringLiteral("Tools/ravodistribution.sh");
const QString kDefaultResultBaseName = QStringLiteral("ravo2dresult");
// Handed to the kernel runner through PendingInput_, where 0 is reserved for nothing pending.
constexpr std::uint16_t kAbortInput = 257;
// The shell's exit codes for a command that is missing or cannot run.
constexpr std::int32_t kEditorNotFound = 127;
constexpr std::int32_t kEditorNotExecutable = 126;

IConfig &config()
{
    return *Config();
}

// The checksum of a file that may be missing (0 then).
std::int32_t checksumOrZero(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile())
        return 0;
    return FileCRC32(fileName);
}

} // namespace

TCalcController::TCalcController(QObject *parent) : QObject(parent)
{
    Clock_.start();
    // Shared by both runners. The exchange empties PendingInput_, so a code is delivered once:
    // with 257 pending, the first call yields 257 and true, the next one false.
    auto deliver = [this](std::uint16_t &code) {
        if (PendingInput_ == 0)
            return false;
        code = std::exchange(PendingInput_, std::uint16_t{0});
        return true;
    };
    KernelRunner_.SetOnInput(deliver);
    KernelRunner_.SetOnOutput([this](const QString &text) { RunUserAction([&] { OutputArrived(text); }); });
    KernelRunner_.SetOnTerminate([this](std::int32_t code) { RunUserAction([&] { KernelEnded(code); }); });
    KernelRunner_.SetSleep(false);
    EditorRunner_.SetOnInput(deliver);
    EditorRunner_.SetOnOutput([this](const QString &text) { RunUserAction([&] { OutputArrived(text); }); });
    EditorRunner_.SetOnTerminate([this](std::int32_t code) { RunUserAction([&] { EditorEnded(code); }); });
    EditorRunner_.SetSleep(true);
}

TCalcController::~TCalcController()
{
    // The runners go without reporting to a controller that is going.
    KernelRunner_.SetOnOutput({});
    KernelRunner_.SetOnTerminate({});
    EditorRunner_.SetOnOutput({});
    EditorRunner_.SetOnTerminate({});
}

QString TCalcController::InputFileName()
{
    return config().GetCacheDirectory() + kInputFile;
}

QString TCalcController::LogFileName()
{
    return config().GetCacheDirectory() + kLogFile;
}

QString TCalcController::ParallelCommandFileName()
{
    return config().GetCacheDirectory() + kParallelCommandFile;
}

bool TCalcController::ParallelRunsOffered()
{
    return config().GetExperiencedUser() && QFileInfo(config().GetProgramDirectory() + kDistributionScript).isFile();
}

// The callbacks are cleared first, so data without ICalcDialog leaves none of the previous
// project's behind. They are fetched here once; one set on the data later takes effect with the
// next SetData.
void TCalcController::SetData(IInterface *data)
{
    InputEdited_ = false;
    OnCalcDone_ = {};
    OnCalcStarted_ = OnCalcStopped_ = OnEditStarted_ = {};
    OnEditEnded_ = {};
    WriteInput_ = {};
    if (IPtr<ICalcDialog> calc = Supports<ICalcDialog>(data)) {
        OnCalcDone_ = calc->GetOnCalcDone();
        OnCalcStarted_ = calc->GetOnCalcStarted();
        OnCalcStopped_ = calc->GetOnCalcStopped();
        OnEditStarted_ = calc->GetOnEditStarted();
        OnEditEnded_ = calc->GetOnEditEnded();
        WriteInput_ = calc->GetWriteInput();
        // The data keeps this handler and may outlive the controller; the QPointer turns null then
        // and the call does nothing.
        QPointer<TCalcController> self(this);
        calc->SetOnStopEditor([self] {
            if (self)
                self->StopEditor();
        });
    }
}

// Changes the flags without a signal; the callers emit StateChanged once the rest of their state
// is set too.
void TCalcController::SetActions(bool start, bool suspend, bool terminate, bool edit, bool parallel)
{
    StartEnabled_ = start;
    SuspendEnabled_ = suspend;
    TerminateEnabled_ = terminate;
    EditEnabled_ = edit;
    ParallelEnabled_ = parallel;
}

void TCalcController::Shown(bool lowPriority)
{
    // Nothing can be started or edited while the input is being written; InputWritten enables the
    // buttons again through UpdateButtons.
    SetActions(false, false, false, false, ParallelEnabled_);
    Gauge_ = 0;
    TimeLeftText_.clear();
    SpaceNeededText_.clear();
    KernelRunner_.SetPriority(lowPriority ? IDLE_PRIORITY_CLASS : NORMAL_PRIORITY_CLASS);
    emit StateChanged();
    if (!WriteInput_) {
        InputWritten(nullptr);
        return;
    }
    QPointer<TCalcController> self(this);
    WriteInput_([self](IResultSizeEstimate *writer) {
        if (self)
            RunUserAction([&] { self->InputWritten(writer); });
    });
}

void TCalcController::Closed()
{
    KernelRunner_.SetPriority(IDLE_PRIORITY_CLASS);
}

// True only once the kernel has ended. Otherwise the user is asked, and Yes merely queues the
// abort code.
bool TCalcController::CloseQuery()
{
    if (KernelHasEnded_)
        return true;
    if (ConfirmDlg(Format(GT().SAbortCalculation, {QStringLiteral("\r")}), mtWarning, mr::Yes, mb::Yes | mb::No)) {
        // Set before InputPending, so that the runner finds the code when it asks for input.
        PendingInput_ = kAbortInput;
        KernelRunner_.InputPending();
    }
    // Also after Yes: the kernel has yet to react, and KernelEnded sets the flag that lets a later
    // query succeed.
    return false;
}

void TCalcController::UpdateButtons()
{
    if (KernelRunner_.Stopped()) {
        Resumes_ = false;
        SetActions(true, false, TerminateEnabled_, true, ParallelEnabled_);
        Running_ = false;
    } else if (KernelRunner_.Suspended()) {
        // Start stands for resuming here, which Resumes_ tells the display.
        Resumes_ = true;
        SetActions(true, false, true, EditEnabled_, ParallelEnabled_);
        Running_ = false;
    } else {
        Resumes_ = false;
        SetActions(false, true, true, false, ParallelEnabled_);
        Running_ = true;
    }
    emit StateChanged();
}

void TCalcController::InputWritten(IResultSizeEstimate *writer)
{
    UpdateButtons();
    if (!writer)
        return;
    ResultBaseName_ = writer->GetResultBaseName();
    HeaderSize_ = writer->GetHeaderSize();
    StepSize_ = writer->GetStepSize();
    // One record more than the time steps, while CheckDiskSpace counts two more: for 100 steps
    // FinalSize_ covers 101 records and the space check 102.
    FinalSize_ = writer->EstimatedResultSize(static_cast<double>(writer->GetTimestepCount() + 1));
    std::int64_t freeMiB = 0;
    double neededMiB = 0;
    const bool enough = writer->CheckDiskSpace(config().GetCacheDirectory(), freeMiB, neededMiB);
    // The required size chooses the unit for both numbers; if that is not MB, 2048 MiB free are
    // shown as 2.
    const TSizeDisplay needed = SizeDisplay(neededMiB, 0);
    if (!enough) {
        // The free space in the unit the required size is shown in.
        const double freeShown = needed.Unit == QLatin1String("MB") ? static_cast<double>(freeMiB)
                                                                    : static_cast<double>(freeMiB) / 1024.0;
        // A warning only: the buttons stay as UpdateButtons set them, and the run can still be
        // started.
        MsgDlg(Format(GT().SDiskSpaceBeforeStart, {needed.Decimals, freeShown, needed.Unit, needed.Decimals, needed.Value,
                                                   needed.Unit, QStringLiteral("\r"), QStringLiteral("\r")}),
               mtWarning, mb::OK);
    }
    SpaceNeededText_ = EstimatedSizeText(neededMiB);
    TimeLeftText_.clear();
    emit StateChanged();
}

void TCalcController::Start()
{
    if (Running_)
        return;
    // Set before the input is written, so that a second Start during the writing returns at once.
    Running_ = true;
    StartEnabled_ = false;
    emit StateChanged();
    if (InputEdited_ || !WriteInput_) {
        // A hand-edited input is used as it is.
        StartKernel();
        return;
    }
    QPointer<TCalcController> self(this);
    WriteInput_([self](IResultSizeEstimate *) {
        if (self)
            RunUserAction([&] { self->StartKernel(); });
    });
    // Reached only when the input was generated. After a hand edit the flag survives Start, so
    // repeated runs use the edited file too.
    InputEdited_ = false;
}

void TCalcController::NewRun()
{
    // A run that is not stopped, such as a suspended one, keeps its console, log and progress.
    if (!KernelRunner_.Stopped())
        return;
    Console_.Clear();
    QFile::remove(LogFileName());
    // Zero also makes OutputArrived take a new start time.
    Progress_ = 0;
    emit ConsoleChanged();
}

void TCalcController::StartKernel()
{
    Running_ = true;
    if (OnCalcStarted_)
        OnCalcStarted_(this);
    NewRun();
    Resumes_ = false;
    SetActions(false, true, true, false, false);
    emit StateChanged();
    emit FocusConsole();

    // A script of the kernel's name beside it is run in its place.
    const QString kernel = config().GetKernel();
    // The script differs from the kernel in its extension only: "bin/kernel.exe" gives way to
    // "bin/kernel.sh".
    const QString script = ChangeFileExt(kernel, QStringLiteral(".sh"));
    KernelRunner_.SetCommand(QFileInfo(script).isFile() ? script : kernel);
    KernelRunner_.WorkingDirectory = QFileInfo(kernel).absolutePath() + u'/';
    QString input = InputFileName();
    input.replace(u'\\', config().GetDirSep());
    KernelRunner_.SetArguments({input});
    // Cleared before Start: a kernel that fails at once may already report its end from there, and
    // clearing later would undo what KernelEnded set.
    KernelHasEnded_ = false;
    KernelRunner_.Start();
}

void TCalcController::OutputArrived(const QString &chunk)
{
    const QStringList lines = Console_.Append(chunk);
    emit ConsoleChanged();
    bool progressed = false;
    for (const QString &line : lines) {
        double step = 0, steps = 0;
        if (!ParseProgressLine(line, step, steps) || steps <= 0)
            continue;
        // Timing begins with the first progress line, which leaves out the kernel's preparation. A
        // line with step 0 keeps Progress_ at 0, so the next one sets the time again.
        if (Progress_ == 0)
            StartTick_ = Clock_.elapsed();
        CurrentStep_ = step;
        // If a chunk holds several progress lines, the last one counts: step 50 of 200 gives 0.25.
        Progress_ = step / steps;
        progressed = true;
    }
    if (!progressed)
        return;
    Gauge_ = GaugePosition(Progress_);
    TimeLeftText_ = TimeText(Clock_.elapsed() - StartTick_, Progress_, true);
    ShowSize(false);
    emit StateChanged();
}

QString TCalcController::ResultFileName() const
{
    return config().GetCacheDirectory() + (ResultBaseName_.isEmpty() ? kDefaultResultBaseName : ResultBaseName_) +
           QStringLiteral(".kvd");
}

void TCalcController::ShowSize(bool finished)
{
    const double bytes = static_cast<double>(QFileInfo(ResultFileName()).size());
    if (finished) {
        SpaceNeededText_ = ResultSizeText(bytes / kBytesPerMiB);
        return;
    }
    // Without the writer's sizes there is nothing to scale the file by.
    const double written = CurrentStep_ * StepSize_ + HeaderSize_;
    // Scales the estimate by how the real file compares with the predicted one. With a header of
    // 1000000 bytes, steps of 100000 and step 10 reached, 2000000 are predicted; a file of 1500000
    // turns a FinalSize_ of 40 MiB into 30.
    if (written > 0)
        SpaceNeededText_ = EstimatedSizeText(bytes / written * FinalSize_);
}

void TCalcController::KernelEnded(std::int32_t exitCode)
{
    KernelHasEnded_ = true;
    // Brings out a last line that came without a line end, before the log is saved.
    Console_.FlushPending();
    // After the kernel's last words, in the console and in the log.
    if (Terminating_) {
        Console_.Append(
            TranslateFmt(QStringLiteral("The kernel \"%s\" was ended by Terminate."), {KernelRunner_.Command()}) + u'\n');
        emit ConsoleChanged();
    }
    Resumes_ = false;
    SetActions(true, false, false, true, true);
    emit StateChanged();
    if (exitCode == 0)
        RunFinished();
    else
        RunStopped();
}

void TCalcController::RunFinished()
{
    Running_ = false;
    Console_.SaveToFile(LogFileName());
    Progress_ = 1;
    Gauge_ = 100;
    TimeLeftText_ = TimeText(Clock_.elapsed() - StartTick_, Progress_, false);
    ShowSize(true);
    emit StateChanged();
    // Called last, when the log is written and the final state has been announced.
    if (OnCalcDone_)
        OnCalcDone_(this, SaveAfterCalculation);
}

void TCalcController::RunStopped()
{
    Running_ = false;
    // A stopped run has no time left.
    TimeLeftText_.clear();
    Console_.SaveToFile(LogFileName());
    emit StateChanged();
    if (OnCalcStopped_)
        OnCalcStopped_(this);
}

void TCalcController::Suspend()
{
    Resumes_ = true;
    StartEnabled_ = true;
    SuspendEnabled_ = false;
    TerminateEnabled_ = true;
    KernelRunner_.Suspend();
    // Lets Start pass its check, so that the suspended run can be resumed.
    Running_ = false;
    emit StateChanged();
}

void TCalcController::Terminate()
{
    // The kernel is killed and reports a stop; the run is stopped once more
    // here (hook scripts may count the stops).
    Terminating_ = true;
    // Terminating_ holds during this call only, so KernelEnded adds its note just for an end
    // reported from within it.
    KernelRunner_.Terminate();
    Terminating_ = false;
    RunStopped();
    Progress_ = 0;
    Resumes_ = false;
    SetActions(true, false, TerminateEnabled_, true, true);
    Running_ = false;
    emit StateChanged();
}

void TCalcController::SetLowPriority(bool low)
{
    KernelRunner_.SetPriority(low ? IDLE_PRIORITY_CLASS : NORMAL_PRIORITY_CLASS);
}

void TCalcController::EditInputFile()
{
    StartEnabled_ = false;
    EditEnabled_ = false;
    Console_.Clear();
    emit ConsoleChanged();
    emit StateChanged();
    emit FocusConsole();
    const QString input = InputFileName();
    EditorRunner_.SetCommand(config().GetProgramDirectory() + kEditorScript);
    EditorRunner_.SetArguments({input});
    // Taken before the editor runs; EditorEnded compares against it.
    InputChecksumBeforeEdit_ = checksumOrZero(input);
    if (OnEditStarted_)
        OnEditStarted_(this);
    EditorRunner_.Start();
}

void TCalcController::EditorEnded(std::int32_t exitCode)
{
    StartEnabled_ = true;
    EditEnabled_ = true;
    // An editor that could not be started has said why on the console,
    // which is cleared now: its words are shown.
    Console_.FlushPending();
    QStringList said;
    for (const QString &line : Console_.Lines())
        if (!line.trimmed().isEmpty())
            said.append(line);
    Console_.Clear();
    // The contents decide, not the file's time: saving without a change does not count as an edit.
    InputEdited_ = checksumOrZero(InputFileName()) != InputChecksumBeforeEdit_;
    emit ConsoleChanged();
    emit StateChanged();
    if (OnEditEnded_)
        OnEditEnded_(this, exitCode);
    if ((exitCode == kEditorNotFound || exitCode == kEditorNotExecutable) && !said.isEmpty())
        MsgDlg(said.join(u'\r'), mtError, mb::OK);
}

void TCalcController::StopEditor()
{
    EditorRunner_.Terminate();
}

void TCalcController::CreateParallelisation()
{
    const QString input = InputFileName();
    if (!QFileInfo(input).isFile())
        return;
    const QString tools = config().GetProgramDirectory() + QStringLiteral("Tools/");
    // Runs detached, so neither its output nor its end reaches the controller.
    TSpawnApp::StartDetached(config().GetProgramDirectory() + kDistributionScript, {input}, tools);
}

void TCalcController::StartParallel()
{
    QStringList lines;
    if (!TConsoleLines::ReadLines(ParallelCommandFileName(), lines))
        return;
    NewRun();
    Resumes_ = false;
    SetActions(false, false, true, false, false);
    emit StateChanged();
    emit FocusConsole();
    // The first line of the file is the command, the second its parameters, passed on unsplit; a
    // missing line gives an empty text. The same runner is used, so output and end are handled as
    // in a single run.
    KernelRunner_.SetCommand(lines.value(0));
    KernelRunner_.SetParametersRaw(lines.value(1));
    KernelHasEnded_ = false;
    KernelRunner_.Start();
}

void TCalcController::LoadPreviousSequence()
{
    QStringList lines;
    if (!TConsoleLines::ReadLines(LogFileName(), lines))
        return;
    Console_.SetLines(lines);
    emit ConsoleChanged();
}

bool TCalcController::Busy() const
{
    // Asks the runners instead of Running_, which is false during a suspension and says nothing
    // about the editor.
    return KernelRunner_.ProcessId() != 0 || EditorRunner_.ProcessId() != 0;
}

} // namespace ravo
