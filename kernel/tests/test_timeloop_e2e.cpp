// The built kernel computes transient runs: its console records, monitor
// files, exit codes and result files, on small models written by the test.
#include "kernelfixtures.h"
#include "paramwriter.h"
#include "runprocess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <regex>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using ravotest::ParamModel;
using ravotest::runProcess;

namespace {

const std::string kV2dcore = V2DCORE_PATH;

struct KernelRun {
    std::string dir;
    ravotest::ProcessResult r;
    std::string file(const std::string &name) const { return ravotest::readFile(dir + "/" + name); }
};

// Runs the kernel in dir on dir/input.dat with the OpenMP maximum threads.
KernelRun runIn(const std::string &dir, int threads = 2)
{
    KernelRun k;
    k.dir = dir;
    k.r = runProcess(kV2dcore, {"input.dat"}, dir,
                     {"V2D_NO_FINAL_WAIT=1", "OMP_NUM_THREADS=" + std::to_string(threads)});
    return k;
}

// Writes the heat-only model (as changed by change) with its climate file.
std::string writeHeat(const std::function<void(ParamModel &)> &change = nullptr)
{
    const std::string dir = ravotest::makeTempDir("timeloop");
    kfix::writeHeatOnly(dir);
    if (change) {
        ParamModel m = kfix::heatOnlyModel();
        change(m);
        ravotest::writeParamFile(dir + "/input.dat", m);
    }
    return dir;
}

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        v.push_back(l);
    return v;
}

std::vector<std::string> linesStartingWith(const std::string &text, const std::string &prefix)
{
    std::vector<std::string> v;
    for (const std::string &l : lines(text))
        if (l.rfind(prefix, 0) == 0)
            v.push_back(l);
    return v;
}

std::size_t count(const std::string &text, const std::string &what)
{
    std::size_t n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

// The time of a progress line [h].
double progressHours(const std::string &line)
{
    const std::size_t p = line.find("time =");
    return std::strtod(line.c_str() + p + 6, nullptr);
}

// The thread-count line for n threads.
std::string usingLine(int n)
{
    std::string num = std::to_string(n);
    return " Using" + std::string(13 - num.size(), ' ') + num + "  OpenMP Threads\n";
}

// The line that says the team of a run whose full team is one thread.
const std::string kNothingToChoose = " threads: 1 of 1 (nothing to choose)";

// The kernel's standard output: the thread-count line for threads, then the
// line that says which team the kernel chose and why.  That line comes once:
// exactly said where nothing is measured, else when the first search of the
// team has ended, which a short run may not reach unless required.
void expectTeamLines(const std::string &out, int threads, const std::string &said = "", bool required = false)
{
    const std::vector<std::string> l = lines(out);
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l[0] + "\n", usingLine(threads));
    if (!said.empty()) {
        EXPECT_EQ(l, (std::vector<std::string>{l[0], said}));
        return;
    }
    ASSERT_LE(l.size(), 2u) << out;
    ASSERT_TRUE(l.size() == 2 || !required) << out;
    if (l.size() < 2)
        return;
    // Beside programs that keep every processor busy the run starts with
    // one thread and says so.
    const std::regex line(R"( threads: (\d+) of (\d+) \((fastest measured|other programs keep every processor busy)\))");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(l[1], m, line)) << l[1];
    EXPECT_EQ(std::stoi(m[2]), threads);
    EXPECT_GE(std::stoi(m[1]), 1);
    EXPECT_LE(std::stoi(m[1]), m[3] == "fastest measured" ? threads : 1);
}

const std::string kSummary = " global count of iterations:";
const std::string kFinished = "\n\n ********************\n calculation finished\n ********************\n";

} // namespace

TEST(TimeLoop, StepSeriesWithRepeatCounts)
{
    // Counts 2 and 1 with step lengths 1800 s and 900 s: three steps, the
    // first two of 1800 s; the end of the count series ends the run normally.
    const std::string dir = writeHeat([](ParamModel &m) {
        m.dtname = "dt.dat";
        m.cntname = "counts.dat";
        m.nsteps = 2;
    });
    ravotest::writeTextLines(dir + "/dt.dat", {"1800", "900"});
    ravotest::writeTextLines(dir + "/counts.dat", {"2", "1"});
    const KernelRun k = runIn(dir);
    EXPECT_EQ(k.r.exitCode, 0) << k.r.err;
    const auto progress = linesStartingWith(k.r.err, " time step no.");
    ASSERT_EQ(progress.size(), 3u) << k.r.err;
    EXPECT_EQ(progress[0], " time step no.      1 /       3  time = 5.00000E-01 [h]");
    EXPECT_EQ(progress[1], " time step no.      2 /       3  time = 1.00000E+00 [h]");
    EXPECT_EQ(progress[2], " time step no.      3 /       4  time = 1.25000E+00 [h]");
    EXPECT_NE(k.r.err.find(kSummary), std::string::npos);
    EXPECT_NE(k.r.err.find(kFinished), std::string::npos);
}

