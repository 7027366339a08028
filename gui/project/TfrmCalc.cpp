/*
 * Builds the run window and ties it to the run controller, which holds the state of the run. An
 * action goes through RunUserAction to the controller or to a method of the form; the controller
 * answers with signals, on which UpdateControls copies captions, enabled states, gauge and texts
 * into the widgets and the console view redraws. A timer separately watches the busy state for the
 * main window's status bar. InitForm fetches the captions that UpdateControls puts on the start
 * action, so it has to run before the window is used.
 */
#include "TfrmCalc.h"

#include "CalcDisplay.h"
#include "GlobalTexts.h"
#include "MessageDialogs.h"
#include "ModalForms.h"
#include "NumberFormat.h"
#include "TSelectFileEdit.h"
#include "TVEditor.h"
#include "TfrmConvergenceAnalyzer.h"
#include "Tools.h"
#include "UserAction.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace ravo {

namespace {

constexpr int kStatusIntervalMs = 300;
// The size label is made wide enough for a long text.
constexpr double kSizeLabelReserve = 1.1;

QAction *makeAction(QWidget *owner, const char *name, const char *caption)
{
    auto *action = new QAction(QLatin1String(caption), owner);
    action->setObjectName(QLatin1String(name));
    return action;
}

QToolButton *toolButton(QWidget *owner, QAction *action)
{
    // As default action, the action passes its text and enabled state on to the button, so
    // UpdateControls changes actions only and never the buttons.
    auto *button = new QToolButton(owner);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// A caption with an accelerator: "&" in front unless it has one.
QString withAccelerator(const QString &caption)
{
    // "Suspend" becomes "&Suspend", while "Start &parallel" stays as it is, so no caption gets a
    // second mark.
    return caption.contains(u'&') ? caption : u'&' + caption;
}

} // namespace

TfrmCalc::TfrmCalc(TRavoDialog *module) : TRavoDialogForm(module)
{
    setObjectName(QStringLiteral("frmCalc"));
    setWindowTitle(QStringLiteral("Calculation"));

    CStart1_ = makeAction(this, "CStart1", "Start");
    CSuspend1_ = makeAction(this, "CSuspend1", "Suspend");
    CTerminate1_ = makeAction(this, "CTerminate1", "Terminate");
    CEdit1_ = makeAction(this, "CEdit1", "Edit Inputfile");
    ActionDistribution_ = makeAction(this, "ActionDistribution", "&Create parallelisation");
    ActionSpawn_ = makeAction(this, "ActionSpawn", "Start &parallel");
    CPriority1_ = makeAction(this, "CPriority1", "Low Priority");
    CPriority1_->setCheckable(true);
    CPriority1_->setChecked(true);

    auto *buttons = new QHBoxLayout;
    for (QAction *a : {CStart1_, CSuspend1_, CTerminate1_, CEdit1_, ActionDistribution_, ActionSpawn_})
        buttons->addWidget(toolButton(this, a));
    buttons->addStretch(1);
    CBLowPriority_ = new QCheckBox(CPriority1_->text(), this);
    CBLowPriority_->setObjectName(QStringLiteral("CBLowPriority"));
    // Set before the toggled signal is connected further down, so this first state does not reach
    // the controller from here; showEvent hands it over.
    CBLowPriority_->setChecked(true);
    CheckBox1_ = new QCheckBox(QStringLiteral("Save after calculation"), this);
    CheckBox1_->setObjectName(QStringLiteral("CheckBox1"));
    buttons->addWidget(CBLowPriority_);
    buttons->addWidget(CheckBox1_);

    Gauge1_ = new QProgressBar(this);
    Gauge1_->setObjectName(QStringLiteral("Gauge1"));
    Gauge1_->setRange(0, 100);
    Gauge1_->setValue(0);
    Gauge1_->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: blue; }"));
    LTimeLeft_ = new QLabel(this);
    LTimeLeft_->setObjectName(QStringLiteral("LTimeLeft"));
    LTimeLeft_->setFrameShape(QFrame::Panel);
    LSpaceNeeded_ = new QLabel(this);
    LSpaceNeeded_->setObjectName(QStringLiteral("LSpaceNeeded"));
    LSpaceNeeded_->setFrameShape(QFrame::Panel);
    auto *texts = new QHBoxLayout;
    texts->addWidget(LTimeLeft_, 1);
    texts->addWidget(LSpaceNeeded_);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    Panel1_ = panel;
    // The view keeps a reference to the controller's lines. New lines therefore need no copying,
    // only the ConsoleChanged signal connected below.
    Console_ = new TVEditor(Controller_.Console(), panel);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(Console_);
    PopupMenu1_ = new QMenu(this);
    PopupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *load = PopupMenu1_->addAction(QStringLiteral("&Load previous sequence"));
    QAction *analyzer = PopupMenu1_->addAction(QStringLiteral("Convergence Analyzer"));
    QAction *save = PopupMenu1_->addAction(QStringLiteral("&Save sequence as..."));
    panel->setContextMenuPolicy(Qt::CustomContextMenu);
    Console_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The view covers the panel, so both have to ask for the menu. The position arrives in the
    // coordinates of the widget that was clicked, which is why each connection captures its own
    // widget for the conversion.
    for (QWidget *w : {static_cast<QWidget *>(panel), static_cast<QWidget *>(Console_)})
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint &at) { PopupMenu1_->popup(w->mapToGlobal(at)); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(Gauge1_);
    layout->addLayout(texts);
    layout->addWidget(panel, 1);

    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(kStatusIntervalMs);
    connect(Timer1_, &QTimer::timeout, this, &TfrmCalc::UpdateStatus);

    // Connects an action to its work so that each trigger runs inside RunUserAction. The
    // connection keeps its own copy of the work, because the function object passed in is gone
    // long before the action is triggered.
    auto act = [this](QAction *action, std::function<void()> work) {
        connect(action, &QAction::triggered, this, [work = std::move(work)] { RunUserAction(work); });
    };
    act(CStart1_, [this] { Controller_.Start(); });
    act(CSuspend1_, [this] { Controller_.Suspend(); });
    act(CTerminate1_, [this] { Controller_.Terminate(); });
    act(CEdit1_, [this] { Controller_.EditInputFile(); });
    act(ActionDistribution_, [this] { Controller_.CreateParallelisation(); });
    act(ActionSpawn_, [this] { Controller_.StartParallel(); });
    act(load, [this] { LoadPreviousSequence(); });
    act(analyzer, [this] { OpenConvergenceAnalyzer(); });
    act(save, [this] { SaveSequenceAs(); });
    // The check box leads: the checkable action follows it, and the controller gets the same
    // value.
    connect(CBLowPriority_, &QCheckBox::toggled, this, [this](bool low) {
        CPriority1_->setChecked(low);
        Controller_.SetLowPriority(low);
    });
    connect(CheckBox1_, &QCheckBox::toggled, this, [this](bool save) { Controller_.SaveAfterCalculation = save; });
    connect(&Controller_, &TCalcController::ConsoleChanged, Console_, &TVEditor::LinesChanged);
    connect(&Controller_, &TCalcController::StateChanged, this, &TfrmCalc::UpdateControls);
    // The focus goes to the scroll bar rather than to the view, so that arrow and page keys scroll
    // the console. A hidden form leaves the focus where it is.
    connect(&Controller_, &TCalcController::FocusConsole, this, [this] {
        if (isVisible())
            Console_->ScrollBar()->setFocus();
    });
}

