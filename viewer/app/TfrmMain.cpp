/*
 * Runs the main window, which owns the open results and shows their views and material windows as
 * MDI children. A file from the dialog, the recent list or the command line goes through
 * OpenResult, which builds the result with factories from here, hooks its callbacks and stores it
 * in results_. The menu actions then work on the result behind the current child, or on all
 * results through runAll_. Closing a child never frees it: the frame's close request is caught,
 * and views live until their result is erased. After results_ or the running state changes, the
 * action states and captions must be refreshed.
 */
#include "TfrmMain.h"

#include "IniFile.h"
#include "MessageDialogs.h"
#include "NumberFormat.h"
#include "SpecialFolders.h"
#include "TAboutBox.h"
#include "TFormMaterial.h"
#include "TMotionTestLog.h"
#include "TOpenGL.h"
#include "TfrmGLBase.h"
#include "Tools.h"
#include "Translator.h"
#include "UserAction.h"
#include "ViewerDialogs.h"
#include "ViewSession.h"
#include "ViewerTexts.h"
#include "WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

namespace ravo::viewer {

namespace {

constexpr int kMaxRecentFiles = 4;
// A new view's window.
constexpr int kViewWidth = 563, kViewHeight = 451;
const QString kResultFilter = QStringLiteral("*.kvd|*.kvd");

// Keeps an MDI child open when it is asked to close and runs onClose
// instead, after the close request has been handled.
class TCloseFilter : public QObject {
public:
    TCloseFilter(QObject *parent, std::function<void()> onClose) : QObject(parent), onClose_(std::move(onClose)) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::Close)
            return false;
        // Ignoring the event refuses the close, and returning true keeps the child window from
        // handling it at all. The work waits for the event loop because it may destroy the very
        // window whose event is being filtered; with this as context, the timer's call is dropped
        // if the filter is gone by then.
        e->ignore();
        if (onClose_)
            QTimer::singleShot(0, this, onClose_);
        return true;
    }

private:
    std::function<void()> onClose_;
};

// A child window at least as wide as its title bar needs for its title,
// within the area.
QSize WithRoomForTitle(const QMdiSubWindow *sub, QSize size, const QSize &area)
{
    // Four title bar heights are added to the text width for the icon, buttons and margins. A 200
    // pixel title with a 24 pixel bar needs 296, so a width of 250 grows to 296, or to 280 if the
    // area is only that wide. A size already wider is left as it is.
    const int bar = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
    const int title =
        QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(sub->windowTitle()) + 4 * bar;
    size.setWidth(std::max(size.width(), area.isValid() ? std::min(title, area.width()) : title));
    return size;
}

QAction *NewAction(QObject *parent, const QString &caption, const QString &hint, std::function<void()> work,
                   const QKeySequence &shortcut = {})
{
    auto *a = new QAction(TranslateText(caption), parent);
    if (!hint.isEmpty()) {
        a->setStatusTip(TranslateText(hint));
        a->setToolTip(TranslateText(hint));
    }
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    // All menu work passes through RunUserAction here, so the lambdas given to NewAction may
    // throw. The parent is the connection's context, which ends the connection when the parent is
    // destroyed.
    QObject::connect(a, &QAction::triggered, parent, [work = std::move(work)] { RunUserAction(work); });
    return a;
}

// Runs during static initialisation and only stores the factory; a window made this way has no
// arguments and no test log.
const TWindowRegistration registration("TfrmMain", "", [](QWidget *) { return std::make_unique<TfrmMain>(); });

} // namespace

