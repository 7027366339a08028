// The main window of Ravo2D-4: the navigation tree of the input pages, the
// panel in which the dialog modules are shown, the menus and tool bars with
// the actions, and the status bar, over the project controller that owns the
// project and runs the actions.
#pragma once

#include "ProjectController.h"
#include "TPersistentForm.h"

#include <QElapsedTimer>
#include <QPointer>

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace ravo {

class IInterface;
class TActionTree;
class TRavo2DCommandLineParser;
class TRavoModule;

class TfrmMain : public TPersistentForm {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Shows the module of the class embedded, with the action's help context
    // and the data interface; nothing while Busy or for a class that is not
    // registered.
    void ShowModule(QAction *action, const QString &className, IInterface *data);
    // An error box, then the action runs.
    void ShowErrorAndGo(const QString &text, QAction *action);
    // While a calculation runs the "&File" menu is disabled and closing is
    // refused.
    void SetRunning(bool running);
    void SetStatus(const QString &text);

    TProjectController Controller;
    TRavoModule *CurrentModule = nullptr;
    QAction *CurrentAction = nullptr;

    QAction *ActionProject, *ActionGeometry, *ActionGrid, *ActionProp, *ActionSurfaceOuter, *ActionSurfaceInner,
        *ActionSourceSink, *ActionIC, *ActionNS, *ActionCalc, *ActionAnalyzeConvergence, *FileNew1,
        *FileOpenProject1, *FileReload1, *FileSave1, *FileExit1;
    TActionTree *ActionTree1;
    QLabel *PanelInfo;
    QWidget *Panel2;
    QToolBar *ToolBar1;
    QMenu *FileMenu;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ActionCalcExecute();
    void ShowPage(QAction *action, std::uint8_t page);
    void ConnectData();
    void UpdateCaption();
    QAction *PageAction(const QString &page) const;

    // The double-click filter of the tool bars: the button last released
    // and when.
    QPointer<QObject> ToolbarLastControl_;
    QElapsedTimer ToolbarLastTick_;
};

// Installs the main window's factory with the program shell.
void RegisterMainForm();

} // namespace ravo
