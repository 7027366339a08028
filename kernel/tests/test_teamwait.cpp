// The waits of the iteration region's team and the choice of its size.

#include "teamsize.h"
#include "teamwait.h"

#include <gtest/gtest.h>
#include <omp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <functional>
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

// A machine as the chooser sees it, step by step: the wall time per
// iteration of each team [s], whether a team's threads wait for processors
// (then half the time they run), and the reading of other programs' running
// threads after the step.
struct Machine {
    std::function<double(int team, int step)> cost;
    std::function<bool(int team, int step)> waits = [](int, int) { return false; };
    std::function<int(int step)> others = [](int) { return -1; };
};

// Costs of the teams 1, 2, ... from a table, the same in every step.
std::function<double(int, int)> costs(std::vector<double> table)
{
    return [table](int team, int) { return table.at(static_cast<std::size_t>(team - 1)); };
}

struct Trace {
    std::vector<int> teams;         // the team of each step
    double seconds = 0.0;           // wall time of all steps
    std::vector<std::string> lines; // the announcements
};

// Steps first .. first + steps - 1 of 10 iterations each, as the time loop
// runs them: the announcement, the team, the step, its record.
Trace run(TeamChooser &chooser, const Machine &m, int steps, int first = 0)
{
    Trace t;
    for (int k = first; k < first + steps; ++k) {
        if (const std::string line = chooser.announcement(); !line.empty())
            t.lines.push_back(line);
        const int team = chooser.team();
        const double seconds = 10.0 * m.cost(team, k);
        t.teams.push_back(team);
        t.seconds += seconds;
        chooser.record({team, seconds, 10, 1.0, m.waits(team, k) ? 0.5 : 0.0, m.others(k)});
    }
    return t;
}