TfrmMain::TfrmMain(QStringList arguments, TMotionTestLog *testLog, QWidget *parent)
    : QMainWindow(parent), log_(testLog), arguments_(std::move(arguments))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Ravo2DMotion"));
    MdiArea = new QMdiArea(this);
    setCentralWidget(MdiArea);
    // Created before the first UpdateMovieActions, which asks it whether it is suspended. It gets
    // the results through a callback, so it sees the list as it is at the time of asking.
    runAll_ = std::make_unique<TRunAll>([this] { return Results(); });
    // Start all has ended by itself here, so the caption and the single-result actions are put
    // back directly, before the message box holds up the user.
    runAll_->OnError = [this](const QString &message) {
        MovieStartAll->setText(ViewerText(TViewerText::StartAll));
        SetMovieActionsEnabled(!results_.empty());
        MsgDlg(message, mtError, mb::OK);
    };
    // The order of these three calls counts: the menus need the actions, and ReadLinks enables or
    // disables the help actions. The history further down needs ReopenMenu from the menus.
    BuildActions();
    BuildMenusAndToolbars();
    ReadLinks();
    connect(MdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        // Graph2D starts disabled and is enabled by the first activation of a 3D view; nothing
        // here disables it again.
        if (sub && dynamic_cast<TfrmGLBase *>(sub->widget()))
            Graph2D->setEnabled(true);
        UpdateStartCaption();
    });

    History.SetBaseMenu(ReopenMenu);
    History.OnClick = [this](QObject *, const QString &file) { RunUserAction([&] { OpenResult(file); }); };
    History.SetRegPath(QStringLiteral("ZBP-Software\\Ravo2DMotion"));
    History.SetRegKey(QStringLiteral("LastFiles"));
    History.SetMaxItems(kMaxRecentFiles);
    UpdateMovieActions();
    UpdateStartCaption();
}

TfrmMain::~TfrmMain()
{
    // Start all is suspended first so that it does not work on results while they are being freed.
    // Each result loses its callbacks before StopMovie, as a state change would otherwise call
    // UpdateStartCaption on a window under destruction. runAll_ goes last, when the list it asks
    // for is empty.
    runAll_->Suspend();
    while (!results_.empty()) {
        TKVDProject &r = *results_.back();
        r.OnMovieState = nullptr;
        r.OnStepShown = nullptr;
        r.StopMovie();
        results_.pop_back();
    }
    runAll_.reset();
}

// --- actions and menus -------------------------------------------------------------

void TfrmMain::BuildActions()
{
    using T = TViewerText;
    FileOpen = NewAction(this, "&Open", "File Open", [this] {
        QString path;
        if (PromptForFileName(false, kResultFilter, QStringLiteral("kvd"), path))
            OpenResult(path);
    });
    FileOpen->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    FileClose = NewAction(this, "&Close Project...", {}, [this] { CloseProjects(); });
    FileExit = NewAction(this, "&Exit", "close all projects and exit Ravo2DMotion", [this] { close(); },
                         QKeySequence(Qt::ALT | Qt::Key_F4));

    MovieStart = NewAction(this, "&Start", "Start", [this] {
        if (TKVDProject *r = ActiveResult())
            r->IsRunning() ? r->StopMovie() : r->StartMovie();
        UpdateStartCaption();
    }, QKeySequence(Qt::Key_F5));
    MovieReset = NewAction(this, "&Reset", {}, [this] {
        if (TKVDProject *r = ActiveResult()) {
            // Reset alone does not start anything, so the views are updated by hand to show the
            // step gone back to.
            r->Reset();
            r->UpdateViews();
        }
        UpdateStartCaption();
    }, QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MovieReset->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    MovieRestart = NewAction(this, "Restart", {}, [this] {
        if (TKVDProject *r = ActiveResult()) {
            r->Reset();
            r->StartMovie();
        }
        UpdateStartCaption();
    });
    MovieStartAll = NewAction(this, "Start &all", {}, [this] { ToggleStartAll(); }, QKeySequence(Qt::CTRL | Qt::Key_F5));
    MovieGoto = NewAction(this, "Goto...", {}, [this] {
        if (TKVDProject *r = ActiveResult())
            GotoStepDialog(*r);
    }, QKeySequence(Qt::CTRL | Qt::Key_G));

    TileVertically = NewAction(this, "Tile &Vertically", {}, [this] { TileChildren(true); });
    TileHorizontally = NewAction(this, "Tile &Horizontally", {}, [this] { TileChildren(false); });
    Overlap = NewAction(this, "&Overlap", {}, [this] { MdiArea->cascadeSubWindows(); });
    Graph2D = NewAction(this, "Graph2D", "Launch the result viewer \"Ravo Graph (1D)\"", [this] { StartGraph2D(); });
    Graph2D->setEnabled(false);
    MaterialData = NewAction(this, "&Material data", {}, [this] { ToggleMaterialWindow(); });

    // The sign passed for X is the reverse of that for Y and Z: "Rotate X -" adds the increment to
    // the angle, while "Rotate Y -" subtracts it.
    curlxm = NewAction(this, "Rotate X -", {}, [this] { RotateActiveView(0, 1); });
    curlxp = NewAction(this, "Rotate X +", {}, [this] { RotateActiveView(0, -1); });
    curlym = NewAction(this, "Rotate Y -", {}, [this] { RotateActiveView(1, -1); });
    curlyp = NewAction(this, "Rotate Y +", {}, [this] { RotateActiveView(1, 1); });
    curlzm = NewAction(this, "Rotate Z -", {}, [this] { RotateActiveView(2, -1); });
    curlzp = NewAction(this, "Rotate Z +", {}, [this] { RotateActiveView(2, 1); });
    viewreset = NewAction(this, "Reset", {}, [this] { ResetActiveView(); });
    angle = NewAction(this, "Angle", "Edit Angle", [this] {
        InputFloat(ViewerText(T::View3dAngle), ViewerText(T::EnterAngleOfIncrement), RotationIncrement);
    });

    HelpContents = NewAction(this, "&Contents...", {}, [] {});
    HelpSearch = NewAction(this, "&Search Help...", {}, [] {});
    HelpContents->setVisible(false);
    HelpSearch->setVisible(false);
    HelpContact = NewAction(this, "Co&ntact...", {}, [this] {
        QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + SupportAddress));
    });
    HelpWeb = NewAction(this, "Ravo on the &Web", {}, [this] { QDesktopServices::openUrl(QUrl(WebSite)); });
    HelpAbout = NewAction(this, "&About", {}, [this] { ShowAbout(); });
}

