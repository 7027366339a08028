// Work done in a child process whose time and memory are bounded: a
// library that may loop or allocate without end on a damaged file (libmdb)
// runs there, and the program gets either the child's output or the reason
// why it was stopped.
//
// The child is a fork of the calling process that runs one function and
// ends; its standard input, output and error are /dev/null, so nothing it
// prints reaches the program's streams.  It dies with the parent.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace ravo::accessdb {

struct ChildLimits {
    double stallSeconds = 5;        // longest time without output
    double totalSeconds = 60;       // longest time in all
    std::size_t memoryBytes = 0;    // resident memory of the child (0: none)
    std::size_t outputBytes = 0;    // what it may write (0: no bound)
};

enum class ChildEnd {
    Exited,         // it ended by itself (exitCode)
    Died,           // a signal that was not ours ended it (signal)
    Stalled,        // no output for stallSeconds
    TooLong,        // totalSeconds passed
    TooMuchMemory,  // it used more than memoryBytes
    TooMuchOutput,  // it wrote more than outputBytes
    NotStarted,     // the process could not be made (error)
};

struct ChildOutcome {
    ChildEnd end = ChildEnd::NotStarted;
    int exitCode = 0;
    int signal = 0;
    std::string error;   // why it was not started
    std::string output;  // everything it wrote to its descriptor
};

// Runs work(fd) in a child; what it writes to fd is the outcome's output.
// An exception that leaves work ends the child with the exit code 3.
ChildOutcome runBoundedChild(const std::function<void(int fd)> &work, const ChildLimits &limits);

// Writes all of data to fd (a pipe), retrying after interrupts; false when
// the reader has gone.
bool writeAll(int fd, const char *data, std::size_t size);

} // namespace ravo::accessdb
