#include "team.h"

#include "kernelphysics/runsettings.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <omp.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

namespace ravo1d {

namespace {

using kernelphysics::sameword;
using kernelphysics::trimmed;

// A spin count as the OpenMP runtime reads it; -1 for no end, -2 for a text
// that is no spin count.
std::int64_t spincountof(const char *text)
{
    const std::optional<std::uint64_t> n = kernelphysics::spincount(text);
    if (!n)
        return -2;
    constexpr std::uint64_t kMax = std::numeric_limits<std::int64_t>::max();
    return *n >= kMax ? -1 : static_cast<std::int64_t>(*n);
}

void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Sleeps while *word holds value (the kernel compares atomically).
void futexwait(std::atomic<unsigned> &word, unsigned value)
{
    syscall(SYS_futex, reinterpret_cast<unsigned *>(&word), FUTEX_WAIT_PRIVATE, value, nullptr,
            nullptr, 0);
}

void futexwakeall(std::atomic<unsigned> &word)
{
    syscall(SYS_futex, reinterpret_cast<unsigned *>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr,
            nullptr, 0);
}

} // namespace

int minnodesperthread()
{
    return kernelphysics::positivesetting(kMinNodesVariable, kMinNodesPerThread);
}

int teamsize(int ni, int maxthreads, int minnodes)
{
    const long inner = std::max(ni - 2, 0);
    const long fed = inner / std::max(minnodes, 1);
    return static_cast<int>(std::max(1L, std::min<long>(maxthreads, fed)));
}

int teamforload(int fit, int procs, int runnable, int own)
{
    const int others = std::max(runnable - 1 - own, 0);
    return std::max(1, std::min(fit, procs - others));
}

int runnabletasks()
{
    const int fd = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[128];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return -1;
    // "0.20 0.18 0.12 3/80 11206": the running over the existing tasks.
    const std::string_view s(text, static_cast<std::size_t>(n));
    std::size_t at = 0; // start of the fourth field
    for (int field = 0; field < 3; ++field) {
        at = s.find(' ', at);
        if (at == std::string_view::npos)
            return -1;
        ++at;
    }
    int running = 0;
    const auto [ptr, ec] = std::from_chars(s.data() + at, s.data() + s.size(), running);
    return ec == std::errc() && ptr < s.data() + s.size() && *ptr == '/' ? running : -1;
}

bool loadadaptive(const char *dynamic) { return !dynamic || !sameword(trimmed(dynamic), "false"); }

int currentteam(int ni)
{
    // The threads besides the caller that this thread's last team left in the
    // runtime: they spin a while after a region ends and count as running.
    thread_local int lastteam = 1;
    const int limit = std::max(omp_get_thread_limit(), 1);
    int team = teamsize(ni, std::min(omp_get_max_threads(), limit), minnodesperthread());
    if (team > 1 && loadadaptive(std::getenv("OMP_DYNAMIC"))) {
        const int runnable = runnabletasks();
        if (runnable >= 0)
            team = teamforload(team, omp_get_num_procs(), runnable, lastteam - 1);
    }
    lastteam = team;
    return team;
}

std::int64_t waitspins(const char *waitpolicy, const char *spincount)
{
    if (spincount) {
        const std::int64_t n = spincountof(spincount);
        if (n >= -1)
            return n;
    }
    if (waitpolicy) {
        const std::string_view p = trimmed(waitpolicy);
        if (sameword(p, "active"))
            return -1;
        if (sameword(p, "passive"))
            return 0;
    }
    return kDefaultSpins;
}

void TeamBarrier::wait(int n)
{
    // The generation is read before arriving: the last thread to arrive
    // starts the next one only after everybody has arrived.
    const unsigned g = generation_.load(std::memory_order_acquire);
    if (arrived_.fetch_add(1, std::memory_order_acq_rel) + 1 == n) {
        arrived_.store(0, std::memory_order_relaxed);
        // Sequentially consistent with the sleepers' count below: either the
        // last thread sees a sleeper and wakes it, or the sleeper sees the
        // new generation before it sleeps.
        generation_.store(g + 1, std::memory_order_seq_cst);
        if (sleepers_.load(std::memory_order_seq_cst) > 0)
            futexwakeall(generation_);
        return;
    }
    for (std::int64_t s = 0; spins_ < 0 || s < spins_; ++s) {
        if (generation_.load(std::memory_order_acquire) != g)
            return;
        relax();
    }
    sleepers_.fetch_add(1, std::memory_order_seq_cst);
    while (generation_.load(std::memory_order_seq_cst) == g)
        futexwait(generation_, g);
    sleepers_.fetch_sub(1, std::memory_order_relaxed);
}

} // namespace ravo1d
