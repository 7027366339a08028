// The run window offscreen: its module, its actions over a kernel run, the
// status text of the main window, the console view's line arithmetic and
// the help's contents.
#include "IModuleFactory.h"
#include "ModalForms.h"
#include "OutsideProgramActions.h"
#include "OutsidePrograms.h"
#include "ProjectTestSupport.h"
#include "RunWindowFixture.h"
#include "ShellTestSupport.h"
#include "TDXFImporter.h"
#include "TSelectFileEdit.h"
#include "TCalculation.h"
#include "THookHelpSystem.h"
#include "TConsoleLines.h"
#include "TRavoModule.h"
#include "TVEditor.h"
#include "TfrmCalc.h"
#include "paramwriter.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace ravo;
using namespace projecttest;

// Opening the window already has the project write its input, so "write input" is recorded before
// Start is pressed. The run itself then uses the real kernel on a small model prepared in the
// cache folder.
TEST(RunWindow, StartsTheKernelAndShowsTheRun)
{
    TempDir kernelDir("v2dcore");
    const QString kernel = kernelDir.Path + QStringLiteral("/v2dcore");
    QFile::link(QStringLiteral(V2DCORE_PATH), kernel);
    ProgramConfig config(kernel);
    ravotest::ParamModel m;
    m.cal = {false, false, false, false, false, false, false, true, false};
    // Twelve steps go with the twelve climate records written below, and the four x coordinates
    // bound the three cells of the row "111".
    m.nsteps = 12;
    m.setGrid({0.0, 0.1, 0.2, 0.3}, {0.0, 1.0});
    m.setCells({"111"}, {.west = 1, .east = 2});
    m.boundaries = {ravotest::climateBoundary("west.bcli", 25.0), ravotest::closedBoundary()};
    m.lvapd = false;
    m.levap = false;
    m.materials = {ravotest::ParamMaterial{}};
    ravotest::writeParamFile((config.Cache + QStringLiteral("input.dat")).toStdString(), m);
    ravotest::writeClimateFile((config.Cache + QStringLiteral("west.bcli")).toStdString(),
                               std::vector<ravotest::ClimateRecord>(12));

    IPtr<FakeProject> project(MakeObj<FakeProject>());
    RunWindow run(project.get());
    ASSERT_NE(run.Module, nullptr);
    TfrmCalc *form = run.Form;
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(project->Events, std::vector<std::string>{"write input"});
    EXPECT_TRUE(form->CStart1()->isEnabled());
    EXPECT_EQ(form->CStart1()->text(), QStringLiteral("&Start"));
    EXPECT_EQ(form->CSuspend1()->text(), QStringLiteral("&Suspend"));
    EXPECT_FALSE(form->CSuspend1()->isEnabled());
    EXPECT_FALSE(form->ActionSpawn()->isVisible());
    EXPECT_TRUE(form->LSpaceNeeded()->text().startsWith(QStringLiteral("Estimated size of result file: ")));
    // The status is polled with waitFor because it need not be there as soon as the window is
    // constructed.
    EXPECT_TRUE(waitFor([&] { return run.Status() == QStringLiteral("Ready"); }));

    form->CheckBox1()->setChecked(true);
    form->CStart1()->trigger();
    // No events are processed between the trigger and this check, so Start has to be disabled
    // within the trigger itself, which rules out a second start.
    EXPECT_FALSE(form->CStart1()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return form->Controller().KernelHasEnded(); }));
    EXPECT_EQ(project->Events.back(), "done save");
    EXPECT_EQ(form->Gauge1()->value(), 100);
    EXPECT_TRUE(form->LSpaceNeeded()->text().startsWith(QStringLiteral("Size of result file: ")));
    EXPECT_TRUE(form->CStart1()->isEnabled());
    EXPECT_TRUE(form->CEdit1()->isEnabled());
    EXPECT_GT(form->Controller().Console().Lines().size(), 12);
    EXPECT_TRUE(waitFor([&] { return run.Status() == QStringLiteral("Ready"); }));

    // The low priority follows the check box.
    form->CBLowPriority()->setChecked(false);
    EXPECT_EQ(form->Controller().KernelRunner().PriorityClass(), NORMAL_PRIORITY_CLASS);
}