TEST(TimeLoop, UnreadableSeriesStopTheRunWithTheFileNamed)
{
    struct Case {
        std::vector<std::string> lengths, counts;
        std::string file, fragment;
    };
    const Case cases[] = {
        {{"3600"}, {"2", "x"}, "counts.dat", "repeat count, line 2: repeat count: \"x\" is not an integer"},
        {{"3600"}, {"2", "1.5"}, "counts.dat", "repeat count, line 2"},
        {{"", " "}, {"2"}, "dt.dat", "the step-length series holds no step length"},
        {{"3600", "fast"}, {"1", "1"}, "dt.dat", "step length, line 2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file + ": " + c.fragment);
        const std::string dir = writeHeat([](ParamModel &m) {
            m.dtname = "dt.dat";
            m.cntname = "counts.dat";
        });
        ravotest::writeTextLines(dir + "/dt.dat", c.lengths);
        ravotest::writeTextLines(dir + "/counts.dat", c.counts);
        const KernelRun k = runIn(dir);
        EXPECT_EQ(k.r.exitCode, 2) << k.r.err;
        EXPECT_NE(k.r.err.find(" fatal input error: ./" + c.file + ": "), std::string::npos) << k.r.err;
        EXPECT_NE(k.r.err.find(c.fragment), std::string::npos) << k.r.err;
        EXPECT_EQ(k.r.err.find(kSummary), std::string::npos);
    }
}

TEST(TimeLoop, StepLengthSeriesIsReusedAndAZeroLengthEndsTheRun)
{
    // Without counts every step takes the next length; the series starts
    // again at its end.
    {
        const std::string dir = writeHeat([](ParamModel &m) {
            m.dtname = "dt.dat";
            m.nsteps = 5;
        });
        ravotest::writeTextLines(dir + "/dt.dat", {"3600", "1800"});
        const KernelRun k = runIn(dir);
        EXPECT_EQ(k.r.exitCode, 0) << k.r.err;
        const auto progress = linesStartingWith(k.r.err, " time step no.");
        ASSERT_EQ(progress.size(), 5u) << k.r.err;
        EXPECT_DOUBLE_EQ(progressHours(progress[4]), 1.0 + 0.5 + 1.0 + 0.5 + 1.0);
        EXPECT_NE(k.r.err.find(kFinished), std::string::npos);
    }
    // A step length of 0 ends the run at that step: no summary, exit code 0,
    // and the result files written so far are complete.
    {
        const std::string dir = writeHeat([](ParamModel &m) {
            m.dtname = "dt.dat";
            m.nsteps = 5;
        });
        ravotest::writeTextLines(dir + "/dt.dat", {"3600", "3600", "0"});
        const KernelRun k = runIn(dir);
        EXPECT_EQ(k.r.exitCode, 0) << k.r.err;
        EXPECT_EQ(linesStartingWith(k.r.err, " time step no.").size(), 2u) << k.r.err;
        EXPECT_EQ(k.r.err.find(kSummary), std::string::npos);
        EXPECT_EQ(k.r.err.find("calculation finished"), std::string::npos);
        EXPECT_EQ(lines(k.file("fort.9")).size(), 3u); // the initial state and two steps
        EXPECT_NE(k.file("ravo2dresult.xmf").find("</Xdmf>"), std::string::npos);
    }
}

TEST(TimeLoop, OutputStepsEveryNthAndTheLast)
{
    const std::string dir = writeHeat([](ParamModel &m) {
        m.nsteps = 7;
        m.nout = 3;
    });
    const KernelRun k = runIn(dir);
    EXPECT_EQ(k.r.exitCode, 0) << k.r.err;
    std::vector<std::string> steps;
    for (const std::string &l : lines(k.file("fort.9")))
        steps.push_back(l.substr(0, 4));
    EXPECT_EQ(steps, (std::vector<std::string>{"   0", "   3", "   6", "   7"}));
    EXPECT_EQ(lines(k.file("fort.8")).size(), 4u);
}

TEST(TimeLoop, ProgressAndSummaryOfAConstantStep)
{
    const std::string dir = writeHeat([](ParamModel &m) { m.nsteps = 3; });
    const KernelRun k = runIn(dir, 4);
    EXPECT_EQ(k.r.exitCode, 0) << k.r.err;
    expectTeamLines(k.r.out, 1, kNothingToChoose); // three cells keep no second thread busy
    const auto progress = linesStartingWith(k.r.err, " time step no.");
    EXPECT_EQ(progress, (std::vector<std::string>{" time step no.      1 /       3  time = 1.00000E+00 [h]",
                                                  " time step no.      2 /       3  time = 2.00000E+00 [h]",
                                                  " time step no.      3 /       3  time = 3.00000E+00 [h]"}));
    EXPECT_EQ(count(k.r.err, "\n time step no."), 3u);
    EXPECT_EQ(count(k.r.err, " *******************************************************\n"), 3u);
    EXPECT_EQ(linesStartingWith(k.r.err, " cpu-time:").size(), 3u);
    const auto summary = linesStartingWith(k.r.err, kSummary);
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(k.r.err.substr(k.r.err.size() - kFinished.size()), kFinished);

    // One thread at most still gives one thread.
    const KernelRun one = runIn(dir, 1);
    expectTeamLines(one.r.out, 1, kNothingToChoose);
}

namespace {

// Lines of the console with the cpu-time lines taken out (they hold
// wall-clock times).
std::string withoutCpuTimes(const std::string &text)
{
    std::string s;
    for (const std::string &l : lines(text))
        if (l.rfind(" cpu-time:", 0) != 0)
            s += l + "\n";
    return s;
}

// The temperature column of the first monitor cell, one value per output step.
std::vector<double> monitorColumn(const std::string &text, int column = 0)
{
    std::vector<double> v;
    for (const std::string &l : lines(text))
        v.push_back(std::strtod(l.c_str() + 5 + 13 * column, nullptr));
    return v;
}

// 60 x 40 cells: solid brick with a lime render outside, rain on the west
// face, a room east, closed south and mirrored north.
ParamModel rainModel()
{
    ParamModel m;
    m.title = "Rain on a rendered brick wall, 60 x 40 cells";
    m.outname = "rainwall";
    m.nsteps = 4;
    m.maxit = 60;
    m.itermod = 5;
    m.conver = 1e-5;
    m.outsel = {true, true, true, true, true, true, true, false};
    std::vector<double> x, y;
    for (int k = 0; k <= 60; ++k)
        x.push_back(0.005 * k);
    for (int k = 0; k <= 40; ++k)
        y.push_back(0.025 * k);
    m.setGrid(x, y);
    std::vector<std::string> rows(40, std::string(6, '2') + std::string(54, '1'));
    m.setCells(rows, {.west = 1, .east = 2, .south = 3, .north = 4});
    m.boundaries = {ravotest::climateBoundary("west.bcli", 17.0), ravotest::climateBoundary("east.bcli", 8.0),
                    ravotest::closedBoundary(), ravotest::mirroredBoundary()};
    m.boundaries[1].rainf = m.boundaries[1].rabs = m.boundaries[1].remis = 0.0;
    m.monitors = {{2, 20}, {8, 20}, {30, 20}, {61, 20}, {10, 41}};
    m.lcap = true;
    m.lvapd = true;
    m.levap = true;

    const ravotest::ParamMaterial brick = kfix::solidBrick();
    ravotest::ParamMaterial render = brick;
    render.name = "Lime render";
    render.color = {230, 230, 220};
    render.por = 0.28;
    render.rho = 1600.0;
    render.lambdax = render.lambday = {{0.0, 0.7}};
    render.mux = render.muy = {{0.0, 7.0}};
    render.suctionx = render.suctiony = {{0.0, 1e-11}, {50.0, 1e-9}, {250.0, 1e-7}};
    render.redistx = render.redisty = {{0.0, 1e-12}, {50.0, 1e-10}, {250.0, 1e-8}};
    render.sorption = {{0.0, 0.0}, {0.5, 5.0}, {0.8, 10.0}, {0.95, 20.0}, {1.0, 250.0}};
    m.materials = {brick, render};
    return m;
}

std::string writeRain()
{
    const std::string dir = ravotest::makeTempDir("timeloop-rain");
    ravotest::writeParamFile(dir + "/input.dat", rainModel());
    std::vector<ravotest::ClimateRecord> west(4);
    for (int k = 0; k < 4; ++k) {
        west[k].te = 6.0f + static_cast<float>(k);
        west[k].fi = 0.9f;
        west[k].rain = k < 3 ? 2.0f : 0.0f;
        west[k].rads = 50.0f * static_cast<float>(k);
        west[k].alfas = 17.0f;
    }
    ravotest::writeClimateFile(dir + "/west.bcli", west);
    ravotest::ClimateRecord room;
    room.te = 20.0f;
    room.fi = 0.5f;
    room.lwrad = 0.0f;
    ravotest::writeClimateFile(dir + "/east.bcli", {room});
    return dir;
}

} // namespace

TEST(TimeLoop, HeatOnlyRunCoolsTowardsTheClimate)
{
    const std::string dir = ravotest::makeTempDir("timeloop");
    kfix::writeHeatOnly(dir);
    const KernelRun k = runIn(dir, 3);
    ASSERT_EQ(k.r.exitCode, 0) << k.r.err;
    expectTeamLines(k.r.out, 1, kNothingToChoose);
    const auto progress = linesStartingWith(k.r.err, " time step no.");
    ASSERT_EQ(progress.size(), 24u);
    EXPECT_EQ(progress[23], " time step no.     24 /      24  time = 2.40000E+01 [h]");
    EXPECT_GE(count(k.r.err, " iteration no.: "), 24u);
    EXPECT_EQ(count(k.r.err, " absolute residual source sums:\n theta......"), count(k.r.err, " iteration no.: "));
    EXPECT_EQ(linesStartingWith(k.r.err, " cpu-time:").size(), 24u);
    EXPECT_NE(k.r.err.find(kSummary), std::string::npos);
    EXPECT_EQ(k.r.err.substr(k.r.err.size() - kFinished.size()), kFinished);

    // One row per output step in the temperature monitor: the wall at 20 °C
    // cools under a climate of -5 °C rising by 1 K per hour.
    const std::vector<double> te = monitorColumn(k.file("fort.9"));
    ASSERT_EQ(te.size(), 25u);
    EXPECT_EQ(te[0], 20.0);
    for (std::size_t s = 1; s <= 6; ++s)
        EXPECT_LT(te[s], te[s - 1]) << "step " << s;
    // It never falls below the coldest climate; later in the day the sun
    // (100 W/m² more every hour) warms it again.
    for (double t : te)
        EXPECT_GT(t, -5.0);
    EXPECT_GT(te[24], te[6]);
    EXPECT_EQ(lines(k.file("fort.8")).size(), 25u);
}

TEST(TimeLoop, FailuresOfTheIteration)
{
    // maxit 1: every step stops after its first iteration and the run goes on.
    {
        const std::string dir = writeHeat([](ParamModel &m) {
            m.nsteps = 3;
            m.maxit = 1;
            m.conver = 1e-12;
        });
        const KernelRun k = runIn(dir);
        EXPECT_EQ(k.r.exitCode, 0) << k.r.err;
        EXPECT_EQ(count(k.r.err, "\n\n\n\n *** interrupted -- maxit too small ***\n"), 3u) << k.r.err;
        EXPECT_NE(k.r.err.find(kFinished), std::string::npos);
    }
    // A tiny divergence factor: the first iteration diverges; the run stops
    // with its own exit code after writing the failed step, and leaves
    // complete result and monitor files.
    {
        const std::string dir = writeHeat([](ParamModel &m) {
            m.nsteps = 3;
            m.resdiv = 1e-15;
        });
        const KernelRun k = runIn(dir);
        EXPECT_EQ(k.r.exitCode, 3) << k.r.err;
        EXPECT_NE(k.r.err.find("\n\n\n\n *** terminated -- inner iterations diverge ***\n"), std::string::npos)
            << k.r.err;
        EXPECT_EQ(linesStartingWith(k.r.err, " time step no.").size(), 1u);
        EXPECT_EQ(k.r.err.find(kSummary), std::string::npos);
        EXPECT_EQ(k.r.err.find(" cpu-time:"), std::string::npos);
        EXPECT_EQ(lines(k.file("fort.9")).size(), 2u);
        EXPECT_EQ(k.file("fort.9").substr(0, 4 + 13 + 2), "   0  20.00000000 \n");
        const std::string xmf = k.file("ravo2dresult.xmf");
        EXPECT_NE(xmf.find("</Xdmf>"), std::string::npos);
        const auto dump = runProcess(H5DUMP_PATH, {"-H", dir + "/ravo2dresult.kvd"});
        EXPECT_EQ(dump.exitCode, 0) << dump.err;
    }
}

TEST(TimeLoop, ChangesThatAreNotANumberStopTheRun)
{
    // A material without diffusion resistance points has an infinite vapour
    // permeability: the moisture solve yields values that are not numbers,
    // which must never pass for convergence, whatever solver runs.
    for (bool adi : {false, true}) {
        SCOPED_TRACE(adi ? "line relaxation" : "strongly implicit");
        const std::string dir = writeHeat([adi](ParamModel &m) {
            m.cal = {false, false, false, false, false, false, true, true, true};
            m.adi[8] = adi;
            m.lvapd = true;
            m.levap = true;
            m.nsteps = 3;
            m.materials[0].mux.clear();
            m.materials[0].muy.clear();
        });
        const KernelRun k = runIn(dir, 3);
        EXPECT_EQ(k.r.exitCode, 3) << k.r.err;
        EXPECT_NE(k.r.err.find("\n\n\n\n *** terminated -- negative source ***\n"), std::string::npos) << k.r.err;
        EXPECT_EQ(linesStartingWith(k.r.err, " time step no.").size(), 1u);
        EXPECT_EQ(k.r.err.find(kSummary), std::string::npos);
        // The failed step is written: the initial state and that step.
        EXPECT_EQ(lines(k.file("fort.8")).size(), 2u);
        EXPECT_NE(k.file("ravo2dresult.xmf").find("</Xdmf>"), std::string::npos);
    }
}

TEST(TimeLoop, AdaptiveStepsRetryAFailedStep)
{
    // 3 x 3 cells of a vapour-open wall whose moisture is relaxed strongly
    // (urf 0.1), so the iterations a step needs grow with the change it
    // makes: with at most 114 iterations the one-hour step and its first half
    // fail, the quarters and the second half (the change has slowed down)
    // converge.  Outdoor air 5 °C, 95 % against a wall at 20 °C, 80 %.
    const std::string dir = ravotest::makeTempDir("timeloop-atsc");
    ParamModel m = kfix::heatOnlyModel();
    m.setGrid({0.0, 0.1, 0.2, 0.3}, {0.0, 0.1, 0.2, 0.3});
    m.setCells({"111", "111", "111"}, {.west = 1, .east = 2, .south = 2, .north = 2});
    m.monitors = {{2, 3}};
    m.cal = {false, false, false, false, false, false, true, true, true};
    m.lvapd = true;
    m.levap = true;
    m.urf[8] = 0.1;
    m.conver = 1e-6;
    m.maxit = 114;
    m.itermod = 1000;
    m.nsteps = 1;
    m.atscSteps = 2;
    m.atscMaxstage = 2;
    m.materials[0].mux = m.materials[0].muy = {{0.0, 1.0}};
    ravotest::writeParamFile(dir + "/input.dat", m);
    ravotest::ClimateRecord outdoor;
    outdoor.te = 5.0f;
    outdoor.fi = 0.95f;
    ravotest::writeClimateFile(dir + "/west.bcli", {outdoor});

    const KernelRun k = runIn(dir);
    EXPECT_EQ(k.r.exitCode, 0) << k.r.err;
    const std::vector<std::string> expected = {
        " *** ATSC: steps=           2 maxstage=           2",
        " time step no.      1 /       1  time = 1.00000E+00 [h]",
        " *** interrupted -- maxit too small ***",
        " *** ADAPTING TIMESTEP IF APPLICABLE ***",
        " *** Activated (Stage 1) Abs.Time:    1.0000000000000000       h",
        " Try Step            1  in Stage            1 ; rel. Try-Time=  0.50000000000000000     ",
        " time step no.      1 /       1  time = 5.00000E-01 [h]",
        " *** interrupted -- maxit too small ***",
        " CONV.ERR. Switch to stage            2  in step            0",
        " Try Step            1  in Stage            2 ; rel. Try-Time=  0.25000000000000000     ",
        " time step no.      1 /       1  time = 2.50000E-01 [h]",
        " Try Step            2  in Stage            2 ; rel. Try-Time=  0.50000000000000000     ",
        " time step no.      1 /       1  time = 5.00000E-01 [h]",
        " Switch Back; Try Step            2  in Stage            1 ; rel. Try-Time=   1.0000000000000000     ",
        " time step no.      1 /       1  time = 1.00000E+00 [h]",
        " *** Terminated SUCCESSFULLY",
    };
    std::vector<std::string> got;
    for (const std::string &l : lines(k.r.err)) {
        const bool banner = l.find("***") != std::string::npos && l.find("*****") == std::string::npos &&
                            l.find("calculation finished") == std::string::npos;
        if (banner || l.find("Step ") != std::string::npos || l.rfind(" time step no.", 0) == 0 ||
            l.rfind(" CONV.ERR.", 0) == 0)
            got.push_back(l);
    }
    EXPECT_EQ(got, expected) << k.r.err;
    // Each sub-step's console block begins with an empty line, then its try.
    EXPECT_NE(k.r.err.find("\n\n Try Step            1  in Stage            2 ; rel. Try-Time=  0.25000000000000000     \n"
                           "\n time step no.      1 /       1  time = 2.50000E-01 [h]\n"),
              std::string::npos);
    EXPECT_NE(k.r.err.find(kFinished), std::string::npos);
    // The step ends at its full length: one monitor row for it.
    EXPECT_EQ(lines(k.file("fort.9")).size(), 2u);
}

namespace {

// The first day of the wall-corner example, in a fresh folder.
std::string writeExampleDay()
{
    const std::string dir = ravotest::makeTempDir("timeloop-example");
    for (const char *name : {"input.dat", "outside.bcli", "inside.bcli"})
        ravotest::writeFile(dir + "/" + name, ravotest::readFile(std::string(EXAMPLES_DIR) + "/wallcorner/" + name));
    // Line 4 of the parameter file begins with the number of steps.
    std::string text = ravotest::readFile(dir + "/input.dat");
    std::size_t line4 = 0;
    for (int k = 0; k < 3; ++k)
        line4 = text.find('\n', line4) + 1;
    const std::size_t end = text.find(' ', line4);
    EXPECT_EQ(text.substr(line4, end - line4), "240");
    text.replace(line4, end - line4, "24");
    ravotest::writeFile(dir + "/input.dat", text);
    return dir;
}

// Runs the kernel on the model that write() puts into a fresh folder, with
// the extra environment entries env.
KernelRun runModel(const std::function<std::string()> &write, const std::vector<std::string> &env)
{
    KernelRun k;
    k.dir = write();
    std::vector<std::string> all = {"V2D_NO_FINAL_WAIT=1"};
    all.insert(all.end(), env.begin(), env.end());
    k.r = runProcess(kV2dcore, {"input.dat"}, k.dir, all);
    return k;
}

// Runs of one model with every team: 1, 2, 3 and 5 threads (these grids are
// too small for more than one thread, so the least number of cells per thread
// is set to 1 to get them), and the team the kernel picks by itself.  The
// threads wait as the kernel has them wait by itself, except in two runs:
// passive waiting set by the user, and a team fixed for every step with the
// user's own spin count.  Each gives the same console, monitor files and
// result file as the first.
void expectTheSameForEveryTeam(const std::function<std::string()> &write, const std::string &resultname)
{
    struct Team {
        std::string name;
        std::vector<std::string> env;
        int threads;             // the team the kernel must report
        std::string said = "";   // the line on the team it must print before it computes
    };
    const std::vector<Team> teams = {
        {"1 thread", {"OMP_NUM_THREADS=2", "V2D_MIN_CELLS_PER_THREAD=1"}, 1, kNothingToChoose},
        {"2 threads", {"OMP_NUM_THREADS=3", "V2D_MIN_CELLS_PER_THREAD=1"}, 2},
        {"3 threads", {"OMP_NUM_THREADS=4", "V2D_MIN_CELLS_PER_THREAD=1"}, 3},
        {"3 threads, passive waiting", {"OMP_NUM_THREADS=4", "V2D_MIN_CELLS_PER_THREAD=1", "OMP_WAIT_POLICY=passive"}, 3},
        {"5 threads", {"OMP_NUM_THREADS=6", "V2D_MIN_CELLS_PER_THREAD=1"}, 5},
        {"5 threads in every step",
         {"OMP_NUM_THREADS=6", "V2D_MIN_CELLS_PER_THREAD=1", "OMP_DYNAMIC=false", "GOMP_SPINCOUNT=2000"},
         5,
         " threads: 5 of 5 (OMP_DYNAMIC=false)"},
        {"the default team", {}, 1, kNothingToChoose},
    };
    KernelRun first;
    for (const Team &t : teams) {
        SCOPED_TRACE(t.name);
        const KernelRun k = runModel(write, t.env);
        ASSERT_EQ(k.r.exitCode, 0) << k.r.err;
        expectTeamLines(k.r.out, t.threads, t.said);
        if (first.dir.empty()) {
            first = k;
            continue;
        }
        EXPECT_EQ(withoutCpuTimes(k.r.err), withoutCpuTimes(first.r.err));
        EXPECT_EQ(k.file("fort.8"), first.file("fort.8"));
        EXPECT_EQ(k.file("fort.9"), first.file("fort.9"));
        const auto c = runProcess("/usr/bin/python3", {COMPARE_SCRIPT, first.dir + "/" + resultname + ".kvd",
                                                       k.dir + "/" + resultname + ".kvd"});
        EXPECT_EQ(c.out, "ok\n") << c.err;
    }
}

} // namespace

TEST(TimeLoopThreads, RainFixtureGivesTheSameResultsForEveryTeam)
{
    expectTheSameForEveryTeam(writeRain, "rainwall");
    // The fixture refines for its rain, the part of the iteration that only
    // rain uses.
    const KernelRun k = runModel(writeRain, {});
    EXPECT_NE(k.r.err.find("\n *** rain refinement ***\n iteration no.: "), std::string::npos);
    EXPECT_EQ(lines(k.file("fort.9")).size(), 5u);
}

TEST(TimeLoopThreads, ExampleGivesTheSameResultsForEveryTeam)
{
    expectTheSameForEveryTeam(writeExampleDay, "wallcorner");
}

// A team of 5 searches a few steps for its fastest size, which the 24 steps
// of the example leave room for: the line that says it comes once, after
// the thread-count line.
TEST(TimeLoopThreads, TheKernelSaysOnceWhichTeamItChoseAndWhy)
{
    const KernelRun k = runModel(writeExampleDay, {"OMP_NUM_THREADS=6", "V2D_MIN_CELLS_PER_THREAD=1"});
    ASSERT_EQ(k.r.exitCode, 0) << k.r.err;
    expectTeamLines(k.r.out, 5, "", true);
}

// The rain wall as 6 x 600 cells: fewer rows than the cell loops want
// pieces, so that they cut the rows as well.
TEST(TimeLoopThreads, AGridOfFewRowsGivesTheSameResultsForEveryTeam)
{
    expectTheSameForEveryTeam(
        [] {
            const std::string dir = writeRain();
            ParamModel m = rainModel();
            m.title = "Rain on a rendered brick wall, 6 x 600 cells";
            m.nsteps = 2;
            std::vector<double> x, y;
            for (int k = 0; k <= 6; ++k)
                x.push_back(0.01 * k);
            for (int k = 0; k <= 600; ++k)
                y.push_back(0.0025 * k);
            m.setGrid(x, y);
            m.setCells(std::vector<std::string>(600, "211111"), {.west = 1, .east = 2, .south = 3, .north = 4});
            m.monitors = {{2, 2}, {4, 300}, {7, 601}};
            ravotest::writeParamFile(dir + "/input.dat", m);
            return dir;
        },
        "rainwall");
}

TEST(TimeLoopThreads, TheTeamFitsTheGrid)
{
    // 60 x 40 cells give no thread its 4000 cells: one thread however many
    // OpenMP offers.  With 1000 cells per thread the 2400 cells feed two of
    // the five threads offered; OpenMP's own maximum stays the upper bound.
    expectTeamLines(runModel(writeRain, {"OMP_NUM_THREADS=6"}).r.out, 1, kNothingToChoose);
    // (Threads that wait sleep, so that a busy machine does not slow the test.)
    expectTeamLines(
        runModel(writeRain, {"OMP_NUM_THREADS=6", "V2D_MIN_CELLS_PER_THREAD=1000", "OMP_WAIT_POLICY=passive"}).r.out, 2);
    expectTeamLines(
        runModel(writeRain, {"OMP_NUM_THREADS=3", "V2D_MIN_CELLS_PER_THREAD=1", "OMP_WAIT_POLICY=passive"}).r.out, 2);
    // A least number that is not a whole number of at least 1 is ignored.
    expectTeamLines(runModel(writeRain, {"OMP_NUM_THREADS=6", "V2D_MIN_CELLS_PER_THREAD=0"}).r.out, 1,
                    kNothingToChoose);
    expectTeamLines(runModel(writeRain, {"OMP_NUM_THREADS=6", "V2D_MIN_CELLS_PER_THREAD=many"}).r.out, 1,
                    kNothingToChoose);
}

// The OpenMP run time reads how its threads wait when it is loaded; the kernel
// starts itself once more with passive waiting unless the user chose.  The
// run time shows what it took (OMP_DISPLAY_ENV=verbose, on standard error,
// once per start of the program): the last display is the policy in force.
TEST(TimeLoopThreads, TheRunTimeWaitsPassivelyUnlessTheUserChose)
{
    unsetenv("OMP_WAIT_POLICY");
    unsetenv("GOMP_SPINCOUNT");
    struct Case {
        std::vector<std::string> env;
        int starts;              // displays of the run time
        std::string policy;      // the last display's wait policy
        std::string spincount;   // and spin count
    };
    const Case cases[] = {
        {{}, 2, "PASSIVE", "0"},
        {{"OMP_WAIT_POLICY=  "}, 2, "PASSIVE", "0"},   // blanks choose nothing
        {{"OMP_WAIT_POLICY=active"}, 1, "ACTIVE", "30000000000"},
        {{"OMP_WAIT_POLICY=passive"}, 1, "PASSIVE", "0"},
        {{"GOMP_SPINCOUNT=1000"}, 1, "PASSIVE", "1000"},
    };
    const std::regex display(R"(OPENMP DISPLAY ENVIRONMENT BEGIN)");
    const std::regex policy(R"(OMP_WAIT_POLICY = '(\w+)')"), spincount(R"(GOMP_SPINCOUNT = '(\d+)')");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.env.empty() ? std::string("(nothing set)") : c.env.front());
        std::vector<std::string> env = c.env;
        env.push_back("OMP_DISPLAY_ENV=verbose");
        env.push_back("OMP_NUM_THREADS=3");
        env.push_back("V2D_MIN_CELLS_PER_THREAD=1");
        const KernelRun k = runModel(writeRain, env);
        ASSERT_EQ(k.r.exitCode, 0) << k.r.err;
        expectTeamLines(k.r.out, 2);
        const auto count = std::distance(std::sregex_iterator(k.r.err.begin(), k.r.err.end(), display),
                                         std::sregex_iterator());
        EXPECT_EQ(count, c.starts);
        std::string lastpolicy, lastcount;
        for (auto m = std::sregex_iterator(k.r.err.begin(), k.r.err.end(), policy); m != std::sregex_iterator(); ++m)
            lastpolicy = (*m)[1];
        for (auto m = std::sregex_iterator(k.r.err.begin(), k.r.err.end(), spincount); m != std::sregex_iterator();
             ++m)
            lastcount = (*m)[1];
        EXPECT_EQ(lastpolicy, c.policy);
        EXPECT_EQ(lastcount, c.spincount);
        EXPECT_NE(k.r.err.find(kFinished), std::string::npos);
    }
}

