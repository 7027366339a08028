// Runs a built program as a child process for end-to-end tests.
#pragma once

#include <string>
#include <vector>

namespace ravotest {

struct ProcessResult {
    int exitCode = -1;      // exit status, or 128 + signal number
    std::string out;        // standard output
    std::string err;        // standard error
};

// Runs program with args (no shell) in cwd (empty: the current directory),
// with the extra environment entries NAME=value added, and collects both
// output streams until the child ends.
ProcessResult runProcess(const std::string &program, const std::vector<std::string> &args,
                         const std::string &cwd = {}, const std::vector<std::string> &env = {});

// A fresh empty directory under the test's temporary folder.
std::string makeTempDir(const std::string &tag);

// Whole file as bytes; empty when it cannot be read.
std::string readFile(const std::string &path);
void writeFile(const std::string &path, const std::string &content);

} // namespace ravotest