// Menus and toolbars share the same QAction objects, so enabling one or changing its caption shows
// in both places. ReopenMenu is kept as a member because the history fills it.
void TfrmMain::BuildMenusAndToolbars()
{
    QMenu *file = menuBar()->addMenu(TranslateText(QStringLiteral("&File")));
    file->addAction(FileOpen);
    ReopenMenu = file->addMenu(TranslateText(QStringLiteral("&Reopen")));
    file->addAction(FileClose);
    file->addSeparator();
    file->addAction(FileExit);
    QMenu *movie = menuBar()->addMenu(TranslateText(QStringLiteral("&Movie")));
    movie->addActions({MovieStart, MovieReset, MovieRestart, MovieStartAll, MovieGoto});
    QMenu *view = menuBar()->addMenu(TranslateText(QStringLiteral("&View")));
    view->addActions({curlxm, curlxp, curlym, curlyp, curlzm, curlzp, viewreset, angle});
    view->addSeparator();
    view->addActions({Graph2D, MaterialData});
    QMenu *window = menuBar()->addMenu(TranslateText(QStringLiteral("&Window")));
    window->addActions({TileVertically, TileHorizontally, Overlap});
    QMenu *help = menuBar()->addMenu(TranslateText(QStringLiteral("&Help")));
    help->addActions({HelpContents, HelpSearch, HelpContact, HelpWeb});
    help->addSeparator();
    help->addAction(HelpAbout);

    QToolBar *files = addToolBar(TranslateText(QStringLiteral("File")));
    files->addActions({FileOpen, MovieStart, MovieReset});
    QToolBar *turns = addToolBar(TranslateText(QStringLiteral("View")));
    turns->addActions({curlxm, curlxp, curlym, curlyp, curlzm, curlzp, angle, viewreset});
    QToolBar *tools = addToolBar(TranslateText(QStringLiteral("Tools")));
    tools->addAction(Graph2D);
}

