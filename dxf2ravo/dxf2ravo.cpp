// dxf2ravo: turns the closed outlines of a DXF drawing into axis-parallel
// rectangles and prints them as lines of the construction language.
//
//     dxf2ravo -h | [-c] [-u mm|cm|m] dxf-file
//
// The whole file is read before anything but the comment copies of -c is
// written, so a drawing that cannot be read leaves no rectangles behind.
// Exit code 0 on success (also for a drawing without rectangles), 1 for a bad
// command line, a file that cannot be read or output that cannot be written;
// the messages of fatal errors begin with "FATAL" and go to standard error.
// A rectangle thinner than the rounding to whole millimetres (a sliver) is
// not written: standard error names it in a comment line.

#include "dxfreader.h"
#include "entities.h"
#include "geometry.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

using namespace dxf2ravo;

namespace {

const char kVersion[] = "1.1";
const char kBanner[] = "Converts the closed outlines of a DXF drawing into rectangles of the construction language";

void usage(const std::string &program)
{
    const std::string text = std::string("DXF2Ravo Version ") + kVersion + "\n" + kBanner +
                             "\n\nusage:\n    " + program +
                             " -h | [-c] [-u mm|cm|m] dxf-file\n\n"
                             "    -h: display this help\n"
                             "    -u mm|cm|m: dimension of sourcefile, if not entered m are used\n"
                             "    -c: display ENTITY start and unsupported ENTITIES as comments\n\n"
                             "Example\n" +
                             program +
                             " drawing.dxf\n\n"
                             "Copy the export and paste it into the geometry editor of Ravo 2D\n"
                             "If you want the output to be written into a textfile you have to enter the "
                             "following:\n\n" +
                             program + " drawing.dxf >output.txt\n\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

struct Options {
    bool comments = false;
    double unit = 1.0;  // metres per drawing unit
    std::string file;
};

// Takes the command line apart; an exit code when the program ends here
// (after the usage text), else nothing.
std::optional<int> parseCommandLine(const std::vector<std::string> &args, Options &options)
{
    const std::string &program = args.front();
    if (args.size() == 1) {
        usage(program);
        return 0;
    }
    std::size_t i = 1;
    for (; i < args.size() && !args[i].empty() && args[i][0] == '-'; ++i) {
        const std::string &a = args[i];
        if (a == "-h") {
            usage(program);
            return 0;
        }
        if (a == "-c") {
            options.comments = true;
        } else if (a == "-u" && i + 2 < args.size() &&
                   (args[i + 1] == "mm" || args[i + 1] == "cm" || args[i + 1] == "m")) {
            ++i;
            options.unit = args[i] == "mm" ? 0.001 : args[i] == "cm" ? 0.01 : 1.0;
        } else {
            usage(program);
            return 1;
        }
    }
    if (args.size() - i != 1) {
        usage(program);
        return 1;
    }
    options.file = args[i];
    return std::nullopt;
}

int fatal(const std::string &message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

int readError(const dxf_reader &r)
{
    std::string cause;
    if (r.failed() || r.error_number != 0)
        cause = std::strerror(r.error_number != 0 ? r.error_number : EIO);
    else if (r.status != read_status::ok)
        cause = "line " + std::to_string(r.status_line) + ": " + describe(r.status);
    else
        cause = "the file ends in the middle of a group";
    return fatal("FATAL Read error: " + r.file_name + ": " + cause);
}

// Scans the file for its first ENTITIES section with rectangles; 0, or the
// exit code after a fatal error.
int scan(dxf_reader &r, const entity_output &output, double unit, rect_list &rects)
{
    label_registry labels;
    for (;;) {
        const std::int32_t code = get_group_code(r);
        if (code == kNoLine)
            return r.at_end() ? 0 : readError(r);
        std::optional<std::string> value = get_value_string(r);
        if (!value)
            return r.at_end() ? 0 : readError(r);
        if (code == 0 && *value == "EOF")
            return 0;
        if (code == 2 && *value == "ENTITIES" && rects.empty()) {
            r.clear_status();
            std::optional<rect_list> found = process_entities(r, unit, unit, output, labels);
            if (found && !found->empty())
                rects = std::move(*found);
            else if (!found && r.at_end())
                // A drawing cut short is not a drawing without rectangles.
                return fatal("FATAL Read error: " + r.file_name + ": the file ends inside the ENTITIES section");
            else if (!found && r.status != read_status::ok)
                return readError(r);
        }
    }
}

int run(const std::vector<std::string> &args)
{
    Options options;
    if (std::optional<int> done = parseCommandLine(args, options))
        return *done;

    dxf_reader reader;
    if (!reader.open(options.file))
        return fatal("FATAL Could not open input file: " + options.file + ": " + std::strerror(errno));
    if (is_binary_dxf(reader))
        return fatal("FATAL Read error: " + options.file + ": a binary DXF file; save the drawing as ASCII DXF");

    const entity_output output{stdout, options.comments};
    rect_list rects;
    if (int code = scan(reader, output, options.unit, rects))
        return code;

    bool written = true;
    if (!rects.empty()) {
        translate_origin(rects);
        if (!in_millimetre_range(rects))
            return fatal("FATAL Coordinates out of range: " + options.file +
                         ": the drawing is too large to be written in whole millimetres");
        // Before any rectangle line, so that a report never splits one
        // where both streams go into one pipe.
        std::fflush(stdout);
        for (const rect &r : rects)
            if (rounds_to_nothing(r))
                std::fputs(sliver_report(r).c_str(), stderr);
        written = write_rectangles(stdout, rects);
    }
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) || !written)
        return fatal(std::string("FATAL Write error: standard output: ") +
                     std::strerror(errno != 0 ? errno : EIO));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv, argv + argc);
    if (args.empty())
        args.emplace_back("dxf2ravo");
    try {
        return run(args);
    } catch (const std::bad_alloc &) {
        return fatal("FATAL Memory error: not enough memory to convert the drawing");
    }
}
