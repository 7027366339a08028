// How the kernel ends: exit codes and the exceptions that carry them to main.
#pragma once

#include <stdexcept>
#include <string>

namespace v2d {

enum ExitCode : int {
    kExitOk = 0,           // normal end, including the end by a step length <= 0
    kExitInputError = 2,   // fatal input error or a command line that cannot be used
    kExitAborted = 3,      // the iteration diverged or produced a change that is not a number
    kExitResultFile = 4,   // the result file cannot be created, opened or continued
    kExitInternal = 70,    // anything unexpected (allocation failure and the like)
};

// Ends the run with a message on standard error and a non-zero exit code.
class FatalError : public std::runtime_error {
public:
    FatalError(int code, const std::string &message) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

// A fatal input error: names the file and what was being read.
class InputError : public FatalError {
public:
    InputError(const std::string &file, const std::string &what)
        : FatalError(kExitInputError, "fatal input error: " + file + ": " + what), file_(file)
    {
    }
    const std::string &file() const { return file_; }

private:
    std::string file_;
};

// Ends the process with the given code after its output has been written
// (usage text, version report).  Carries no message.
struct ProcessExit {
    int code;
};

} // namespace v2d
