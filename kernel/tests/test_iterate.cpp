// The convergence test of one iteration, its console records and how it
// drives rain refinement and adaptive stepping.  Expected record lines were
// written by gfortran with the records' edit descriptors.
#include "atsc.h"
#include "consolecapture.h"
#include "iterate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace v2d;
using v2dtest::captureConsole;

namespace {

std::string joined(const std::vector<std::string> &lines)
{
    std::string s;
    for (const auto &l : lines)
        s += l + "\n";
    return s;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A state for the convergence step: 3 x 3 cells, temperature and moisture
// solved, every residual weighted 1.
void makeState(KernelState &s, int maxit, double conver, double resdiv, int itermod)
{
    s.grid.ni = s.grid.nj = 3;
    s.grid.n = 9;
    allocfields(s, true);
    s.ctl.lcalc = true;
    s.ctl.cal(kSlotTemperature) = s.ctl.cal(kSlotHumidity) = true;
    s.ctl.snor.fill(1.0);
    s.ctl.maxit = maxit;
    s.ctl.conver = conver;
    s.ctl.resdiv = resdiv;
    s.ctl.itermod = itermod;
    s.ctl.dt = 3600.0;
    s.ctl.time = 7200.0;
    s.run.kstep = 2;
    s.run.kend = 23;
    s.run.iter = 1;
    s.run.convstat = kStepStart;
}

} // namespace

TEST(IterationRecords, LayoutsAsTheConsoleReadersExpect)
{
    EXPECT_EQ(joined(progressrecord(120, 480, 0.25)),
              "\n time step no.    120 /     480  time = 2.50000E-01 [h]\n"
              " *******************************************************\n");
    EXPECT_EQ(progressrecord(12345678, 480, 123456.789)[1], " time step no.******* /     480  time = 1.23457E+05 [h]");
    EXPECT_EQ(joined(iterationrecord(7, 1.23456e-4, 0.0)),
              "\n iteration no.:     7\n absolute residual source sums:\n"
              " theta......  0.1235E-03     phi.......  0.0000E+00\n");
    EXPECT_EQ(iterationrecord(7, -2.5e10, 9.99996e-1)[3], " theta...... -0.2500E+11     phi.......  0.1000E+01");
    EXPECT_EQ(joined(rainrecord(12, 1, 0.005)),
              "\n *** rain refinement ***\n"
              " iteration no.:    12     rainiteration no.:  1     rain residual......  0.5000E-02\n");
    EXPECT_EQ(joined(rainfailurerecord(30, 10, 2.5e-3)),
              "\n\n *** rainiteration failure ***\n"
              " iteration no.:,   30     after rainiteration: 10     rain residual......  0.2500E-02\n");
    EXPECT_EQ(joined(maxitrecord()), "\n\n\n *** interrupted -- maxit too small ***\n");
    EXPECT_EQ(joined(divergencerecord()), "\n\n\n *** terminated -- inner iterations diverge ***\n");
    EXPECT_EQ(joined(negativesourcerecord()), "\n\n\n *** terminated -- negative source ***\n");
    EXPECT_EQ(joined(noimprovementrecord()),
              "\n\n\n *** no further improvement... ***\n *** processing the next timestep ***\n");

    // The run window reads step and total from the seven characters on
    // either side of " / " of the first "/".
    const std::string line = progressrecord(120, 480, 1.0)[1];
    const std::size_t p = line.find('/');
    EXPECT_EQ(line.substr(p - 8, 7), "    120");
    EXPECT_EQ(line.substr(p + 2, 7), "    480");
}

TEST(IterationStatus, FirstMatchWins)
{
    struct Case {
        double resmax, reschg;
        int iter, maxit;
        int status;
    };
    const double conver = 1e-4, resdiv = 10.0;
    const Case cases[] = {
        {kNaN, 1.0, 1, 100, kNotANumber},
        {1.0e7 + 1.0, 1.0, 1, 100, kDiverging},
        {1.0e7, 1.0, 100, 100, kMaxit},         // not above resdiv * 1e6
        {2e-4, 1.0, 1, 1, kMaxit},              // maxit 1
        {1e-4, 0.0, 100, 100, kConverged},      // resmax equal to conver
        {5e-5, 1.0, 1, 100, kConverged},
        {2e-4, 1e-10, 50, 100, kGoOn},          // iter = maxit / 2
        {2e-4, 1e-10, 51, 100, kNoImprovement}, // iter = maxit / 2 + 1
        {2e-4, 5e-10, 99, 100, kGoOn},
    };
    for (const Case &c : cases)
        EXPECT_EQ(convergencestatus(c.resmax, c.reschg, c.iter, c.maxit, conver, resdiv), c.status)
            << c.resmax << " " << c.reschg << " " << c.iter << " " << c.maxit;
}

TEST(IterationStatus, RainRefinementLimits)
{
    const double conver = 1e-4;
    EXPECT_TRUE(rainrefinement(0, 1e-9, conver));   // any change, first four
    EXPECT_TRUE(rainrefinement(3, 1e-9, conver));
    EXPECT_FALSE(rainrefinement(0, 0.0, conver));
    EXPECT_FALSE(rainrefinement(4, 1e-9, conver));  // then only above conver
    EXPECT_TRUE(rainrefinement(4, 2e-4, conver));
    EXPECT_TRUE(rainrefinement(9, 2e-4, conver));
    EXPECT_FALSE(rainrefinement(10, 2e-4, conver)); // never an eleventh
    EXPECT_FALSE(rainrefinement(2, kNaN, conver));
}

TEST(IterationStatus, NanMaxPropagatesNotANumber)
{
    EXPECT_TRUE(std::isnan(nanmax(kNaN, 1.0)));
    EXPECT_TRUE(std::isnan(nanmax(1.0, kNaN)));
    EXPECT_EQ(nanmax(-1.0, 2.0), 2.0);
    EXPECT_EQ(nanmax(3.0, 2.0), 3.0);
}

TEST(ConvergenceStep, ConvergedFirstIterationPrintsProgressAndOneIterationRecord)
{
    KernelState s;
    makeState(s, 100, 1e-4, 1e5, 10);
    StepState v;
    v.lprogress = true;
    v.chte = 2e-5;
    v.chfi = 3e-5;
    const auto text = captureConsole([&] { convergencestep(s, v); });
    EXPECT_EQ(s.run.convstat, kConverged);
    EXPECT_EQ(s.run.iter, 2);
    EXPECT_EQ(v.nitstep, 1);
    EXPECT_EQ(s.run.itglobal, 1);
    EXPECT_FALSE(v.lprogress);
    EXPECT_EQ(v.chte, 0.0);
    EXPECT_EQ(v.chfi, 0.0);
    EXPECT_EQ(v.resmax, 3e-5);
    EXPECT_EQ(text.err, joined(progressrecord(2, 24, 2.0)) + joined(iterationrecord(1, 2e-5, 3e-5)));

    // The next step compares its scaled changes with this iteration's.
    s.run.iter = 1;
    v.chte = 2e-5;
    v.chfi = 1e-5;
    captureConsole([&] { convergencestep(s, v); });
    EXPECT_DOUBLE_EQ(v.reschg, 2e-5);
}

TEST(ConvergenceStep, PeriodicIterationRecordsAndScaling)
{
    KernelState s;
    makeState(s, 100, 1e-9, 1e5, 5);
    s.ctl.snor(kSlotTemperature) = 0.02;
    StepState v;
    std::string err;
    for (int k = 1; k <= 10; ++k) {
        v.chte = 1e-3;
        v.chfi = 1e-3 / std::pow(2.0, k);
        err += captureConsole([&] { convergencestep(s, v); }).err;
    }
    EXPECT_EQ(s.run.convstat, kGoOn);
    EXPECT_EQ(s.run.iter, 11);
    // The humidity's changes halve: as much again is still to come.
    EXPECT_EQ(err, joined(iterationrecord(5, 2e-5, 2.0 * 1e-3 / 32.0)) +
                       joined(iterationrecord(10, 2e-5, 2.0 * 1e-3 / 1024.0)));
}

TEST(ConvergenceStep, RemainingChangeOfARelaxedAndASlowIteration)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double d, dprev, u, rest;
    };
    const Case cases[] = {
        {1e-6, 0.0, 1.0, 1e-6},            // first iteration, no relaxation: the change itself
        {3e-7, 0.0, 0.3, 1e-6},            // relaxed by 0.3: the change the solve asked for
        {1e-6, 2e-6, 1.0, 2e-6},           // halving: as much again to come
        {3e-7, 3e-7 / 0.7, 0.3, 1e-6 + 7e-7}, // relaxed and shrinking by 0.7
        {1e-6, 1e-6, 1.0, 1e-6},           // not shrinking: no ratio to go by
        {2e-6, 1e-6, 1.0, 2e-6},           // growing: the same
        {1e-6, 0.0, 0.0, 1e-6},            // no usable factor counts as no relaxation
        {1e-6, 0.0, -0.5, 1e-6},
        {1e-6, 0.0, kInf, 1e-6},
        {1e-6, 0.0, kNaN, 1e-6},
        {0.0, 1e-6, 0.3, 0.0},             // no change left
    };
    for (const Case &c : cases)
        EXPECT_NEAR(remainingchange(c.d, c.dprev, c.u), c.rest, 1e-20) << c.d << " " << c.dprev << " " << c.u;
    EXPECT_TRUE(std::isnan(remainingchange(kNaN, 1e-6, 0.3)));
    EXPECT_TRUE(std::isnan(remainingchange(kNaN, 0.0, 1.0)));
}