void TfrmMain::ReadLinks()
{
    // The maker's support address and web site: settings of the program's
    // ini file, none by default.
    try {
        // The ini file sits beside the program under the same name, with only the extension
        // changed.
        const platform::IniFile ini(
            ChangeFileExt(QString::fromStdString(platform::programPath()), QStringLiteral(".ini")).toStdString());
        SupportAddress = QString::fromStdString(ini.readString("Application", "SupportAddress", "")).trimmed();
        WebSite = QString::fromStdString(ini.readString("Application", "WebSite", "")).trimmed();
    } catch (const std::exception &) {
        // An unreadable ini file leaves both unset.
    }
    // Only http and https addresses enable the web action, as the text is handed to the desktop,
    // which would open other schemes too. An empty setting has no scheme and leaves it disabled.
    const QUrl web(WebSite);
    HelpContact->setEnabled(!SupportAddress.isEmpty());
    HelpWeb->setEnabled(web.isValid() && (web.scheme() == QLatin1String("http") || web.scheme() == QLatin1String("https")));
}

// --- results -------------------------------------------------------------------------

QMdiSubWindow *TfrmMain::AddChild(QWidget *widget, std::function<void()> onClose)
{
    QMdiSubWindow *sub = MdiArea->addSubWindow(widget);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->installEventFilter(new TCloseFilter(sub, std::move(onClose)));
    // The owner of the widget frees it; its frame goes with it.
    connect(widget, &QObject::destroyed, sub, &QObject::deleteLater);
    return sub;
}

// Builds the factory a result uses to make its views. The returned pointer hands ownership to the
// result, while the lambdas keep plain pointers or references that hold only as long as view and
// result do.
TViewFactory TfrmMain::ViewFactory()
{
    return [this](TKVDProject &result, int, int code) -> std::unique_ptr<IResultView> {
        auto view = std::make_unique<TfrmGLBase>(result, code);
        view->OnShowMaterial = [&result](int material) { result.ShowMaterial(material); };
        QWidget *w = view.get();
        QMdiSubWindow *sub = AddChild(w, [w] {
            // A view closes into its icon; it goes with its result.
            if (w->parentWidget())
                w->parentWidget()->showMinimized();
        });
        PlaceNewView(sub, code);
        return view;
    };
}

// Opens one file as a result and brings its views on screen. Errors are passed on to the caller,
// and each caller here wraps the call in RunUserAction. The absolute path keeps the recent list
// valid when the working directory changes.
void TfrmMain::OpenResult(const QString &fileName)
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    try {
        auto result = std::make_unique<TKVDProject>(path, ViewFactory());
        // The reference stays valid after the move into results_ below, since only the unique_ptr
        // moves and not the project. The callbacks may therefore capture it.
        TKVDProject &r = *result;
        r.OnMovieState = [this] { UpdateStartCaption(); };
        r.OnAnimationError = [this, &r](const QString &message) {
            UpdateStartCaption();
            MsgDlg(message, mtError, mb::OK);
            // The log is told after the message box has been answered, because this may complete
            // the test run.
            if (log_)
                log_->Failed(r);
        };
        r.MaterialViewFactory = [this](TKVDProject &owner) -> std::unique_ptr<IMaterialView> {
            auto form = std::make_unique<TFormMaterial>(owner);
            const QWidget *w = form.get();
            // The material form is passed on as a plain pointer, used later only to find the
            // result that owns it.
            QMdiSubWindow *sub = AddChild(form.get(), [this, w] { CloseMaterialWindowOf(w); });
            sub->resize(WithRoomForTitle(sub, sub->sizeHint(), MdiArea->viewport()->size()));
            sub->show();
            return form;
        };
        // Stored before the views are shown, as showing them activates children and runs handlers
        // that look at the current result. The log comes last because it starts the movie at once.
        results_.push_back(std::move(result));
        for (const auto &v : r.Views())
            if (auto *view = dynamic_cast<TfrmGLBase *>(v.get()); view && view->parentWidget())
                view->parentWidget()->show();
        if (log_)
            log_->Opened(r);
    } catch (...) {
        // If the failure came after the result was stored, the result stays in the list, so the
        // actions are refreshed here as well. The file enters the recent list even when it could
        // not be opened.
        UpdateMovieActions();
        AddToRecentFiles(path);
        throw;
    }
    UpdateMovieActions();
    AddToRecentFiles(path);
}