TfrmCalc::~TfrmCalc() = default;

void TfrmCalc::InitForm()
{
    // After the translation.
    StartCaption_ = GT().SStartButton;
    ResumeCaption_ = GT().SResumeButton;
    // Start is not in the list because UpdateControls replaces its text anyway, and the two
    // parallel actions bring their own accelerators.
    for (QAction *a : {CSuspend1_, CTerminate1_, CEdit1_})
        a->setText(withAccelerator(a->text()));
    for (QAction *a : PopupMenu1_->actions())
        a->setText(AddEllipsis(a->text()));
    // Puts the fetched start or resume caption in place of the text given in the constructor.
    UpdateControls();
}

void TfrmCalc::SetData(IInterface *data)
{
    TRavoDialogForm::SetData(data);
    // -1 equals neither busy (1) nor ready (0), so the next timer tick writes the status again for
    // the new data.
    LastBusy_ = -1;
    Controller_.SetData(data);
}

void TfrmCalc::showEvent(QShowEvent *event)
{
    TRavoDialogForm::showEvent(event);
    const bool offered = TCalcController::ParallelRunsOffered();
    ActionDistribution_->setVisible(offered);
    ActionSpawn_->setVisible(offered);
    // A sample text with a long number sets the width, so the label keeps its place while the size
    // changes during a run. If the sample takes 200 pixels, the minimum width becomes 220.
    const QString widest = Format(GT().SEstimatedSizeResultFile, {2, 10.23, QStringLiteral("GB")});
    LSpaceNeeded_->setMinimumWidth(
        static_cast<int>(std::nearbyint(QFontMetrics(LSpaceNeeded_->font()).horizontalAdvance(widest) * kSizeLabelReserve)));
    // Runs from each showing until closeEvent stops it.
    Timer1_->start();
    // The controller learns here that the window is open and which priority the check box asks
    // for.
    RunUserAction([this] { Controller_.Shown(CBLowPriority_->isChecked()); });
}

