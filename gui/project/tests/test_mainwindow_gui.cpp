// The main window offscreen: Processing on an incomplete project, closing
// while a calculation runs and the close query, the tool bar's double-click
// filter, the keys that act on release, Open and Reopen, the report, what
// the Java components are told, the archive actions, the DXF import and the
// tool-bar choice.  The dialog modules are stand-ins that
// record how they were shown.
#include "BrowseForFolder.h"
#include "DialogPageFixture.h"
#include "IConfig.h"
#include "IModuleFactory.h"
#include "MainWindowFixture.h"
#include "ProjectFilesEnv.h"
#include "OutsideProgramActions.h"
#include "OutsidePrograms.h"
#include "RunOnFile.h"
#include "ShellTestSupport.h"
#include "TDXFImporter.h"
#include "TSelectFileEdit.h"
#include "TActionTree.h"
#include "THookHelpSystem.h"
#include "TRavo2DCommandLineParser.h"
#include "TJNIConfig.h"
#include "Tools.h"
#include "TRavoModule.h"
#include "TfrmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStyleHints>
#include <QTest>
#include <QToolBar>

#include <deque>

#include <gtest/gtest.h>

using namespace ravo;

namespace {

// Runs the main window over scratch folders and checks what it asks, opens, saves and shows. The
// MainWindow fixture opens it with TRecordingModule in place of the dialog modules, so a page that
// comes up leaves a TShown entry in a shared list. Questions go to TScriptedQuestions or, where a
// test needs its own order of answers, to TAnswers; file dialogs go to TFileAnswers and folder
// dialogs to a procedure set by the test. The tests then trigger actions or send keys, and compare
// the recorded texts and pages with the files in the project folder and the cache.
struct TShown {
    QString ClassName;
    int Page = -1;
};
// Kept in the order of showing, so back() is the page that came up last.
std::vector<TShown> shown;

// Both ways in which a page comes up count as showing, ShowIn for one put into a parent and
// UpdateForm for one brought up to date. Execute does nothing, so no dialog can block a test.
class TRecordingModule : public TRavoModule {
public:
    void Deactivate() override {}
    int ShowIn(QWidget *) override
    {
        record();
        return 0;
    }
    int Execute() override { return 0; }
    void UpdateForm() override { record(); }

private:
    void record()
    {
        // The data behind a module need not be a construction dialog. The cast then gives null and
        // the page is noted as -1, so a 0 in an expectation really means the first page of such a
        // dialog.
        auto *dialog = dynamic_cast<IConstructionDialog *>(Data());
        shown.push_back({ClassName(), dialog ? dialog->GetPage() : -1});
    }
};

// Answers the questions in turn (then OK), recording each text.
struct TAnswers {
    // Installs a procedure that refers to this object, so it must stay where it is while questions
    // can come. An exhausted queue answers OK: an unexpected question does not block the test but
    // shows up as an extra text.
    explicit TAnswers(std::deque<int> answers) : Answers(std::move(answers))
    {
        SetMsgDlgProc([this](const QString &text, int, std::uint16_t, int) {
            Texts.push_back(text);
            if (Answers.empty())
                return mr::OK;
            const int a = Answers.front();
            Answers.pop_front();
            return a;
        });
    }
    // Clears the procedure without putting back an earlier one. Questions asked after this no
    // longer reach a recorder that was installed before.
    ~TAnswers() { SetMsgDlgProc({}); }
    std::deque<int> Answers;
    std::vector<QString> Texts;
};

struct MainWindow : ::testing::Test {
    void SetUp() override
    {
        dialogtest::WidgetApplication();
        shown.clear();
        Main = pftest::ShowMainWindowOver<TRecordingModule>();
        // Opening the window already shows a page. The second clearing drops that entry, so a test
        // counts from zero.
        shown.clear();
    }
    void TearDown() override { pftest::CloseMainWindow(Main); }
    pftest::TEnv Env;
    pftest::TScriptedQuestions Answers{mr::OK};
    // Declared last, so that the window is destroyed before the scripted answers and the
    // environment it works in.
    std::unique_ptr<TfrmMain> Main;
};

} // namespace

TEST_F(MainWindow, ProcessingWithoutAGeometrySaysSoAndOpensGeometry)
{
    // Drops what was asked during the start, so that the single text expected below is the one
    // from Processing.
    Answers.Texts.clear();
    Main->ActionCalc->trigger();
    ASSERT_EQ(Answers.Texts.size(), 1u);
    EXPECT_EQ(Answers.Texts[0], QStringLiteral("No geometry defined"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].ClassName, QStringLiteral("TConstruction"));
    EXPECT_EQ(shown[0].Page, 0);
    EXPECT_EQ(Main->CurrentAction, Main->ActionGeometry);
}

