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
      others_(others), reading_(others)
{
    // A run that starts beside programs that keep every processor busy
    // starts with one thread.
    single_ = adapts_ && crowded();
}

int TeamChooser::teamsize() const
{
    if (!adapts_ || others_ < 0 || crowded())
        return full_;
    return std::clamp(processors_ - others_, 2, full_);
}

int TeamChooser::team() const
{
    return single_ != checking_ ? 1 : teamsize();
}

void TeamChooser::record(const StepSample &step)
{
    busy_ = step.ran > 0.0 && step.waited > kBusyShare * step.ran;
    if (!adapts_)
        return;
    const bool wascrowded = crowded();
    others_ = step.others < 0 || reading_ < 0 ? step.others : std::min(step.others, reading_);
    reading_ = step.others;
    const bool wascheck = checking_;
    checking_ = false;
    if (step.iterations > 0 && step.seconds > 0.0) {
        // A check measures the other choice afresh; the choice in use keeps
        // a running mean of its latest steps.
        const double c = step.seconds / step.iterations;
        double &e = cost(step.team);
        e = wascheck || e < 0.0 ? c : 0.5 * (e + c);
    }
    if (wascheck) {
        const bool was = single_;
        const double checked = single_ ? costteam_ : costone_, inuse = single_ ? costone_ : costteam_;
        if (checked >= 0.0 && checked < inuse)
            single_ = !single_;
        interval_ = single_ == was ? std::min(2 * interval_, kMaxCheckInterval) : kFirstCheckInterval;
        since_ = 0;
        return;
    }
    ++since_;
    // The team is checked against one thread only when its threads waited
    // for processors, and then at once when its steps have become dearer
    // than one thread's latest: one lucky check of the team must not keep it
    // for a whole interval on a busy machine.  One thread is checked against
    // the team always, since only a check can tell that the machine is quiet
    // again, but only after the interval, and only every kMaxCheckInterval
    // steps while other programs leave no processor to spare: a check of the
    // team on a busy machine is the dear one.
    if (!single_) {
        checking_ = busy_ && (costone_ < 0.0 || costteam_ > costone_ || since_ >= interval_);
    } else {
        if (wascrowded && !crowded())
            interval_ = kFirstCheckInterval;
        checking_ = since_ >= (crowded() ? kMaxCheckInterval : interval_);
    }
}

} // namespace v2d
