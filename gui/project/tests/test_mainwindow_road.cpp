// The road of a new user through the real main window, offscreen, with the
// real dialog modules and the real kernel: open a copy of the shipped
// example, Processing, Start; the gauge climbs, the analyzer opens after the
// run, Save leaves the result under the project's name in the project folder.
#include "BrowseForFolder.h"
#include "DialogPageFixture.h"
#include "InitialConditions.h"
#include "ModalForms.h"
#include "ProjectFilesEnv.h"
#include "TCalculation.h"
#include "TRavoModule.h"
#include "TfrmCalc.h"
#include "TfrmConvergenceAnalyzer.h"
#include "TfrmConstruction.h"
#include "TfrmMain.h"
#include "TfrmNumericPara.h"
#include "TfrmProjectDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace ravo;

namespace {

const QString kExample = QStringLiteral(RAVO_EXAMPLES_DIR "/wallproject");

// Processes events until the condition holds; false after the timeout.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 600000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(from + u'/' + name, to + name)) << name.toStdString();
}

} // namespace

TEST(NewUsersRoad, OpenTheExampleCalculateAnalyzeTheConvergenceAndSave)
{
    dialogtest::WidgetApplication();
    pftest::TEnv env;
    env.Env.Config->SetKernel(QStringLiteral(V2DCORE_PATH));
    pftest::TScriptedQuestions answers(mr::Yes);
    const QString project = env.folder(QStringLiteral("Wall"));
    copyFolder(kExample, project);
    RegisterConstructionModule();
    RegisterCalculationModule();
    RegisterInitialConditionsDialog();
    RegisterNumericPropertyDialog();
    RegisterProjectDialog();

    auto main = std::make_unique<TfrmMain>();
    SetApplicationMainForm(main.get());
    main->resize(1000, 700);
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));

    // File, Open Project: the folder dialog gives the copy.
    SetBrowseForFolderProc([&](const QString &, const QString &, bool, QString &folder) {
        folder = project;
        return true;
    });
    main->FileOpenProject1->trigger();
    SetBrowseForFolderProc({});
    ASSERT_EQ(main->Controller.Folder.ProjectDir, project);
    EXPECT_EQ(main->PanelInfo->text(), QStringLiteral("  Project: Wall"));

    // Processing shows the run window once the input is written, with the
    // estimate of the result's size.
    main->ActionCalc->trigger();
    auto *calculation = dynamic_cast<TCalculation *>(main->CurrentModule);
    ASSERT_NE(calculation, nullptr) << (answers.Texts.empty() ? std::string() : answers.Texts[0].toStdString());
    auto *run = dynamic_cast<TfrmCalc *>(calculation->Form());
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(waitFor([&] { return run->CStart1()->isEnabled(); }));
    EXPECT_TRUE(run->Controller().SpaceNeededText().startsWith(QStringLiteral("Estimated size of result file: ")))
        << run->Controller().SpaceNeededText().toStdString();
    EXPECT_TRUE(QFile::exists(TProjectFolder::CacheDir() + QStringLiteral("input.dat")));

    std::set<int> gauge;
    QObject::connect(run->Gauge1(), &QProgressBar::valueChanged, [&gauge](int value) { gauge.insert(value); });
    // The analyzer is modal: it is looked at and closed once it is up.
    int analyzerPoints = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto *analyzer = qobject_cast<TfrmConvergenceAnalyzer *>(QApplication::activeModalWidget())) {
            analyzerPoints = static_cast<int>(analyzer->SeriesGlobalCriterion()->count());
            analyzer->reject();
        }
    });
    watch.start(50);

    run->CheckBox1()->setChecked(false);  // no save after the run: the question comes
    answers.Texts.clear();
    run->CStart1()->trigger();
    ASSERT_TRUE(waitFor([&] { return analyzerPoints >= 0; }));
    watch.stop();
    EXPECT_TRUE(answers.asked(QStringLiteral("Calculation finished.\rWould you like to open the convergence analyzer?")));
    EXPECT_GT(analyzerPoints, 0);
    EXPECT_TRUE(run->Controller().KernelHasEnded());
    EXPECT_EQ(run->Gauge1()->value(), 100);
    // The gauge moved through the run, not only to its end.
    EXPECT_GE(std::count_if(gauge.begin(), gauge.end(), [](int v) { return v > 0 && v < 100; }), 2);
    EXPECT_FALSE(main->Controller.Running);
    EXPECT_TRUE(main->FileSave1->isEnabled());
    EXPECT_TRUE(main->ActionAnalyzeConvergence->isEnabled());

    // Save: the result goes into the project folder under its name.
    main->FileSave1->trigger();
    QFile result(project + QStringLiteral("Wall.kvd"));
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.read(8), QByteArray("\x89HDF\r\n\x1a\n", 8));
    EXPECT_TRUE(QFile::exists(project + QStringLiteral("Wall.xmf")));
    EXPECT_FALSE(QFile::exists(project + QStringLiteral("ravo2dresult.kvd")));
    EXPECT_FALSE(QFile::exists(TProjectFolder::CacheDir() + QStringLiteral("ravo2dresult.kvd")));
    EXPECT_FALSE(answers.asked(QStringLiteral("Error in saving project.")));

    main.reset();
    SetApplicationMainForm(nullptr);
}
