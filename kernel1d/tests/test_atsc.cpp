// The counters of the adaptive time-step control through a sequence of tries.
#include "timestep.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ravo1d;

namespace {

// One try: its length as a fraction of the step, its stage, and the fraction covered once it
// succeeds.
struct Try {
    double length;
    int stage;
    double covered;
};

// Drives the control as the step does: fail[k] says whether try k fails.
std::vector<Try> drive(atsc_data &a, const std::vector<bool> &fail, bool &gaveUp)
{
    std::vector<Try> tries;
    gaveUp = false;
    EXPECT_TRUE(atscactivate(a, 0.0));
    double r = atscnextstep(a);
    std::size_t k = 0;
    // The limit of 20 tries ends the loop even if the control never returns 1.0, the value that
    // means no further try.
    while (r < 1.0 && tries.size() < 20) {
        tries.push_back({r, a.stage, currenttime(a)});
        // Tries beyond the end of fail succeed. atscnextstage runs only after a failure, and its
        // false means that no deeper stage is left.
        if (k < fail.size() && fail[k++] && !atscnextstage(a))
            gaveUp = true;
        r = atscnextstep(a);
    }
    return tries;
}

TEST(AdaptiveControl, HalfStepFailsThenQuartersAndHalfConverge)
{
    atsc_data a;
    atscinit(a, 2, 2, 5, false);
    bool gaveUp = false;
    const std::vector<Try> tries = drive(a, {true, false, false, false}, gaveUp);
    ASSERT_EQ(tries.size(), 4u);
    // The failed half is split into two quarters that reach 0.5; the control then returns to stage
    // 1 for the second half.
    const double lengths[] = {0.5, 0.25, 0.25, 0.5};
    const int stages[] = {1, 2, 2, 1};
    const double covered[] = {0.5, 0.25, 0.5, 1.0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(tries[k].length, lengths[k]) << k;
        EXPECT_EQ(tries[k].stage, stages[k]) << k;
        EXPECT_EQ(tries[k].covered, covered[k]) << k;
    }
    EXPECT_FALSE(gaveUp);
    EXPECT_EQ(a.stage, 0);
    EXPECT_FALSE(a.active);
}

TEST(AdaptiveControl, DeepestStageGivesUpAndGoesOn)
{
    atsc_data a;
    atscinit(a, 2, 1, 5, false);
    bool gaveUp = false;
    // With one stage the failed first half cannot be divided, so it counts as covered and the
    // second half still runs to 1.0.
    const std::vector<Try> tries = drive(a, {true, true}, gaveUp);
    ASSERT_EQ(tries.size(), 2u);
    EXPECT_EQ(tries[0].length, 0.5);
    EXPECT_EQ(tries[1].length, 0.5);
    EXPECT_EQ(tries[1].covered, 1.0);
    EXPECT_TRUE(gaveUp);
    EXPECT_FALSE(a.active);
}

TEST(AdaptiveControl, DisabledOrInactiveControl)
{
    // One part per division, or no stage at all, leaves the control disabled.
    for (const auto &[steps, stages] : {std::pair{1, 2}, std::pair{2, 0}}) {
        atsc_data a;
        atscinit(a, steps, stages, 5, false);
        EXPECT_FALSE(a.enabled);
        EXPECT_FALSE(atscactivate(a, 0.0));
        EXPECT_FALSE(a.istep.allocated());
    }
    atsc_data a;
    atscinit(a, 2, 2, 3, false);
    // Enabled but not activated: the whole step is one try and there is no stage to go down to.
    EXPECT_EQ(atscnextstep(a), 1.0);
    EXPECT_FALSE(atscnextstage(a));
    // Save and restore copy both profiles.
    std::vector<double> te{1, 2, 3}, fi{0.1, 0.2, 0.3};
    atscsavedata(a, 3, View1<const double>(te.data(), 3), View1<const double>(fi.data(), 3));
    std::vector<double> te2(3), fi2(3);
    atscrestoredata(a, 3, View1<double>(te2.data(), 3), View1<double>(fi2.data(), 3));
    EXPECT_EQ(te2, te);
    EXPECT_EQ(fi2, fi);
}

} // namespace