TEST(TimeLoop, ContinuedRunGoesOnFromTheKeptRecord)
{
    // Six hourly steps with output every second step: records 0 (initial
    // state), 2, 4 and 6.  The continuation from record 1 replays two steps
    // and computes steps 3 to 6 again.
    auto change = [](ParamModel &m) {
        m.nsteps = 6;
        m.nout = 2;
    };
    const std::string full = writeHeat(change);
    const KernelRun whole = runIn(full);
    ASSERT_EQ(whole.r.exitCode, 0) << whole.r.err;

    const std::string dir = writeHeat(change);
    ASSERT_EQ(runIn(dir).r.exitCode, 0);
    const KernelRun k = [&] {
        KernelRun c;
        c.dir = dir;
        c.r = runProcess(kV2dcore, {"-r", "1", "input.dat"}, dir, {"V2D_NO_FINAL_WAIT=1", "OMP_NUM_THREADS=2"});
        return c;
    }();
    ASSERT_EQ(k.r.exitCode, 0) << k.r.err;
    const auto progress = linesStartingWith(k.r.err, " time step no.");
    ASSERT_EQ(progress.size(), 4u) << k.r.err;
    EXPECT_EQ(progress[0], " time step no.      3 /       6  time = 3.00000E+00 [h]");
    EXPECT_NE(k.r.err.find(kFinished), std::string::npos);

    // The monitor rows of steps 4 and 6 agree with the run without a break
    // (the state went through the result file's 4-byte reals).
    const auto again = lines(k.file("fort.9"));
    const auto first = lines(whole.file("fort.9"));
    ASSERT_EQ(again.size(), 2u);
    ASSERT_EQ(first.size(), 4u);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(again[r].substr(0, 4), first[r + 2].substr(0, 4));
        EXPECT_NEAR(monitorColumn(again[r])[0], monitorColumn(first[r + 2])[0], 1e-4);
    }

    // The result file holds the four records again.
    const auto times = runProcess("/usr/bin/python3",
                                  {"-c", "import h5py,sys; print([float(t) for t in h5py.File(sys.argv[1])['results/time'][:]])",
                                   dir + "/ravo2dresult.kvd"});
    EXPECT_EQ(times.out, "[0.0, 2.0, 4.0, 6.0]\n") << times.err;

    // A parameter file whose steps do not end at the kept record's time
    // cannot continue that file.
    ParamModel other = kfix::heatOnlyModel();
    change(other);
    other.dt = 2520.0;
    ravotest::writeParamFile(dir + "/input.dat", other);
    const auto refused =
        runProcess(kV2dcore, {"-r", "1", "input.dat"}, dir, {"V2D_NO_FINAL_WAIT=1", "OMP_NUM_THREADS=2"});
    EXPECT_EQ(refused.exitCode, 4) << refused.err;
    EXPECT_NE(refused.err.find("is not the end of a time step of this parameter file"), std::string::npos)
        << refused.err;
    EXPECT_EQ(refused.err.find(" time step no."), std::string::npos);
}
