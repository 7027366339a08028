// The waits of the iteration region's team and the choice of its size.

#include "teamsize.h"
#include "teamwait.h"

#include <gtest/gtest.h>
#include <omp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
// step's threads waited half the time they ran; others: the reading of
// other programs' running threads after it.
StepSample step(int team, double seconds, bool busy, int others = -1)
{
    return {team, seconds, 10, 1.0, busy ? 0.5 : 0.0, others};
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

TEST(TeamSize, TheTeamLeavesOtherProgramsTheirProcessors)
{
    // On 8 processors: as many threads as the others leave, at most the full
    // team and at least two; a passing reading does not count.
    struct Case {
        int full, others, team;
    };
    for (const Case &c : {Case{4, 0, 4}, Case{7, 0, 7}, Case{7, 1, 7}, Case{7, 2, 6}, Case{7, 5, 3},
                          Case{7, 6, 2}, Case{4, -1, 4}}) {
        TeamChooser chooser(c.full, true, 8, 0);
        chooser.record(step(c.full, 1.0, false, c.others));
        EXPECT_EQ(chooser.team(), c.full) << "one reading of " << c.others;
        chooser.record(step(c.full, 1.0, false, c.others));
        EXPECT_EQ(chooser.team(), c.team) << "two readings of " << c.others;
    }

    // A run that starts beside programs that keep every processor busy
    // starts with one thread and checks the full team only every
    // kMaxCheckInterval steps while they do.
    TeamChooser crowded(4, true, 8, 8);
    for (int k = 0; k < kMaxCheckInterval; ++k) {
        ASSERT_EQ(crowded.team(), 1) << "step " << k;
        crowded.record(step(1, 1.0, false, 7 + k % 2));
    }
    ASSERT_EQ(crowded.team(), 4);
    crowded.record(step(4, 4.0, true, 8));
    ASSERT_EQ(crowded.team(), 1);
    // The others end: the team is checked kFirstCheckInterval steps after
    // the latest check, wins and stays.
    for (int k = 0; k < kFirstCheckInterval; ++k) {
        ASSERT_EQ(crowded.team(), 1) << "step " << k;
        crowded.record(step(1, 1.0, false, 0));
    }
    ASSERT_EQ(crowded.team(), 4);
    crowded.record(step(4, 0.3, false, 0));
    for (int k = 0; k < 50; ++k) {
        ASSERT_EQ(crowded.team(), 4) << "step " << k;
        crowded.record(step(4, 0.3, false, 0));
    }

    // Programs of low priority count as running but leave their processors
    // to the kernel: the check of the full team wins, and the team stays
    // while its threads do not wait.
    TeamChooser low(4, true, 8, 8);
    for (int k = 0; k < kMaxCheckInterval; ++k)
        low.record(step(1, 1.0, false, 8));
    ASSERT_EQ(low.team(), 4);
    for (int k = 0; k < 50; ++k) {
        low.record(step(4, 0.3, false, 8));
        ASSERT_EQ(low.team(), 4) << "step " << k;
    }

    // OMP_DYNAMIC = false: the full team beside any load.
    TeamChooser fixed(4, false, 8, 8);
    for (int k = 0; k < 10; ++k) {
        ASSERT_EQ(fixed.team(), 4);
        fixed.record(step(4, 4.0, true, 8));
    }
}

TEST(TeamSize, OtherProgramsThatKeepProcessorsBusyAreCounted)
{
    const int before = otherrunning();
    ASSERT_GE(before, 0) << "this system tells no running threads";
    EXPECT_GE(usableprocessors(), 1);

    // Three programs that never wait: each counts while it runs or waits
    // for a processor.
    std::vector<pid_t> spinners;
    for (int k = 0; k < 3; ++k) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            volatile unsigned long n = 0;
            while (true)
                n = n + 1;
        }
        spinners.push_back(pid);
    }
    usleep(100 * 1000);
    const int beside = otherrunning();
    for (const pid_t pid : spinners) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    EXPECT_GE(beside, 3);
}
