#include "teamsize.h"

#include "teamwait.h"

#include "kernelphysics/runsettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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

TeamChooser::TeamChooser(int full, bool adapts) : full_(std::max(full, 1)), adapts_(adapts), choice_(full_) {}

void TeamChooser::record(const StepSample &step)
{
    busy_ = step.ran > 0.0 && step.waited > kBusyShare * step.ran;
    if (!adapts_ || full_ <= 1)
        return;
    const bool wascheck = checking_;
    checking_ = false;
    if ((step.team == full_ || step.team == 1) && step.iterations > 0 && step.seconds > 0.0) {
        // A check measures the other team afresh; the team in use keeps a
        // running mean of its latest steps.
        const double c = step.seconds / step.iterations;
        double &e = cost(step.team);
        e = wascheck || e < 0.0 ? c : 0.5 * (e + c);
    }
    if (wascheck) {
        const int was = choice_;
        if (cost(other()) >= 0.0 && cost(other()) < cost(choice_))
            choice_ = other();
        interval_ = choice_ == was ? std::min(2 * interval_, kMaxCheckInterval) : kFirstCheckInterval;
        since_ = 0;
        return;
    }
    ++since_;
    // The full team is checked against one thread only when its threads
    // waited for processors, and then at once when its steps have become
    // dearer than one thread's latest: one lucky check of the full team must
    // not keep it for a whole interval on a busy machine.  One thread is
    // checked against the full team always, since only a check can tell that
    // the machine is quiet again, but only after the interval: a check of
    // the full team on a busy machine is the dear one.
    if (choice_ == full_)
        checking_ = busy_ && (costone_ < 0.0 || costfull_ > costone_ || since_ >= interval_);
    else
        checking_ = since_ >= interval_;
}

} // namespace v2d