TEST(ConvergenceStep, ARelaxedStepConvergesOnlyWhenItsSolveDoes)
{
    // Humidity relaxed by 0.3: a relaxed change of 5e-7 means the solve still
    // asked for 1.7e-6, more than the criterion 1e-6; the old test took it
    // as converged.  The next change, 3.5e-7 (ratio 0.7), leaves 1.17e-6 plus
    // 8.2e-7 still to come; only when the changes are small enough does it end.
    KernelState s;
    makeState(s, 100, 1e-6, 1e5, 1000);
    s.ctl.urf(kSlotHumidity) = 0.3;
    StepState v;
    double ch = 5e-7;
    int iterations = 0;
    while (s.run.convstat < kConverged && iterations < 50) {
        v.chfi = ch;
        captureConsole([&] { convergencestep(s, v); });
        ch *= 0.7;
        if (++iterations == 1) {
            EXPECT_EQ(s.run.convstat, kGoOn);
        }
    }
    EXPECT_EQ(s.run.convstat, kConverged);
    // The last change d satisfies d/0.3 + d 0.7/0.3 <= 1e-6: d <= 1.76e-7.
    const double last = 5e-7 * std::pow(0.7, iterations - 1);
    EXPECT_LE(last, 1e-6 / (1.0 / 0.3 + 0.7 / 0.3));
    EXPECT_GT(last / 0.7, 1e-6 / (1.0 / 0.3 + 0.7 / 0.3));
    EXPECT_NEAR(s.run.resvar(kSlotHumidity), last / 0.3 + last * 0.7 / 0.3, 1e-18);

    // A new step starts without a ratio: its first change counts alone.
    s.run.convstat = kStepStart;
    s.run.iter = 1;
    v.chfi = 2.5e-7;
    captureConsole([&] { convergencestep(s, v); });
    EXPECT_NEAR(s.run.resvar(kSlotHumidity), 2.5e-7 / 0.3, 1e-18);
    EXPECT_EQ(s.run.convstat, kConverged);
}

