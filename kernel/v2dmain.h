// The kernel's main program: start-up, the time loop and the end of a run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace v2d {

// Runs the kernel with the command-line arguments (without the program name)
// and returns the process exit code: 0 for a normal end (also the end by a
// step length of zero or less), kExitAborted when the iteration diverged or
// its change was not a number, the code of a fatal error otherwise.
int MAIN__(const std::vector<std::string> &args);

// The step clock: 10,000 ticks per second, wrapping at 2,147,483,647.
inline constexpr std::int64_t kClockRate = 10000;
inline constexpr std::int64_t kClockWrap = 2147483647;
// The current tick.
std::int64_t clockticks();
// Ticks from start to now on a clock that wraps at wrap.
inline std::int64_t elapsedticks(std::int64_t start, std::int64_t now, std::int64_t wrap = kClockWrap)
{
    return now >= start ? now - start : wrap - start + now;
}

// True when step kstep is an output step: every nout-th step (none when nout
// is 0 or less) and the last step.  Without a repeat-count series the last
// step is kend + 1; with one, the end is known only when the series ends, and
// the step kend counts as the last.
bool isoutputstep(int kstep, int kend, int nout, bool countseries);

// The cpu-time lines of a step that took seconds in nitstep iterations, with
// cputot seconds for the whole run so far (one string per line).
std::vector<std::string> cputimerecord(double seconds, int nitstep, double cputot);

} // namespace v2d