void TfrmMain::PlaceNewView(QMdiSubWindow *sub, int quantityCode)
{
    // A kept size that would hide the picture or leave the screen is not
    // taken.
    QSize size = KeptViewSize(QuantityKey(quantityCode));
    const QSize least = sub->minimumSizeHint();
    const QSize most = screen() ? screen()->availableSize() : QSize();
    // An invalid size means that none was kept. Both limits are checked per dimension, so one bad
    // side is enough to fall back to the default size for both.
    if (!size.isValid() || size.width() < least.width() || size.height() < least.height() ||
        (most.isValid() && (size.width() > most.width() || size.height() > most.height())))
        size = QSize(kViewWidth, kViewHeight);
    // The default may still be smaller than the frame's minimum, hence expandedTo before the title
    // is given its room.
    size = WithRoomForTitle(sub, size.expandedTo(least), most);
    sub->resize(size);
    // Cascaded: each child one title bar further down and right, from the
    // top left again where the next would leave the area.
    const int step = std::max(1, sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub));
    const QSize area = MdiArea->viewport()->size();
    // Counts the cascade places that fit. In an area of 1000 by 700, a 563 by 451 view leaves 437
    // and 249; with a step of 24 the smaller gives 249 / 24 + 1 = 11 places, so the child with
    // index 11 starts at the top left again. A view larger than the area gives zero or less, which
    // is raised to 1 to keep the modulo valid.
    const int fit = std::max(1, std::min(area.width() - size.width(), area.height() - size.height()) / step + 1);
    const int k = static_cast<int>(MdiArea->subWindowList().indexOf(sub)) % fit;
    sub->move(k * step, k * step);
}

QStringList TfrmMain::CommandLineFiles(const QStringList &arguments)
{
    QStringList files;
    for (const QString &a : arguments)
        if (QFileInfo(a).isFile())
            files << a;
    // A path with blanks may arrive unquoted as several arguments. Only when none of them is a
    // file are they joined: "My" and "run.kvd" are tried as "My run.kvd". Runs of several blanks
    // in a name are not restored.
    if (files.isEmpty() && !arguments.isEmpty()) {
        QString joined;
        for (const QString &a : arguments)
            joined += u' ' + a;
        joined = joined.trimmed();
        if (QFileInfo(joined).isFile())
            files << joined;
    }
    return files;
}

void TfrmMain::OpenCommandLine(const QStringList &arguments)
{
    // Each file has its own RunUserAction call, as OpenResult rethrows its errors.
    for (const QString &file : CommandLineFiles(arguments))
        RunUserAction([&] { OpenResult(file); });
}

void TfrmMain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // Show events also come when the window is restored, but the command line must be opened once
    // only.
    if (shown_)
        return;
    shown_ = true;
    // Deferred until the event loop runs, so that the window is on screen and the MDI area laid
    // out when views are placed. CommandLineDone must follow the opening, or the log would find no
    // results and report the end too early.
    QTimer::singleShot(0, this, [this] {
        OpenCommandLine(arguments_);
        if (log_)
            log_->CommandLineDone();
    });
}

// The pointers are borrowed and hold only until a result is erased, so callers should not keep the
// list.
std::vector<TKVDProject *> TfrmMain::Results() const
{
    std::vector<TKVDProject *> list;
    for (const auto &r : results_)
        list.push_back(r.get());
    return list;
}

