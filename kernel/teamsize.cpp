#include "teamsize.h"

#include "teamwait.h"

#include "kernelphysics/runsettings.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace v2d {

using kernelphysics::sameword;
using kernelphysics::trimmed;

bool teamadapts(const char *dynamic)
{
    if (!dynamic)
        return true;
    const std::string_view v = trimmed(dynamic);
    for (const char *no : {"false", "0", "no", "off"})
        if (sameword(v, no))
            return false;
    return true;
}

bool threadtimes(double &ran, double &waited)
{
    // The thread's own line: nanoseconds on a processor, nanoseconds ready
    // on a run queue, time slices.  Opened once per thread and read again
    // from its start.
    thread_local int fd = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buf[96];
    const ssize_t got = pread(fd, buf, sizeof buf - 1, 0);
    if (got <= 0)
        return false;
    buf[got] = '\0';
    unsigned long long run = 0, wait = 0;
    if (std::sscanf(buf, "%llu %llu", &run, &wait) != 2)
        return false;
    ran = static_cast<double>(run) * 1e-9;
    waited = static_cast<double>(wait) * 1e-9;
    return true;
}

namespace {

// The whole of a small file of /proc into buf; its length, or -1.
ssize_t readproc(const char *path, char *buf, std::size_t size)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    std::size_t got = 0;
    while (got + 1 < size) {
        const ssize_t n = read(fd, buf + got, size - 1 - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    buf[got] = '\0';
    return static_cast<ssize_t>(got);
}

// Threads of this program that run or wait for a processor, the caller
// among them; -1 when not known.
int ownrunning()
{
    DIR *tasks = opendir("/proc/self/task");
    if (!tasks)
        return -1;
    int running = 0;
    while (const dirent *e = readdir(tasks)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9')
            continue;
        char path[320], buf[512];
        std::snprintf(path, sizeof path, "/proc/self/task/%s/stat", e->d_name);
        if (readproc(path, buf, sizeof buf) <= 0)
            continue; // the thread has ended
        // The state follows the command name, which may hold blanks and parentheses.
        const char *name = std::strrchr(buf, ')');
        if (name && name[1] == ' ' && name[2] == 'R')
            ++running;
    }
    closedir(tasks);
    return running;
}

} // namespace

int otherrunning()
{
    // The system's count covers every processor and counts the reading
    // thread too.
    char buf[16384];
    if (readproc("/proc/stat", buf, sizeof buf) <= 0)
        return -1;
    const char *line = std::strstr(buf, "\nprocs_running ");
    if (!line)
        return -1;
    const long all = std::strtol(line + std::strlen("\nprocs_running "), nullptr, 10);
    const int own = ownrunning();
    if (own < 0)
        return -1;
    return static_cast<int>(std::max(0L, all - std::max(own, 1)));
}

int usableprocessors()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(CPU_COUNT(&set), 1);
    return std::max(static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)), 1);
}

TeamChooser::TeamChooser(int full, bool adapts, int processors, int others)
    : full_(std::max(full, 1)), adapts_(adapts && full_ > 1), processors_(std::max(processors, full_)),
      others_(others), reading_(others), choice_(full_), waited_(static_cast<std::size_t>(full_) + 1, false),
      measured_(static_cast<std::size_t>(full_) + 1, -1.0)
{
    if (full_ == 1) {
        reason_ = Reason::Only;
    } else if (!adapts_) {
        reason_ = Reason::Fixed;
    } else if (crowded()) {
        // Beside programs that keep every processor busy the run starts
        // with one thread.
        choice_ = 1;
        reason_ = Reason::Crowded;
    } else {
        search(half(teamsize()), teamsize(), true);
    }
}

int TeamChooser::teamsize() const
{
    if (!adapts_ || others_ < 0 || crowded())
        return full_;
    return std::clamp(processors_ - others_, 2, full_);
}

int TeamChooser::team() const
{
    return searching_ ? next_ : std::min(choice_, teamsize());
}

bool TeamChooser::busy() const
{
    return waited_[static_cast<std::size_t>(team())];
}

std::string TeamChooser::announcement()
{
    if (announced_ || reason_ == Reason::Measuring)
        return {};
    announced_ = true;
    const char *why = "";
    switch (reason_) {
    case Reason::Only: why = "nothing to choose"; break;
    case Reason::Fixed: why = "OMP_DYNAMIC=false"; break;
    case Reason::Crowded: why = "other programs keep every processor busy"; break;
    case Reason::Fastest:
    case Reason::Measuring: why = "fastest measured"; break;
    }
    return "threads: " + std::to_string(std::min(choice_, teamsize())) + " of " + std::to_string(full_) + " (" +
           why + ")";
}

void TeamChooser::search(int start, int top, bool up, int inuse)
{
    std::fill(measured_.begin(), measured_.end(), -1.0);
    if (inuse > 0 && inuse_ >= 0.0)
        measured_[static_cast<std::size_t>(inuse)] = inuse_;
    searching_ = true;
    checkonly_ = false;
    start_ = start;
    top_ = top;
    up_ = up;
    halving_ = start;
    lasthalf_ = 0;
    next_ = nexttrial();
    if (next_ == 0)
        settle(cheapest());
}

void TeamChooser::check(int next)
{
    std::fill(measured_.begin(), measured_.end(), -1.0);
    measured_[static_cast<std::size_t>(inuseteam_)] = inuse_;
    searching_ = true;
    checkonly_ = true;
    start_ = inuseteam_;
    top_ = teamsize();
    up_ = false;
    halving_ = lasthalf_ = 0;
    next_ = next;
}