TEST_F(MainWindow, ClosingIsRefusedWhileACalculationRuns)
{
    // The run is played by the notification alone, without a kernel. The window learns of it this
    // way and refuses saving and closing until the matching stop.
    Main->Controller.Folder.Data->OnCalcStarted(nullptr);
    EXPECT_FALSE(Main->FileSave1->isEnabled());
    EXPECT_FALSE(Main->close());
    EXPECT_TRUE(Main->isVisible());
    EXPECT_TRUE(Answers.asked(QStringLiteral("You have to terminate the running calculation first!")));

    Main->Controller.Folder.Data->OnCalcStopped(nullptr);
    EXPECT_TRUE(Main->FileSave1->isEnabled());
    EXPECT_TRUE(Main->close());
}

TEST_F(MainWindow, TwoQuickClicksOnAToolButtonRunItsActionOnce)
{
    QWidget *button = Main->ToolBar1->widgetForAction(Main->ActionProject);
    ASSERT_NE(button, nullptr);
    // However slow the machine, the two clicks count as quick.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(60000);
    int runs = 0;
    QObject::connect(Main->ActionProject, &QAction::triggered, [&runs] { ++runs; });
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    // Once the double-click time has passed the button works again.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(1);
    // 20 ms lie well beyond the new interval of 1 ms, so the next click counts as a separate one
    // and raises runs to 2.
    QTest::qWait(20);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
}

