// Collects what the kernel writes on its console.
#pragma once

#include "console.h"

#include <cstdio>
#include <string>
#include <utility>

namespace v2dtest {

// Sends the kernel's console to two temporary files while alive.
class ConsoleCapture {
public:
    ConsoleCapture() : out_(std::tmpfile()), err_(std::tmpfile()) { v2d::con().redirect(out_, err_); }
    ~ConsoleCapture()
    {
        v2d::con().redirect(nullptr, nullptr);
        for (std::FILE *f : {out_, err_})
            if (f)
                std::fclose(f);
    }
    ConsoleCapture(const ConsoleCapture &) = delete;
    ConsoleCapture &operator=(const ConsoleCapture &) = delete;

    // What the console wrote so far on standard output and standard error.
    std::string out() const { return read(out_); }
    std::string err() const { return read(err_); }

private:
    static std::string read(std::FILE *f)
    {
        std::string s;
        if (!f)
            return s;
        std::fflush(f);
        std::rewind(f);
        char buf[4096];
        std::size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, f)) > 0)
            s.append(buf, got);
        return s;
    }
    std::FILE *out_;
    std::FILE *err_;
};

struct ConsoleText {
    std::string out, err;
};

// What the console writes while f runs.
template <class F>
ConsoleText captureConsole(F &&f)
{
    ConsoleCapture cap;
    std::forward<F>(f)();
    return {cap.out(), cap.err()};
}

// Standard error of the console while f runs.
template <class F>
std::string consoleErr(F &&f)
{
    return captureConsole(std::forward<F>(f)).err;
}

} // namespace v2dtest
