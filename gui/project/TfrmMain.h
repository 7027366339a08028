// The main window of Ravo2D-4: the navigation tree of the input pages, the
// panel in which the dialog modules are shown, the menus and tool bars with
// the actions, and the status bar, over the project controller that owns the
// project and runs the actions.
#pragma once

#include "ProjectController.h"
#include "TPersistentForm.h"
#include "TProjectCommands.h"
#include "TfrmCustomize.h"

#include <QElapsedTimer>

#include <functional>
#include <QHash>
#include <QPointer>

#include <vector>

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QScrollArea;
class QSplitter;
class QToolBar;
class QTreeWidgetItem;

namespace ravo {

class IInterface;
class TActionTree;
class TRavo2DCommandLineParser;
class TOutsideProgramActions;
class TRavoModule;

// What a file dialog of the main window asks: the filter is
// "Description|*.a|Description|*.b".
struct TFileQuestion {
    QString Title;
    QString Filter;
    QString Directory;
    bool Save = false;
    QString FileName;  // offered in the dialog's name field
};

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
    // Status panel 0; SetStatus2 also sets panel 1 (ProjectDir when the
    // second text is empty).
    void SetStatus(const QString &text);
    void SetStatus2(const QString &text, const QString &second);
    // True when the window may go on (to close, open another project ...):
    // a changed project was saved or the user chose not to save it.
    bool CheckForChanges();

    // The run window's notifications (the project data's callbacks).
    void CalcStarted();
    void CalcStopped();
    void CalcDone(bool saveAfterCalculation);
    // The analyzer over "iter.txt" of the cache, modal; "No results to
    // analyze." without one.
    void AnalyzeConvergence();
    // The project file with its checksums in the cache, then the report
    // ("ravo2d.xml" with its stylesheet) opened by the desktop.
    void ViewReport();
    // "P&roject Archive...": an archive (or a file of an offered importer)
    // replaces the open project in the cache as an untitled project.
    void ImportArchive();
    // "&Export...": the project file with its checksums, then the cache
    // packed into the chosen ".kvz"; asked again for a file inside the
    // cache.
    void ExportArchive();
    // "&Customize...": which tool bars and tool-bar actions are shown.
    void CustomizeActionBars();
    // -s names the project to open (a relative folder below the working
    // folder); a folder without a project file brings the Open dialog.
    void OpenFromCommandLine(const TRavo2DCommandLineParser &parser);

    // The help hook of the program (product 2, the configured language).
    class THookHelpSystem *HelpManager = nullptr;
    TProjectController Controller;
    TProjectCommands Commands{Controller.Folder};
    TRavoModule *CurrentModule = nullptr;
    QAction *CurrentAction = nullptr;
    bool EditorRunning = false;

    QAction *ActionProject, *ActionGeometry, *ActionGrid, *ActionProp, *ActionSurfaceOuter, *ActionSurfaceInner,
        *ActionSourceSink, *ActionIC, *ActionNS, *ActionCalc, *ActionAnalyzeConvergence, *ActionViewReport,
        *FileNew1, *FileOpenProject1, *FileReload1, *FileSave1, *FileSaveProjectAs1, *ActionExamples,
        *ActionSetAsDefault, *ActionResetDefault, *FileExit1, *FileOpen1, *FileExport1, *CustomizeActionBars1,
        *ActionMaterialDatabase;
    // The result viewer, the graph program, VisIt, the DXF import and the
    // help's contents.
    TOutsideProgramActions *OutsidePrograms;
    TActionBars ActionBars;
    TActionTree *ActionTree1;
    QLabel *PanelInfo;
    QLabel *StatusPanel1;
    QScrollArea *ScrollBox1;
    QWidget *Panel2;
    QSplitter *Splitter1;
    QToolBar *ToolBar1;
    QToolBar *ToolBar2;
    QMenu *FileMenu;
    QMenu *ReopenMenu;
    // The pages of the dialog modules: the action, the module's class and
    // how the action shows it (Processing's action checks the project
    // first, then shows its page).
    struct TModulePage {
        QAction *Action;
        QString ClassName;
        std::function<void()> Show;
    };
    const std::vector<TModulePage> &ModulePages() const { return ModulePages_; }
    // Shows the file dialog; false when cancelled.  filterIndex is 1-based.
    // Tests answer it in place of the user.
    std::function<bool(const TFileQuestion &question, QString &file, int &filterIndex)> ChooseFile;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Ctrl+D: "Set as &Default"; Ctrl+W: the project file and its
    // checksums written into the cache.  True when the key was one of them.
    bool KeyReleased(QKeyEvent *event);
    // The tree panel's width as the option "Divider" of "TfrmMain".
    void storeLayout();
    // An untitled project (at start, New, an example) and a project opened
    // without checksums are written with their checksums into the cache, so
    // that leaving them unchanged asks nothing and changing them asks.
    void recordBaseline();
    // Whether the project differs from what was last saved: its checksums
    // against "~Checksum" in the cache, or edits seen before a checksum was
    // written outside a save.
    bool ProjectChanged();
    // Export, the report and Ctrl+W write "~Checksum" into the cache
    // without saving: edits made before must still count as changes.
    void WriteChecksumKeepingChanges(const std::function<void()> &write);
    void ActionCalcExecute();
    void ShowPage(QAction *action, std::uint8_t page);
    void ConnectData();
    void UpdateCaption();
    void RunHook(int stage);
    // The folder dialogs of Open, Examples and Save As; empty when
    // cancelled.  Open and Examples ask again for a folder without a
    // project file.
    QString ChooseProjectFolder(const QString &caption, const QString &root, const QString &start,
                                bool mustHoldProject);
    void OpenProject(const QString &folder);
    void OpenExample();
    // Save; false when the project was not saved.
    bool Save();
    void SaveAs();
    void BuildReopenMenu();
    // Where the archive dialogs start: beside the project folder, else in
    // the projects folder.
    QString ArchiveFolder() const;
    // The folder "Projects/Samples" beside the program.
    static QString ExamplesDir();
    QAction *PageAction(const QString &page) const;

    // The double-click filter of the tool bars: the button last released
    // and when.
    // Edits that a checksum written outside a save would hide.
    bool EditsBeforeChecksum_ = false;
    QPointer<QObject> ToolbarLastControl_;
    QElapsedTimer ToolbarLastTick_;
    // The project stays in the cache at the end (closed on request).
    bool KeepCache_ = false;
    // The tree's node of each action that has one.
    QHash<QAction *, QTreeWidgetItem *> TreeNodes_;
    std::vector<TModulePage> ModulePages_;
};

// Installs the main window's factory with the program shell.
void RegisterMainForm();

} // namespace ravo