// The movie is stopped while the result is still whole, and the log needs the reference, so it is
// told before the erase destroys the object. The index must be below results_.size(), and the
// callers refresh the actions afterwards.
void TfrmMain::FreeResult(std::size_t index)
{
    TKVDProject &r = *results_[index];
    r.StopMovie();
    r.OnMovieState = nullptr;
    if (log_)
        log_->Closed(r);
    results_.erase(results_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TfrmMain::CloseProjects()
{
    // Runs from the back so that erasing i moves only entries already asked about. The test comes
    // before the decrement: with three results i is 2, 1, 0, and the unsigned index never has to
    // go below zero.
    for (std::size_t i = results_.size(); i-- > 0;) {
        TKVDProject &r = *results_[i];
        // Stopped before the question, and not started again when the answer is No or Cancel.
        // Cancel ends the questions but does not bring back results already closed.
        r.StopMovie();
        const QString name = QFileInfo(r.FileName()).completeBaseName();
        const int answer = MsgDlg(Format(ViewerText(TViewerText::CloseProject), {name}), mtConfirmation,
                                  mb::Yes | mb::No | mb::Cancel);
        if (answer == mr::Yes)
            FreeResult(i);
        else if (answer == mr::Cancel)
            break;
    }
    UpdateMovieActions();
    UpdateStartCaption();
}

void TfrmMain::AddToRecentFiles(const QString &fileName)
{
    History.AddFile(fileName);
    // Errors are shown and not passed on: OpenResult also calls this while handling an exception,
    // which a second one leaving here would replace.
    try {
        History.SaveToRegistry();
    } catch (const std::exception &e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, mb::OK);
    }
}

// --- movies ------------------------------------------------------------------------------

void TfrmMain::SetMovieActionsEnabled(bool on)
{
    for (QAction *a : {MovieStart, MovieReset, MovieRestart})
        a->setEnabled(on);
}

void TfrmMain::UpdateMovieActions()
{
    // Start all makes sense only with two or more results. If closing leaves fewer while it runs,
    // the toggle switches it off first, so the lines below see it suspended and enable the
    // single-result actions for the one left.
    const bool allRunning = !runAll_->Suspended();
    if (allRunning && results_.size() < 2)
        ToggleStartAll();
    MovieStartAll->setEnabled(results_.size() > 1);
    SetMovieActionsEnabled(!results_.empty() && runAll_->Suspended());
}

void TfrmMain::ToggleStartAll()
{
    // The suspended flag of runAll_ is the only record of the mode; caption and actions follow
    // from it. While all results run together, the actions for a single one are disabled so that
    // they do not interfere.
    if (runAll_->Suspended()) {
        MovieStartAll->setText(ViewerText(TViewerText::StopAll));
        SetMovieActionsEnabled(false);
        runAll_->Resume();
    } else {
        MovieStartAll->setText(ViewerText(TViewerText::StartAll));
        SetMovieActionsEnabled(!results_.empty());
        runAll_->Suspend();
    }
}

void TfrmMain::UpdateStartCaption()
{
    const TKVDProject *r = ActiveResult();
    const bool running = r && r->IsRunning();
    const QString text = ViewerText(running ? TViewerText::Stop : TViewerText::Start);
    // The ampersand makes the first letter the menu's access key; tool tip and status tip take the
    // plain text.
    MovieStart->setText(u'&' + text);
    MovieStart->setToolTip(text);
    MovieStart->setStatusTip(text);
    MovieStart->setIcon(style()->standardIcon(running ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
}

// --- views -------------------------------------------------------------------------------

TfrmGLBase *TfrmMain::ActiveView() const
{
    const QMdiSubWindow *sub = MdiArea->currentSubWindow();
    // Gives null when there is no child or the current one is a material window, so every caller
    // checks for it.
    return sub ? dynamic_cast<TfrmGLBase *>(sub->widget()) : nullptr;
}

TKVDProject *TfrmMain::ActiveResult() const
{
    TfrmGLBase *v = ActiveView();
    return v ? &v->Result() : nullptr;
}

void TfrmMain::RotateActiveView(int axis, int sign)
{
    TfrmGLBase *v = ActiveView();
    if (!v)
        return;
    // An increment of 15 with sign -1 adds -15 to the angle. Axis 0 is X, 1 is Y and anything else
    // turns Z.
    const float d = static_cast<float>(sign * RotationIncrement);
    switch (axis) {
    case 0: v->SetAngleX(v->AngleX() + d); break;
    case 1: v->SetAngleY(v->AngleY() + d); break;
    default: v->SetAngleZ(v->AngleZ() + d); break;
    }
    v->FormPaint();
}

void TfrmMain::ResetActiveView()
{
    TfrmGLBase *v = ActiveView();
    if (!v)
        return;
    v->SetAngleX(0);
    v->SetAngleY(0);
    v->SetAngleZ(0);
    v->ResetView();
    v->FormPaint();
}

void TfrmMain::TileChildren(bool vertically)
{
    QList<QMdiSubWindow *> children;
    // Hidden and minimised children keep their place and take no share of the area.
    for (QMdiSubWindow *sub : MdiArea->subWindowList())
        if (sub->isVisible() && !sub->isMinimized())
            children << sub;
    if (children.isEmpty())
        return;
    const QRect area = MdiArea->viewport()->rect();
    const int n = static_cast<int>(children.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *sub = children[i];
        // A maximised child has to be restored before it can take its tile.
        sub->showNormal();
        if (vertically)
            sub->setGeometry(area.width() * i / n, 0, area.width() * (i + 1) / n - area.width() * i / n, area.height());
        else
            sub->setGeometry(0, area.height() * i / n, area.width(), area.height() * (i + 1) / n - area.height() * i / n);
    }
}

void TfrmMain::ShowMaximised()
{
    if (const QScreen *s = screen())
        setGeometry(s->availableGeometry());
    showMaximized();
}

void TfrmMain::ToggleMaterialWindow()
{
    if (TKVDProject *r = ActiveResult()) {
        r->ToggleMaterialWindow();
        return;
    }
    // With the material window itself in front there is no active view, so the result is reached
    // through the form instead.
    const QMdiSubWindow *sub = MdiArea->currentSubWindow();
    if (const auto *form = sub ? dynamic_cast<const TFormMaterial *>(sub->widget()) : nullptr)
        form->ProjectManager().ToggleMaterialWindow();
}

void TfrmMain::CloseMaterialWindowOf(const QWidget *form)
{
    // Compared as interface pointers, since the widget and interface parts of one form can lie at
    // different addresses. It returns right after the toggle because the form may be gone by then.
    const auto *view = dynamic_cast<const IMaterialView *>(form);
    for (const auto &r : results_)
        if (view && r->MaterialWindow() == view) {
            r->ToggleMaterialWindow();
            return;
        }
}

// --- outside programs and the about box -------------------------------------------------------

QString TfrmMain::GraphProgram()
{
    // The graph program is looked for beside the program's own folder: from /opt/ravo/bin the path
    // becomes /opt/ravo/Tools/RavoGraph/ravograph.
    return QDir::cleanPath(QString::fromStdString(platform::programDir()) + QStringLiteral("/../Tools/RavoGraph/ravograph"));
}

QStringList TfrmMain::GraphArguments() const
{
    QStringList args;
    // Each result adds two arguments, the switch and its file, so blanks in a name need no
    // quoting.
    for (const auto &r : results_)
        args << QStringLiteral("-f") << r->FileName();
    return args;
}

void TfrmMain::StartGraph2D()
{
    const QString program = GraphProgram();
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) {
        MsgDlg(TranslateFmt("The graph program \"%s\" does not exist.", {program}), mtError, mb::OK);
        return;
    }
    // Detached, so the graph program keeps running after the viewer is closed; it starts in its
    // own folder.
    if (!QProcess::startDetached(program, GraphArguments(), info.absolutePath()))
        MsgDlg(TranslateFmt("The graph program \"%s\" could not be started.", {program}), mtError, mb::OK);
}

void TfrmMain::ShowAbout()
{
    const TfrmGLBase *v = ActiveView();
    // The pixel format flags come from the active view's OpenGL object; without a view the box
    // receives no value.
    TAboutBox box(this, v ? std::optional<std::uint32_t>(v->OpenGL1->pfdFlags) : std::nullopt);
    box.exec();
}

} // namespace ravo::viewer