TEST_F(MainWindow, TheCloseQueryAsksOnlyWhatThereIsToLoseAndCancelKeepsTheWindow)
{
    const QString mayHaveChanged = QStringLiteral("Your input may have changed. Check for changes?");
    const QString saveWork = QStringLiteral("Your input has changed. Save your work?");
    const QString saveUntitled = QStringLiteral("Save your changes?");
    struct Case {
        const char *name;
        // Goes into Folder.Fresh. While it is true the close query asks nothing, even if the
        // project has changed, as the first row shows.
        bool fresh;
        // A titled project is saved once in a folder of its own before the change. Without a
        // folder the second question is the one for untitled projects.
        bool titled;
        bool changed;
        bool saveFails;
        // The first answer is for checking at all, the second for saving. In the rows below Cancel
        // at either keeps the window, while No at either lets it close.
        std::deque<int> answers;
        std::vector<QString> asked;
        bool closes;
        // Ctrl+W writes the checksums into the cache after the change: the
        // change still counts.
        bool ctrlW = false;
    };
    const std::vector<Case> cases = {
        {"untouched", true, false, true, false, {}, {}, true},
        {"cancelled", false, false, true, false, {mr::Cancel}, {mayHaveChanged}, false},
        {"not checked", false, false, true, false, {mr::No}, {mayHaveChanged}, true},
        {"untitled, unchanged", false, false, false, false, {mr::Yes}, {mayHaveChanged}, true},
        {"untitled, changed, not saved", false, false, true, false, {mr::Yes, mr::No}, {mayHaveChanged, saveUntitled}, true},
        {"titled, unchanged", false, true, false, false, {mr::Yes}, {mayHaveChanged}, true},
        {"titled, changed, cancelled", false, true, true, false, {mr::Yes, mr::Cancel}, {mayHaveChanged, saveWork}, false},
        {"titled, changed, saved", false, true, true, false, {mr::Yes, mr::Yes}, {mayHaveChanged, saveWork}, true},
        {"titled, changed, not saved", false, true, true, true, {mr::Yes, mr::Yes},
         {mayHaveChanged, saveWork, QStringLiteral("Error in saving project.")}, false},
        {"titled, changed, Ctrl+W, cancelled", false, true, true, false, {mr::Yes, mr::Cancel}, {mayHaveChanged, saveWork},
         false, true},
        {"untitled, changed, Ctrl+W, not saved", false, false, true, false, {mr::Yes, mr::No},
         {mayHaveChanged, saveUntitled}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Called by hand, so that each case starts with a new window. Env and the fixture's
        // Answers live on through the loop, which is why each case also gets a project folder of
        // its own.
        TearDown();
        SetUp();
        TProjectFolder &folder = Main->Controller.Folder;
        // Makes a plain folder name of the case name: "titled, changed, saved" becomes
        // titled_changed_saved.
        const QString project = Env.folder(QString::fromLatin1(c.name).replace(u' ', u'_').remove(u',').remove(u'+'));
        if (c.titled) {
            // The saved state carries the name Before, and the After set further down is the
            // change that the query has to find.
            folder.Data->ProjectName = QStringLiteral("Before");
            folder.ProjectDir = project;
            ASSERT_TRUE(folder.Save());
        }
        if (c.changed)
            folder.Data->ProjectName = QStringLiteral("After");
        if (c.saveFails) {
            // A file of the cache meets a folder of that name in the project.
            pftest::put(TProjectFolder::CacheDir() + "notes.txt", "new");
            ASSERT_TRUE(QDir().mkdir(project + "notes.txt"));
        }
        // Set after the save above, so that the value of the case is the one that closing meets.
        folder.Fresh = c.fresh;
        if (c.ctrlW)
            QTest::keyRelease(Main.get(), Qt::Key_W, Qt::ControlModifier);
        // Created after the preparations, so its texts are those of the close query alone.
        TAnswers answers(c.answers);
        EXPECT_EQ(Main->close(), c.closes);
        // A message begins with the text (an error goes on with its cause).
        ASSERT_EQ(answers.Texts.size(), c.asked.size());
        for (std::size_t i = 0; i < c.asked.size(); ++i)
            EXPECT_TRUE(answers.Texts[i].startsWith(c.asked[i])) << answers.Texts[i].toStdString();
        EXPECT_EQ(Main->isVisible(), !c.closes);
        // Where saving was chosen and can succeed, it is not enough that the window closes: the
        // project folder must hold the new name.
        if (c.titled && !c.saveFails && c.answers.size() == 2 && c.answers[1] == mr::Yes) {
            EXPECT_TRUE(pftest::get(project + "ravo2d.xml").contains("After"));
        }
    }
}

TEST_F(MainWindow, AFailedSaveNamesTheFolderAndTheNextProjectOpenedStillAsksToSave)
{
    TProjectFolder &folder = Main->Controller.Folder;
    const QString other = Env.folder("other");
    pftest::put(other + "ravo2d.xml", "<Ravo2D><Info><ProjectName>Other</ProjectName></Info></Ravo2D>");
    const QString box = Env.folder("box");
    const QString project = box + "wall/";
    folder.Data->ProjectName = QStringLiteral("Before");
    folder.ProjectDir = project;
    ASSERT_TRUE(folder.Save());
    // The folder cannot be written, whoever runs the test: its parent has
    // become a regular file.
    ASSERT_TRUE(QDir(box).removeRecursively());
    pftest::put(Env.Projects + "box", "a file now");

    folder.Data->ProjectName = QStringLiteral("After");
    folder.Fresh = false;
    // OK is for the error message and No for the save question at the next opening. That second
    // question comes because a failed save must not count the edit as saved; otherwise the opening
    // would replace it without a word.
    TAnswers answers({mr::OK, mr::No});
    Main->FileSave1->trigger();
    ASSERT_EQ(answers.Texts.size(), 1u);
    // The message opens with the general sentence and a carriage return; the folder and the
    // system's own reason follow after that.
    EXPECT_TRUE(answers.Texts[0].startsWith(QStringLiteral("Error in saving project.\r"))) << answers.Texts[0].toStdString();
    EXPECT_TRUE(answers.Texts[0].contains(project)) << answers.Texts[0].toStdString();
    EXPECT_TRUE(answers.Texts[0].contains(QStringLiteral("Not a directory"))) << answers.Texts[0].toStdString();

    SetBrowseForFolderProc([&](const QString &, const QString &, bool, QString &chosen) {
        chosen = other;
        return true;
    });
    Main->FileOpenProject1->trigger();
    // The procedure refers to locals of this test, so it is taken out before they go.
    SetBrowseForFolderProc({});
    ASSERT_EQ(answers.Texts.size(), 2u);
    EXPECT_EQ(answers.Texts[1], QStringLiteral("Your input has changed. Save your work?"));
    EXPECT_EQ(folder.ProjectDir, other);
    EXPECT_EQ(folder.Data->ProjectName, QStringLiteral("Other"));
}

TEST_F(MainWindow, AProjectOpenedWithoutChecksumsIsAskedForWhenChanged)
{
    TProjectFolder &folder = Main->Controller.Folder;
    const QString plain = Env.folder("plain");
    const QString other = Env.folder("other");
    // Neither folder has a checksum file beside its ravo2d.xml, so what counts as unchanged has to
    // be settled when the project is opened.
    pftest::put(plain + "ravo2d.xml", "<Ravo2D><Info><ProjectName>Plain</ProjectName></Info></Ravo2D>");
    pftest::put(other + "ravo2d.xml", "<Ravo2D><Info><ProjectName>Other</ProjectName></Info></Ravo2D>");
    std::vector<QString> offered = {plain, other, plain};
    std::size_t next = 0;
    SetBrowseForFolderProc([&](const QString &, const QString &, bool, QString &chosen) {
        chosen = offered[next++];
        return true;
    });
    TAnswers answers({mr::No});
    // Unchanged: nothing to ask.
    Main->FileOpenProject1->trigger();
    Main->FileOpenProject1->trigger();
    EXPECT_TRUE(answers.Texts.empty());
    EXPECT_EQ(folder.Data->ProjectName, QStringLiteral("Other"));
    // Changed: asked.
    Main->FileOpenProject1->trigger();
    ASSERT_EQ(folder.Data->ProjectName, QStringLiteral("Plain"));
    folder.Data->ProjectName = QStringLiteral("Renamed");
    folder.Fresh = false;
    // The fourth dialog reads offered[3], so the entry has to be added before the trigger. The
    // procedure sees it because it holds the vector by reference.
    offered.push_back(other);
    Main->FileOpenProject1->trigger();
    SetBrowseForFolderProc({});
    EXPECT_EQ(answers.Texts, std::vector<QString>{QStringLiteral("Your input has changed. Save your work?")});
    EXPECT_EQ(folder.Data->ProjectName, QStringLiteral("Other"));
}

TEST_F(MainWindow, AClosingRequestOfAnotherInstanceAsksNothingAndKeepsAChangedProjectInTheCache)
{
    Main->Controller.Folder.Data->ProjectName = QStringLiteral("Unsaved");
    Main->Controller.Folder.Fresh = false;
    TAnswers answers({});
    // With this property set, closing skips the query that the changed name and the cleared Fresh
    // would otherwise bring up.
    Main->setProperty("ClosingOnRequest", true);
    EXPECT_TRUE(Main->close());
    EXPECT_TRUE(answers.Texts.empty());
    // The window is destroyed before the look into the cache, since the unsaved project has to
    // outlast the window and not just the closing.
    Main.reset();
    EXPECT_TRUE(pftest::get(TProjectFolder::CacheDir() + "ravo2d.xml").contains("Unsaved"));
}

TEST_F(MainWindow, CtrlDAndCtrlWActOnRelease)
{
    const QString cache = TProjectFolder::CacheDir();
    // Both files are removed first, so that finding them again proves that the key wrote them.
    QFile::remove(cache + "ravo2d.xml");
    QFile::remove(cache + "~Checksum");
    Main->Controller.Folder.Data->ProjectName = QStringLiteral("Written");
    QTest::keyPress(Main.get(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(QFile::exists(cache + "ravo2d.xml"));
    // The release goes to the action tree while the press went to the window, so the key also has
    // to work when a child widget receives it.
    QTest::keyRelease(Main->ActionTree1, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(pftest::get(cache + "ravo2d.xml").contains("Written"));
    EXPECT_TRUE(QFile::exists(cache + "~Checksum"));

    const QString userDefault = TProjectFolder::UserDefaultDir();
    QDir(userDefault).removeRecursively();
    // Just the release is sent, because pressing Ctrl+D is the shortcut of the DXF import. The
    // removed default folder has to be created again by this key.
    QTest::keyRelease(Main->ActionTree1, Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(pftest::get(userDefault + "ravo2d.xml").contains("Written"));
}

TEST_F(MainWindow, OpenAsksUntilTheFolderHoldsAProjectAndTheCommandLineAndReopenOpenItToo)
{
    const QString empty = Env.folder("empty");
    const QString wall = Env.folder("wall");
    pftest::put(wall + "ravo2d.xml", "<Ravo2D><Info><ProjectName>Wall</ProjectName></Info></Ravo2D>");
    // The first folder holds no ravo2d.xml, so the dialog has to come a second time, and asked
    // ends at 2.
    std::vector<QString> offered = {empty, wall};
    int asked = 0;
    SetBrowseForFolderProc([&](const QString &, const QString &, bool, QString &folder) {
        folder = offered[static_cast<std::size_t>(asked++)];
        return true;
    });
    Main->FileOpenProject1->trigger();
    SetBrowseForFolderProc({});
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Main->Controller.Folder.ProjectDir, wall);
    // The captions take the name of the folder, wall, and not the project name Wall stored in the
    // file.
    EXPECT_EQ(Main->PanelInfo->text(), QStringLiteral("  Project: wall"));
    EXPECT_EQ(Main->StatusPanel1->text(), wall);
    ASSERT_EQ(Main->ReopenMenu->actions().size(), 1);
    EXPECT_EQ(Main->ReopenMenu->actions()[0]->text(), QStringLiteral("wall"));

    // -s on the command line opens a project too, relative to the working
    // folder as well.
    Main->Controller.Folder.Fresh = false;
    Main->FileNew1->trigger();
    // The bare name wall is resolved against the working folder, so this has to be the parent of
    // the project folder before the command line is read.
    QDir::setCurrent(Env.Projects);
    Main->OpenFromCommandLine(TRavo2DCommandLineParser({QStringLiteral("-s"), QStringLiteral("wall")},
                                                       QStringLiteral("Ravo2D-4")));
    EXPECT_EQ(Main->Controller.Folder.ProjectDir, wall);

    // Reopen after another project was started: the list's entry again.
    Main->Controller.Folder.Fresh = false;
    Main->FileNew1->trigger();
    // The new project has no folder, so the path found after the next trigger must come from the
    // Reopen entry.
    EXPECT_TRUE(Main->Controller.Folder.ProjectDir.isEmpty());
    Main->ReopenMenu->actions()[0]->trigger();
    EXPECT_EQ(Main->Controller.Folder.ProjectDir, wall);
}

TEST_F(MainWindow, TheReportIsTheProjectFileOpenedByTheDesktopAndTheAnalyzerNeedsALog)
{
    QString opened;
    // Notes the file and reports success, so that no program of the desktop is started.
    SetRunOnFileProc([&opened](QProcess &, const QString &, const QString &file, QString &) {
        opened = file;
        return true;
    });
    Main->Controller.Folder.Data->ProjectName = QStringLiteral("Reported");
    Main->ActionViewReport->trigger();
    SetRunOnFileProc({});
    const QString cache = TProjectFolder::CacheDir();
    EXPECT_EQ(opened, cache + "ravo2d.xml");
    // The name was changed in memory and never saved by the test, so the report action itself has
    // to write the project to the cache before it opens the file.
    EXPECT_TRUE(pftest::get(cache + "ravo2d.xml").contains("Reported"));
    EXPECT_TRUE(QFile::exists(cache + "~Checksum"));

    // Removed in case it is there; the action takes a missing iter.txt as having no results.
    QFile::remove(cache + "iter.txt");
    Answers.Texts.clear();
    Main->ActionAnalyzeConvergence->trigger();
    EXPECT_EQ(Answers.Texts, std::vector<QString>{QStringLiteral("No results to analyze.")});
}

TEST_F(MainWindow, TheJavaComponentsGetTheProjectFolderAndTheProgramsHelpTopics)
{
    IPtr<TJNIConfig> host(MakeObj<TJNIConfig>(Main.get()));
    // An untitled project has no folder, so the home directory is given, with a trailing slash.
    // Once ProjectDir is set, that folder is given instead.
    EXPECT_EQ(host->GetCurrentDirectory(), WithTrailingSlash(Config()->GetHomeDirectory()));
    Main->Controller.Folder.ProjectDir = Env.folder("p");
    EXPECT_EQ(host->GetCurrentDirectory(), Env.folder("p"));
    EXPECT_EQ(host->GetHostCode(), 3);
    // Hides the list of shown pages within this test; here it collects the help contexts.
    std::vector<int> shown;
    SetDisplayTopicProc([&shown](int product, int, int context) {
        EXPECT_EQ(product, 2);
        shown.push_back(context);
        return 1;
    });
    for (int topic : {1001, 1003, 1002})
        host->ShowHelpTopic(topic);
    SetDisplayTopicProc({});
    // Two topics are translated, 1001 to 1100 and 1003 to 1200, while 1002 passes through as it
    // is.
    EXPECT_EQ(shown, (std::vector<int>{1100, 1200, 1002}));
}


TEST_F(MainWindow, TheRunsNotificationsRunTheHookStagesAndASaveAfterTheRunAsksNothing)
{
    const QString log = Env.Projects + "stages.txt";
    const QString program = WithTrailingSlash(Config()->GetProgramDirectory());
    QDir().mkpath(program);
    pftest::put(program + "v2doncmd.sh", "#!/bin/sh\necho \"$4\" >> \"" + log.toUtf8() + "\"\n");
    QFile::setPermissions(program + "v2doncmd.sh", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Built again now that the script is in place. The assignment constructs the new window first
    // and destroys the fixture's one after that.
    Main = std::make_unique<TfrmMain>();
    TProjectFolder &folder = Main->Controller.Folder;
    folder.ProjectDir = Env.folder("run");
    folder.Data->ProjectName = QStringLiteral("Calculated");
    // Stages logged by the change of windows are dropped, so that the log starts with the run
    // below.
    QFile::remove(log);

    Main->CalcStarted();
    EXPECT_FALSE(Main->FileSave1->isEnabled());
    EXPECT_FALSE(Main->ActionAnalyzeConvergence->isEnabled());
    Main->CalcStopped();
    EXPECT_TRUE(Main->ActionAnalyzeConvergence->isEnabled());
    Main->CalcStarted();
    Answers.Texts.clear();
    // The project has a folder but was not saved there by the test, so the file found below comes
    // from the save at the end of the run.
    Main->CalcDone(true);
    EXPECT_TRUE(Answers.Texts.empty());
    EXPECT_TRUE(pftest::get(folder.ProjectDir + "ravo2d.xml").contains("Calculated"));
    EXPECT_FALSE(Main->Controller.Running);
    Main.reset();
    // The start gives 5, the stop 7 and the second start 5 again. The finished run with its save
    // and the end of the window add 6, 4 and 8.
    EXPECT_EQ(pftest::get(log), "5\n7\n5\n6\n4\n8\n");
    // At the end the cache goes.
    EXPECT_FALSE(QFileInfo::exists(TProjectFolder::CacheDir()));
}

namespace {

// An executable script of the tests.
void putScript(const QString &path, const QByteArray &body)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    pftest::put(path, "#!/bin/sh\n" + body);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The archive scripts beside the program, as installed.
void installArchiveScripts()
{
    const QString program = WithTrailingSlash(Config()->GetProgramDirectory());
    QDir().mkpath(program);
    for (const char *name : {"v2dpack.sh", "v2dunpack.sh"}) {
        // QFile::copy does not overwrite, so a script left from before has to go first. A failing
        // ASSERT_TRUE here leaves this helper and not the test that called it.
        QFile::remove(program + QLatin1String(name));
        ASSERT_TRUE(QFile::copy(QStringLiteral(PROJECT_SCRIPTS_DIR "/") + QLatin1String(name),
                                program + QLatin1String(name)));
        QFile::setPermissions(program + QLatin1String(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// Answers the window's file dialogs in turn (then cancels), recording what
// each asked.
struct TFileAnswers {
    // The window keeps a function that refers to this object, and nothing takes it back. Once the
    // object has gone, no file dialog may be opened until another one is set. A question is
    // recorded before the queue is looked at, so cancelled dialogs are counted too.
    explicit TFileAnswers(TfrmMain &main, std::deque<std::pair<QString, int>> answers) : Answers(std::move(answers))
    {
        main.ChooseFile = [this](const TFileQuestion &q, QString &file, int &filterIndex) {
            Asked.push_back(q);
            if (Answers.empty())
                return false;
            std::tie(file, filterIndex) = Answers.front();
            Answers.pop_front();
            return true;
        };
    }
    std::deque<std::pair<QString, int>> Answers;
    std::vector<TFileQuestion> Asked;
};

bool inMenuBar(QMainWindow &window, QAction *action)
{
    // findChildren searches at all depths, so an action in a submenu is found as well.
    for (QMenu *menu : window.menuBar()->findChildren<QMenu *>())
        if (menu->actions().contains(action))
            return true;
    return false;
}

} // namespace

TEST_F(MainWindow, TheArchiveAndOutsideProgramActionsAreInTheMenusWithTheirKeysAndRestDuringARun)
{
    TOutsideProgramActions &outside = *Main->OutsidePrograms;
    struct Case {
        QAction *action;
        const char *caption;
        const char *keys;
        bool restsDuringRun;
    };
    const std::vector<Case> cases = {
        {Main->FileOpen1, "P&roject Archive...", "Ctrl+T", true},
        {Main->FileExport1, "&Export...", "Ctrl+E", true},
        {outside.FileOpenDXF(), "&DXF File...", "Ctrl+D", true},
        {outside.ActionResults1(), "Ravo2D&Motion", "", false},
        {outside.ActionResults2(), "Ravo&Graph", "", false},
        {outside.HelpContents1(), "&Contents", "", false},
        {Main->CustomizeActionBars1, "&Customize...", "", false},
    };
    // The run stays on for the whole first loop, so each action's state is compared with its flag.
    // After the stop each of them must be enabled, whatever the flag says.
    Main->CalcStarted();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(c.action->text(), QLatin1String(c.caption));
        EXPECT_EQ(c.action->shortcut(), QKeySequence(QLatin1String(c.keys)));
        EXPECT_TRUE(inMenuBar(*Main, c.action));
        EXPECT_EQ(c.action->isEnabled(), !c.restsDuringRun);
    }
    Main->CalcStopped();
    for (const Case &c : cases)
        EXPECT_TRUE(c.action->isEnabled()) << c.caption;
    EXPECT_EQ(Main->CustomizeActionBars1->property("HelpContext").toInt(), 470);
    // The keys reach the archive actions (their dialogs are cancelled).
    {
        TFileAnswers files(*Main, {});
        QTest::keyClick(Main->ActionTree1, Qt::Key_T, Qt::ControlModifier);
        QTest::keyClick(Main->ActionTree1, Qt::Key_E, Qt::ControlModifier);
        ASSERT_EQ(files.Asked.size(), 2u);
        // Ctrl+T asks for a file to open and Ctrl+E for one to write, so the two flags also show
        // which key led to which dialog.
        EXPECT_FALSE(files.Asked[0].Save);
        EXPECT_TRUE(files.Asked[1].Save);
    }
    // No VisIt configured: its action is not offered.
    EXPECT_FALSE(outside.ActionVisit()->isVisible());
}

TEST_F(MainWindow, AnExportedArchiveOpensAsTheUntitledProjectItWasAndAChangedProjectIsAskedForFirst)
{
    installArchiveScripts();
    TProjectFolder &folder = Main->Controller.Folder;
    folder.Data->ProjectName = QStringLiteral("Archived");
    folder.ProjectDir = Env.folder("wall");
    ASSERT_TRUE(folder.Save());
    const QString cache = TProjectFolder::CacheDir();
    // Put into the cache after the save, so the project folder does not have it. It is expected in
    // the cache again once the archive has been opened.
    pftest::put(cache + "meteo.txt", "climate");
    const QString archive = Env.Projects + "wall copy.kvz";

    // A file inside the cache is questioned and the dialog asks again.
    {
        // The first answer lies inside the cache and brings up the message and a second dialog;
        // the second answer is then written. Its name contains a space, so the path has to reach
        // the packing script in one piece.
        TFileAnswers files(*Main, {{cache + "inside.kvz", 1}, {archive, 1}});
        Answers.Texts.clear();
        Main->FileExport1->trigger();
        ASSERT_EQ(files.Asked.size(), 2u);
        EXPECT_TRUE(files.Asked[0].Save);
        EXPECT_EQ(files.Asked[0].FileName, QStringLiteral("wall.kvz"));
        EXPECT_EQ(files.Asked[0].Filter, QStringLiteral("Ravo2D zipped tar files (*.kvz)|*.kvz"));
        EXPECT_EQ(Answers.Texts, std::vector<QString>{QStringLiteral(
                                     "Do you think it\u00b4s a good idea to save your file to the cache directory?")});
    }
    EXPECT_FALSE(QFileInfo::exists(cache + "inside.kvz"));
    ASSERT_TRUE(QFileInfo::exists(archive));

    // A changed project: Cancel at the save question keeps it and asks for
    // no archive.
    folder.Data->ProjectName = QStringLiteral("Changed");
    {
        TFileAnswers files(*Main, {{archive, 1}});
        TAnswers answers({mr::Cancel});
        Main->FileOpen1->trigger();
        // The save question comes before the file dialog, so after Cancel no file has been asked
        // for.
        EXPECT_TRUE(files.Asked.empty());
        EXPECT_EQ(answers.Texts, std::vector<QString>{QStringLiteral("Your input has changed. Save your work?")});
        EXPECT_EQ(folder.Data->ProjectName, QStringLiteral("Changed"));
    }
    // Not saved: the archive replaces it as an untitled project.
    shown.clear();
    {
        TFileAnswers files(*Main, {{archive, 1}});
        TAnswers answers({mr::No});
        Main->FileOpen1->trigger();
        ASSERT_EQ(files.Asked.size(), 1u);
        EXPECT_FALSE(files.Asked[0].Save);
        EXPECT_TRUE(files.Asked[0].Filter.startsWith(QStringLiteral("Ravo2D zipped tar files (*.kvz)|*.kvz")));
    }
    // Without a folder the unpacked project cannot be written over the one in wall, whose file is
    // looked at last.
    EXPECT_TRUE(folder.ProjectDir.isEmpty());
    EXPECT_EQ(folder.Data->ProjectName, QStringLiteral("Archived"));
    EXPECT_EQ(pftest::get(cache + "meteo.txt"), "climate");
    EXPECT_EQ(Main->CurrentAction, Main->ActionProject);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().ClassName, QStringLiteral("TProjectDialog"));
    // The project folder kept what was saved.
    EXPECT_TRUE(pftest::get(Env.Projects + "wall/ravo2d.xml").contains("Archived"));
}

TEST_F(MainWindow, AnArchiveThatCannotBeUnpackedLeavesTheOpenProjectInTheCache)
{
    installArchiveScripts();
    TProjectFolder &folder = Main->Controller.Folder;
    folder.Data->ProjectName = QStringLiteral("Kept");
    const QString project = Env.folder("kept");
    folder.ProjectDir = project;
    ASSERT_TRUE(folder.Save());
    // Written straight into the project folder and not into the cache. Finding it in the cache at
    // the end shows that the cache was filled from the project folder, with the edited model on
    // top.
    pftest::put(project + "meteo.txt", "climate");
    folder.Data->ProjectName = QStringLiteral("Kept and edited");
    const QString bad = Env.Projects + "bad.kvz";
    pftest::put(bad, "no archive");

    TFileAnswers files(*Main, {{bad, 1}});
    // No answers the save question. The error message that follows finds the queue empty and gets
    // OK.
    TAnswers answers({mr::No});
    Main->FileOpen1->trigger();
    ASSERT_EQ(answers.Texts.size(), 2u);
    EXPECT_TRUE(answers.Texts[1].startsWith(QStringLiteral("Error in opening project.")));
    EXPECT_TRUE(answers.Texts[1].contains(QStringLiteral("no gzip-compressed archive")));
    EXPECT_EQ(folder.ProjectDir, project);
    const QString cache = TProjectFolder::CacheDir();
    EXPECT_TRUE(pftest::get(cache + "ravo2d.xml").contains("Kept and edited"));
    EXPECT_EQ(pftest::get(cache + "meteo.txt"), "climate");
    // The edit still counts as a change of the saved project.
    TAnswers again({mr::Cancel});
    // This question goes to the newer recorder, although answers is still alive. Cancel makes
    // CheckForChanges return false, which tells its caller not to go on.
    EXPECT_FALSE(Main->CheckForChanges());
    EXPECT_EQ(again.Texts, std::vector<QString>{QStringLiteral("Your input has changed. Save your work?")});
}

TEST_F(MainWindow, ADrawingConvertedWithoutErrorBecomesTheScriptAndGeometryIsShown)
{
    // The program's settings name the converter.
    const QString converter = Env.Env.Root + "/tools/dxf2ravo";
    putScript(converter, "echo \"rectangle $*\"; exit \"${DXF_EXIT:-0}\"\n");
    const QString program = Env.Env.Root + QStringLiteral("/program/Ravo2D-4");
    const QString ini = InterfaceToObject<TV2DConfig>(Config())->ProgramIniPath();
    QDir().mkpath(QFileInfo(ini).absolutePath());
    pftest::put(ini, "[Application]\nDXFConverter=" + converter.toUtf8() + "\n");
    // A new configuration is made because the environment's one existed before the ini file was
    // written. It has to give the same cache folder, since the window that is already open goes on
    // working there.
    IPtr<IConfig> configured(MakeObj<TV2DConfig>(program));
    ASSERT_EQ(configured->GetDXFConverter(), converter);
    ASSERT_EQ(configured->GetCacheDirectory(), Env.Env.Cache);
    SetConfig(configured.get());
    // Puts the environment's configuration back even when an ASSERT ends the test early. It is
    // declared after configured and so runs before that object is released.
    struct TRestore {
        IConfig *Config;
        ~TRestore() { SetConfig(Config); }
    } restore{Env.Env.Config.get()};
    const QString drawing = Env.Projects + "plan.dxf";
    pftest::put(drawing, "0\nEOF\n");
    auto import = [&] {
        // Has to be arranged before the trigger, which does not return until the modal dialog has
        // been closed.
        shelltest::whenModal([&](QWidget *w) {
            auto *d = qobject_cast<TDXFImporter *>(w);
            ASSERT_NE(d, nullptr);
            d->SelectFileEdit1()->setText(drawing);
            d->done(mr::OK);
        });
        Main->OutsidePrograms->FileOpenDXF()->trigger();
    };
    TData &data = *Main->Controller.Folder.Data;
    data.SetScript(QStringLiteral("kept"));
    // The converter still prints its output and then ends with 3, so it is the exit code alone
    // that must keep that output from becoming the script.
    qputenv("DXF_EXIT", "3");
    import();
    qunsetenv("DXF_EXIT");
    EXPECT_EQ(data.GetScript(), QStringLiteral("kept"));
    EXPECT_TRUE(shown.empty());

    import();
    // The import fills the existing data object and does not replace it, so the reference taken
    // above stays valid.
    EXPECT_EQ(Main->Controller.Folder.Data.get(), &data);
    // The converter was called with -u m and the drawing, so its output is "rectangle -u m", the
    // path and a line break, which DXFScript turns into the expected script.
    EXPECT_EQ(data.GetScript(), DXFScript(QStringLiteral("rectangle -u m ") + drawing + u'\n'));
    EXPECT_EQ(Main->CurrentAction, Main->ActionGeometry);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().ClassName, QStringLiteral("TConstruction"));
    EXPECT_EQ(shown.back().Page, 0);
}

TEST_F(MainWindow, TheChosenToolBarsAndActionsAreShownAndKeptForTheNextStart)
{
    ASSERT_TRUE(Main->ToolBar1->actions().contains(Main->FileExport1));
    auto customize = [&](bool ok) {
        shelltest::whenModal([ok](QWidget *w) {
            auto *d = qobject_cast<TfrmCustomize *>(w);
            ASSERT_NE(d, nullptr);
            QTreeWidget *tree = d->Tree();
            // The tree has one top item for each tool bar. The second bar is switched off whole;
            // in the first, the Export entry is looked up by its plain caption, without the
            // ampersand and dots of the menu.
            ASSERT_EQ(tree->topLevelItemCount(), 2);
            tree->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
            QTreeWidgetItem *bar1 = tree->topLevelItem(0);
            for (int i = 0; i < bar1->childCount(); ++i)
                if (bar1->child(i)->text(0) == QStringLiteral("Export"))
                    bar1->child(i)->setCheckState(0, Qt::Unchecked);
            d->done(ok ? mr::OK : mr::Cancel);
        });
        Main->CustomizeActionBars1->trigger();
    };
    // The same choices are made and then cancelled first, which must change neither bar.
    customize(false);
    EXPECT_TRUE(Main->ToolBar2->isVisible());
    EXPECT_TRUE(Main->ToolBar1->actions().contains(Main->FileExport1));

    customize(true);
    auto check = [](TfrmMain &main) {
        // isVisibleTo tells whether the bar would show along with its window. The second window is
        // not shown by the test, so isVisible would not do here.
        EXPECT_FALSE(main.ToolBar2->isVisibleTo(&main));
        EXPECT_TRUE(main.ToolBar1->isVisibleTo(&main));
        const QList<QAction *> shownActions = main.ToolBar1->actions();
        EXPECT_FALSE(shownActions.contains(main.FileExport1));
        EXPECT_TRUE(shownActions.contains(main.FileOpen1));
        EXPECT_TRUE(shownActions.contains(main.ActionCalc));
        // The action itself stays in its menu.
        EXPECT_TRUE(inMenuBar(main, main.FileExport1));
    };
    check(*Main);
    // The new window is constructed before the old one is destroyed, so the choice must have been
    // stored when the dialog was accepted and not at the end of the window.
    Main = std::make_unique<TfrmMain>();
    check(*Main);

    // Shown again: in its first place.
    Main->ActionBars.SetActionShown(Main->ToolBar1, Main->FileExport1, true);
    // The bar is looked at after Apply, which follows the changed choice. Export then has to stand
    // right behind FileOpen1 again and not at the end of the bar.
    Main->ActionBars.Apply();
    const QList<QAction *> again = Main->ToolBar1->actions();
    EXPECT_EQ(again.indexOf(Main->FileExport1), again.indexOf(Main->FileOpen1) + 1);
}
