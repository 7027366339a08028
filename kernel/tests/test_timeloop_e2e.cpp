// The built kernel computes transient runs: its console records, monitor
// files, exit codes and result files, on small models written by the test.
#include "kernelfixtures.h"
#include "paramwriter.h"
#include "runprocess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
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
    EXPECT_EQ(k.r.out, " Using            3  OpenMP Threads\n");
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
    EXPECT_EQ(one.r.out, " Using            1  OpenMP Threads\n");
}
