// The threads that share the iteration of a sub-step.
//
// A wall of a few hundred nodes iterates fastest on one thread: its share of
// the work per thread is then smaller than what the team pays to meet at the
// dozen barriers of every iteration.  The team is therefore sized to the
// wall (teamsize), and a team of one runs the same code without a parallel
// region, without any call into the OpenMP runtime.
//
// A team whose threads must all run at once to pass a barrier crawls when
// other programs keep the processors busy: every barrier then waits for a
// time slice.  A larger team is therefore given only the processors that are
// free when a step starts (teamforload), unless the user forbids the
// adjustment with OMP_DYNAMIC=false.
//
// Inside a parallel region the threads meet at a barrier of our own
// (TeamBarrier): it spins only briefly and then sleeps, so that a thread that
// the system has set aside does not leave the others spinning through their
// time slices.  The OpenMP runtime's own waits (by default several
// milliseconds of spinning) are then met only where a region starts and
// ends.  A user who sets OMP_WAIT_POLICY or GOMP_SPINCOUNT gets the waiting
// they ask for, at our barriers as well.
#pragma once

#include <atomic>
#include <cstdint>

namespace ravo1d {

// Fewest interior nodes that one thread of a team is given.  One iteration
// costs about half a microsecond per node on one thread; a team meets about
// ten times per iteration, waits while one thread solves the two systems and
// sums the residuals, and a thread that has slept takes some microseconds to
// wake, so a thread needs over a thousand nodes before it gains clearly more
// than it waits.  Walls of the usual few hundred nodes run on one thread.
inline constexpr int kMinNodesPerThread = 1500;
// Environment variable that sets another least number of interior nodes per
// thread (a whole number >= 1), so that small walls can be run by larger
// teams, as the tests of the thread independence do.
inline constexpr const char *kMinNodesVariable = "RAVO1D_MIN_NODES_PER_THREAD";

// kMinNodesPerThread, or the value of RAVO1D_MIN_NODES_PER_THREAD when that is
// a whole number from 1 to 2^31 - 1 (anything else is ignored).
int minnodesperthread();
// Threads that iterate a wall of ni nodes: no more than maxthreads (the OpenMP
// maximum, which setNumThreads sets and OMP_THREAD_LIMIT bounds), no more than
// the interior nodes give minnodes each, at least one.
int teamsize(int ni, int maxthreads, int minnodes);
// A team of at most fit threads beside the other work of a machine with procs
// processors on which runnable tasks are running or ready to run, own of them
// threads of this process's last team besides the calling thread (they wait
// for the next region): the processors that the others leave free, at least
// one.
int teamforload(int fit, int procs, int runnable, int own);
// Tasks of the whole system that are running or ready to run (the fourth
// field of /proc/loadavg); -1 when it cannot be read.
int runnabletasks();
// False when OMP_DYNAMIC is "false": the team is then sized by the wall and
// the thread limits alone.
bool loadadaptive(const char *dynamic);
// The team for a wall of ni nodes as the library runs it now (the thread
// limits, the wall and the machine's load); remembered as the calling
// thread's last team.
int currentteam(int ni);

// Spins of a thread that waits at a barrier before it sleeps; -1 = it never
// sleeps.  From GOMP_SPINCOUNT ("infinite", or a count with an optional
// k, M, G or T) when set, else from OMP_WAIT_POLICY ("active" never sleeps,
// "passive" sleeps at once), else kDefaultSpins.
std::int64_t waitspins(const char *waitpolicy, const char *spincount);
// A few microseconds of spinning: enough for a team whose threads all run,
// short enough that a team beside other work sleeps instead of spinning
// through the time slices its late thread needs.
inline constexpr std::int64_t kDefaultSpins = 200;

// A barrier of a fixed team that spins a given number of times and then
// sleeps (on a futex) until the last thread arrives.
class TeamBarrier {
public:
    explicit TeamBarrier(std::int64_t spins) : spins_(spins) {}
    TeamBarrier(const TeamBarrier &) = delete;
    TeamBarrier &operator=(const TeamBarrier &) = delete;

    // Returns when all n threads have called it.
    void wait(int n);

private:
    std::atomic<int> arrived_{0};
    std::atomic<unsigned> generation_{0};
    std::atomic<int> sleepers_{0};
    std::int64_t spins_;
};

// One thread's view of the team: its number, the team's size and the
// barrier.  The work-sharing helpers end with the team's barrier, as the
// OpenMP constructs they stand for do; with one thread they are plain loops.
struct Team {
    int tid = 0;
    int size = 1;
    TeamBarrier *barrier = nullptr;

    bool single() const { return size == 1; }
    void sync() const
    {
        if (size > 1)
            barrier->wait(size);
    }
    // This thread's contiguous block of lo..hi: the blocks follow each other
    // in thread order, each (hi - lo + 1) / size long, the first
    // (hi - lo + 1) % size one longer.
    void block(int lo, int hi, int &first, int &last) const
    {
        const int count = hi - lo + 1;
        if (size == 1 || count <= 0) {
            first = lo;
            last = hi;
            return;
        }
        const int base = count / size, extra = count % size;
        first = lo + tid * base + (tid < extra ? tid : extra);
        last = first + base - 1 + (tid < extra ? 1 : 0);
    }
    // body(i) for i = lo..hi, shared among the threads; then the barrier.
    template <class Body>
    void loop(int lo, int hi, Body body) const
    {
        int first = lo, last = hi;
        block(lo, hi, first, last);
        for (int i = first; i <= last; ++i)
            body(i);
        sync();
    }
    // work() on the first thread; then the barrier.
    template <class Work>
    void one(Work work) const
    {
        if (tid == 0)
            work();
        sync();
    }
};

// The team of the calling thread alone.
inline constexpr Team kAlone{};

} // namespace ravo1d
