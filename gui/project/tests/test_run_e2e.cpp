// The run controller with the built v2dcore in a temporary cache folder:
// progress, the saved log, suspending and resuming the kernel, the log of a
// run whose adaptive control steps in, and the DXF converter.
#include "OutsidePrograms.h"
#include "ProjectTestSupport.h"
#include "TCalcController.h"
#include "TConstructionDocument.h"
#include "TConvergence.h"
#include "TIMaterial.h"
#include "TConsoleLines.h"
#include "paramwriter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ravo;
using namespace projecttest;
using ravotest::ParamModel;

namespace {

const QString kV2dcore = QStringLiteral(V2DCORE_PATH);

// A brick wall of 3 cells, heat only, with a climate west (as the kernel's
// own heat-only fixture), over the number of hourly steps given.
ParamModel heatModel(int steps)
{
    ParamModel m;
    m.title = "Heat only: brick wall, 3 cells";
    m.cal = {false, false, false, false, false, false, false, true, false};
    m.nsteps = steps;
    m.setGrid({0.0, 0.1, 0.2, 0.3}, {0.0, 1.0});
    m.setCells({"111"}, {.west = 1, .east = 2});
    m.boundaries = {ravotest::climateBoundary("west.bcli", 25.0), ravotest::closedBoundary()};
    m.monitors = {{3, 2}};
    m.lvapd = false;
    m.levap = false;
    m.materials = {ravotest::ParamMaterial{}};
    return m;
}

void writeModel(const QString &cache, const ParamModel &m, int climateRecords, float te, float fi)
{
    ravotest::writeParamFile((cache + QStringLiteral("input.dat")).toStdString(), m);
    ravotest::ClimateRecord r;
    r.te = te;
    r.fi = fi;
    ravotest::writeClimateFile((cache + QStringLiteral("west.bcli")).toStdString(),
                               std::vector<ravotest::ClimateRecord>(static_cast<std::size_t>(climateRecords), r));
}

// The kernel in a folder of its own (it writes its monitor files into its
// working folder, the kernel's).
struct Kernel {
    Kernel() : Program(Folder.Path + QStringLiteral("/v2dcore"))
    {
        QFile::link(kV2dcore, Program);
        Config.Config->SetKernel(Program);
    }
    TempDir Folder{"v2dcore"};
    ProgramConfig Config;
    QString Program;
};


// The lines that are not empty.
QStringList filled(const QStringList &lines)
{
    QStringList kept;
    for (const QString &l : lines)
        if (!l.isEmpty())
            kept.append(l);
    return kept;
}

} // namespace

TEST(KernelRun, ProgressClimbsToOneAndTheLogEndsWithTheFinishedFrame)
{
    qputenv("V2D_NO_FINAL_WAIT", "1");
    Kernel kernel;
    writeModel(kernel.Config.Cache, heatModel(24), 24, -5.0f, 0.8f);
    CalcRun run;
    run.Controller.SaveAfterCalculation = true;
    // The progress the kernel's lines gave before the run ended.
    double fromLines = 0;
    QObject::connect(&run.Controller, &TCalcController::StateChanged, [&] {
        if (!run.Controller.KernelHasEnded())
            fromLines = run.Controller.Progress();
    });
    run.Controller.Shown(true);
    run.Controller.Start();
    ASSERT_TRUE(waitFor([&] { return run.Controller.KernelHasEnded(); }));
    EXPECT_EQ(run.Project->Events, (std::vector<std::string>{"write input", "write input", "started", "done save"}));
    EXPECT_EQ(fromLines, 1.0);
    // Climbing in whole steps of 1/24 (a chunk may bring several lines).
    ASSERT_GE(run.Progress.size(), 3u);
    EXPECT_TRUE(std::is_sorted(run.Progress.begin(), run.Progress.end()));
    for (double p : run.Progress)
        EXPECT_DOUBLE_EQ(p * 24, std::round(p * 24)) << p;
    EXPECT_GT(run.Progress[1], 0.0);
    EXPECT_LT(run.Progress[1], 1.0);
    EXPECT_EQ(run.Progress.back(), 1.0);
    EXPECT_EQ(run.Controller.Gauge(), 100);
    EXPECT_TRUE(run.Controller.SpaceNeededText().startsWith(QStringLiteral("Size of result file: ")));

    QByteArray log = readText(TCalcController::LogFileName());
    EXPECT_TRUE(log.contains(" time step no.     24 /      24  time = 2.40000E+01 [h]\r\n"));
    EXPECT_FALSE(log.replace("\r\n", "").contains('\n'));
    QStringList lines;
    ASSERT_TRUE(TConsoleLines::ReadLines(TCalcController::LogFileName(), lines));
    EXPECT_EQ(lines, run.Controller.Console().Lines());
    EXPECT_EQ(filled(lines).mid(filled(lines).size() - 3),
              (QStringList{QStringLiteral(" ********************"), QStringLiteral(" calculation finished"),
                           QStringLiteral(" ********************")}));
    EXPECT_TRUE(QFileInfo::exists(kernel.Config.Cache + QStringLiteral("ravo2dresult.kvd")));
}

