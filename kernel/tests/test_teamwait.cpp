// The waits of the iteration region's team and the choice of its size.

#include "teamsize.h"
#include "teamwait.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

using namespace v2d;

TEST(TeamWait, TheUsersSettingsGiveTheSpinBudget)
{
    struct Case {
        const char *policy;
        const char *count;
        std::optional<int> budget;
    };
    const Case cases[] = {
        {nullptr, nullptr, std::nullopt},
        {"passive", nullptr, 0},
        {" PASSIVE ", nullptr, 0},
        {"active", nullptr, INT_MAX},
        {"sometimes", nullptr, std::nullopt},
        {nullptr, "1000", 1000},
        {nullptr, "2k", 2000},
        {nullptr, "3M", 3000000},
        {nullptr, "infinite", INT_MAX},
        {nullptr, "5T", INT_MAX},            // more than a budget holds
        {nullptr, "99999999999", INT_MAX},   // the same without a unit
        {nullptr, "12x", std::nullopt},
        {nullptr, "-5", std::nullopt},
        {"passive", "2k", 2000},             // the count wins over the policy
        {"active", "many", INT_MAX},         // a count the run time refuses leaves the policy
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.policy ? c.policy : "(unset)") + " / " + (c.count ? c.count : "(unset)"));
        EXPECT_EQ(userspinbudget(c.policy, c.count), c.budget);
    }
}

// Every thread writes its slot, waits, and then must see the slots of all
// others from the same round; a second wait keeps the next round's writes
// away from the readers.  With sleeping waits only and with the quiet spin.
TEST(TeamWait, TheBarrierShowsEveryWriteOfTheRound)
{
    const int kept = spinbudget();
    for (const int budget : {0, kQuietSpinBudget}) {
        for (const int team : {2, 3, 5}) {
            SCOPED_TRACE("budget " + std::to_string(budget) + ", team " + std::to_string(team));
            setspinbudget(budget);
            TeamBarrier barrier;
            std::vector<int> slots(static_cast<std::size_t>(team), -1);
            int wrong = 0, ran = 0;
            constexpr int kRounds = 2000;
#pragma omp parallel num_threads(team) reduction(+ : wrong)
            {
#pragma omp single
                ran = omp_get_num_threads();
                const int me = omp_get_thread_num();
                for (int r = 0; r < kRounds; ++r) {
                    slots[static_cast<std::size_t>(me)] = r;
                    barrier.wait();
                    for (int t = 0; t < ran; ++t)
                        wrong += slots[static_cast<std::size_t>(t)] != r;
                    barrier.wait();
                }
            }
            ASSERT_EQ(ran, team);
            EXPECT_EQ(wrong, 0);
        }
    }
    setspinbudget(kept);
}

// Turns handed round the team: thread t waits until the turn counter
// reaches its turn, checks the value the thread before left, leaves its own
// and publishes the next turn.  Every hand-over needs the publisher's writes
// and a wake-up of a thread that may sleep.
TEST(TeamWait, APublishedValueReleasesTheWaitAndItsWrites)
{
    const int kept = spinbudget();
    for (const int budget : {0, kQuietSpinBudget}) {
        SCOPED_TRACE("budget " + std::to_string(budget));
        setspinbudget(budget);
        constexpr int kTeam = 4, kRounds = 3000;
        int turn = 0, ran = 0;
        long value = 0;
        int wrong = 0;
#pragma omp parallel num_threads(kTeam) reduction(+ : wrong)
        {
#pragma omp single
            ran = omp_get_num_threads();
            const int me = omp_get_thread_num();
            for (int r = 0; r < kRounds && ran == kTeam; ++r) {
                const int mine = r * kTeam + me;
                awaitatleast(turn, mine);
                wrong += value != 7L * mine;
                value = 7L * (mine + 1);
                publish(turn, mine + 1);
            }
        }
        ASSERT_EQ(ran, kTeam);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(turn, kTeam * kRounds);
    }
    setspinbudget(kept);
}