bool TfrmCalc::CloseQuery(int)
{
    // The modal result does not matter: a close through the dialog asks the controller the same
    // question as closeEvent does.
    return Controller_.CloseQuery();
}

void TfrmCalc::closeEvent(QCloseEvent *event)
{
    // Asked before anything is taken down: when the controller refuses, the timer goes on and the
    // run's window stays as it was.
    if (!Controller_.CloseQuery()) {
        event->ignore();
        return;
    }
    // The ticks end before the controller is told of the close, so no status update follows
    // Closed.
    Timer1_->stop();
    Controller_.Closed();
    TRavoDialogForm::closeEvent(event);
}

void TfrmCalc::UpdateControls()
{
    CStart1_->setText(Controller_.Resumes() ? ResumeCaption_ : StartCaption_);
    CStart1_->setEnabled(Controller_.StartEnabled());
    CSuspend1_->setEnabled(Controller_.SuspendEnabled());
    CTerminate1_->setEnabled(Controller_.TerminateEnabled());
    CEdit1_->setEnabled(Controller_.EditEnabled());
    ActionDistribution_->setEnabled(Controller_.ParallelEnabled());
    ActionSpawn_->setEnabled(Controller_.ParallelEnabled());
    Gauge1_->setValue(Controller_.Gauge());
    LTimeLeft_->setText(Controller_.TimeLeftText());
    LSpaceNeeded_->setText(Controller_.SpaceNeededText());
}

void TfrmCalc::UpdateStatus()
{
    // Only a change is written: going from -1 to 0 shows the ready text, a further 0 shows
    // nothing, and a 1 shows the running text. Messages that others put into the status bar
    // therefore last until the next change.
    const int busy = Controller_.Busy() ? 1 : 0;
    if (busy == LastBusy_)
        return;
    LastBusy_ = busy;
    if (auto *main = qobject_cast<QMainWindow *>(ApplicationMainForm()))
        main->statusBar()->showMessage(busy ? GT().SRunning : GT().SReadyRun);
}

void TfrmCalc::LoadPreviousSequence()
{
    Controller_.LoadPreviousSequence();
    // Comes after the load, because the view takes its scroll range from the new number of lines.
    Console_->LinesLoaded();
}

void TfrmCalc::OpenConvergenceAnalyzer()
{
    // An empty console is reported here, and no analyzer is built.
    if (Controller_.Console().IsEmpty()) {
        MsgDlg(GT().SNoResultsAnalyze, mtInformation, mb::OK);
        return;
    }
    // The form's data goes along because the analyzer reads the convergence limits from it.
    ShowConvergenceAnalyzer(Controller_.Console().Lines(), Data(), this);
}

void TfrmCalc::SaveSequenceAs()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(NameFiltersOf(GT().STextFilesFilter));
    // A name typed without an extension, such as "run", is saved as "run.txt".
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // The list is checked too, since taking the first name needs at least one entry.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    Controller_.Console().SaveToFile(dialog.selectedFiles().first());
}

} // namespace ravo
