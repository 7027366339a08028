// Monitor records, the output-step rule, the step clock and the cpu-time
// lines.  Expected lines were written by gfortran with the same edit
// descriptors.
#include "output.h"
#include "v2dmain.h"

#include <gtest/gtest.h>

#include <string>

using namespace v2d;

namespace {

// ni x nj cells with monitor cells (i, j).
void makeGrid(KernelState &s, int ni, int nj, const std::vector<std::pair<int, int>> &monitors)
{
    // The sizes go in before allocfields, which gets no size of its own. Cell (i, j) then sits at
    // ioff(i) + j, with j fastest: for nj = 3 the cell (2, 2) is number 3 + 2 = 5.
    s.grid.ni = ni;
    s.grid.nj = nj;
    s.grid.n = ni * nj;
    allocfields(s, true);
    for (int i = 1; i <= ni; ++i)
        s.grid.ioff(i) = (i - 1) * nj;
    s.ctl.nmon = static_cast<std::int16_t>(monitors.size());
    s.ctl.monx.allocate(static_cast<int>(monitors.size()));
    s.ctl.mony.allocate(static_cast<int>(monitors.size()));
    for (std::size_t m = 0; m < monitors.size(); ++m) {
        // Monitor arrays count from 1 and the vector from 0, hence the shift by one.
        s.ctl.monx(static_cast<int>(m) + 1) = monitors[m].first;
        s.ctl.mony(static_cast<int>(m) + 1) = monitors[m].second;
    }
}

} // namespace

TEST(MonitorRecord, StepNumberAndOneFieldPerMonitorCell)
{
    KernelState s;
    makeGrid(s, 4, 3, {{2, 2}, {3, 2}});
    // The factor 100 passed to monitorrecord turns 0.5 into 50. Each value takes 12 characters
    // with 8 decimals, followed by a blank.
    s.f.fi(s.grid.ioff(2) + 2) = 0.5;
    s.f.fi(s.grid.ioff(3) + 2) = 0.8;
    s.run.kstep = 12;
    EXPECT_EQ(monitorrecord(s, s.f.fi, 100.0), "  12  50.00000000  80.00000000 \n");

    // A step number of 10000 and a value too wide for its field.
    s.run.kstep = 10000;
    // The value -5.5 still fits its 12 characters. 1.0e4 with 8 decimals needs 14, and 10000 needs
    // 5 where the step field has 4, so both fields fill with asterisks and keep their width.
    s.f.te(s.grid.ioff(2) + 2) = -5.5;
    s.f.te(s.grid.ioff(3) + 2) = 1.0e4;
    EXPECT_EQ(monitorrecord(s, s.f.te, 1.0), "****  -5.50000000 ************ \n");
}

TEST(MonitorRecord, MoreThanHundredCellsContinueOnTheNextLine)
{
    KernelState s;
    std::vector<std::pair<int, int>> cells;
    // The three cells of row 1 repeat through the list, so this also shows that a cell named more
    // than once is printed once per entry.
    for (int m = 0; m < 205; ++m)
        cells.push_back({1 + m % 3, 1});
    makeGrid(s, 3, 3, cells);
    s.f.te(s.grid.ioff(1) + 1) = 1.0;
    s.f.te(s.grid.ioff(2) + 1) = 2.0;
    s.f.te(s.grid.ioff(3) + 1) = 3.0;
    s.run.kstep = 7;
    const std::string rec = monitorrecord(s, s.f.te, 1.0);
    const std::string value1 = "  1.00000000 ", value2 = "  2.00000000 ", value3 = "  3.00000000 ";
    // Only the first line carries the step number. The 205 values split into 100, 100 and 5.
    std::string line1 = "   7 ", line2, line3;
    for (int m = 0; m < 205; ++m) {
        const std::string &v = m % 3 == 0 ? value1 : m % 3 == 1 ? value2 : value3;
        (m < 100 ? line1 : m < 200 ? line2 : line3) += v;
    }
    EXPECT_EQ(rec, line1 + "\n" + line2 + "\n" + line3 + "\n");
}

TEST(OutputStep, SaveOldStateCopiesTheSaturationPressureToo)
{
    KernelState s;
    makeGrid(s, 3, 3, {});
    // Every array gets its own pattern, so a copy into the wrong old array would show.
    for (int k = 1; k <= 9; ++k) {
        s.f.te(k) = k;
        s.f.fi(k) = 0.01 * k;
        s.f.w(k) = 2.0 * k;
        s.f.dwdfi(k) = 3.0 * k;
        s.f.ps(k) = 1000.0 + k;
    }
    saveoldstate(s);
    for (int k = 1; k <= 9; ++k) {
        EXPECT_EQ(s.old.teo(k), k);
        EXPECT_EQ(s.old.fio(k), 0.01 * k);
        EXPECT_EQ(s.old.wo(k), 2.0 * k);
        EXPECT_EQ(s.old.dwdfio(k), 3.0 * k);
        EXPECT_EQ(s.old.pso(k), 1000.0 + k);
    }
}

TEST(OutputStep, EveryNthStepAndTheLast)
{
    // nsteps 3, constant step: kend = 2, the last step is 3.
    EXPECT_FALSE(isoutputstep(1, 2, 2, false));
    // Step 2 is a multiple of the interval 2. Step 3 is not, but it lies beyond kend = 2 and so
    // counts as the last.
    EXPECT_TRUE(isoutputstep(2, 2, 2, false));
    EXPECT_TRUE(isoutputstep(3, 2, 2, false));
    EXPECT_FALSE(isoutputstep(2, 2, 5, false));
    EXPECT_TRUE(isoutputstep(3, 2, 5, false));
    // No interval: only the last step.
    EXPECT_FALSE(isoutputstep(2, 2, 0, false));
    EXPECT_TRUE(isoutputstep(3, 2, 0, false));
    EXPECT_TRUE(isoutputstep(3, 2, -1, false));
    // With a repeat-count series the step kend counts as the last.
    EXPECT_TRUE(isoutputstep(4, 4, 100, true));
    // With the series flag set, a step beyond kend no longer counts as the last.
    EXPECT_FALSE(isoutputstep(5, 4, 100, true));
}

TEST(StepClock, ElapsedTicksAcrossTheWrap)
{
    EXPECT_EQ(elapsedticks(100, 350), 250);
    // Ten ticks lead up to the wrap and five follow it, which gives 15 instead of a negative
    // difference.
    EXPECT_EQ(elapsedticks(kClockWrap - 10, 5), 15);
    EXPECT_EQ(elapsedticks(7, 7), 0);
    const std::int64_t t = clockticks();
    EXPECT_GE(t, 0);
    EXPECT_LT(t, kClockWrap);
}

TEST(StepClock, CpuTimeLines)
{
    // The time per iteration is 0.1234 / 7 = 0.01762857. The blank entries are lines of the record
    // too.
    EXPECT_EQ(cputimerecord(0.1234, 7, 12345.67),
              (std::vector<std::string>{"", "",
                                        " cpu-time:  0.12  cpu/iteration:  0.01762857  accum. cpu-time:     12345.7",
                                        "", ""}));
    // With two decimals 1234.5 needs 7 characters and the field has 6. The 16 characters compared
    // are the label of 10 and that field.
    EXPECT_EQ(cputimerecord(1234.5, 1, 0.0)[2].substr(0, 16), " cpu-time:******");
}
