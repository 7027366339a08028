#include "TfrmMain.h"

#include "GlobalTexts.h"
#include "IModuleFactory.h"
#include "KernelInputCheck.h"
#include "MessageDialogs.h"
#include "ProgramBody.h"
#include "TActionTree.h"
#include "TRavoModule.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QAbstractButton>
#include <QVBoxLayout>

namespace ravo {

namespace {

// Pages of the construction module.
constexpr std::uint8_t kPageGeometry = 0, kPageSurfaceOuter = 1, kPageSurfaceInner = 2, kPageMaterials = 3,
                       kPageGrid = 4, kPageSources = 6;

QAction *makeAction(QObject *owner, const QString &caption, int helpContext)
{
    auto *action = new QAction(caption, owner);
    action->setProperty("HelpContext", helpContext);
    return action;
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent) : TPersistentForm(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(GT().SProgramName);

    ActionProject = makeAction(this, QStringLiteral("Project"), 300);
    ActionGeometry = makeAction(this, QStringLiteral("Geometry"), 500);
    ActionGrid = makeAction(this, QStringLiteral("Grid"), 700);
    ActionProp = makeAction(this, QStringLiteral("Materials"), 550);
    ActionSurfaceOuter = makeAction(this, QStringLiteral("Surface/Climate"), 600);
    ActionSurfaceInner = makeAction(this, QStringLiteral("Inner Surface"), 650);
    ActionSourceSink = makeAction(this, QStringLiteral("Sources"), 640);
    ActionIC = makeAction(this, QStringLiteral("Initial Conditions"), 785);
    ActionNS = makeAction(this, QStringLiteral("Computational Parameters"), 780);
    ActionCalc = makeAction(this, QStringLiteral("Processing"), 800);
    ActionAnalyzeConvergence = makeAction(this, QStringLiteral("Convergence Analyzer"), 416);
    FileNew1 = makeAction(this, QStringLiteral("&New"), 0);
    FileOpenProject1 = makeAction(this, QStringLiteral("&Open Project..."), 0);
    FileReload1 = makeAction(this, QStringLiteral("&Revert to last saved"), 0);
    FileSave1 = makeAction(this, QStringLiteral("&Save"), 0);
    FileExit1 = makeAction(this, QStringLiteral("E&xit"), 235);
    FileNew1->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    FileOpenProject1->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    FileReload1->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    FileSave1->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    FileExit1->setShortcut(QKeySequence(QStringLiteral("Alt+F4")));
    ActionSurfaceInner->setVisible(false);
    ActionSurfaceInner->setEnabled(false);

    connect(ActionProject, &QAction::triggered, this, [this] {
        ShowModule(ActionProject, QStringLiteral("TProjectDialog"),
                   static_cast<IProjectInfo *>(Controller.Folder.Data.get()));
    });
    connect(ActionGeometry, &QAction::triggered, this, [this] { ShowPage(ActionGeometry, kPageGeometry); });
    connect(ActionGrid, &QAction::triggered, this, [this] { ShowPage(ActionGrid, kPageGrid); });
    connect(ActionProp, &QAction::triggered, this, [this] { ShowPage(ActionProp, kPageMaterials); });
    connect(ActionSurfaceOuter, &QAction::triggered, this, [this] { ShowPage(ActionSurfaceOuter, kPageSurfaceOuter); });
    connect(ActionSurfaceInner, &QAction::triggered, this, [this] { ShowPage(ActionSurfaceInner, kPageSurfaceInner); });
    connect(ActionSourceSink, &QAction::triggered, this, [this] { ShowPage(ActionSourceSink, kPageSources); });
    connect(ActionIC, &QAction::triggered, this, [this] {
        ShowModule(ActionIC, QStringLiteral("TIVDialog"),
                   static_cast<IConstructionDialog *>(Controller.Folder.Data.get()));
    });
    connect(ActionNS, &QAction::triggered, this, [this] {
        ShowModule(ActionNS, QStringLiteral("TNumericPropertyDialog"),
                   Controller.Folder.Data ? Controller.Folder.Data->Numerics.get() : nullptr);
    });
    connect(ActionCalc, &QAction::triggered, this, [this] { ActionCalcExecute(); });
    connect(FileExit1, &QAction::triggered, this, &QWidget::close);
    connect(FileReload1, &QAction::triggered, this, [this] {
        Controller.Folder.Revert();
        ConnectData();
    });
    connect(FileSave1, &QAction::triggered, this, [this] {
        Controller.Folder.Saving = true;
        Controller.Folder.Save();
        Controller.Folder.Saving = false;
        UpdateCaption();
    });
    connect(FileNew1, &QAction::triggered, this, [this] {
        Controller.Folder.New();
        ConnectData();
    });

    FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    FileMenu->addActions({FileNew1, FileOpenProject1, FileReload1, FileSave1});
    FileMenu->addSeparator();
    FileMenu->addAction(FileExit1);
    QMenu *input = menuBar()->addMenu(QStringLiteral("&Input"));
    input->addActions({ActionProject, ActionGeometry, ActionGrid, ActionProp, ActionIC, ActionSurfaceOuter,
                       ActionSourceSink, ActionNS, ActionCalc});
    menuBar()->addMenu(QStringLiteral("O&utput"))->addAction(ActionAnalyzeConvergence);

    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->addActions({FileNew1, FileOpenProject1, FileSave1});
    ToolBar1->addSeparator();
    ToolBar1->addActions({ActionProject, ActionGeometry, ActionCalc});
    for (QAction *a : ToolBar1->actions())
        if (QWidget *button = ToolBar1->widgetForAction(a))
            button->installEventFilter(this);

    auto *splitter = new QSplitter(this);
    ActionTree1 = new TActionTree(splitter);
    QTreeWidgetItem *root = ActionTree1->AddAction(nullptr, ActionProject);
    for (QAction *a : {ActionGeometry, ActionGrid, ActionProp, ActionIC, ActionSurfaceOuter, ActionSourceSink,
                       ActionNS, ActionCalc})
        ActionTree1->AddAction(root, a);
    ActionTree1->ExpandToLevel(3);
    auto *right = new QWidget(splitter);
    auto *layout = new QVBoxLayout(right);
    layout->setContentsMargins(0, 0, 0, 0);
    PanelInfo = new QLabel(right);
    QFont bold = PanelInfo->font();
    bold.setBold(true);
    PanelInfo->setFont(bold);
    layout->addWidget(PanelInfo);
    auto *scroll = new QScrollArea(right);
    scroll->setWidgetResizable(true);
    Panel2 = new QWidget(scroll);
    new QVBoxLayout(Panel2);
    scroll->setWidget(Panel2);
    layout->addWidget(scroll, 1);
    setCentralWidget(splitter);
    statusBar();

    Controller.Folder.OnStatus = [this](const QString &text) { SetStatus(text); };
    Controller.Folder.OnNewData = [this](TData *) {
        if (CurrentModule)
            CurrentModule->Deactivate();
    };
    Controller.OnOpenPage = [this](const QString &page) {
        if (QAction *a = PageAction(page))
            a->trigger();
    };
    Controller.Folder.StartUp();
    ConnectData();
    SetRunning(false);
}

TfrmMain::~TfrmMain()
{
    if (IModuleFactory *factory = ModuleFactory())
        factory->FreeAll();
}

void TfrmMain::ConnectData()
{
    TData *data = Controller.Folder.Data.get();
    if (!data)
        return;
    data->StatusPanel = [this](const QString &text) { SetStatus(text); };
    data->OnCalcStarted = [this](QObject *) {
        SetRunning(true);
        ActionAnalyzeConvergence->setEnabled(false);
    };
    data->OnCalcStopped = [this](QObject *) {
        SetRunning(false);
        ActionAnalyzeConvergence->setEnabled(true);
    };
    data->OnCalcDone = [this](QObject *, bool saveAfterCalculation) {
        SetRunning(false);
        ActionAnalyzeConvergence->setEnabled(true);
        if (saveAfterCalculation)
            FileSave1->trigger();
    };
    // The run window is told when the input is in place; the size check of
    // the written input is left to the run window's own estimate.
    data->WriteInput = [this](TInputWrittenEvent done) {
        if (TData *current = Controller.Folder.Data.get())
            WriteKernelInput(
                *current, [done](bool) {
                    if (done)
                        done(nullptr);
                },
                Controller.Running, Controller.OnOpenPage);
    };
    UpdateCaption();
}

void TfrmMain::UpdateCaption()
{
    PanelInfo->setText(QStringLiteral("  Project: ") + Controller.Folder.ProjectName());
}

void TfrmMain::SetStatus(const QString &text)
{
    statusBar()->showMessage(text);
}

void TfrmMain::SetRunning(bool running)
{
    Controller.Running = running;
    for (QAction *a : FileMenu->actions())
        a->setEnabled(!running);
}

QAction *TfrmMain::PageAction(const QString &page) const
{
    for (QAction *a : {ActionGeometry, ActionGrid, ActionProp, ActionSurfaceOuter, ActionSourceSink, ActionIC, ActionNS})
        if (a->text() == page)
            return a;
    return nullptr;
}

void TfrmMain::ShowPage(QAction *action, std::uint8_t page)
{
    if (TData *data = Controller.Folder.Data.get())
        data->SetPage(page);
    ShowModule(action, QStringLiteral("TConstruction"), static_cast<IConstructionDialog *>(Controller.Folder.Data.get()));
}

void TfrmMain::ShowModule(QAction *action, const QString &className, IInterface *data)
{
    if (Controller.Busy)
        return;
    Controller.Folder.Fresh = false;
    CurrentAction = action;
    if (!action)
        return;
    TRavoModule *module = ModuleFactory()->GetModule(className);
    if (!module)
        return;
    const bool sameClass = CurrentModule && CurrentModule->ClassName().compare(className, Qt::CaseInsensitive) == 0;
    if (CurrentModule && !sameClass)
        CurrentModule->Deactivate();
    Panel2->setProperty("HelpContext", action->property("HelpContext"));
    module->SetData(data);
    if (!sameClass)
        module->ShowIn(Panel2);
    else
        module->UpdateForm();
    if (CurrentModule && CurrentModule != module) {
        TRavoModule *old = CurrentModule;
        ModuleFactory()->ReleaseModule(old);
    } else if (CurrentModule == module) {
        TRavoModule *extra = module;
        ModuleFactory()->ReleaseModule(extra);
    }
    CurrentModule = module;
}

void TfrmMain::ShowErrorAndGo(const QString &text, QAction *action)
{
    MsgDlg(text, mtError, mb::OK);
    if (action)
        action->trigger();
}

void TfrmMain::ActionCalcExecute()
{
    TData *data = Controller.Folder.Data.get();
    const TCompleteness found = data ? data->CheckComplete() : TCompleteness{-1, {}};
    if (found.Code == 0) {
        ShowModule(ActionCalc, QStringLiteral("TCalculation"), static_cast<ICalcDialog *>(data));
        return;
    }
    ShowErrorAndGo(TProjectController::CompletenessMessage(found),
                   PageAction(TProjectController::CompletenessPage(found)));
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (Controller.Running) {
        MsgDlg(GT().STerminateRunningCalculationFirst, mtWarning, mb::OK);
        event->ignore();
        return;
    }
    event->accept();
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // A button clicks when the mouse is released over it: a second release
    // on the same button within the double-click time is dropped, and the
    // button comes up without running its action again.
    if (event->type() == QEvent::MouseButtonRelease) {
        const bool again = watched == ToolbarLastControl_ && ToolbarLastTick_.isValid() &&
                           ToolbarLastTick_.elapsed() < QApplication::doubleClickInterval();
        ToolbarLastControl_ = watched;
        ToolbarLastTick_.start();
        if (again) {
            if (auto *button = qobject_cast<QAbstractButton *>(watched))
                button->setDown(false);
            return true;
        }
    }
    return TPersistentForm::eventFilter(watched, event);
}

void RegisterMainForm()
{
    SetMainFormFactory([](TRavo2DCommandLineParser &) { return new TfrmMain(); });
}

} // namespace ravo