TEST(KernelRun, SuspendStopsTheKernelAndResumeLetsItFinish)
{
    // The kernel is still there when its first progress line arrives, on
    // however busy a machine: the lines after it fill more than a pipe
    // holds (64 KiB), so the kernel cannot end before they are read.
    qputenv("V2D_NO_FINAL_WAIT", "1");
    constexpr int kSteps = 2000;
    Kernel kernel;
    writeModel(kernel.Config.Cache, heatModel(kSteps), kSteps, -5.0f, 0.8f);
    CalcRun run;
    run.Controller.Shown(true);
    qint64 pid = 0;
    QObject::connect(&run.Controller, &TCalcController::StateChanged, [&] {
        if (!pid && run.Controller.Progress() > 0 && run.Controller.SuspendEnabled()) {
            pid = run.Controller.KernelRunner().ProcessId();
            run.Controller.Suspend();
        }
    });
    run.Controller.Start();
    ASSERT_TRUE(waitFor([&] { return pid != 0; }));
    EXPECT_TRUE(run.Controller.Resumes());
    EXPECT_TRUE(waitFor([&] { return processState(pid) == 'T'; })) << processState(pid);
    EXPECT_FALSE(run.Controller.KernelHasEnded());
    const double held = run.Controller.Progress();
    EXPECT_LT(held, 1.0);

    run.Controller.Start();
    EXPECT_FALSE(run.Controller.Resumes());
    ASSERT_TRUE(waitFor([&] { return run.Controller.KernelHasEnded(); }));
    EXPECT_EQ(run.Project->Events.back(), "done");
    EXPECT_EQ(run.Controller.Progress(), 1.0);
    // The console went on from where it was: one run, one log.
    EXPECT_EQ(run.Controller.Console().Lines().count(QStringLiteral(" calculation finished")), 1);
    const QStringList steps = filled(run.Controller.Console().Lines()).filter(QStringLiteral(" time step no."));
    EXPECT_EQ(steps.size(), kSteps);
    EXPECT_GT(steps.join(u'\n').size(), 64 * 1024);
}

TEST(KernelRun, TheLogOfAFailingAdaptiveControlNestsTheSubSteps)
{
    // The kernel's own test of the adaptive control: with at most 114
    // iterations the first one-hour step and its first half fail, the
    // quarters and the second half converge; a second hour follows.
    qputenv("V2D_NO_FINAL_WAIT", "1");
    Kernel kernel;
    ParamModel m = heatModel(2);
    m.setGrid({0.0, 0.1, 0.2, 0.3}, {0.0, 0.1, 0.2, 0.3});
    m.setCells({"111", "111", "111"}, {.west = 1, .east = 2, .south = 2, .north = 2});
    m.monitors = {{2, 3}};
    m.cal = {false, false, false, false, false, false, true, true, true};
    m.lvapd = true;
    m.levap = true;
    m.urf[8] = 0.1;
    m.conver = 1e-6;
    m.maxit = 114;
    m.itermod = 1;  // every iteration on the console
    m.atscSteps = 2;
    m.atscMaxstage = 2;
    m.materials[0].mux = m.materials[0].muy = {{0.0, 1.0}};
    writeModel(kernel.Config.Cache, m, 2, 5.0f, 0.95f);
    CalcRun run;
    run.Controller.Shown(false);
    run.Controller.Start();
    ASSERT_TRUE(waitFor([&] { return run.Controller.KernelHasEnded(); }));
    ASSERT_EQ(run.Project->Events.back(), "done");

    QStringList lines;
    ASSERT_TRUE(TConsoleLines::ReadLines(TCalcController::LogFileName(), lines));
    TConvergence log;
    log.Criterion = 1e-6;
    log.MaxIterations = 114;
    for (const QString &l : lines)
        log.Parse(l);
    // One top-level step for each time step.
    ASSERT_EQ(log.Steps.size(), 2u);
    EXPECT_EQ(log.Steps[1]->Time, 7200.0);
    EXPECT_EQ(log.Steps[1]->Stage, 0);
    EXPECT_EQ(log.Steps[1]->Parent, nullptr);
    const TTimeStep &step = *log.Steps[0];
    EXPECT_EQ(step.Time, 3600.0);
    EXPECT_EQ(step.Iterations.size(), 114u);
    ASSERT_EQ(step.SubSteps.size(), 2u);
    const TTimeStep &first = *step.SubSteps[0];
    EXPECT_EQ(first.Stage, 1);
    EXPECT_EQ(first.Time, 1800.0);
    ASSERT_EQ(first.SubSteps.size(), 2u);
    EXPECT_EQ(first.SubSteps[0]->Stage, 2);
    EXPECT_EQ(first.SubSteps[0]->Time, 900.0);
    EXPECT_EQ(first.SubSteps[1]->Stage, 2);
    EXPECT_EQ(first.SubSteps[1]->Time, 1800.0);
    EXPECT_EQ(step.SubSteps[1]->Stage, 1);
    EXPECT_EQ(step.SubSteps[1]->Time, 3600.0);
    EXPECT_FALSE(log.IsConverged(step));
    EXPECT_TRUE(log.IsConverged(*step.SubSteps[1]));
    EXPECT_TRUE(IsATSCSuccessful(step, log.Criterion));
}