TEST(RunWindow, TerminateShowsThatTheKernelWasEndedAndNoTimeLeft)
{
    // The scripted kernel keeps the run open after its first output, so Terminate meets a run that
    // is still going.
    ScriptKernel kernel(kTwoStepsThenWait);
    IPtr<FakeProject> project(MakeObj<FakeProject>());
    RunWindow run(project.get());
    TfrmCalc *form = run.Form;
    ASSERT_NE(form, nullptr);
    form->CStart1()->trigger();
    // Waiting for a time left to appear gives the later check for an empty text its meaning;
    // before any estimate the label could be empty anyway.
    ASSERT_TRUE(waitFor([&] { return !form->LTimeLeft()->text().isEmpty(); }));
    ASSERT_TRUE(form->CTerminate1()->isEnabled());
    form->CTerminate1()->trigger();
    // Nothing is awaited after the trigger: the label, the Start action and the console line must
    // all be up to date when it returns.
    EXPECT_EQ(form->LTimeLeft()->text(), QString());
    EXPECT_TRUE(form->CStart1()->isEnabled());
    // The console view shows the line at its end.
    const QStringList &lines = form->Controller().Console().Lines();
    // indexOf gives -1 when the line is missing, which the assertion below turns into a failure
    // that prints the whole console.
    const qsizetype said = lines.indexOf(QStringLiteral("The kernel \"") + kernel.Folder.Path +
                                         QStringLiteral("/kernel/v2dcore.sh\" was ended by Terminate."));
    ASSERT_GE(said, 0) << lines.join(u'|').toStdString();
    // grab() paints the widget at once, so the range read next comes from a paint that includes
    // the new line.
    form->Console()->grab();
    const auto [first, count] = form->Console()->DrawnLines();
    EXPECT_GE(said, first);
    EXPECT_LT(said, first + count);
}

TEST(RunWindow, TheConsoleDrawsOnlyTheLinesThatFit)
{
    TConsoleLines lines;
    TVEditor view(lines);
    // The height is ten and a half lines, so the half line must be rounded away for VisibleLines()
    // to give 10.
    view.resize(400, view.LineHeight() * 10 + view.LineHeight() / 2);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.VisibleLines(), 10);

    // All fit: the range is lines - 1, the last line is never drawn.
    for (int i = 0; i < 5; ++i)
        lines.Append(QStringLiteral("line %1\n").arg(i));  // and an empty one each
    view.LinesChanged();
    // Each of the five appends adds its text and an empty line, ten lines in all, so the maximum
    // is 10 - 1 = 9.
    EXPECT_EQ(view.ScrollBar()->maximum(), 9);
    view.ScrollBar()->setValue(9);
    view.grab();
    EXPECT_EQ(view.DrawnLines(), (std::pair<int, int>{0, 9}));

    // More than fit: the range is lines - visible - 1, and the bar at its end
    // follows the end.
    for (int i = 0; i < 995; ++i)
        lines.Append(QStringLiteral("more %1\n").arg(i));
    view.LinesChanged();
    EXPECT_EQ(lines.Lines().size(), 2000);
    // 1000 appends make 2000 lines, and 2000 - 10 - 1 = 1989. The bar stood at its old maximum of
    // 9 before the update, so it moves along to the new one.
    EXPECT_EQ(view.ScrollBar()->maximum(), 1989);
    EXPECT_EQ(view.ScrollBar()->value(), 1989);
    view.grab();
    EXPECT_EQ(view.DrawnLines(), (std::pair<int, int>{1989, 10}));
    // Away from the end it stays where it is.
    view.ScrollBar()->setValue(100);
    lines.Append(QStringLiteral("late\n"));
    view.LinesChanged();
    EXPECT_EQ(view.ScrollBar()->value(), 100);
    view.grab();
    EXPECT_EQ(view.DrawnLines(), (std::pair<int, int>{100, 10}));

    // A page moves by visible - 8 lines besides the bar's own single line;
    // the wheel by one line.
    view.ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // With ten visible lines the page is 10 - 8 = 2, plus the single line: 100 + 2 + 1 = 103.
    EXPECT_EQ(view.ScrollBar()->value(), 103);
    // An angle delta of -120 is one notch of an ordinary wheel, turned down, and moves the bar
    // from 103 to 104.
    QWheelEvent down(QPointF(10, 10), view.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &down);
    EXPECT_EQ(view.ScrollBar()->value(), 104);
    // Loaded lines: the range is lines - visible.
    view.LinesLoaded();
    // The late append brought the count to 2002, so the maximum is 2002 - 10 = 1992, one more than
    // LinesChanged() would allow.
    EXPECT_EQ(view.ScrollBar()->maximum(), 1992);
}

TEST(RunWindow, HelpContentsOpensTopicZero)
{
    ProgramConfig config;
    std::vector<std::tuple<int, int, int>> shown;
    SetDisplayTopicProc([&](int product, int language, int context) {
        shown.emplace_back(product, language, context);
        return 1;
    });
    ShowHelpContents();
    // The handler refers to the local vector, so it is taken out before that vector goes out of
    // scope.
    SetDisplayTopicProc({});
    EXPECT_EQ(shown, (std::vector<std::tuple<int, int, int>>{{2, 1, 0}}));
}

