// The viewer's main window: an MDI area whose children are the views of the
// opened results and their material windows.  It opens results (from the
// command line, the open dialog and the recent files), keeps them in opening
// order, drives their movies one by one or all together, turns the active
// view, starts the graph program and shows the about box.
//
// Every command that concerns a view acts on the active MDI child when it is
// a view, else does nothing.
#pragma once

#include "Animation.h"
#include "THistoryList.h"
#include "TKVDProject.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace ravo::viewer {

class TMotionTestLog;
class TfrmGLBase;

class TfrmMain : public QMainWindow {
public:
    // arguments: the command line without the program; testLog: the test
    // hook, or none.
    explicit TfrmMain(QStringList arguments = {}, TMotionTestLog *testLog = nullptr, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Opens a result and appends it to the list; afterwards, whether or not
    // it opened, the movie actions and the recent files are updated.  A
    // failure propagates.
    void OpenResult(const QString &fileName);
    // The command line: every argument that names an existing file is
    // opened, in order; when none does, all arguments joined by blanks
    // (a path with blanks given without quotes).  Failures are shown.
    void OpenCommandLine(const QStringList &arguments);
    // The files the command line opens.
    static QStringList CommandLineFiles(const QStringList &arguments);

    void UpdateMovieActions();
    void UpdateStartCaption();
    void AddToRecentFiles(const QString &fileName);
    // Asks for every result, from the last to the first, whether to close
    // it; Cancel stops asking.
    void CloseProjects();
    void ToggleStartAll();
    // The graph program beside the viewer: "../Tools/RavoGraph/ravograph".
    static QString GraphProgram();
    // Its arguments: "-f" and the file of every opened result.
    QStringList GraphArguments() const;
    void StartGraph2D();
    void ToggleMaterialWindow();
    // Turns the active view about an axis (0 x, 1 y, 2 z) by sign times the
    // rotation increment.
    void RotateActiveView(int axis, int sign);
    void ResetActiveView();
    void ShowAbout();
    // Arranges the children side by side (vertically) or one above the
    // other.
    void TileChildren(bool vertically);
    // Shows the window maximised: over the screen's available area also
    // where no window manager maximises it.
    void ShowMaximised();

    TfrmGLBase *ActiveView() const;
    TKVDProject *ActiveResult() const;
    std::vector<TKVDProject *> Results() const;
    const TRunAll &RunAll() const { return *runAll_; }

    QMdiArea *MdiArea = nullptr;
    THistoryList History;
    QMenu *ReopenMenu = nullptr;
    double RotationIncrement = 5.0;
    // The maker's support address and web site (the program's ini file).
    QString SupportAddress, WebSite;

    QAction *FileOpen = nullptr, *FileClose = nullptr, *FileExit = nullptr, *MovieStart = nullptr,
            *MovieReset = nullptr, *MovieRestart = nullptr, *MovieStartAll = nullptr, *MovieGoto = nullptr,
            *TileVertically = nullptr, *TileHorizontally = nullptr, *Overlap = nullptr, *Graph2D = nullptr,
            *MaterialData = nullptr, *curlxm = nullptr, *curlxp = nullptr, *curlym = nullptr, *curlyp = nullptr,
            *curlzm = nullptr, *curlzp = nullptr, *viewreset = nullptr, *angle = nullptr, *HelpContents = nullptr,
            *HelpSearch = nullptr, *HelpContact = nullptr, *HelpWeb = nullptr, *HelpAbout = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void BuildActions();
    void BuildMenusAndToolbars();
    void ReadLinks();
    TViewFactory ViewFactory();
    // Adds a widget as MDI child; closing the child runs onClose instead.
    QMdiSubWindow *AddChild(QWidget *widget, std::function<void()> onClose);
    // A new view of a quantity: the size its view had when the session was
    // kept (the session file), else 563 x 451, cascaded below the title bars
    // of the children before it.
    void PlaceNewView(QMdiSubWindow *sub, int quantityCode);
    void FreeResult(std::size_t index);
    void CloseMaterialWindowOf(const QWidget *form);
    void SetMovieActionsEnabled(bool on);

    std::vector<std::unique_ptr<TKVDProject>> results_;
    std::unique_ptr<TRunAll> runAll_;
    TMotionTestLog *log_ = nullptr;
    QStringList arguments_;
    bool shown_ = false;
};

} // namespace ravo::viewer
