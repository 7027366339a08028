// Helpers of the end-to-end checks of result files: a child process that
// the test reads while it runs and may kill, and h5dump output reduced to
// what does not depend on where objects lie in the file.
#pragma once

#include <cerrno>
#include <csignal>
#include <regex>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ravotest {

// h5dump output without what depends on where objects lie in the file and
// how well a chunk compresses.
inline std::string normaliseDump(const std::string &dump)
{
    std::string s = std::regex_replace(dump, std::regex(R"(DATASET \d+ )"), "DATASET @ ");
    s = std::regex_replace(s, std::regex(R"(\bSIZE \d+( \([0-9.]+:1 COMPRESSION\))?)"), "SIZE @");
    return std::regex_replace(s, std::regex(R"(HDF5 "[^"]*/)"), "HDF5 \"");
}

// A child process whose standard output the test reads while it runs.
struct Child {
    pid_t pid = -1;
    int out = -1;

    // mergeErr: standard error goes into the same pipe; cwd: the child's
    // working folder (empty: the test's).
    Child(const std::string &program, const std::vector<std::string> &args, bool mergeErr = false,
          const std::string &cwd = {})
    {
        int p[2];
        if (pipe(p) != 0)
            throw std::runtime_error("pipe failed");
        pid = fork();
        if (pid == 0) {
            dup2(p[1], 1);
            if (mergeErr)
                dup2(p[1], 2);
            ::close(p[0]);
            ::close(p[1]);
            std::vector<char *> argv{const_cast<char *>(program.c_str())};
            for (const std::string &a : args)
                argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            if (!cwd.empty() && chdir(cwd.c_str()) != 0)
                _exit(126);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        ::close(p[1]);
        out = p[0];
    }
    ~Child()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0)
            ::close(out);
    }
    // Reads standard output until it holds text (or ends).
    std::string readUntil(const std::string &text)
    {
        std::string got;
        char buf[256];
        while (got.find(text) == std::string::npos) {
            ssize_t n = read(out, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }
    // Ends the child with SIGKILL; returns its wait status.
    int killNow()
    {
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }
};

} // namespace ravotest
