/*
 * Starts a program in a forked child, collects its two output streams through pipes and turns the
 * wait status into a ProcessResult. The parent polls both pipes at once, so a child that fills one
 * cannot block while the other is being read, and reaps the child after the loop. A refusing
 * inChild, a failed chdir and a failed execve show up as exit codes 125, 126 and 127. Small
 * helpers create temporary directories and read or write whole files.
 */
#include "runprocess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace ravotest {

ProcessResult runProcess(const std::string &program, const std::vector<std::string> &args,
                         const std::string &cwd, const std::vector<std::string> &env)
{
    return runProcess(program, args, cwd, env, ProcessLimits{});
}

ProcessResult runProcess(const std::string &program, const std::vector<std::string> &args, const std::string &cwd,
                         const std::vector<std::string> &env, const ProcessLimits &limits)
{
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");

    std::vector<std::string> envStrings;
    for (char **e = environ; *e; ++e)
        envStrings.emplace_back(*e);
    // An entry replaces the inherited variable of the same name instead of adding a duplicate. For
    // "PATH=/x" the name is "PATH": strings beginning with "PATH=" go, "PATHEXT=..." stays. Of two
    // entries in env with one name, the later wins.
    for (const std::string &kv : env) {
        std::string name = kv.substr(0, kv.find('='));
        std::erase_if(envStrings, [&](const std::string &s) { return s.rfind(name + "=", 0) == 0; });
        envStrings.push_back(kv);
    }

    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // The copies 1 and 2 made by dup2 lack the close-on-exec flag, so they survive execve
        // while the original pipe ends close there.
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        if (limits.seconds > 0)
            setpgid(0, 0);
        for (const auto &[resource, bytes] : {std::pair{RLIMIT_AS, limits.addressSpaceBytes},
                                              std::pair{RLIMIT_FSIZE, limits.fileSizeBytes}})
            if (bytes > 0) {
                const rlimit limit{bytes, bytes};
                setrlimit(resource, &limit);
            }
        if (limits.inChild && !limits.inChild())
            _exit(125);
        // The directory changes before execve, so a relative program path is resolved against cwd.
        // _exit skips the exit handlers and stdio buffers that fork copied from the parent.
        if (!cwd.empty() && chdir(cwd.c_str()) != 0)
            _exit(126);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program.c_str()));
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char *> envp;
        for (std::string &s : envStrings)
            envp.push_back(s.data());
        envp.push_back(nullptr);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    // The parent must drop its write ends, or read would never report end of file and the loop
    // would not finish.
    close(outPipe[1]);
    close(errPipe[1]);

    ProcessResult r;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string *sinks[2] = {&r.out, &r.err};
    int open = 2;
    char buf[65536];
    // Fixed once, so that output and interrupted calls do not extend it: with seconds = 10 and 4 s
    // gone, poll waits at most 6000 ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
    while (open > 0) {
        int wait = -1;
        if (limits.seconds > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                    std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                // The whole group: a program the child started holds the
                // pipes as well.
                kill(-pid, SIGKILL);
                r.timedOut = true;
                break;
            }
            wait = static_cast<int>(left.count());
        }
        const int ready = poll(fds, 2, wait);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (ready == 0)
            continue;
        for (int k = 0; k < 2; ++k) {
            // poll ignores a negative descriptor, which is how a finished stream drops out. A
            // hang-up is read as well, since only a read of 0 bytes marks the end.
            if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            ssize_t got = read(fds[k].fd, buf, sizeof buf);
            if (got > 0) {
                sinks[k]->append(buf, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(fds[k].fd);
                fds[k].fd = -1;
                --open;
            }
        }
    }
    for (pollfd &f : fds)
        if (f.fd >= 0)
            close(f.fd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by SIGKILL (9) at the deadline yields 137.
    if (WIFEXITED(status))
        r.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        r.exitCode = 128 + WTERMSIG(status);
    return r;
}

std::string makeTempDir(const std::string &tag)
{
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/ravotest-" + tag + "-XXXXXX";
    // mkdtemp overwrites the six X in place and so needs a writable, null-terminated copy. Tag
    // "db" without TMPDIR gives "/tmp/ravotest-db-" plus six generated characters.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("mkdtemp failed for " + pattern);
    return buf.data();
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string &path, const std::string &content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace ravotest
