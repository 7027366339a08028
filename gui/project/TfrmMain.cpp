/*
 * Builds the main window in code and ties its actions to the project folder, the calculation and
 * the module shown in Panel2. Input pages go through ShowModule, which swaps modules and remembers
 * the action, so that it can be triggered again over new data. Opening or importing a project
 * first asks CheckForChanges, then works under Controller.Busy, then calls ConnectData to hang the
 * window's callbacks on the new TData. Whether there are unsaved edits follows from Folder.Fresh,
 * the checksum file in the cache folder and EditsBeforeChecksum_ taken together.
 */
#include "TfrmMain.h"

#include "BrowseForFolder.h"
#include "GlobalTexts.h"
#include "IConfig.h"
#include "IModuleFactory.h"
#include "JavaUnit.h"
#include "KernelInputCheck.h"
#include "MessageDialogs.h"
#include "NumberFormat.h"
#include "OutsideProgramActions.h"
#include "ProgramBody.h"
#include "RJNI.h"
#include "ShellActions.h"
#include "TAboutBox.h"
#include "TRavo2DCommandLineParser.h"
#include "TActionTree.h"
#include "TCalcController.h"
#include "TCheckSum.h"
#include "TFormOptionLanguage.h"
#include "TFormToast.h"
#include "THookHelpSystem.h"
#include "TJNIConfig.h"
#include "TRavoDialog.h"
#include "TRavoModule.h"
#include "TSelectFileEdit.h"
#include "TConstruction_Path.h"
#include "TMaterial2D.h"
#include "TfrmConvergenceAnalyzer.h"
#include "TfrmSettings.h"
#include "Tools.h"
#include "UserAction.h"
#include "WindowRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTextStream>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace ravo {

namespace {

// Pages of the construction module.
constexpr std::uint8_t kPageGeometry = 0, kPageSurfaceOuter = 1, kPageSurfaceInner = 2, kPageMaterials = 3,
                       kPageGrid = 4, kPageSources = 6;

// The product number of Ravo2D in the help display.
constexpr int kHelpProduct = 2;
// The tool bar choice and the divider share this section, so no tool bar may take the divider's
// key as its object name.
const QString kSection = QStringLiteral("TfrmMain");
const QString kDivider = QStringLiteral("Divider");

// The object name is also the key under which the tool bar choice stores the action, and
// ShowModule reads the HelpContext property back to set the help of the panel and the module.
QAction *makeAction(QObject *owner, const char *name, const QString &caption, int helpContext,
                    const char *shortcut = nullptr)
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    action->setProperty("HelpContext", helpContext);
    if (shortcut)
        action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    return action;
}

// A file that cannot be opened gives the same empty list as an empty one; AnalyzeConvergence
// reports both as no results.
QStringList readLines(const QString &path)
{
    QStringList lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    QTextStream in(&file);
    while (!in.atEnd())
        lines.append(in.readLine());
    return lines;
}