TEST(OutsideProgramActions, TheMainWindowsActionsStartTheProgramsOnTheProjectsFiles)
{
    TempDir dir("actions");
    const QString converter = dir.Path + QStringLiteral("/tools/dxf2ravo");
    ProgramConfig config({}, "[Application]\nDXFConverter=" + converter.toUtf8() + "\n");
    const QString project = dir.Path + QStringLiteral("/wall/");
    QString script;
    int questions = 0;
    QWidget main;
    // The callbacks hold references to the locals above, which therefore have to be declared
    // before the actions and outlive them.
    TOutsideProgramActions actions(&main, {[] { return QStringLiteral("wall"); }, [&] { return project; },
                                           [&] { ++questions; }, [&](const QString &s) { script = s; }});
    EXPECT_EQ(actions.ActionResults1()->text(), QStringLiteral("Ravo2D&Motion"));
    EXPECT_EQ(actions.FileOpenDXF()->toolTip(), QStringLiteral("Open"));
    EXPECT_EQ(actions.FileOpenDXF()->statusTip(), QStringLiteral("Opens an existing dxf-file"));

    // The viewer gets the saved result of the project folder, the one in
    // the cache while there is one.
    const QString viewer = config.Config->GetProgramDirectory() + QStringLiteral("Ravo2DMotion");
    const QString args = viewer + QStringLiteral(".args");
    // The arguments go to a temporary file that is then renamed, so the wait for the .args file
    // cannot end on a half-written one.
    writeScript(viewer, "printf '%s\\n' \"$@\" > \"$0.args.tmp\" && mv \"$0.args.tmp\" \"$0.args\"\n");
    writeText(project + QStringLiteral("wall.kvd"), "r");
    actions.ActionResults1()->trigger();
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(args); }));
    EXPECT_EQ(readText(args), (project + QStringLiteral("wall.kvd\n")).toUtf8());
    // Without this removal the next wait would end at once on the first start's arguments.
    QFile::remove(args);
    writeText(config.Cache + QStringLiteral("ravo2dresult.kvd"), "r");
    actions.ActionResults1()->trigger();
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(args); }));
    EXPECT_EQ(readText(args), (config.Cache + QStringLiteral("ravo2dresult.kvd\n")).toUtf8());

    // The visualisation action follows the settings.
    EXPECT_FALSE(actions.ActionVisit()->isVisible());
    const QString visit = dir.Path + QStringLiteral("/visit/visit");
    writeScript(visit, "exit 0\n");
    writeText(dir.Path + QStringLiteral("/visit/visit.ico"), "i");
    config.Config->SetVisitPath(visit);
    // The new path alone is not relied on to show the action; this call brings it in line with the
    // settings.
    actions.UpdateVisitAction();
    EXPECT_TRUE(actions.ActionVisit()->isVisible());

    // A DXF import: the save question first; the converter gets the unit,
    // the comment switch and the file as separate arguments, and its output
    // becomes the script on exit code 0 only.
    writeScript(converter, "printf '%s|' \"$@\"; exit \"${DXF_EXIT:-0}\"\n");
    // The blank in the name would split the path in two if the arguments were joined and parsed
    // again.
    const QString drawing = dir.Path + QStringLiteral("/plan a.dxf");
    writeText(drawing, "0\nEOF\n");
    auto import = [&] {
        // The handler is set up before the trigger, because the modal dialog is answered while the
        // trigger is still running.
        shelltest::whenModal([&](QWidget *w) {
            auto *d = qobject_cast<TDXFImporter *>(w);
            ASSERT_NE(d, nullptr);
            d->SelectFileEdit1()->setText(drawing);
            d->CBUnit()->setCurrentIndex(1);
            d->CBComments()->setChecked(true);
            d->done(mr::OK);
        });
        actions.FileOpenDXF()->trigger();
    };
    import();
    EXPECT_EQ(questions, 1);
    // The converter script ends each argument with a bar, so unit index 1 shows up as "cm" and the
    // path as a single piece.
    EXPECT_EQ(script, DXFScript(QStringLiteral("-u|cm|-c|") + drawing + u'|'));
    // The converter inherits this variable and exits with 2 after printing the same output, so
    // only the exit code can keep the script from being replaced.
    qputenv("DXF_EXIT", "2");
    script = QStringLiteral("kept");
    import();
    qunsetenv("DXF_EXIT");
    // The save question comes before the conversion, so it is counted for the failed import too.
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(script, QStringLiteral("kept"));
}
