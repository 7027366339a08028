// Collects what the kernel writes on its console while f runs.
#pragma once

#include "console.h"

#include <cstdio>
#include <string>
#include <utility>

namespace v2dtest {

struct ConsoleText {
    std::string out, err;
};

template <class F>
ConsoleText captureConsole(F &&f)
{
    std::FILE *o = std::tmpfile();
    std::FILE *e = std::tmpfile();
    v2d::con().redirect(o, e);
    auto slurp = [](std::FILE *file) {
        std::string s;
        std::fflush(file);
        std::rewind(file);
        char buf[4096];
        std::size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, file)) > 0)
            s.append(buf, got);
        std::fclose(file);
        return s;
    };
    try {
        std::forward<F>(f)();
    } catch (...) {
        v2d::con().redirect(nullptr, nullptr);
        slurp(o);
        slurp(e);
        throw;
    }
    v2d::con().redirect(nullptr, nullptr);
    ConsoleText t;
    t.out = slurp(o);
    t.err = slurp(e);
    return t;
}

} // namespace v2dtest