// The file dialog of the archive actions.
bool askForFile(QWidget *owner, const TFileQuestion &question, QString &file, int &filterIndex)
{
    QFileDialog dialog(owner, question.Title, question.Directory);
    dialog.setAcceptMode(question.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(question.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = NameFiltersOf(question.Filter);
    dialog.setNameFilters(filters);
    // A name typed without an extension gets this one: "wall" is saved as "wall.kvz".
    if (question.Save)
        dialog.setDefaultSuffix(QStringLiteral("kvz"));
    if (!question.FileName.isEmpty())
        dialog.selectFile(question.FileName);
    // On cancel both output arguments stay as the caller set them.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    file = dialog.selectedFiles().first();
    // The index counts from 1, as the caller's start value does: the first filter gives 0 + 1 = 1,
    // and a filter that is not in the list gives -1 + 1 = 0.
    filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

bool holdsProject(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo::exists(WithTrailingSlash(folder) + ProjectFileName());
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent) : TPersistentForm(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(GT().SProgramName);
    // The components' storage tables follow the solver switch.  Every new
    // project data tells it, so it goes only to a running bridge: starting
    // the JVM for it would hold up every start (and ask, when Java or the
    // components are missing, where nobody may answer).
    SetRatC2Hook([](bool value) {
        if (javaunit::ExistingBridge())
            SetRatC2(value);
    });
    // The host is built around this window, so the destructor takes it back before the window is
    // gone.
    SetJavaHost(MakeObj<TJNIConfig>(this));

    ActionProject = makeAction(this, "ActionProject", QStringLiteral("Project"), 300);
    // PageAction finds a page by comparing its name with these captions, so a caption changed here
    // must be changed in the page names too, or the jump to that page is lost.
    ActionGeometry = makeAction(this, "ActionGeometry", QStringLiteral("Geometry"), 500);
    ActionGrid = makeAction(this, "ActionGrid", QStringLiteral("Grid"), 700);
    ActionProp = makeAction(this, "ActionProp", QStringLiteral("Materials"), 550);
    ActionSurfaceOuter = makeAction(this, "ActionSurfaceOuter", QStringLiteral("Surface/Climate"), 600);
    ActionSurfaceInner = makeAction(this, "ActionSurfaceInner", QStringLiteral("Inner Surface"), 650);
    ActionSourceSink = makeAction(this, "ActionSourceSink", QStringLiteral("Sources"), 640);
    ActionIC = makeAction(this, "ActionIC", QStringLiteral("Initial Conditions"), 785);
    ActionNS = makeAction(this, "ActionNS", QStringLiteral("Computational Parameters"), 780);
    ActionCalc = makeAction(this, "ActionCalc", QStringLiteral("Processing"), 800);
    ActionAnalyzeConvergence =
        makeAction(this, "ActionAnalyzeConvergence", QStringLiteral("Convergence Analyzer"), 416);
    ActionViewReport = makeAction(this, "ActionViewReport", QStringLiteral("View Repor&t"), 414);
    FileNew1 = makeAction(this, "FileNew1", QStringLiteral("&New"), 0, "Ctrl+N");
    FileOpenProject1 = makeAction(this, "FileOpenProject1", QStringLiteral("&Open Project..."), 0, "Ctrl+O");
    FileReload1 = makeAction(this, "FileReload1", QStringLiteral("&Revert to last cached"), 0, "Ctrl+R");
    FileSave1 = makeAction(this, "FileSave1", QStringLiteral("&Save"), 0, "Ctrl+S");
    FileSaveProjectAs1 = makeAction(this, "FileSaveProjectAs1", QStringLiteral("Save Project As..."), 0, "Ctrl+A");
    ActionExamples = makeAction(this, "ActionExamples", QStringLiteral("Examples..."), 0, "Ctrl+Shift+O");
    ActionSetAsDefault = makeAction(this, "ActionSetAsDefault", QStringLiteral("Set as &Default"), 0);
    ActionResetDefault = makeAction(this, "ActionResetDefault", QStringLiteral("&Reset default"), 0);
    FileExit1 = makeAction(this, "FileExit1", QStringLiteral("E&xit"), 235, "Alt+F4");
    FileOpen1 = makeAction(this, "FileOpen1", QStringLiteral("P&roject Archive..."), 0, "Ctrl+T");
    FileExport1 = makeAction(this, "FileExport1", QStringLiteral("&Export..."), 0, "Ctrl+E");
    CustomizeActionBars1 = makeAction(this, "CustomizeActionBars1", QStringLiteral("&Customize..."), 470);
    ActionMaterialDatabase = makeAction(this, "ActionMaterialDatabase", QStringLiteral("Materials..."), 0);
    // The callbacks look into Controller.Folder when they are called, not now, and so follow the
    // project when it changes.
    OutsidePrograms = new TOutsideProgramActions(
        this, {[this] { return Controller.Folder.ProjectName(); }, [this] { return Controller.Folder.ProjectDir; },
               [this] { CheckForChanges(); },
               [this](const QString &script) {
                   // The drawing becomes the construction: shown at once.
                   if (TData *data = Controller.Folder.Data.get())
                       data->SetScript(script);
                   ActionGeometry->trigger();
               }});
    OutsidePrograms->FileOpenDXF()->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    // Import and export ask through this member and not through the dialog itself, so another way
    // of asking can be put in its place.
    ChooseFile = [this](const TFileQuestion &question, QString &file, int &filterIndex) {
        return askForFile(this, question, file, filterIndex);
    };
    ActionSurfaceInner->setVisible(false);
    ActionSurfaceInner->setEnabled(false);

    TProjectFolder &folder = Controller.Folder;
    // Each entry fetches Folder.Data at the moment its page is shown, because the data object is
    // exchanged with the project and a pointer taken here would outlive it. The casts pick the
    // interface handed to the module; a null pointer stays null through them.
    ModulePages_ = {
        {ActionProject, QStringLiteral("TProjectDialog"),
         [this] {
             ShowModule(ActionProject, QStringLiteral("TProjectDialog"),
                        static_cast<IProjectInfo *>(Controller.Folder.Data.get()));
         }},
        {ActionGeometry, QStringLiteral("TConstruction"), [this] { ShowPage(ActionGeometry, kPageGeometry); }},
        {ActionGrid, QStringLiteral("TConstruction"), [this] { ShowPage(ActionGrid, kPageGrid); }},
        {ActionProp, QStringLiteral("TConstruction"), [this] { ShowPage(ActionProp, kPageMaterials); }},
        {ActionSurfaceOuter, QStringLiteral("TConstruction"), [this] { ShowPage(ActionSurfaceOuter, kPageSurfaceOuter); }},
        {ActionSurfaceInner, QStringLiteral("TConstruction"), [this] { ShowPage(ActionSurfaceInner, kPageSurfaceInner); }},
        {ActionSourceSink, QStringLiteral("TConstruction"), [this] { ShowPage(ActionSourceSink, kPageSources); }},
        {ActionIC, QStringLiteral("TIVDialog"),
         [this] {
             ShowModule(ActionIC, QStringLiteral("TIVDialog"),
                        static_cast<IConstructionDialog *>(Controller.Folder.Data.get()));
         }},
        {ActionNS, QStringLiteral("TNumericPropertyDialog"),
         [this] {
             ShowModule(ActionNS, QStringLiteral("TNumericPropertyDialog"),
                        Controller.Folder.Data ? Controller.Folder.Data->Numerics.get() : nullptr);
         }},
        {ActionCalc, QStringLiteral("TCalculation"),
         [this] {
             ShowModule(ActionCalc, QStringLiteral("TCalculation"),
                        static_cast<ICalcDialog *>(Controller.Folder.Data.get()));
         }},
    };
    // ActionCalc is left out because its trigger must go through the completeness check in
    // ActionCalcExecute, which calls the entry's Show itself once the input is complete.
    for (const TModulePage &page : ModulePages_)
        if (page.Action != ActionCalc)
            connect(page.Action, &QAction::triggered, this, page.Show);
    connect(ActionCalc, &QAction::triggered, this, [this] { ActionCalcExecute(); });
    connect(ActionAnalyzeConvergence, &QAction::triggered, this, [this] { AnalyzeConvergence(); });
    connect(ActionViewReport, &QAction::triggered, this, [this] { ViewReport(); });
    connect(FileExit1, &QAction::triggered, this, &QWidget::close);
    connect(FileReload1, &QAction::triggered, this, [this] {
        // While Busy is set ShowModule returns at once, so a page triggered during the change
        // cannot show data that is being replaced.
        Controller.Busy = true;
        Controller.Folder.Revert();
        Controller.Busy = false;
        // The callbacks must be on the new data before the page is triggered, as the page may
        // start an edit or a calculation that reports through them.
        ConnectData();
        if (CurrentAction)
            CurrentAction->trigger();
    });
    connect(FileSave1, &QAction::triggered, this, [this] { Save(); });
    connect(FileSaveProjectAs1, &QAction::triggered, this, [this] { SaveAs(); });
    connect(FileNew1, &QAction::triggered, this, [this] {
        if (Controller.Folder.New()) {
            recordBaseline();
            ConnectData();
            // The new project opens on its "Project" page, with the tree's
            // node; it is untouched all the same.
            ActionProject->trigger();
            // This has to come last: the trigger above runs ShowModule, which clears Fresh.
            Controller.Folder.Fresh = true;
        }
    });
    connect(FileOpenProject1, &QAction::triggered, this, [this] {
        const QString chosen = ChooseProjectFolder(QStringLiteral("Select the project path:"),
                                                   Config() ? Config()->GetHomeDirectory() : QString(),
                                                   Controller.Folder.ProjectDir, true);
        if (!chosen.isEmpty())
            OpenProject(chosen);
    });
    connect(ActionExamples, &QAction::triggered, this, [this] { OpenExample(); });
    connect(FileOpen1, &QAction::triggered, this, [this] { ImportArchive(); });
    connect(FileExport1, &QAction::triggered, this, [this] { ExportArchive(); });
    connect(CustomizeActionBars1, &QAction::triggered, this, [this] { CustomizeActionBars(); });
    connect(ActionSetAsDefault, &QAction::triggered, this, [this] { Controller.Folder.SetAsDefault(); });
    connect(ActionResetDefault, &QAction::triggered, this, [this] {
        if (!Controller.Folder.ResetDefault())
            MsgDlg(Controller.Folder.DefaultProblem, mtWarning, mb::OK);
    });

    FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    FileMenu->addActions({FileNew1, FileOpenProject1});
    ReopenMenu = FileMenu->addMenu(QStringLiteral("Reopen"));
    FileMenu->addActions({ActionExamples, FileReload1, FileSave1, FileSaveProjectAs1});
    FileMenu->addSeparator();
    FileMenu->addActions({FileOpen1, OutsidePrograms->FileOpenDXF(), FileExport1});
    FileMenu->addSeparator();
    FileMenu->addActions({ActionSetAsDefault, ActionResetDefault});
    FileMenu->addSeparator();
    FileMenu->addAction(FileExit1);
    QMenu *input = menuBar()->addMenu(QStringLiteral("&Input"));
    input->addActions({ActionProject, ActionGeometry, ActionGrid, ActionProp, ActionIC, ActionSurfaceOuter,
                       ActionSourceSink, ActionNS, ActionCalc});
    QMenu *output = menuBar()->addMenu(QStringLiteral("O&utput"));
    output->addActions({OutsidePrograms->ActionResults1(), OutsidePrograms->ActionResults2(),
                        OutsidePrograms->ActionVisit()});
    output->addSeparator();
    output->addActions({ActionAnalyzeConvergence, ActionViewReport});
    // The databases are windows of the Java components: an item says, in
    // one message, when they are not there.
    QMenu *database = menuBar()->addMenu(QStringLiteral("Database"));
    database->setObjectName(QStringLiteral("DatabaseMenu"));
    database->addAction(ActionMaterialDatabase);
    connect(ActionMaterialDatabase, &QAction::triggered, this, [] {
        // An empty text means that the component is there; otherwise it is the message to show.
        const QString missing = TJNIConfig::ComponentMissing(QStringLiteral("The material database"), jcDatabase);
        if (!missing.isEmpty()) {
            MsgDlg(missing, mtInformation, mb::OK);
            return;
        }
        RunUserAction([] { ShowMaterialDatabase(); });
    });
    QMenu *options = menuBar()->addMenu(QStringLiteral("&Options"));
    connect(options->addAction(QStringLiteral("&Settings...")), &QAction::triggered, this, [this] {
        TfrmSettings settings(this);
        if (settings.ShowModal() != mr::OK)
            return;
        // The hatches follow the settings' patterns: drawn again when needed.
        if (TConstruction_Path *path = Controller.Folder.Data ? Controller.Folder.Data->GetPath() : nullptr)
            for (int i = 0; i < path->GetMaterialCount(); ++i)
                if (TMaterial2D *m = path->GetMaterial(i))
                    m->FreeBitmaps();
        OutsidePrograms->UpdateVisitAction();
    });
    connect(options->addAction(QStringLiteral("&Language...")), &QAction::triggered, this, [this] {
        TFormOptionLanguage language(this);
        if (language.ShowModal() != mr::OK)
            return;
        // The new language takes effect at the next start, which follows.
        SetRestartRequested(true);
        close();
    });
    options->addSeparator();
    options->addAction(CustomizeActionBars1);
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(OutsidePrograms->HelpContents1());
    connect(help->addAction(QStringLiteral("Context Help")), &QAction::triggered, this, [] {
        ShowContextHelp(InheritedHelpContext(QApplication::focusWidget()));
    });
    connect(help->addAction(QStringLiteral("&About...")), &QAction::triggered, this, [this] {
        TAboutBox about(this);
        about.ShowModal();
    });

    ToolBar1 = addToolBar(QStringLiteral("Project"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->addActions({FileNew1, FileOpenProject1, FileSave1});
    ToolBar1->addSeparator();
    ToolBar1->addActions({FileOpen1, FileExport1, OutsidePrograms->FileOpenDXF()});
    ToolBar1->addSeparator();
    ToolBar1->addActions({ActionProject, ActionGeometry, ActionCalc});
    ToolBar2 = addToolBar(QStringLiteral("Results"));
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->addActions({OutsidePrograms->ActionResults1(), OutsidePrograms->ActionResults2(),
                          OutsidePrograms->ActionVisit()});
    ToolBar2->addSeparator();
    ToolBar2->addActions({ActionAnalyzeConvergence, ActionViewReport});
    // Add lists the actions a bar holds at this moment and Load goes through the bars added so
    // far, so the order is fill, add, load. The object names must be set by then, as the options
    // are read by them.
    ActionBars.Add(ToolBar1);
    ActionBars.Add(ToolBar2);
    ActionBars.Load(kSection);

    Splitter1 = new QSplitter(this);
    ActionTree1 = new TActionTree(Splitter1);
    QTreeWidgetItem *root = ActionTree1->AddAction(nullptr, ActionProject);
    TreeNodes_.insert(ActionProject, root);
    // ShowModule looks up the node here to mark it, whether the action came from a menu, a tool
    // bar or the tree. ActionSurfaceInner has no node, and showing its page leaves the tree as it
    // is.
    for (QAction *a : {ActionGeometry, ActionGrid, ActionProp, ActionIC, ActionSurfaceOuter, ActionSourceSink,
                       ActionNS, ActionCalc})
        TreeNodes_.insert(a, ActionTree1->AddAction(root, a));
    ActionTree1->ExpandToLevel(3);
    auto *right = new QWidget(Splitter1);
    auto *layout = new QVBoxLayout(right);
    layout->setContentsMargins(0, 0, 0, 0);
    PanelInfo = new QLabel(right);
    QFont bold = PanelInfo->font();
    bold.setBold(true);
    PanelInfo->setFont(bold);
    layout->addWidget(PanelInfo);
    // The module shown fills Panel2, which fills the scroll box's client area
    // and follows its size; a window too small for the module scrolls it.
    ScrollBox1 = new QScrollArea(right);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    Panel2 = new QWidget(ScrollBox1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    (new QVBoxLayout(Panel2))->setContentsMargins(0, 0, 0, 0);
    ScrollBox1->setWidget(Panel2);
    layout->addWidget(ScrollBox1, 1);
    setCentralWidget(Splitter1);
    // With 0 on the left and 1 on the right, a wider window gives its extra space to the module
    // and leaves the tree's width alone.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // The first start's size; the stored placement wins afterwards.
    resize(1024, 720);
    // 220 for the tree and 804 for the module make up the 1024 of the first start; a stored
    // divider replaces them at the end of the constructor.
    Splitter1->setSizes({220, 804});
    for (QWidget *w : {static_cast<QWidget *>(ActionTree1), static_cast<QWidget *>(PanelInfo)}) {
        w->setAutoFillBackground(true);
        QPalette p = w->palette();
        // Both roles are needed: the label paints its background with Window, the tree's item area
        // with Base.
        p.setColor(QPalette::Window, QColor(0xB5, 0xB5, 0xB5));
        p.setColor(QPalette::Base, QColor(0xB5, 0xB5, 0xB5));
        w->setPalette(p);
    }
    // Panel 0 is the bar's message area (the run window writes there too);
    // panel 1 shows the project folder.
    StatusPanel1 = new QLabel(this);
    statusBar()->addPermanentWidget(StatusPanel1);

    folder.OnStatus = [this](const QString &text) { SetStatus(text); };
    folder.OnCmdHook = [this](int stage) { RunHook(stage); };
    folder.ChooseSaveFolder = [this] {
        return ChooseProjectFolder(QStringLiteral("Select the path to save the project data to"),
                                   Config() ? Config()->GetHomeDirectory() : QString(), {}, false);
    };
    // New project data: the module shown goes (the last action shows it
    // again over the new data), and data read from a project file gets the
    // window's callbacks, whoever had it read (the command hook too).
    folder.OnNewData = [this](TData *data) {
        // CurrentAction is kept in both cases, so that whoever replaced the data can trigger it
        // again. Clearing CurrentModule makes the next ShowModule put its module into the panel
        // anew and not merely update it.
        if (data) {
            ConnectData();
            return;
        }
        if (!CurrentModule)
            return;
        CurrentModule->Deactivate();
        ModuleFactory()->ReleaseModule(CurrentModule);
        CurrentModule = nullptr;
        // The panel is empty: no node of the tree stands for it.
        const QSignalBlocker quiet(ActionTree1);
        // Signals are blocked here, so that emptying the selection does not reach the tree's
        // listeners as a choice by the user.
        ActionTree1->clearSelection();
        ActionTree1->setCurrentItem(nullptr);
    };
    Controller.OnOpenPage = [this](const QString &page) {
        // A page name that PageAction does not know is ignored.
        if (QAction *a = PageAction(page))
            a->trigger();
    };
    Commands.OnProcessing = [this] { ActionCalc->trigger(); };
    Commands.OnQuit = [this] { close(); };
    // On the application the filter sees the events of all its widgets, dialogs included; that is
    // why eventFilter compares the window of the widget before it acts on clicks and keys.
    qApp->installEventFilter(this);
    HelpManager = new THookHelpSystem(kHelpProduct, Config() ? Config()->GetLanguage() : 1, this);
    SetHelpContext(ActionTree1, 100);
    // The folder's callbacks are set above, so what StartUp reports already reaches the window.
    // The baseline comes after it because it is written from the data StartUp leaves behind.
    folder.StartUp();
    recordBaseline();
    ConnectData();
    SetRunning(false);
    if (!folder.DefaultProblem.isEmpty())
        SetStatus(folder.DefaultProblem);
    BuildReopenMenu();
    if (Config()) {
        // Without a stored value -1 leaves the sizes alone. A stored 300 in a window 1024 wide
        // gives 300 and 724; the lower limit of 1 holds the right side above zero when the divider
        // was stored in a wider window.
        const int divider = Config()->GetOption(kSection, kDivider, -1);
        if (divider > 0)
            Splitter1->setSizes({divider, std::max(1, width() - divider)});
    }
    // Run last, so that commands of this stage find the project, the menus and the callbacks in
    // place.
    RunHook(hook::Created);
}

TfrmMain::~TfrmMain()
{
    // Taken off first: events sent while the window is torn down must no longer run its filter.
    qApp->removeEventFilter(this);
    // The hook still finds the project and the modules; both are let go below.
    RunHook(hook::Closing);
    // The module shown is deactivated while it still exists, then the factory frees all of them.
    if (CurrentModule)
        CurrentModule->Deactivate();
    if (IModuleFactory *factory = ModuleFactory())
        factory->FreeAll();
    // The Java host and the hook are set outside this object and would otherwise outlive the
    // window.
    SetJavaHost(nullptr);
    SetRatC2Hook({});
    // KeepCache_ is set by closeEvent when another instance asked for the end. The cache then
    // stays for the next start, and only the outside tools are waited for.
    if (KeepCache_)
        Controller.Folder.WaitForOutsideTools();
    else
        Controller.Folder.ShutDown();
}

void TfrmMain::RunHook(int stage)
{
    Commands.RunOnCmdHook(stage);
}

// Must be called whenever Folder.Data was exchanged: the callbacks sit on the TData object itself,
// and a new one starts without them. Calling it again on the same data just sets them anew, but
// also forgets EditsBeforeChecksum_.
void TfrmMain::ConnectData()
{
    // New project data: nothing of the earlier project's edits applies.
    EditsBeforeChecksum_ = false;
    TData *data = Controller.Folder.Data.get();
    if (!data)
        return;
    data->StatusPanel = [this](const QString &text) { SetStatus(text); };
    data->OnCalcStarted = [this](QObject *) { CalcStarted(); };
    data->OnCalcStopped = [this](QObject *) { CalcStopped(); };
    data->OnCalcDone = [this](QObject *, bool saveAfterCalculation) { CalcDone(saveAfterCalculation); };
    // closeEvent reads this flag and asks before it ends a running editor.
    data->OnEditStarted = [this](QObject *) { EditorRunning = true; };
    data->OnEditEnded = [this](QObject *, std::int32_t) { EditorRunning = false; };
    // The run window is told when the input is in place, with the size the
    // result file will take.
    data->WriteInput = [this](TInputWrittenEvent done) {
        TData *current = Controller.Folder.Data.get();
        if (!current)
            return;
        // The callback holds this pointer, so the estimate is made from the data whose input was
        // written, even if the project was exchanged before the callback runs.
        IPtr<TData> keep(current);
        WriteKernelInput(
            *current,
            [done, keep](bool) {
                if (!done)
                    return;
                // The estimate lives only during this call, so done must take what it needs before
                // it returns.
                TV2DInput estimate;
                ConfigureInputWriter(estimate, *keep);
                done(&estimate);
            },
            Controller.Running, Controller.OnOpenPage);
    };
    UpdateCaption();
}

void TfrmMain::UpdateCaption()
{
    PanelInfo->setText(QStringLiteral("  Project: ") + Controller.Folder.ProjectName());
    StatusPanel1->setText(Controller.Folder.ProjectDir);
}

void TfrmMain::SetStatus(const QString &text)
{
    statusBar()->showMessage(text);
    // Lets the message be painted before long work that follows in the same call. User input is
    // held back, so no click or key can start another action in the middle of it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmMain::SetStatus2(const QString &text, const QString &second)
{
    statusBar()->showMessage(text);
    // Without a second text the panel goes back to the project folder.
    StatusPanel1->setText(second.isEmpty() ? Controller.Folder.ProjectDir : second);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmMain::SetRunning(bool running)
{
    Controller.Running = running;
    // The menu holds the opening, saving and exit actions and the Reopen menu, so all of these are
    // closed during a calculation. The tool bar buttons share the action objects and go grey with
    // them, and a disabled action ignores its shortcut and trigger().
    for (QAction *a : FileMenu->actions())
        a->setEnabled(!running);
}

void TfrmMain::CalcStarted()
{
    RunHook(hook::CalcStarted);
    SetRunning(true);
    ActionAnalyzeConvergence->setEnabled(false);
}

void TfrmMain::CalcStopped()
{
    RunHook(hook::CalcStopped);
    SetRunning(false);
    ActionAnalyzeConvergence->setEnabled(true);
}

void TfrmMain::CalcDone(bool saveAfterCalculation)
{
    // Must come before the hook and the save below: FileSave1 is disabled during the calculation,
    // and triggering a disabled action does nothing.
    SetRunning(false);
    RunHook(hook::CalcFinished);
    ActionAnalyzeConvergence->setEnabled(true);
    const QString &finished = GT().SCalculationFinished;
    // Taken once, so that the toast and the question exclude each other: a window in the
    // background gets the toast and no question, one in the foreground the question and no toast.
    const bool foreground = isActiveWindow() && !isMinimized();
    if (!foreground)
        if (TFormToast *toast = FormToast()) {
            // Only the part before the placeholder is shown: "Done.%sAnalyze?" gives "Done.". A
            // text without a placeholder is shown whole, as left() returns everything for -1.
            toast->SetMessage(finished.left(finished.indexOf(u'%')));
            toast->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        }
    // With saving asked for, the analyzer question is left out, so a run nobody watches is not
    // held up by it.
    if (saveAfterCalculation) {
        FileSave1->trigger();
        return;
    }
    if (foreground && MsgDlg(Format(finished, {QStringLiteral("\r")}), mtConfirmation, mb::Yes | mb::No) == mr::Yes)
        ActionAnalyzeConvergence->trigger();
}

void TfrmMain::AnalyzeConvergence()
{
    const QStringList lines = readLines(TCalcController::LogFileName());
    if (lines.isEmpty()) {
        MsgDlg(GT().SNoResultsAnalyze, mtInformation, mb::OK);
        return;
    }
    TfrmConvergenceAnalyzer analyzer(this);
    analyzer.ReadLimits(static_cast<ICalcDialog *>(Controller.Folder.Data.get()));
    // A number that cannot be read raises out of Setdata before the window is shown, so the user
    // sees the message in its place and never a half-filled chart.
    try {
        analyzer.Setdata(lines);
    } catch (const std::exception &e) {
        MsgDlg(QStringLiteral("The convergence log \"%1\" could not be read: %2")
                   .arg(TCalcController::LogFileName(), QString::fromUtf8(e.what())),
               mtError, mb::OK);
        return;
    }
    analyzer.ShowModal();
}

void TfrmMain::ViewReport()
{
    // The report is opened from the cache, where the project is written first as it stands in the
    // window. It therefore holds unsaved edits too, while the user's project folder is left alone.
    const QString cache = TProjectFolder::CacheDir();
    try {
        WriteChecksumKeepingChanges([&] { Controller.Folder.Data->SaveProjectFile(cache, true); });
    } catch (const std::exception &e) {
        MsgDlg(QStringLiteral("Error in saving project.\r%1").arg(QString::fromUtf8(e.what())), mtError, mb::OK);
        return;
    }
    OpenWithDesktop(cache + ProjectFileName());
}

QAction *TfrmMain::PageAction(const QString &page) const
{
    // The project and calculation pages are not looked for, so their captions give null like an
    // unknown name.
    for (QAction *a : {ActionGeometry, ActionGrid, ActionProp, ActionSurfaceOuter, ActionSourceSink, ActionIC, ActionNS})
        if (a->text() == page)
            return a;
    return nullptr;
}

void TfrmMain::ShowPage(QAction *action, std::uint8_t page)
{
    // The construction pages share one module class, so the page number travels in the data. It
    // must be set before ShowModule hands the data to the module.
    if (TData *data = Controller.Folder.Data.get())
        data->SetPage(page);
    ShowModule(action, QStringLiteral("TConstruction"), static_cast<IConstructionDialog *>(Controller.Folder.Data.get()));
}

// Shows the module of a class in Panel2 with the given data and makes the action the current one.
// It is the single place where a module becomes CurrentModule, and the action is remembered even
// if no module of that class is found.
void TfrmMain::ShowModule(QAction *action, const QString &className, IInterface *data)
{
    if (Controller.Busy)
        return;
    // Once a page was shown the project counts as touched, and closing asks about changes; the New
    // action sets the flag again after its own page.
    Controller.Folder.Fresh = false;
    CurrentAction = action;
    if (!action)
        return;
    TRavoModule *module = ModuleFactory()->GetModule(className);
    if (!module)
        return;
    // Going from Geometry to Grid stays within TConstruction: the module remains in the panel and
    // is only updated. Another class is a change of module, and the old one is deactivated before
    // the new one gets its data.
    const bool sameClass = CurrentModule && CurrentModule->ClassName().compare(className, Qt::CaseInsensitive) == 0;
    if (CurrentModule && !sameClass)
        CurrentModule->Deactivate();
    const int helpContext = action->property("HelpContext").toInt();
    if (auto *dialog = dynamic_cast<TRavoDialog *>(module)) {
        dialog->SetHelpContext(helpContext);
        SetHelpContext(ActionTree1, helpContext);
    }
    SetHelpContext(Panel2, helpContext);
    // The data goes in first, so that ShowIn or UpdateForm fills the controls from it.
    module->SetData(data);
    if (!sameClass)
        module->ShowIn(Panel2);
    else
        module->UpdateForm();
    // Each successful GetModule is answered by one ReleaseModule, so the window holds one use of
    // the module shown. Going from A to B gives back A; showing A again gives back the second use
    // just taken. From an empty panel nothing is released.
    if (CurrentModule && CurrentModule != module) {
        TRavoModule *old = CurrentModule;
        ModuleFactory()->ReleaseModule(old);
    } else if (CurrentModule == module) {
        TRavoModule *extra = module;
        ModuleFactory()->ReleaseModule(extra);
    }
    CurrentModule = module;
    if (QTreeWidgetItem *node = TreeNodes_.value(action)) {
        // Blocked so that marking the node does not count as a choice in the tree, which could
        // trigger the same action again.
        const QSignalBlocker quiet(ActionTree1);
        ActionTree1->setCurrentItem(node);
        ActionTree1->setFocus();
    }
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
    // Without a project the code is -1, which is not 0, so the message branch is taken and no page
    // is shown over missing data.
    const TCompleteness found = data ? data->CheckComplete() : TCompleteness{-1, {}};
    if (found.Code == 0) {
        for (const TModulePage &page : ModulePages_)
            if (page.Action == ActionCalc)
                page.Show();
        return;
    }
    // A problem that belongs to none of the known pages gives a null action: the message is shown
    // and the page stays as it is.
    ShowErrorAndGo(TProjectController::CompletenessMessage(found),
                   PageAction(TProjectController::CompletenessPage(found)));
}

QString TfrmMain::ChooseProjectFolder(const QString &caption, const QString &root, const QString &start,
                                      bool mustHoldProject)
{
    // The projects folder is where the dialog starts: it is made on first use.
    if (!root.isEmpty())
        QDir().mkpath(root);
    // Without a start folder the dialog begins at the root.
    QString folder = start.isEmpty() ? root : start;
    // A folder without a project file brings the dialog back, starting from the folder just
    // chosen. The loop ends with a fitting folder or with cancel, which gives an empty string.
    while (BrowseForFolder(caption, root, !mustHoldProject, folder)) {
        if (!mustHoldProject || holdsProject(folder))
            return folder;
    }
    return {};
}

void TfrmMain::OpenProject(const QString &folder)
{
    // Asked before anything is touched, so that cancel leaves the open project as it was.
    if (!CheckForChanges())
        return;
    Controller.Busy = true;
    const bool opened = Controller.Folder.OpenProject(folder);
    Controller.Busy = false;
    if (!opened)
        return;
    // A folder saved without checksums (by hand, by another program) has
    // its state as opened recorded, so that its changes are asked for too.
    if (!QFileInfo::exists(TProjectFolder::CacheDir() + QStringLiteral("~Checksum")))
        recordBaseline();
    // Done after the baseline and before the page: it clears the mark of the earlier project's
    // edits and sets the callbacks the page relies on.
    ConnectData();
    BuildReopenMenu();
    ActionProject->trigger();
}

QString TfrmMain::ExamplesDir()
{
    return Config() ? WithTrailingSlash(Config()->GetProgramDirectory()) + QStringLiteral("Projects/Samples/")
                    : QString();
}

void TfrmMain::OpenExample()
{
    const QString root = ExamplesDir();
    // The dialog starts at the open project only if that is an example itself. With the samples in
    // "/app/Projects/Samples/", an open "/app/Projects/Samples/Wall/" is the start, while
    // "/home/Wall/" gives way to the samples folder.
    const QString current = Controller.Folder.ProjectDir;
    const QString chosen = ChooseProjectFolder(QStringLiteral("Select the project path:"), root,
                                               current.startsWith(root) ? current : QString(), true);
    // The question about changes comes after the choice, so leaving the dialog asks nothing. The
    // regular open action gets the same order through OpenProject.
    if (chosen.isEmpty() || !CheckForChanges())
        return;
    Controller.Busy = true;
    Controller.Folder.OpenExample(chosen);
    Controller.Busy = false;
    // The project just read becomes the state that later changes are measured against.
    recordBaseline();
    ConnectData();
    ActionProject->trigger();
}

bool TfrmMain::Save()
{
    // An untitled project is saved as the folder the user chooses.
    const bool saved = Controller.Folder.Save();
    // The saved state covers the edits remembered from before a checksum was written. After a
    // failed save the mark stays, and the changes are still asked for.
    if (saved)
        EditsBeforeChecksum_ = false;
    // An untitled project may have got its folder and name just now, so the caption and the Reopen
    // menu are brought up to date.
    UpdateCaption();
    BuildReopenMenu();
    return saved;
}

void TfrmMain::SaveAs()
{
    const QString chosen = Controller.Folder.ChooseSaveFolder();
    if (chosen.isEmpty())
        return;
    if (Controller.Folder.SaveAs(chosen)) {
        EditsBeforeChecksum_ = false;
        BuildReopenMenu();
        UpdateCaption();
        ActionGeometry->trigger();
    }
}

QString TfrmMain::ArchiveFolder() const
{
    const QString project = Controller.Folder.ProjectDir;
    // The folder above the project is offered, so archives land beside it. "/home/p/Wall/" is
    // cleaned to "/home/p/Wall" and gives "/home/p"; with the slash left on, the result would be
    // the project folder itself.
    if (!project.isEmpty())
        return QFileInfo(QDir::cleanPath(project)).absolutePath();
    return Config() ? Config()->GetHomeDirectory() : QString();
}

void TfrmMain::ImportArchive()
{
    const QString filter = TProjectCommands::ImportFilter();
    // The archive replaces the project in the cache: a project whose
    // changes were neither saved nor given up stays.
    if (!CheckForChanges())
        return;
    QString file;
    int filterIndex = 1;
    if (!ChooseFile({QStringLiteral("Open"), filter, ArchiveFolder(), false, QString()}, file, filterIndex))
        return;
    TProjectFolder &folder = Controller.Folder;
    const QString previousDir = folder.ProjectDir;
    // Kept for the way back: if the import fails, the project in the window is written into the
    // cache again from here.
    IPtr<TData> previous = folder.Data;
    Controller.Busy = true;
    const bool imported = Commands.Import(file, filterIndex);
    Controller.Busy = false;
    if (!imported) {
        // The cache was cleared for the archive: the open project goes back
        // into it, as it stands in the window.
        if (!previousDir.isEmpty())
            folder.CopyProjectToCache(previousDir);
        // Only when the window still holds the data from before the import; otherwise writing it
        // would mix two projects in the cache.
        if (previous && folder.Data == previous) {
            try {
                // Written without new checksums, so that edits not yet saved do not become the
                // baseline.
                previous->SaveProjectFile(TProjectFolder::CacheDir(), false);
            } catch (const std::exception &e) {
                MsgDlg(QStringLiteral("Error in saving project.\r%1").arg(QString::fromUtf8(e.what())), mtError,
                       mb::OK);
            }
        }
        return;
    }
    ConnectData();
    UpdateCaption();
    ActionProject->trigger();
}

void TfrmMain::ExportArchive()
{
    // Goes round again only for a file inside the cache folder; success, cancel and any other
    // failure leave the loop.
    for (;;) {
        QString file;
        int filterIndex = 1;
        if (!ChooseFile({QStringLiteral("Export"), TProjectCommands::ArchiveFilter(), ArchiveFolder(), true,
                         Controller.Folder.ProjectName() + QStringLiteral(".kvz")},
                        file, filterIndex))
            return;
        bool exported = false;
        // Exporting is not saving: edits made before it are remembered first, so that closing
        // still asks about them.
        WriteChecksumKeepingChanges([&] { exported = Commands.ExportArchive(file); });
        if (exported)
            return;
        // A file inside the cache was refused after the question: the
        // dialog asks again.
        if (TProjectCommands::InCacheFolder(file))
            continue;
        MsgDlg(QStringLiteral("Error while exporting project data.\r%1\r%2")
                   .arg(file, Commands.LastError.trimmed()),
               mtError, mb::OK);
        return;
    }
}

void TfrmMain::CustomizeActionBars()
{
    // The dialog works on ActionBars by reference and applies and stores the choice in its own
    // done(), so the result needs no handling here.
    TfrmCustomize dialog(ActionBars, kSection, this);
    dialog.ShowModal();
}

void TfrmMain::BuildReopenMenu()
{
    ReopenMenu->clear();
    if (!Config())
        return;
    const QStringList entries = Config()->GetReopenList();
    // Runs backwards, so the last entry of the list stands on top: three entries appear in the
    // order 2, 1, 0.
    for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i) {
        const QString entry = entries[i];
        QAction *item = ReopenMenu->addAction(QFileInfo(entry).fileName());
        item->setToolTip(entry);
        item->setStatusTip(entry);
        item->setData(i);
        // The path is captured by value, because the menu and the list are rebuilt after each
        // opening. An entry whose project file is no longer there does nothing.
        connect(item, &QAction::triggered, this, [this, entry] {
            if (holdsProject(entry))
                OpenProject(entry);
        });
    }
    ReopenMenu->setEnabled(!entries.isEmpty());
}

// Writes the project into the cache together with its checksums, the state ProjectChanged compares
// with later. It has to run after the data is in place and before the user can edit it.
void TfrmMain::recordBaseline()
{
    if (TData *data = Controller.Folder.Data.get()) {
        // If the writing fails, an older checksum file must not stay, as it would belong to
        // another state; ProjectChanged then decides by the project folder alone.
        try {
            data->SaveProjectFile(TProjectFolder::CacheDir(), true);
        } catch (const std::exception &) {
            // Without a baseline the question comes as before.
            QFile::remove(TProjectFolder::CacheDir() + QStringLiteral("~Checksum"));
        }
    }
}

bool TfrmMain::ProjectChanged()
{
    // Set when checksums were renewed over unsaved edits. The comparison below would then find no
    // difference, so the mark decides.
    if (EditsBeforeChecksum_)
        return true;
    const QString cache = TProjectFolder::CacheDir();
    TData *data = Controller.Folder.Data.get();
    // Without checksums a saved project counts as unchanged, an untitled one
    // (whose baseline could not be written) as changed.
    if (!data || !QFileInfo::exists(cache + QStringLiteral("~Checksum")))
        return Controller.Folder.ProjectDir.isEmpty();
    // The callback writes the present state into the cache without touching the checksums, and the
    // comparison runs against the stored ones; equal means unchanged. Asking therefore also brings
    // the project file in the cache up to date.
    return !CompareChecksums(cache, [&] { data->SaveProjectFile(cache, false); });
}

// Wraps a write that renews the checksums without saving to the user's folder. Example: after an
// edit Ctrl+W writes checksums that match the edited project, and a later comparison would find
// nothing to save. The mark set here keeps the answer at changed until Save, SaveAs or ConnectData
// clears it.
void TfrmMain::WriteChecksumKeepingChanges(const std::function<void()> &write)
{
    // Must be decided before the write, which replaces the checksums it is decided by. A fresh
    // project has no edits to remember.
    if (!Controller.Folder.Fresh && ProjectChanged())
        EditsBeforeChecksum_ = true;
    write();
}

bool TfrmMain::CheckForChanges()
{
    TProjectFolder &folder = Controller.Folder;
    // An untouched project is let go without a question or a comparison.
    if (folder.Fresh)
        return true;
    // True lets the caller replace or close the project, with the edits saved, given up or not
    // there; false means that everything must stay.
    bool goOn = true;
    // A save that failed (and said why) keeps the window: nothing is lost.
    const auto saved = [&] { return Save() && !folder.ProjectDir.isEmpty(); };
    if (!folder.ProjectDir.isEmpty()) {
        SetStatus(GT().SCheckingChanges);
        if (ProjectChanged()) {
            // No leaves goOn true: the edits are given up. With Yes the saving decides, so a
            // failed save stops the caller as cancel does.
            const int answer = MsgDlg(GT().SInputChangedSaveWork, mtConfirmation, mb::Yes | mb::No | mb::Cancel);
            if (answer == mr::Cancel)
                goOn = false;
            else if (answer == mr::Yes)
                goOn = saved();
        }
    } else if (ProjectChanged() && MsgDlg(GT().SSaveChanges, mtConfirmation, mb::Yes | mb::No) == mr::Yes) {
        // An untitled project also needs a folder afterwards; if it still has none, it does not
        // count as saved.
        goOn = saved();
    }
    SetStatus(QStringLiteral("Ready"));
    return goOn;
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (Controller.Running) {
        MsgDlg(GT().STerminateRunningCalculationFirst, mtWarning, mb::OK);
        // An ignored event keeps the window open; each refusal in this method ends this way.
        event->ignore();
        return;
    }
    // Another instance of the program asks this one to end: nobody may be
    // there to answer, so nothing is asked, and a project that may have
    // changed is written into the cache and stays there, where the next
    // start finds it.
    if (property("ClosingOnRequest").toBool()) {
        // The destructor reads this and leaves the cache in place. A fresh project holds nothing
        // to keep, so its cache is shut down as usual.
        KeepCache_ = !Controller.Folder.Fresh;
        if (KeepCache_)
            try {
                // No new checksums are written, so the baseline on disk still differs from the
                // edited project and the changes can be recognized later.
                Controller.Folder.Data->SaveProjectFile(TProjectFolder::CacheDir(), false);
            } catch (const std::exception &e) {
                // Goes to the error output, as a message box would wait for an answer that may not
                // come.
                std::fprintf(stderr, "%s\n", e.what());
            }
        storeLayout();
        TPersistentForm::closeEvent(event);
        return;
    }
    if (EditorRunning) {
        // Anything but Yes keeps both the editor and the window.
        if (MsgDlg(GT().SRunningV2deditSession, mtConfirmation, mb::Yes | mb::No) != mr::Yes) {
            event->ignore();
            return;
        }
        if (TData *data = Controller.Folder.Data.get(); data && data->OnStopEditor)
            data->OnStopEditor();
    }
    // An untouched project has nothing to lose: no question.
    if (!Controller.Folder.Fresh) {
        // Yes means that the changes are to be checked, and CheckForChanges may then ask about
        // saving; No closes without looking. Only cancel, or a check that ends in false, keeps the
        // window.
        const int answer = MsgDlg(GT().SInputMayChangedCheckChanges, mtConfirmation, mb::Yes | mb::No | mb::Cancel);
        if (answer == mr::Cancel || (answer == mr::Yes && !CheckForChanges())) {
            event->ignore();
            return;
        }
    }
    storeLayout();
    TPersistentForm::closeEvent(event);
}

void TfrmMain::storeLayout()
{
    if (!Config())
        return;
    // The tree's width is enough: the constructor works out the other side from the width of the
    // window.
    const QList<int> sizes = Splitter1->sizes();
    if (!sizes.isEmpty())
        Config()->SetOption(kSection, kDivider, sizes.first());
}

bool TfrmMain::KeyReleased(QKeyEvent *event)
{
    // Control must be the only modifier, so Ctrl+Shift+D passes through. The releases a held key
    // produces by auto-repeat are skipped, and the action runs once for one stroke.
    if (event->modifiers() != Qt::ControlModifier || event->isAutoRepeat())
        return false;
    if (event->key() == Qt::Key_D) {
        ActionSetAsDefault->trigger();
        return true;
    }
    if (event->key() == Qt::Key_W) {
        // Renews the checksums in the cache while the edits remain unsaved in the user's folder,
        // hence the wrapper that remembers them.
        if (TData *data = Controller.Folder.Data.get())
            WriteChecksumKeepingChanges([&] { data->SaveProjectFile(TProjectFolder::CacheDir(), true); });
        // The key counts as used even without a project, so the focused control does not get it.
        return true;
    }
    return false;
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // A click into the window closes the Java components' pop-ups.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this && isEnabled())
        JavaHidePopups();
    // Ctrl+D and Ctrl+W act on release, seen before the focused control,
    // and only when the release reaches this window (not a dialog above it).
    if (event->type() == QEvent::KeyRelease && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this && KeyReleased(static_cast<QKeyEvent *>(event)))
        return true;
    // A button clicks when the mouse is released over it: a second release
    // on the same button within the double-click time is dropped, and the
    // button comes up without running its action again.
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched->parent() == ToolBar1 || watched->parent() == ToolBar2) &&
        qobject_cast<QAbstractButton *>(watched)) {
        // The time runs from the last release, dropped ones included. With an interval of 400 ms
        // and releases at 0, 250 and 500 ms, the second and third are both dropped, as each comes
        // 250 ms after the one before.
        const bool again = watched == ToolbarLastControl_ && ToolbarLastTick_.isValid() &&
                           ToolbarLastTick_.elapsed() < QApplication::doubleClickInterval();
        // Kept for comparison only and never followed, so a button deleted in the meantime does no
        // harm.
        ToolbarLastControl_ = watched;
        ToolbarLastTick_.start();
        if (again) {
            // The button never sees the dropped release and would otherwise stay pressed.
            if (auto *button = qobject_cast<QAbstractButton *>(watched))
                button->setDown(false);
            return true;
        }
    }
    return TPersistentForm::eventFilter(watched, event);
}

void TfrmMain::OpenFromCommandLine(const TRavo2DCommandLineParser &parser)
{
    if (!parser.HasSourceDir())
        return;
    // A relative path counts from the current directory: "sub/Wall" started in "/data" becomes
    // "/data/sub/Wall". An absolute one stays as it is.
    const QString source = QDir::current().absoluteFilePath(parser.GetSourceDir());
    if (!holdsProject(source)) {
        // A folder without a project file leads to the open dialog, so the user can choose
        // another.
        FileOpenProject1->trigger();
        return;
    }
    // The finished text is passed as an argument and not as the format, so a percent sign in the
    // path is printed as it is.
    std::printf("%s\n", QString(GT().SCopyInputDataCacheDir).replace(QStringLiteral("%s"), source).toLocal8Bit().constData());
    // Flushed at once, so that a calling program reading the output gets the line before the
    // project is opened.
    std::fflush(stdout);
    OpenProject(source);
}

namespace {

const TWindowRegistration mainWindow("TfrmMain", "", [](QWidget *) { return std::make_unique<TfrmMain>(); });
const TWindowRegistration customize("TfrmCustomize", "TfrmMain", [](QWidget *owner) -> std::unique_ptr<QWidget> {
    // The dialog edits the tool bars of a main window, so without a TfrmMain as owner there is
    // nothing to create.
    auto *main = qobject_cast<TfrmMain *>(owner);
    if (!main)
        return nullptr;
    return std::make_unique<TfrmCustomize>(main->ActionBars, kSection, main);
});

} // namespace

void RegisterMainForm()
{
    SetMainFormFactory([](TRavo2DCommandLineParser &parser) {
        // The constructor has already started up a project when the command line is read, so a
        // folder named there is opened over it by way of CheckForChanges. The window has no parent
        // and is handed to the caller as a plain pointer.
        auto *main = new TfrmMain();
        main->OpenFromCommandLine(parser);
        return main;
    });
}

} // namespace ravo
