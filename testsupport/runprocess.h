// Runs a built program as a child process for end-to-end tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ravotest {

struct ProcessResult {
    int exitCode = -1;      // exit status, or 128 + signal number
    std::string out;        // standard output
    std::string err;        // standard error
    bool timedOut = false;  // the deadline of ProcessLimits ended it
};

// Bounds of a child and of what it starts (0: none).
struct ProcessLimits {
    std::uint64_t addressSpaceBytes = 0;  // RLIMIT_AS
    std::uint64_t fileSizeBytes = 0;      // RLIMIT_FSIZE: no file of the child grows beyond it
    int seconds = 0;  // the child leads a process group, which is killed (SIGKILL) after this time
    // Run in the child before the program starts (only system calls); a
    // false answer ends the child with the exit code 125.
    std::function<bool()> inChild;
};

// Runs program with args (no shell) in cwd (empty: the current directory),
// with the extra environment entries NAME=value added, and collects both
// output streams until the child ends.
ProcessResult runProcess(const std::string &program, const std::vector<std::string> &args,
                         const std::string &cwd = {}, const std::vector<std::string> &env = {});
ProcessResult runProcess(const std::string &program, const std::vector<std::string> &args, const std::string &cwd,
                         const std::vector<std::string> &env, const ProcessLimits &limits);

// A fresh empty directory under the test's temporary folder.
std::string makeTempDir(const std::string &tag);

// Whole file as bytes; empty when it cannot be read.
std::string readFile(const std::string &path);
void writeFile(const std::string &path, const std::string &content);

} // namespace ravotest