TEST(ConvergenceStep, NotANumberEndsTheStepWithTheNegativeSourceRecord)
{
    KernelState s;
    makeState(s, 100, 1e-4, 1e5, 1000);
    StepState v;
    v.chte = 1e-6;
    v.chfi = kNaN;
    const auto text = captureConsole([&] { convergencestep(s, v); });
    EXPECT_EQ(s.run.convstat, kNotANumber);
    EXPECT_EQ(text.err, joined(negativesourcerecord()));
}

TEST(ConvergenceStep, FailedStepsDriveTheAdaptiveControl)
{
    KernelState s;
    makeState(s, 1, 1e-6, 1e5, 1000);
    StepState v;
    captureConsole([&] { atscinit(s, 2, 2, true); });

    // The step from 3600 s to 7200 s fails: the control starts and the first
    // sub-step covers the first half.
    v.chte = 1e-3;
    v.nitstep = 4;
    const auto first = captureConsole([&] { convergencestep(s, v); });
    EXPECT_EQ(s.run.convstat, kAtscStart);
    EXPECT_EQ(v.dtsave, 3600.0);
    EXPECT_EQ(v.timesave, 7200.0);
    EXPECT_EQ(s.ctl.dt, 1800.0);
    EXPECT_EQ(s.ctl.time, 5400.0);
    EXPECT_EQ(s.ctl.dtr, 1.0 / 1800.0);
    EXPECT_EQ(s.run.iter, 1);
    EXPECT_EQ(v.nitstep, 5);
    EXPECT_TRUE(v.lprogress);
    EXPECT_NE(first.err.find(" *** interrupted -- maxit too small ***\n *** ADAPTING TIMESTEP IF APPLICABLE ***\n"
                             " *** Activated (Stage 1) Abs.Time:    2.0000000000000000       h\n"),
              std::string::npos)
        << first.err;

    // The sub-step fails as well: one stage finer, a quarter of the step.
    v.chte = 1e-3;
    const auto second = captureConsole([&] { convergencestep(s, v); });
    EXPECT_EQ(s.run.convstat, kAtscFiner);
    EXPECT_EQ(s.ctl.dt, 900.0);
    EXPECT_EQ(s.ctl.time, 4500.0);
    EXPECT_NE(second.err.find(joined(progressrecord(2, 24, 1.5))), std::string::npos);

    // Converged sub-steps: a quarter, then back to the second half.
    v.chte = 0.0;
    captureConsole([&] { convergencestep(s, v); });
    EXPECT_EQ(s.run.convstat, kAtscNext);
    EXPECT_EQ(s.ctl.time, 5400.0);
    captureConsole([&] { convergencestep(s, v); });
    EXPECT_EQ(s.run.convstat, kAtscNext);
    EXPECT_EQ(s.ctl.dt, 1800.0);
    EXPECT_EQ(s.ctl.time, 7200.0);
    // The last piece converges: the step is done with its own length again.
    const auto last = captureConsole([&] { convergencestep(s, v); });
    EXPECT_EQ(s.run.convstat, kConverged);
    EXPECT_EQ(s.ctl.dt, 3600.0);
    EXPECT_EQ(s.ctl.time, 7200.0);
    EXPECT_NE(last.err.find(" *** Terminated SUCCESSFULLY\n"), std::string::npos);

    // At the finest stage a failure gives up: the step keeps its length and end.
    s.run.convstat = kStepStart;
    s.ctl.time = 10800.0;
    v.chte = 1e-3;
    captureConsole([&] { convergencestep(s, v); }); // stage 1
    v.chte = 1e-3;
    captureConsole([&] { convergencestep(s, v); }); // stage 2
    v.chte = 1e-3;
    const auto gaveup = captureConsole([&] { convergencestep(s, v); });
    EXPECT_EQ(s.run.convstat, kMaxit);
    EXPECT_EQ(s.ctl.dt, 3600.0);
    EXPECT_EQ(s.ctl.time, 10800.0);
    EXPECT_NE(gaveup.err.find(" *** Terminated without succes\n"), std::string::npos);
    EXPECT_FALSE(s.atsc.active);
}