TEST(TeamSize, OmpDynamicFalseFixesTheTeam)
{
    struct Case {
        const char *value;
        bool adapts;
    };
    const Case cases[] = {{nullptr, true}, {"true", true}, {"1", true}, {"false", false},
                          {" OFF ", false}, {"0", false},  {"No", false}};
    for (const Case &c : cases)
        EXPECT_EQ(teamadapts(c.value), c.adapts) << (c.value ? c.value : "(unset)");
}

namespace {

// A step of the given team: seconds of wall time for 10 iterations; a busy
// step's threads waited half the time they ran.
StepSample step(int team, double seconds, bool busy)
{
    return {team, seconds, 10, 1.0, busy ? 0.5 : 0.0};
}

} // namespace

TEST(TeamSize, TheChooserKeepsTheFasterTeamWhileTheProcessorsAreBusy)
{
    // A quiet machine: the full team every step, and never a check.
    TeamChooser quiet(4, true);
    for (int k = 0; k < 100; ++k) {
        ASSERT_EQ(quiet.team(), 4) << "step " << k;
        quiet.record(step(4, 1.0, false));
        EXPECT_FALSE(quiet.busy());
    }

    // Busy processors and one thread faster: a busy step of the full team
    // makes the next step a check with one thread, which wins; the full team
    // is checked again kFirstCheckInterval steps later, and when it loses
    // the next check comes after twice as many steps.
    TeamChooser busy(4, true);
    busy.record(step(4, 2.0, true));
    EXPECT_TRUE(busy.busy());
    ASSERT_EQ(busy.team(), 1);
    busy.record(step(1, 0.5, true));
    for (int k = 0; k < kFirstCheckInterval; ++k) {
        ASSERT_EQ(busy.team(), 1) << "step " << k;
        busy.record(step(1, 0.5, true));
    }
    ASSERT_EQ(busy.team(), 4);
    busy.record(step(4, 2.0, true));
    for (int k = 0; k < 2 * kFirstCheckInterval; ++k) {
        ASSERT_EQ(busy.team(), 1) << "step " << k;
        busy.record(step(1, 0.5, true));
    }
    // The machine is quiet again: the full team wins its check and stays.
    ASSERT_EQ(busy.team(), 4);
    busy.record(step(4, 0.2, false));
    for (int k = 0; k < 50; ++k) {
        ASSERT_EQ(busy.team(), 4) << "step " << k;
        busy.record(step(4, 0.2, false));
    }

    // Busy processors, but the full team is still faster: it stays after
    // the check.
    TeamChooser faster(4, true);
    faster.record(step(4, 0.3, true));
    ASSERT_EQ(faster.team(), 1);
    faster.record(step(1, 0.9, true));
    EXPECT_EQ(faster.team(), 4);

    // A lucky check of the full team on a busy machine: the first step of
    // it that is dearer than one thread brings the check of one thread at
    // once, not after an interval, and one thread wins again.
    TeamChooser lucky(4, true);
    lucky.record(step(4, 2.0, true));
    lucky.record(step(1, 0.5, true));
    for (int k = 0; k < kFirstCheckInterval; ++k)
        lucky.record(step(1, 0.5, true));
    ASSERT_EQ(lucky.team(), 4);
    lucky.record(step(4, 0.45, true));
    ASSERT_EQ(lucky.team(), 4);
    lucky.record(step(4, 3.0, true));
    ASSERT_EQ(lucky.team(), 1);
    lucky.record(step(1, 0.5, true));
    for (int k = 0; k < kFirstCheckInterval; ++k) {
        ASSERT_EQ(lucky.team(), 1) << "step " << k;
        lucky.record(step(1, 0.5, true));
    }

    // OMP_DYNAMIC = false, and a full team of one: nothing to choose.
    for (const int full : {4, 1}) {
        TeamChooser fixed(full, full == 1);
        for (int k = 0; k < 20; ++k) {
            ASSERT_EQ(fixed.team(), full);
            fixed.record(step(full, 2.0, true));
        }
    }
}
