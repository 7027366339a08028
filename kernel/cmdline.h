// Command line, usage text and version report of the kernel.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace v2d {

struct CommandLine {
    std::string inputfile;        // parameter-file name without its directory
    std::string workdir = ".";    // where the output files go; ends with the separator
    std::string inputdir;         // directory of the parameter file; ends with the separator
    std::string gridfile;         // switch g (refused: see getcommandline)
    bool lrestart = false;        // switch r
    int irestart = 0;             // switch r: the step at which a continued run starts
    bool lspeed = false;          // switch s
    bool lexpspline = false;      // switch e (no effect)
};

// Longest command-line argument that the kernel accepts.
inline constexpr std::size_t kMaxArgument = 8192;

// Takes the arguments (without the program name) apart.  sep is the path
// separator: '/' on this system, where an argument starting with '/' is a
// switch only when it holds no further '/' and names no existing file or
// folder, and '-' starts a switch as well; with '\\' every argument that
// starts with '/' is a switch.  May print the usage or version text and end
// the process (ProcessExit) or refuse the command line (FatalError).
CommandLine getcommandline(const std::vector<std::string> &args, char sep = '/');

// dir holds a path; afterwards dir is its directory part with the final
// separator and name the rest ("." and the whole path when there is no
// separator after the first character).
void splitpath(std::string &dir, std::string &name, char sep);
void addseparator(std::string &dir, char sep);

[[noreturn]] void printusage();
void printusagetext();
void printversions();
void printkernelversion();

// The text of a revision keyword up to its last '$' as one line with a leading blank.
void printkeyword(std::string_view keyword);

// Day number of the date in a revision-keyword text; reduces text (a buffer of
// 90 characters) to its date and time part.
double iddate(std::string &text);
// Julian day number of a Gregorian date; with m = 0, d counts the days of year y.
int daynumber(int y, int m, int d);

void newerid(const std::string &text, double &bestdate, std::string &besttext);
std::string monthname(int month);
std::string dayname(double daynum);

// Keyword printers of the kernel's modules, in the order of the version report.
void idversion();
void iddata();
void idtransport();
void idmaterial();
void idinput();
void idresults();
void idadisol();
void idsip();
void idproc();
void idboundary();
void idgrid();
void idsources();
void idatsc();
void idrain();

} // namespace v2d