TEST(ConvergenceStep, WithoutTheControlAFailedStepOnlyAsks)
{
    KernelState s;
    makeState(s, 1, 1e-6, 1e5, 1000);
    captureConsole([&] { atscinit(s, 1, 3, true); });
    StepState v;
    v.chfi = 1e-3;
    const auto text = captureConsole([&] { convergencestep(s, v); });
    EXPECT_EQ(s.run.convstat, kMaxit);
    EXPECT_EQ(s.ctl.dt, 3600.0);
    EXPECT_EQ(s.ctl.time, 7200.0);
    EXPECT_EQ(text.err, joined(maxitrecord()) + " *** ADAPTING TIMESTEP IF APPLICABLE ***\n"
                                               " *** Not activated (steps=           1 ; maxstage=           3 "
                                               "Abs.Time:    2.0000000000000000       h\n");
}

TEST(ConvergenceStep, RainRefinementRestartsTheIterationCount)
{
    KernelState s;
    makeState(s, 100, 1e-4, 1e5, 1000);
    s.ctl.rainon = true;
    StepState v;
    v.lprogress = true;
    s.run.iter = 6;
    v.chrain = 3e-3;
    captureConsole([&] { convergencestep(s, v); });
    EXPECT_EQ(s.run.convstat, kRainRefine);
    EXPECT_EQ(s.run.iter, 1);
    EXPECT_EQ(v.itrain, 6);
    EXPECT_EQ(v.nrain, 1);
    EXPECT_TRUE(s.run.lrainmsg);
    EXPECT_EQ(v.chrain, 0.0);

    // The next iteration announces the refinement with its own rain change;
    // the rain coefficients have settled, so the step converges.
    v.chrain = 0.0;
    const auto text = captureConsole([&] { convergencestep(s, v); });
    EXPECT_EQ(s.run.convstat, kConverged);
    EXPECT_FALSE(s.run.lrainmsg);
    EXPECT_EQ(text.err, joined(rainrecord(6, 1, 0.0)) + joined(iterationrecord(1, 0.0, 0.0)));
}

TEST(IterationRegion, OnlyTheChangesOfTheCurrentTeamCount)
{
    // The region runs with one thread after one of two threads has left the
    // change of an earlier step in the second entry; that change must not
    // keep this step from converging.
    KernelState s;
    makeState(s, 1, 1e-4, 1e5, 0);
    s.ctl.lcalc = false; // nothing solved: the step converges at once
    iteralloc(s, 2);
    s.threadmaxima(2).te = 1.0;
    s.threadmaxima(2).fi = 1.0;
    StepState v;
    captureConsole([&] { itersolve(s, v, 1); });
    EXPECT_EQ(s.run.convstat, kConverged);
    EXPECT_EQ(s.run.resvar(kSlotTemperature), 0.0);
    EXPECT_EQ(s.run.resvar(kSlotHumidity), 0.0);
}