TEST(DXFImport, TheConverterTurnsADrawingIntoTheScript)
{
    ProgramConfig config;
    TempDir dir("dxf");
    const QString drawing = dir.Path + QStringLiteral("/plan with blanks.dxf");
    // A closed outline of 100 x 50 drawing units.
    writeText(drawing, "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\nWALL\n70\n1\n"
                       "10\n0\n20\n0\n10\n100\n20\n0\n10\n100\n20\n50\n10\n0\n20\n50\n"
                       "0\nENDSEC\n0\nEOF\n");
    QString output;
    ASSERT_TRUE(ConvertDXF(QStringLiteral(DXF2RAVO_PATH), DXFArguments(1, true, drawing), output));
    EXPECT_TRUE(output.contains(QStringLiteral("1000 mm 500 mm 0 mm 0 mm (WALL-poly1) r stroke"))) << output.toStdString();
    EXPECT_TRUE(DXFScript(output).endsWith(u'\r' + output));
    // A file the converter cannot read: the script stays.
    EXPECT_FALSE(ConvertDXF(QStringLiteral(DXF2RAVO_PATH), DXFArguments(2, false, dir.Path + QStringLiteral("/none.dxf")),
                            output));
}

TEST(DXFImport, ASliverOfTheDrawingIsNamedOnceAndAddsNothing)
{
    ProgramConfig config;
    TempDir dir("dxf");
    const QString drawing = dir.Path + QStringLiteral("/wall.dxf");
    // A wall of 1000 x 100 mm and beside it a foil of 0.3 mm.
    const auto outline = [](const char *layer, const char *x1, const char *x2) {
        return "0\nLWPOLYLINE\n8\n" + std::string(layer) + "\n70\n1\n10\n" + x1 + "\n20\n0\n10\n" + x2 +
               "\n20\n0\n10\n" + x2 + "\n20\n100\n10\n" + x1 + "\n20\n100\n";
    };
    writeText(drawing, QByteArray::fromStdString("0\nSECTION\n2\nENTITIES\n" + outline("WALL", "0", "1000") +
                                                 outline("FOIL", "1000.1", "1000.4") + "0\nENDSEC\n0\nEOF\n"));
    QString output;
    ASSERT_TRUE(ConvertDXF(QStringLiteral(DXF2RAVO_PATH), DXFArguments(0, false, drawing), output));
    EXPECT_EQ(output.count(QStringLiteral("FOIL")), 1) << output.toStdString();

    // The imported script: the wall alone, and no message of the
    // interpreter (the converter's note is a comment).
    InstallMaterialFactory();
    TConstructionDocument doc;
    doc.Script = DXFScript(output);
    doc.RunScript();
    EXPECT_TRUE(doc.Messages().empty());
    ASSERT_EQ(doc.Path().GetPolyCount(), 1);
    EXPECT_EQ(doc.Path().GetPoly(0)->ID, QString("WALL-poly1"));
    EXPECT_EQ(BoundingBox(doc.Path().GetPoly(0)->Points), FRect(0, 100, 1000, 0));
}
