/*
 * Runs a function in a forked child and collects what it writes to a pipe, while the parent
 * watches the clock, the output size and the child's memory. The parent loops over poll and read
 * until the pipe ends or a limit is crossed, kills the child in the latter case, and then reaps it
 * before it fills in the outcome. The child half never returns into the caller's code: it leaves
 * through _exit with 0, 3 or 4.
 */
#include "BoundedChild.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define RAVO_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RAVO_UNDER_ASAN 1
#endif
#endif

namespace ravo::accessdb {

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock is used so that a change of the system time neither triggers nor delays a
// limit.
double secondsSince(Clock::time_point t)
{
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Resident memory of a process, from /proc.
std::size_t residentBytes(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/statm", static_cast<int>(pid));
    std::FILE *f = std::fopen(path, "r");
    if (!f)
        return 0;
    // The second field of statm is the resident size in pages, hence the factor of the page size.
    // An unreadable entry gives 0, which never exceeds a limit.
    unsigned long size = 0, resident = 0;
    const int got = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    return got == 2 ? resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

[[noreturn]] void childMain(const std::function<void(int)> &work, int fd, pid_t parent, const ChildLimits &limits)
{
    // The child dies with the parent, and ends on the signals that end the
    // program the default way, without the program's own handlers.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have ended before prctl took effect, and then the death signal would never
    // come; a changed parent id reveals this.
    if (::getppid() != parent)
        ::_exit(4);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
        std::signal(sig, SIG_DFL);
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
    }
#ifndef RAVO_UNDER_ASAN
    // A hard ceiling beside the parent's watch: allocations fail beyond it.
    if (limits.memoryBytes > 0) {
        // RLIMIT_AS counts address space, which is larger than resident memory, so the cap is set
        // well above the watched limit: 100 MiB gives 2 * 100 + 256 = 456 MiB. AddressSanitizer
        // reserves huge address ranges and could not run under such a cap.
        const rlim_t cap = static_cast<rlim_t>(limits.memoryBytes) * 2 + (rlim_t(256) << 20);
        const rlimit rl{cap, cap};
        ::setrlimit(RLIMIT_AS, &rl);
    }
#else
    (void)limits;
#endif
    // Nothing may unwind past this point, or the child would go on running the parent's code.
    // _exit also skips the exit handlers and stdio buffers inherited from the parent.
    try {
        work(fd);
    } catch (...) {
        ::_exit(3);
    }
    ::_exit(0);
}

} // namespace

bool writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        // A pipe may take only part of the data: if 4 of 10 bytes are written, the next round
        // starts at byte 4 with 6 left.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

ChildOutcome runBoundedChild(const std::function<void(int fd)> &work, const ChildLimits &limits)
{
    ChildOutcome outcome;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        outcome.error = std::strerror(errno);
        return outcome;
    }
    // Buffered output of the program would otherwise be written twice.
    std::fflush(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        outcome.error = std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return outcome;
    }
    if (pid == 0) {
        ::close(fds[0]);
        childMain(work, fds[1], parent, limits);
    }
    ::close(fds[1]);

    const Clock::time_point start = Clock::now();
    Clock::time_point lastOutput = start;
    ChildEnd stopped = ChildEnd::Exited;
    char buffer[1 << 16];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        // The wait ends after 100 ms even without output, so that the limits below are also tested
        // for a silent child.
        const int ready = ::poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0) {
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0)
                break;  // the child has closed its end: it is ending
            outcome.output.append(buffer, static_cast<std::size_t>(n));
            lastOutput = Clock::now();
            // Tested after appending, so the kept output can exceed the limit by up to one buffer;
            // exactly outputBytes is still allowed.
            if (limits.outputBytes > 0 && outcome.output.size() > limits.outputBytes) {
                stopped = ChildEnd::TooMuchOutput;
                break;
            }
        }
        if (secondsSince(lastOutput) > limits.stallSeconds) {
            stopped = ChildEnd::Stalled;
            break;
        }
        if (secondsSince(start) > limits.totalSeconds) {
            stopped = ChildEnd::TooLong;
            break;
        }
        if (limits.memoryBytes > 0 && residentBytes(pid) > limits.memoryBytes) {
            stopped = ChildEnd::TooMuchMemory;
            break;
        }
    }
    ::close(fds[0]);
    // The kill must precede waitpid, which would otherwise wait for a child that may never end.
    if (stopped != ChildEnd::Exited)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The parent's own reason comes first, because a child killed above would otherwise be
    // reported as Died with SIGKILL.
    if (stopped != ChildEnd::Exited) {
        outcome.end = stopped;
    } else if (WIFSIGNALED(status)) {
        outcome.end = ChildEnd::Died;
        outcome.signal = WTERMSIG(status);
    } else {
        outcome.end = ChildEnd::Exited;
        outcome.exitCode = WEXITSTATUS(status);
    }
    return outcome;
}

} // namespace ravo::accessdb
