// The main window offscreen: the "Database" menu without the Java
// components, help without a help file, and the tree after File, New.  The
// dialog modules are stand-ins that record what was shown.
#include "IModuleFactory.h"
#include "JavaUnit.h"
#include "MainWindowFixture.h"
#include "OutsideProgramActions.h"
#include "ProjectFilesEnv.h"
#include "TActionTree.h"
#include "THookHelpSystem.h"
#include "TRavoModule.h"
#include "TfrmMain.h"
#include "runprocess.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace ravo;

namespace {

// Shared by the recording modules and the tests: ShowIn and UpdateForm both append the class name,
// so back() names the page shown or refreshed last. It outlives a single test, which is why SetUp
// empties it.
std::vector<QString> shown;

class TRecordingModule : public TRavoModule {
public:
    void Deactivate() override {}
    int ShowIn(QWidget *) override
    {
        shown.push_back(ClassName());
        return 0;
    }
    int Execute() override { return 0; }
    void UpdateForm() override { shown.push_back(ClassName()); }
};

// Compares the full action text, so a title has to include its mnemonic ampersand, as in "&Help".
// Returns null when no menu matches; callers assert on that before using the result.
QMenu *menuOf(QMainWindow &window, const QString &title)
{
    for (QAction *a : window.menuBar()->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

struct MainWindowItems : ::testing::Test {
    void SetUp() override
    {
        shown.clear();
        Main = pftest::ShowMainWindowOver<TRecordingModule>();
        // Showing the window can record pages and raise questions of its own. Both logs are
        // emptied afterwards, so a test counts only what its own actions cause.
        shown.clear();
        Answers.Texts.clear();
    }
    void TearDown() override { pftest::CloseMainWindow(Main); }
    // Members are destroyed in reverse order, so the window would go before the scripted answers
    // and the environment; TearDown closes it earlier still, while both exist.
    pftest::TEnv Env;
    pftest::TScriptedQuestions Answers{mr::OK};
    std::unique_ptr<TfrmMain> Main;
};

} // namespace

TEST_F(MainWindowItems, TheDatabaseMenuSaysInOneMessagePerClickThatTheJavaComponentsAreMissing)
{
    QStringList titles;
    for (QAction *a : Main->menuBar()->actions())
        titles.append(a->text());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("&File"), QStringLiteral("&Input"), QStringLiteral("O&utput"),
                                   QStringLiteral("Database"), QStringLiteral("&Options"), QStringLiteral("&Help")}));
    QMenu *database = menuOf(*Main, QStringLiteral("Database"));
    ASSERT_NE(database, nullptr);
    // Stops the test here if the menu is empty, since first() needs an entry.
    ASSERT_EQ(database->actions().size(), 1);
    QAction *materials = database->actions().first();
    EXPECT_EQ(materials->text(), QStringLiteral("Materials..."));

    // No Java archive lies beside this program: every click says so, once,
    // and no Java runtime is started for it.
    for (int click = 1; click <= 2; ++click) {
        materials->trigger();
        // The texts accumulate over the loop: one after the first click, two after the second. A
        // silent click or a doubled message breaks the count, and back() below needs at least one
        // text.
        ASSERT_EQ(Answers.Texts.size(), static_cast<std::size_t>(click));
        const QString &text = Answers.Texts.back();
        EXPECT_TRUE(text.startsWith(QStringLiteral("The material database cannot be opened: it is one of the Java "
                                                   "components of Ravo, which are not installed")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("V6")) || text.contains(QStringLiteral("ravo/")))
            << text.toStdString();
    }
    EXPECT_EQ(javaunit::ExistingBridge(), nullptr);
}

TEST_F(MainWindowItems, HelpWithoutAHelpFileSaysWhichFileIsMissingAndWhere)
{
    const QString helpDir = QString::fromStdString(ravotest::makeTempDir("help"));
    // Points the help lookup at a new, empty folder, so the outcome does not depend on help files
    // installed on the machine.
    qputenv("RAVO_HELP_DIR", helpDir.toLocal8Bit());
    QMenu *help = menuOf(*Main, QStringLiteral("&Help"));
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->actions().contains(Main->OutsidePrograms->HelpContents1()));

    // Help, Contents; then the help of a page (a Help button, F1).
    Main->OutsidePrograms->HelpContents1()->trigger();
    ShowContextHelp(300);
    // Undone before the checks below, because a failing ASSERT leaves the test at once and the
    // variable would stay set for later tests.
    qunsetenv("RAVO_HELP_DIR");
    QDir(helpDir).removeRecursively();
    ASSERT_EQ(Answers.Texts.size(), 2u);
    for (const QString &text : Answers.Texts) {
        // The text between "Ravo2D_" and ".chm" is left open; this check and the next cover the
        // parts around it.
        EXPECT_TRUE(text.startsWith(QStringLiteral("The help is not installed: the help file \"Ravo2D_")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral(".chm\" or \"Ravo2D.chm\" was not found in \"") + helpDir + u'"'))
            << text.toStdString();
    }
}

TEST_F(MainWindowItems, AfterNewTheTreeSelectsTheProjectPageThatIsShown)
{
    // Starts from another page, so that "Project" being selected later must come from File, New.
    Main->ActionGeometry->trigger();
    ASSERT_NE(Main->ActionTree1->currentItem(), nullptr);
    EXPECT_EQ(Main->ActionTree1->currentItem()->text(0), QStringLiteral("Geometry"));
    shown.clear();

    Main->FileNew1->trigger();
    ASSERT_TRUE(Answers.asked(QStringLiteral("Your input might get lost")));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), QStringLiteral("TProjectDialog"));
    EXPECT_EQ(Main->CurrentAction, Main->ActionProject);
    ASSERT_NE(Main->ActionTree1->currentItem(), nullptr);
    EXPECT_EQ(Main->ActionTree1->currentItem()->text(0), QStringLiteral("Project"));
    // In Qt the current item and the selection are separate states, so both are checked; exactly
    // one selected row also rules out "Geometry" staying highlighted.
    const QList<QTreeWidgetItem *> selected = Main->ActionTree1->selectedItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0]->text(0), QStringLiteral("Project"));
    // The new project is untouched: New again asks nothing.
    EXPECT_TRUE(Main->Controller.Folder.Fresh);
    Answers.Texts.clear();
    Main->FileNew1->trigger();
    EXPECT_TRUE(Answers.Texts.empty());
}
