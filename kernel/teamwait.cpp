#include "teamwait.h"

#include "kernelphysics/runsettings.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <omp.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace v2d {

namespace {

using kernelphysics::sameword;
using kernelphysics::trimmed;

// No spinning until a step has shown that the processors are not busy.
std::atomic<int> budget{0};
// The user's OMP_WAIT_POLICY or GOMP_SPINCOUNT fixed the budget.
std::atomic<bool> userbudget{false};
// Threads asleep in a wait, on any word: a publisher makes the system call
// that wakes them only when there are some.
std::atomic<int> sleepers{0};

inline void pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

void futexwait(int *word, int expected)
{
    syscall(SYS_futex, word, FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}

void futexwake(int *word)
{
    syscall(SYS_futex, word, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

// Waits until done(word) holds, with acquire ordering.
template <class Done>
void waitfor(int &word, Done done)
{
    std::atomic_ref<int> a(word);
    const int spins = budget.load(std::memory_order_relaxed);
    for (int k = 0; k < spins; ++k) {
        if (done(a.load(std::memory_order_acquire)))
            return;
        pause();
    }
    for (;;) {
        // Announced before the word is read again, and the publisher stores
        // before it reads the count: at least one of the two sees the other.
        sleepers.fetch_add(1, std::memory_order_seq_cst);
        const int v = a.load(std::memory_order_seq_cst);
        if (done(v)) {
            sleepers.fetch_sub(1, std::memory_order_relaxed);
            return;
        }
        futexwait(&word, v); // returns at once when word is no longer v
        sleepers.fetch_sub(1, std::memory_order_relaxed);
        if (done(a.load(std::memory_order_acquire)))
            return;
    }
}

} // namespace

WaitPolicyOrigin startwithwaitpolicy(char **argv)
{
    // A variable set to blanks sets nothing, for the run time as for us.
    auto given = [](const char *name) -> const char * {
        const char *v = std::getenv(name);
        return v && !trimmed(v).empty() ? v : nullptr;
    };
    const char *policy = given(kWaitPolicyVariable);
    const char *count = given(kSpinCountVariable);
    if (std::getenv(kChosenPolicyVariable) && policy && !count) {
        unsetenv(kChosenPolicyVariable);
        unsetenv(kWaitPolicyVariable);
        return WaitPolicyOrigin::Kernel;
    }
    unsetenv(kChosenPolicyVariable);
    if (policy || count) {
        if (const std::optional<int> b = userspinbudget(policy, count)) {
            setspinbudget(*b);
            userbudget.store(true, std::memory_order_relaxed);
        }
        return WaitPolicyOrigin::User;
    }
    if (setenv(kWaitPolicyVariable, kDefaultWaitPolicy, 1) == 0 && setenv(kChosenPolicyVariable, "1", 1) == 0)
        execv("/proc/self/exe", argv); // returns only when it fails
    // Not started again: this process goes on as it was loaded.
    unsetenv(kWaitPolicyVariable);
    unsetenv(kChosenPolicyVariable);
    return WaitPolicyOrigin::RunTime;
}

std::optional<int> userspinbudget(const char *policy, const char *count)
{
    if (count) {
        if (const std::optional<std::uint64_t> n = kernelphysics::spincount(count))
            return static_cast<int>(std::min<std::uint64_t>(*n, INT_MAX));
    }
    if (policy) {
        const std::string_view v = trimmed(policy);
        if (sameword(v, "passive"))
            return 0;
        if (sameword(v, "active"))
            return INT_MAX;
    }
    return std::nullopt;
}

void setspinbudget(int n) { budget.store(n < 0 ? 0 : n, std::memory_order_relaxed); }

int spinbudget() { return budget.load(std::memory_order_relaxed); }

void adaptspinbudget(bool busy)
{
    if (!userbudget.load(std::memory_order_relaxed))
        setspinbudget(busy ? 0 : kQuietSpinBudget);
}

void awaitatleast(int &word, int target)
{
    waitfor(word, [target](int v) { return v >= target; });
}

void publish(int &word, int value)
{
    std::atomic_ref<int>(word).store(value, std::memory_order_seq_cst);
    if (sleepers.load(std::memory_order_seq_cst) > 0)
        futexwake(&word);
}

void TeamBarrier::wait()
{
    const int team = omp_get_num_threads();
    if (team <= 1)
        return;
    // Read before arriving: the generation moves on only when every thread,
    // this one included, has arrived.
    const int g = std::atomic_ref<int>(generation_).load(std::memory_order_acquire);
    std::atomic_ref<int> arrived(arrived_);
    if (arrived.fetch_add(1, std::memory_order_acq_rel) == team - 1) {
        // The last one: the count is 0 again before anybody may arrive at the
        // next barrier, which needs the new generation first.
        arrived.store(0, std::memory_order_relaxed);
        publish(generation_, static_cast<int>(static_cast<unsigned>(g) + 1u));
        return;
    }
    waitfor(generation_, [g](int v) { return v != g; });
}

} // namespace v2d
