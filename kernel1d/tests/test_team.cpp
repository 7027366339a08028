// The team of the iteration: its size for a wall, beside other work and
// within the thread limits, the waiting that the user's OpenMP settings ask
// for, the shares of a node loop and the barrier.
#include "team.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <atomic>
#include <cstdlib>
#include <vector>

using namespace ravo1d;

namespace {

TEST(Team, SizeFollowsTheWallTheLimitAndTheLoad)
{
    struct Case {
        int ni, maxthreads, minnodes, want;
    };
    for (const Case c : {Case{266, 8, kMinNodesPerThread, 1}, // the EN 15026 wall
                         Case{202, 8, 1, 8},                    // small wall, forced
                         Case{6002, 8, 1500, 4},                // fed by its nodes
                         Case{6002, 2, 1500, 2},                // capped
                         Case{3, 8, 1, 1},                      // one interior node
                         Case{2, 8, 1, 1},                      // none
                         Case{1502, 8, 1500, 1}})
        EXPECT_EQ(teamsize(c.ni, c.maxthreads, c.minnodes), c.want)
            << c.ni << " " << c.maxthreads << " " << c.minnodes;

    struct Load {
        int fit, procs, runnable, own, want;
    };
    for (const Load l : {Load{4, 8, 1, 0, 4},  // idle: only the caller runs
                         Load{4, 8, 4, 3, 4},  // the last team's threads still spin
                         Load{4, 8, 6, 0, 3},  // five others
                         Load{4, 8, 9, 0, 1},  // eight busy processes
                         Load{4, 8, 40, 3, 1}, // far more than processors
                         Load{1, 8, 1, 0, 1}})
        EXPECT_EQ(teamforload(l.fit, l.procs, l.runnable, l.own), l.want)
            << l.runnable << " " << l.own;
    // The caller itself is always running.
    EXPECT_GE(runnabletasks(), 1);
}

TEST(Team, AdjustedToTheLoadUnlessOmpDynamicIsFalse)
{
    EXPECT_TRUE(loadadaptive(nullptr));
    EXPECT_TRUE(loadadaptive("true"));
    EXPECT_FALSE(loadadaptive("false"));
    EXPECT_FALSE(loadadaptive(" FALSE "));

    // With the adjustment off the team is what the wall and the limits give.
    setenv("OMP_DYNAMIC", "false", 1);
    setenv(kMinNodesVariable, "100", 1);
    omp_set_num_threads(3);
    EXPECT_EQ(currentteam(1002), 3);
    EXPECT_EQ(currentteam(202), 2);
    unsetenv(kMinNodesVariable);
    EXPECT_EQ(currentteam(1002), 1);
    unsetenv("OMP_DYNAMIC");
}

TEST(Team, LeastNodesPerThreadFromTheEnvironment)
{
    struct Case {
        const char *value;
        int want;
    };
    for (const Case c : {Case{nullptr, kMinNodesPerThread}, Case{"1", 1}, Case{"250", 250},
                         Case{"0", kMinNodesPerThread}, Case{"-3", kMinNodesPerThread},
                         Case{"12x", kMinNodesPerThread}, Case{"", kMinNodesPerThread},
                         Case{"99999999999", kMinNodesPerThread}}) {
        if (c.value)
            setenv(kMinNodesVariable, c.value, 1);
        else
            unsetenv(kMinNodesVariable);
        EXPECT_EQ(minnodesperthread(), c.want) << (c.value ? c.value : "(unset)");
    }
    unsetenv(kMinNodesVariable);
}

TEST(Team, WaitingFollowsTheUsersOpenMpSettings)
{
    struct Case {
        const char *policy, *spincount;
        std::int64_t want;
    };
    for (const Case c : {Case{nullptr, nullptr, kDefaultSpins}, Case{"passive", nullptr, 0},
                         Case{"ACTIVE", nullptr, -1}, Case{"sometimes", nullptr, kDefaultSpins},
                         Case{"passive", "5000", 5000}, Case{nullptr, "3k", 3000},
                         Case{nullptr, " 2 M ", 2000000}, Case{nullptr, "infinite", -1},
                         Case{"active", "Infinity", -1}, Case{"passive", "lots", 0},
                         Case{nullptr, "99999999999999999T", -1}})
        EXPECT_EQ(waitspins(c.policy, c.spincount), c.want)
            << (c.policy ? c.policy : "-") << " " << (c.spincount ? c.spincount : "-");
}

TEST(Team, BlocksCoverTheLoopInOrder)
{
    for (int size = 1; size <= 5; ++size)
        for (int count = 0; count <= 11; ++count) {
            int next = 2;
            for (int tid = 0; tid < size; ++tid) {
                const Team t{tid, size, nullptr};
                int first = 0, last = 0;
                t.block(2, count + 1, first, last);
                EXPECT_EQ(first, next) << size << " " << count << " " << tid;
                // The first count % size threads take one more.
                const int want = count / size + (tid < count % size ? 1 : 0);
                EXPECT_EQ(last - first + 1, want) << size << " " << count << " " << tid;
                next = last + 1;
            }
            EXPECT_EQ(next, count + 2);
        }
}

// No thread leaves a barrier before every thread has reached it, whether the
// waiters spin or sleep.
TEST(Team, BarrierHoldsEveryThreadUntilAllArrive)
{
    constexpr int kThreads = 4, kRounds = 100;
    for (std::int64_t spins : {std::int64_t{0}, kDefaultSpins, std::int64_t{-1}}) {
        TeamBarrier barrier(spins);
        std::vector<std::atomic<int>> arrived(kRounds);
        std::atomic<int> early{0};
#pragma omp parallel num_threads(kThreads)
        {
            const Team t{omp_get_thread_num(), omp_get_num_threads(), &barrier};
            for (int r = 0; r < kRounds; ++r) {
                arrived[r].fetch_add(1);
                t.sync();
                if (arrived[r].load() != t.size)
                    early.fetch_add(1);
            }
        }
        EXPECT_EQ(early.load(), 0) << spins;
    }
}

} // namespace
