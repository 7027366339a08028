/*
 * Writes console text through one shared object, created on first use. Whole lines are joined with
 * their newline before a single write and flush; partial text is written without a flush.
 */
#include "console.h"

#include <string>

namespace v2d {

Console &Console::get()
{
    static Console console;
    return console;
}

namespace {
// Text with one call, flushed at once.
void writeFlushed(std::FILE *f, const std::string &text)
{
    std::fwrite(text.data(), 1, text.size(), f);
    std::fflush(f);
}

void writeLine(std::FILE *f, std::string_view line)
{
    std::string s(line);
    s += '\n';
    writeFlushed(f, s);
}
} // namespace

void Console::out(std::string_view line) { writeLine(out_, line); }
void Console::err(std::string_view line) { writeLine(err_, line); }

void Console::errLines(const std::vector<std::string> &lines)
{
    std::string s;
    for (const std::string &l : lines) {
        s += l;
        s += '\n';
    }
    writeFlushed(err_, s);
}

// The text may wait in the stream's buffer until the next out call flushes it.
void Console::outPart(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), out_);
}

void Console::errPart(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), err_);
}

void Console::flushErr() { std::fflush(err_); }

void Console::redirect(std::FILE *out, std::FILE *err)
{
    // The previous streams are neither flushed nor closed here.
    out_ = out ? out : stdout;
    err_ = err ? err : stderr;
}

} // namespace v2d
