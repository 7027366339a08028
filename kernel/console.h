// The kernel's console: standard output and standard error.
//
// The main program reads both streams through one pipe and relies on their
// order, so every line (or record of lines) is written with one call and
// flushed at once.
// Progress, convergence and error lines go to standard error; the thread-count
// line, the version lines and the usage text go to standard output.
#pragma once

#include "fortranformat.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace v2d {

class Console {
public:
    static Console &get();

    void out(std::string_view line);   // one line on standard output
    void err(std::string_view line);   // one line on standard error
    // Lines on standard error, written together: one system call per record
    // instead of one per line.
    void errLines(const std::vector<std::string> &lines);
    void errPart(std::string_view text); // text on standard error without ending the line
    void outPart(std::string_view text); // text on standard output without ending the line
    void flushErr();

    // Tests send the streams to files of their own; nullptr restores the default.
    void redirect(std::FILE *out, std::FILE *err);

private:
    std::FILE *out_ = stdout;
    std::FILE *err_ = stderr;
};

inline Console &con() { return Console::get(); }

using ffmt::FreeLine;

} // namespace v2d