int TeamChooser::nexttrial()
{
    const int ceiling = std::min(top_, teamsize());
    auto cost = [this](int team) { return measured_[static_cast<std::size_t>(team)]; };
    const int start = std::min(start_, ceiling);
    if (cost(start) < 0.0)
        return start;
    // One thread more; where it is cheaper, the search climbs from there.
    if (up_ && start < ceiling) {
        if (cost(start + 1) < 0.0)
            return start + 1;
        if (cost(start + 1) < cost(start))
            halving_ = 0;
    }
    // Else halves as long as each is cheaper than the one before.
    while (halving_ > 0) {
        halving_ = std::min(halving_, ceiling);
        if (cost(halving_) < 0.0)
            return halving_;
        const bool cheaper = lasthalf_ == 0 || cost(halving_) < cost(lasthalf_);
        if (!cheaper || halving_ == 1) {
            halving_ = 0;
            break;
        }
        lasthalf_ = halving_;
        halving_ = (halving_ + 1) / 2;
    }
    // Then the neighbours of the cheapest team until neither is cheaper.
    const int best = cheapest();
    for (const int d : {best - 1, best + 1})
        if (d >= 1 && d <= ceiling && cost(d) < 0.0)
            return d;
    return 0;
}

int TeamChooser::cheapest() const
{
    int best = 0;
    for (int n = 1; n <= full_; ++n) {
        const double c = measured_[static_cast<std::size_t>(n)];
        if (c >= 0.0 && (best == 0 || c < measured_[static_cast<std::size_t>(best)]))
            best = n;
    }
    return best;
}

void TeamChooser::settle(int best)
{
    const bool kept = best == inuseteam_ && reason_ != Reason::Measuring;
    interval_ = kept ? std::min(2 * interval_, kMaxCheckInterval) : kFirstCheckInterval;
    choice_ = inuseteam_ = best;
    ceiling_ = std::min(top_, teamsize());
    inuse_ = chosen_ = measured_[static_cast<std::size_t>(best)];
    reason_ = Reason::Fastest;
    searching_ = checkonly_ = false;
    freed_ = false;
    since_ = 0;
}

void TeamChooser::record(const StepSample &step)
{
    const bool wascrowded = crowded();
    others_ = step.others < 0 || reading_ < 0 ? step.others : std::min(step.others, reading_);
    reading_ = step.others;
    // Threads whose waits sleep are ready to run a while after each wake-up
    // as well; that is no processor taken by another program.  Counted as
    // waiting for processors, it would keep the waits asleep for good, and
    // a team sleeping at every barrier of a quiet machine takes several
    // times as long.  So the team waited only where other programs leave it
    // fewer processors than it has threads (or where nobody can tell).
    const bool taken = others_ < 0 || others_ + step.team > processors_;
    busy_ = step.ran > 0.0 && step.waited > kBusyShare * step.ran && taken;
    if (step.team >= 1 && step.team <= full_)
        waited_[static_cast<std::size_t>(step.team)] = busy_;
    if (!adapts_)
        return;
    if (wascrowded && !crowded())
        freed_ = true;
    const double cost = step.iterations > 0 && step.seconds > 0.0 ? step.seconds / step.iterations : -1.0;

    if (searching_) {
        // A step without a cost is tried again.
        if (step.team == next_ && cost >= 0.0) {
            measured_[static_cast<std::size_t>(next_)] = cost;
            if (checkonly_) {
                if (cost >= inuse_) {
                    settle(inuseteam_);
                    return;
                }
                checkonly_ = false; // the neighbour wins: a search goes on from it
            }
        }
        next_ = nexttrial();
        if (next_ == 0)
            settle(cheapest());
        return;
    }

    // The team in use keeps a running mean of its latest steps; a team that
    // the other programs' processors changed starts one of its own.
    if (cost >= 0.0) {
        if (step.team != inuseteam_ || inuse_ < 0.0) {
            inuseteam_ = step.team;
            inuse_ = chosen_ = cost;
        } else {
            inuse_ = 0.5 * (inuse_ + cost);
        }
    }
    ++since_;
    // Another program has taken processors from the team: a search goes
    // down from it at once, since a lucky step must not keep a team for a
    // whole interval on a busy machine.
    if (busy_ && step.team > 1 && chosen_ > 0.0 && inuse_ > kLoadChange * chosen_) {
        search(inuseteam_, inuseteam_, false, inuseteam_);
        return;
    }
    // A check of the next team on a crowded machine is the dear one.
    if (since_ < (crowded() ? kMaxCheckInterval : freed_ ? kFirstCheckInterval : interval_) || inuse_ < 0.0)
        return;
    if (freed_) {
        search(half(teamsize()), teamsize(), true, inuseteam_);
        return;
    }
    // One thread fewer and one more in turn, where the team may have them;
    // one more first where the team is the largest that the latest search
    // could try and the other programs now leave processors for more.
    if (inuseteam_ == ceiling_ && teamsize() > ceiling_)
        below_ = false;
    const int fewer = inuseteam_ - 1, more = inuseteam_ + 1;
    int next = below_ ? fewer : more;
    if (next < 1 || next > teamsize())
        next = below_ ? more : fewer;
    below_ = !below_;
    if (next < 1 || next > teamsize()) {
        since_ = 0;
        return;
    }
    check(next);
}

} // namespace v2d
