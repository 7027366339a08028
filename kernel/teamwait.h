// How the threads of the iteration region wait for each other.
//
// A thread that has to wait for the others (at the end of a cell loop, of a
// diagonal of the strongly implicit solver, for the band above in the line
// relaxation's pipeline) first spins for a short budget and then sleeps in
// the operating system until the others wake it.  On a quiet machine the
// others arrive within the spin and nobody sleeps; on a machine whose
// processors other programs keep busy a spinning thread would only take
// processor time from the thread everybody waits for, so the budget is then
// 0 (adaptspinbudget, step by step: for a team whose threads waited for
// processors the latest time it computed a step, see teamsize.h).  The first
// step, whose machine nobody has looked at yet, does not spin.
//
// The OpenMP run time waits in the same way only at the start and the end
// of the region: v2dcore asks it for passive waiting (startwithwaitpolicy).
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace v2d {

// The variables of the OpenMP run time (gcc's libgomp) that set how its
// threads wait; a user who sets either keeps the run time's behaviour for
// them, and the kernel's own waits follow the same setting.
inline constexpr const char *kWaitPolicyVariable = "OMP_WAIT_POLICY";
inline constexpr const char *kSpinCountVariable = "GOMP_SPINCOUNT";
// The policy v2dcore starts itself with when the user set neither.
inline constexpr const char *kDefaultWaitPolicy = "passive";

// Marks the environment of the process that v2dcore started again with
// its own policy; that process removes the mark and the policy from its
// environment (the run time has read it then).
inline constexpr const char *kChosenPolicyVariable = "V2D_CHOSEN_WAIT_POLICY";

// Who set the wait policy of the process.
enum class WaitPolicyOrigin {
    Kernel,  // v2dcore: passive waiting in the run time, the kernel's waits adapt
    User,    // the user's OMP_WAIT_POLICY or GOMP_SPINCOUNT: both follow it
    RunTime, // nobody: the process could not be started again
};

// The run time reads its variables once, when it is loaded, before main: a
// process whose environment sets neither variable starts its own program
// again (the same process, through /proc/self/exe) with OMP_WAIT_POLICY =
// passive.  The new process has the variable, so it never starts again, and
// returns Kernel here.  With the user's own setting the kernel's waits take
// the spin budget it gives (userspinbudget) for the whole run.  When the
// program cannot be started again the call returns RunTime and the process
// goes on with the run time's own policy.  argv: main's argument vector.
WaitPolicyOrigin startwithwaitpolicy(char **argv);

// Spin budget of the kernel's waits [pause iterations, some 25 ns each]
// that the user's own settings give: OMP_WAIT_POLICY = passive gives 0,
// active an unlimited budget, GOMP_SPINCOUNT its count ("infinite" or a
// whole number with an optional k, M, G or T); GOMP_SPINCOUNT wins as it does
// in the run time.  Nothing when the user set neither (or only values the
// run time does not accept either).
std::optional<int> userspinbudget(const char *policy, const char *spincount);

// Budget of a quiet machine: some 100 microseconds, the longest a thread
// waits for another that is running in a balanced cell loop.
inline constexpr int kQuietSpinBudget = 4000;

// The spin budget of every wait from now on (0: sleep at once).
void setspinbudget(int budget);
int spinbudget();
// The budget for the next step: kQuietSpinBudget, or 0 when the processors
// were busy with other work for its team; unless the user's setting fixed
// the budget.
void adaptspinbudget(bool busy);

// Waits until word >= target (acquire): spins for the budget, then sleeps.
void awaitatleast(int &word, int target);
// word := value (release), then wakes the threads that sleep on word.
void publish(int &word, int value);

// A barrier of the threads of the innermost parallel region: every thread of
// the team (omp_get_num_threads) calls wait() the same number of times.
// Everything a thread wrote before its wait() is seen by every thread after
// its wait().  A team of one, and a call outside a region, never waits.  One
// barrier serves one team at a time.
class TeamBarrier {
public:
    void wait();

private:
    // Plain words, used through std::atomic_ref: a barrier that nobody waits
    // at can be copied with the kernel state.
    alignas(64) int arrived_ = 0;    // threads at the current barrier; 0 between barriers
    alignas(64) int generation_ = 0; // raised by the last thread to arrive; the word sleepers wait on
};

} // namespace v2d