std::vector<int> slice(const std::vector<int> &v, std::size_t from, std::size_t count)
{
    return {v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

} // namespace

TEST(TeamSize, TheSearchFindsTheFastestTeamInAFewStepsOfTheRun)
{
    // Costs per iteration of the teams 1, 2, ...; the teams the search
    // tries (the full team, its halves while they get cheaper, then the
    // neighbours of the cheapest) and the team it keeps.
    struct Profile {
        const char *machine;
        std::vector<double> costs;
        std::vector<int> trials;
        int best;
    };
    const Profile profiles[] = {
        {"4 of 7 (processors that share cores)", {1.0, 0.62, 0.53, 0.5, 0.52, 1.1, 2.4}, {4, 5, 2, 3}, 4},
        {"5 of 7", {1.0, 0.6, 0.5, 0.45, 0.4, 0.9, 2.0}, {4, 5, 6}, 5},
        {"one thread of 7 (a busy machine)", {1.0, 1.3, 1.6, 2.0, 2.4, 2.8, 3.2}, {4, 5, 2, 1}, 1},
        {"the full team of 7 (a core for each)", {1.0, 0.5, 0.34, 0.26, 0.21, 0.18, 0.16}, {4, 5, 6, 7}, 7},
        {"8 of 15 (two processors on each core)",
         {1.0, 0.5, 0.34, 0.26, 0.21, 0.18, 0.16, 0.13, 0.14, 0.15, 0.16, 0.17, 0.18, 0.19, 0.2},
         {8, 9, 4, 7},
         8},
        {"3 of 5", {1.0, 0.6, 0.4, 0.45, 0.7}, {3, 4, 2}, 3},
        {"2 of 2", {1.0, 0.6}, {1, 2}, 2},
        {"1 of 2", {1.0, 1.4}, {1, 2}, 1},
    };
    for (const Profile &p : profiles) {
        SCOPED_TRACE(p.machine);
        const int full = static_cast<int>(p.costs.size());
        const Machine m{costs(p.costs)};
        TeamChooser chooser(full, true, 8, 0);
        const Trace t = run(chooser, m, 48);
        EXPECT_EQ(slice(t.teams, 0, p.trials.size()), p.trials);
        EXPECT_EQ(slice(t.teams, p.trials.size(), kFirstCheckInterval), std::vector<int>(kFirstCheckInterval, p.best));
        EXPECT_EQ(t.lines, std::vector<std::string>{"threads: " + std::to_string(p.best) + " of " +
                                                    std::to_string(full) + " (fastest measured)"});
        // Measuring makes a run of 48 steps at most a fifth dearer than
        // with the best team all along, and a long run a fiftieth.
        const double best = 10.0 * p.costs[static_cast<std::size_t>(p.best - 1)];
        EXPECT_LE(t.seconds, 1.2 * 48 * best);
        TeamChooser longer(full, true, 8, 0);
        EXPECT_LE(run(longer, m, 2000).seconds, 1.02 * 2000 * best);
    }
}

TEST(TeamSize, TheTeamFollowsTheLoadOfTheMachine)
{
    // Quiet, 4 of 7 fastest; from step 40 another program keeps the
    // processors busy: a team's threads wait, and one thread is fastest;
    // from step 200 the machine is quiet again.
    const auto quiet = costs({1.0, 0.62, 0.53, 0.5, 0.52, 1.1, 2.4});
    const auto loaded = costs({1.2, 1.8, 3.0, 4.0, 5.0, 6.0, 7.0});
    const auto isloaded = [](int step) { return step >= 40 && step < 200; };
    const Machine m{[&](int team, int step) { return isloaded(step) ? loaded(team, step) : quiet(team, step); },
                    [&](int team, int step) { return team > 1 && isloaded(step); }};
    TeamChooser chooser(7, true, 8, 0);
    const Trace t = run(chooser, m, 300);
    EXPECT_EQ(t.teams[39], 4);
    // The first dear step of the team brings a search down from it at once.
    EXPECT_EQ(slice(t.teams, 40, 4), (std::vector<int>{4, 2, 1, 1}));
    // While the load lasts, one thread, but for a few checks of two.
    EXPECT_LE(std::count_if(t.teams.begin() + 43, t.teams.begin() + 200, [](int n) { return n != 1; }), 4);
    // When it has gone, a check of two threads wins within
    // kMaxCheckInterval steps, and the search goes on from there to 4.
    const auto back = std::find_if(t.teams.begin() + 200, t.teams.end(), [](int n) { return n > 1; });
    ASSERT_NE(back, t.teams.end());
    const auto from = static_cast<std::size_t>(back - t.teams.begin());
    EXPECT_LE(from, 200u + kMaxCheckInterval);
    EXPECT_EQ(slice(t.teams, from, 5), (std::vector<int>{2, 3, 4, 5, 4}));
    EXPECT_EQ(t.teams.back(), 4);
    EXPECT_EQ(t.lines.size(), 1u);

    // A lucky check of two threads on the busy machine: the first dear step
    // of the team it chose brings one thread back at once.
    const Machine busy{[](int team, int step) { return team == 2 && step == 11 ? 0.45 : team == 1 ? 0.5 : 2.0 * team; },
                       [](int team, int) { return team > 1; }};
    TeamChooser lucky(4, true);
    const Trace l = run(lucky, busy, 30);
    EXPECT_EQ(slice(l.teams, 0, 3), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(slice(l.teams, 11, 4), (std::vector<int>{2, 3, 2, 1}));
    EXPECT_EQ(slice(l.teams, 15, kFirstCheckInterval), std::vector<int>(kFirstCheckInterval, 1));

    // The waits of a step sleep at once when its team's threads waited for
    // processors the latest time it computed a step, and only then: a team
    // that follows a busy one in a search is measured with the waits it
    // would have in use.
    struct Step {
        int team;
        double seconds;
        bool waited;
        int next;       // the team of the next step
        bool nextwaits; // its waits sleep at once
    };
    TeamChooser waits(7, true, 8, 0);
    ASSERT_EQ(waits.team(), 4);
    for (const Step &k : {Step{4, 5.0, true, 5, false}, Step{5, 6.0, true, 2, false}, Step{2, 6.0, false, 3, false},
                          Step{3, 5.5, false, 4, true}}) {
        waits.record({k.team, k.seconds, 10, 1.0, k.waited ? 0.5 : 0.0, -1});
        ASSERT_EQ(waits.team(), k.next);
        EXPECT_EQ(waits.busy(), k.nextwaits) << "after " << k.team;
    }

    // Threads whose waits sleep are ready to run a while after every
    // wake-up.  Where other programs leave the team a processor for each of
    // its threads, that is not waiting for processors: the next step's
    // waits spin, for a fixed team too (else its waits would sleep at every
    // barrier of a quiet machine for good).  Where they take processors, or
    // where nobody can tell, the waits sleep.
    struct Reading {
        int others;
        bool nextwaits;
    };
    for (const Reading &r : {Reading{0, false}, Reading{1, false}, Reading{2, true}, Reading{8, true},
                             Reading{-1, true}}) {
        TeamChooser fixed(7, false, 8, r.others);
        fixed.record({7, 5.0, 10, 1.0, 0.5, r.others});
        fixed.record({7, 5.0, 10, 1.0, 0.5, r.others});
        ASSERT_EQ(fixed.team(), 7);
        EXPECT_EQ(fixed.busy(), r.nextwaits) << r.others << " other threads";
    }
}

TEST(TeamSize, TheTeamLeavesOtherProgramsTheirProcessors)
{
    // On 8 processors, once the search has chosen the full team: as many
    // threads as the others leave, at most the full team and at least two;
    // a passing reading does not count.
    struct Case {
        int full, others, team;
    };
    const Machine cores{costs({1.0, 0.5, 0.34, 0.26, 0.21, 0.18, 0.16}), [](int, int) { return false; },
                        [](int) { return 0; }};
    for (const Case &c : {Case{4, 0, 4}, Case{7, 0, 7}, Case{7, 1, 7}, Case{7, 2, 6}, Case{7, 5, 3},
                          Case{7, 6, 2}, Case{4, -1, 4}}) {
        TeamChooser chooser(c.full, true, 8, 0);
        run(chooser, cores, 5);
        ASSERT_EQ(chooser.team(), c.full);
        chooser.record({c.full, 1.0, 10, 1.0, 0.0, c.others});
        EXPECT_EQ(chooser.team(), c.full) << "one reading of " << c.others;
        chooser.record({c.full, 1.0, 10, 1.0, 0.0, c.others});
        EXPECT_EQ(chooser.team(), c.team) << "two readings of " << c.others;
    }

    // A search that the other programs' processors held to 3 threads: once
    // they leave more, the first check tries one thread more, and the
    // search goes on from it to the fastest team.
    const Machine freed{costs({1.0, 0.6, 0.5, 0.45, 0.4, 0.9, 2.0}), [](int, int) { return false; },
                        [](int) { return 0; }};
    TeamChooser held(7, true, 8, 5);
    const Trace h = run(held, freed, 2 + kFirstCheckInterval + 5);
    EXPECT_EQ(slice(h.teams, 0, 2), (std::vector<int>{2, 3}));
    EXPECT_EQ(slice(h.teams, 2 + kFirstCheckInterval, 5), (std::vector<int>{4, 5, 6, 5, 5}));

    // A run that starts beside programs that keep every processor busy
    // starts with one thread, says so, and checks two threads only every
    // kMaxCheckInterval steps while they do.  When they end, a search
    // starts kFirstCheckInterval steps after the latest check.
    const auto idle = [](int step) { return step < kMaxCheckInterval + 1; };
    const Machine crowded{[&](int team, int step) { return idle(step) && team > 1 ? 4.0 : 1.0 / team + 0.05; },
                          [&](int team, int step) { return idle(step) && team > 1; },
                          [&](int step) { return idle(step) ? 7 + step % 2 : 0; }};
    TeamChooser beside(4, true, 8, 8);
    const Trace b = run(beside, crowded, 150);
    EXPECT_EQ(b.lines, std::vector<std::string>{"threads: 1 of 4 (other programs keep every processor busy)"});
    EXPECT_EQ(slice(b.teams, 0, kMaxCheckInterval), std::vector<int>(kMaxCheckInterval, 1));
    EXPECT_EQ(slice(b.teams, kMaxCheckInterval, 1 + kFirstCheckInterval + 4),
              (std::vector<int>{2, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 4, 4}));
    EXPECT_EQ(b.teams.back(), 4);

    // Programs of low priority count as running but leave their processors
    // to the kernel: the check of two threads wins, the search goes on to
    // the full team, and it stays while its threads do not wait.
    const Machine low{[](int team, int) { return 1.0 / team; }, [](int, int) { return false; },
                      [](int) { return 8; }};
    TeamChooser lowpriority(4, true, 8, 8);
    const Trace p = run(lowpriority, low, kMaxCheckInterval + 50);
    EXPECT_EQ(slice(p.teams, kMaxCheckInterval - 1, 5), (std::vector<int>{1, 2, 3, 4, 4}));
    EXPECT_EQ(slice(p.teams, kMaxCheckInterval + 3, 47), std::vector<int>(47, 4));

    // OMP_DYNAMIC = false: the full team beside any load; and a full team of
    // one thread: nothing to choose.
    struct Fixed {
        int full;
        bool adapts;
        std::string line;
    };
    for (const Fixed &f : {Fixed{4, false, "threads: 4 of 4 (OMP_DYNAMIC=false)"},
                           Fixed{1, true, "threads: 1 of 1 (nothing to choose)"}}) {
        TeamChooser fixed(f.full, f.adapts, 8, 8);
        const Trace t = run(fixed, crowded, 20);
        EXPECT_EQ(t.teams, std::vector<int>(20, f.full));
        EXPECT_EQ(t.lines, std::vector<std::string>{f.line});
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
