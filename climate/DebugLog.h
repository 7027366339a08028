// The library's debug log "ravoclimate.debug" in the current directory, with
// levels 1 to 3; level 3 (the trace) also prints some lines on standard output.
// Numbers are formatted independently of the process locale.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <cstdint>
#include <type_traits>

namespace ravoclimate {

class DebugLog {
public:
    static DebugLog &instance();

    // level > 0 opens (creates or truncates) the file and returns non-zero
    // when it could be opened; level <= 0 closes it and returns the close
    // status, or level when none was open.
    int setLevel(int level);
    bool trace() const { return level_ > 2; }

    template <typename... Parts>
    void write(int minLevel, const Parts &...parts)
    {
        if (level_ < minLevel || !file_)
            return;
        std::string line;
        (append(line, parts), ...);
        std::fputs(line.c_str(), file_);
        std::fflush(file_);
    }

    // A trace line on standard output.
    template <typename... Parts>
    void print(const Parts &...parts)
    {
        if (!trace())
            return;
        std::string line;
        (append(line, parts), ...);
        std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
    }

    static void append(std::string &line, std::string_view text) { line += text; }
    static void append(std::string &line, const char *text) { line += text ? text : "(null)"; }
    static void append(std::string &line, const std::string &text) { line += text; }
    static void append(std::string &line, char c) { line += c; }
    static void append(std::string &line, long long value);
    static void append(std::string &line, int value) { append(line, (long long)value); }
    static void append(std::string &line, long value) { append(line, (long long)value); }
    static void append(std::string &line, bool value) { append(line, (long long)value); }
    static void append(std::string &line, const void *pointer) { append(line, (long long)(std::intptr_t)pointer); }
    // "%f": six decimals.
    static void append(std::string &line, double value);

private:
    DebugLog() = default;
    int level_ = 0;
    std::FILE *file_ = nullptr;
};

} // namespace ravoclimate
