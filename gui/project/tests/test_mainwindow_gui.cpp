// The main window offscreen: Processing on an incomplete project, closing
// while a calculation runs, and the tool bar's double-click filter.  The
// dialog modules are stand-ins that record how they were shown.
#include "IModuleFactory.h"
#include "ProjectFilesEnv.h"
#include "TRavoModule.h"
#include "TfrmMain.h"

#include <QApplication>
#include <QStyleHints>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace ravo;

namespace {

struct TShown {
    QString ClassName;
    int Page = -1;
};
std::vector<TShown> shown;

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
        auto *dialog = dynamic_cast<IConstructionDialog *>(Data());
        shown.push_back({ClassName(), dialog ? dialog->GetPage() : -1});
    }
};

QApplication &app()
{
    static int argc = 1;
    static char name[] = "mainwindow_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *a = new QApplication(argc, argv);
    return *a;
}

struct MainWindow : ::testing::Test {
    void SetUp() override
    {
        app();
        shown.clear();
        FreeModuleFactory();
        for (const char *name : {"TConstruction", "TCalculation", "TProjectDialog"})
            RegisterModuleClass<TRecordingModule>(QString::fromLatin1(name));
        Main = std::make_unique<TfrmMain>();
        Main->show();
        // The tree selects its first node once the window is active.
        Main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Main.get()));
        shown.clear();
    }
    void TearDown() override
    {
        Main.reset();
        FreeModuleFactory();
    }
    pftest::TEnv Env;
    pftest::TScriptedQuestions Answers{mr::OK};
    std::unique_ptr<TfrmMain> Main;
};

} // namespace

TEST_F(MainWindow, ProcessingWithoutAGeometrySaysSoAndOpensGeometry)
{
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
    QTest::qWait(20);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
}
