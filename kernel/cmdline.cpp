/*
 * Turns the argument list into a CommandLine and builds the version report from revision keywords.
 * getcommandline makes one pass in which version switches print at once and paths are only stored;
 * the directories are settled after it, because the meaning of a path depends on how many were
 * given. The report reduces each kernel keyword to its date and time, compares these as day
 * numbers and keeps the latest. Early ends are exceptions: ProcessExit once text has been printed,
 * FatalError when the message still has to be.
 */
#include "cmdline.h"

#include "console.h"
#include "errors.h"
#include "fortranformat.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <sys/stat.h>

namespace v2d {

namespace {

const char kIdVersion[] = "$Id$";

// The kernel version report's own list of keyword texts.
const std::array<const char *, 13> kKernelKeywords = {
    "$Id$", "$Id$", "$Id$", "$Id$", "$Id$", "$Id$", "$Id$",
    "$Id$", "$Id$", "$Id$", "$Id$", "$Id$", "$Id$",
};

constexpr std::size_t kKeywordBuffer = 90;

// Cuts longer text as well as filling shorter text, so the result has exactly width characters and
// iddate can take fixed columns from it without a range error.
std::string padded(std::string_view text, std::size_t width)
{
    std::string s(text.substr(0, width));
    s.resize(width, ' ');
    return s;
}

std::string rtrim(const std::string &s)
{
    std::size_t e = s.find_last_not_of(' ');
    return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

bool pathExists(const std::string &p)
{
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

// Does this argument select a switch?  On this system a '/' argument that
// holds a further '/' or names an existing file or folder is a path.
bool isSwitch(const std::string &arg, char sep)
{
    if (arg.empty())
        return false;
    if (sep != '/')
        return arg[0] == '/';
    // The answer depends on the file system: "/s" is a switch until the root folder holds an entry
    // of that name.
    if (arg[0] == '/')
        return arg.find('/', 1) == std::string::npos && !pathExists(arg);
    // Unlike above, a later '/' does not make this a path: "-s/x" counts as a switch unless it
    // exists.
    if (arg[0] == '-')
        return !pathExists(arg);
    return false;
}

// The whole number in a fixed-width field, its blanks ignored (Fortran I
// format): 0 from a blank field; false when what is left is not digits after
// an optional sign.
bool fieldinteger(std::string_view field, int &value)
{
    std::string digits;
    for (char c : field)
        if (c != ' ')
            digits.push_back(c);
    // Set before the checks, so a refused field leaves 0 behind. Blanks inside the field vanish
    // too: "1 2" reads as 12.
    value = 0;
    if (digits.empty())
        return true;
    const std::size_t pos = digits[0] == '+' || digits[0] == '-' ? 1 : 0;
    if (pos == digits.size())
        return false;
    for (std::size_t i = pos; i < digits.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(digits[i])))
            return false;
    // The callers pass at most six characters, which keeps std::stoi within int; a much wider
    // field could make it throw std::out_of_range.
    value = std::stoi(digits);
    return true;
}

// The first six characters read as an integer, blanks ignored (Fortran I6).
int readI6(const std::string &arg)
{
    int step = 0;
    // Characters after the sixth are dropped unchecked: "1234567" gives step 123456.
    if (!fieldinteger(std::string_view(arg).substr(0, 6), step))
        throw FatalError(kExitInputError,
                         "switch /r: the step \"" + arg + "\" is not an integer");
    return step;
}

} // namespace

void splitpath(std::string &dir, std::string &name, char sep)
{
    std::size_t p = dir.rfind(sep);
    // p counts from 1 in the original rule: a separator at position 0 or 1 splits nothing.
    if (p == 0 && sep == '/' && dir.size() > 1) {
        // A file in the root folder of this system.
        name = dir.substr(1);
        dir = "/";
        return;
    }
    if (p == std::string::npos || p == 0) {
        name = dir;
        dir = ".";
        return;
    }
    // name must be taken before dir is cut. "data/in.par" has p = 4 and gives "in.par" and
    // "data/"; as dir keeps its separator, dir + name is the path again.
    name = dir.substr(p + 1);
    dir = dir.substr(0, p + 1);
}

void addseparator(std::string &dir, char sep)
{
    // Adds nothing when the separator is already there, so both results of splitpath can be
    // passed: "data/" stays and "." becomes "./".
    if (dir.empty() || dir.back() != sep)
        dir.push_back(sep);
}

CommandLine getcommandline(const std::vector<std::string> &args, char sep)
{
    CommandLine cl;
    int positional = 0;
    bool versionShown = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg.size() > kMaxArgument) {
            con().out(" command line argument too long" + arg.substr(0, kMaxArgument));
            throw ProcessExit{kExitInputError};
        }
        if (isSwitch(arg, sep)) {
            // Only this one character counts, in upper or lower case, so "/Speed" equals "/s". A
            // lone sign gives a blank and ends as an undefined switch.
            char letter = arg.size() > 1 ? arg[1] : ' ';
            switch (std::tolower(static_cast<unsigned char>(letter))) {
            case 'i':
                printversions();
                versionShown = true;
                break;
            case 'v':
                printkernelversion();
                versionShown = true;
                break;
            case 'h':
                // printusage does not return, so control never runs on into the next case.
                printusage();
            case 'g':
                // Nothing in this system distributes a grid over processes: a run
                // in that mode would read the input and compute no cell.
                throw FatalError(kExitInputError,
                                 "switch /g (grid distribution) is not supported by this kernel");
            case 'r':
                cl.lrestart = true;
                // The next argument is taken as the step whatever it looks like, so "/r in.par" is
                // a fatal error. Advancing i keeps the step from being read again as a path.
                if (i + 1 < args.size()) {
                    ++i;
                    cl.irestart = readI6(args[i].substr(0, kMaxArgument));
                } else {
                    cl.irestart = 0;
                }
                break;
            case 's':
                cl.lspeed = true;
                break;
            case 'e':
                cl.lexpspline = true;
                break;
            default:
                con().out(FreeLine() << "undefined switch: " << std::string("/") + letter);
                printusagetext();
                throw ProcessExit{kExitInputError};
            }
            continue;
        }
        // With two or more paths the first stays the working directory and the last one names the
        // parameter file.
        cl.inputfile = rtrim(arg);
        ++positional;
        if (positional == 1) {
            cl.workdir = cl.inputfile;
        } else {
            cl.inputdir = cl.inputfile;
            splitpath(cl.inputdir, cl.inputfile, sep);
        }
    }
    if (positional < 2) {
        // A single path was stored as workdir although it names the parameter file. "run/in.par"
        // gives inputdir "run/" and inputfile "in.par", and the output goes to "run/" as well.
        cl.inputdir = cl.workdir;
        splitpath(cl.inputdir, cl.inputfile, sep);
        cl.workdir = cl.inputdir;
    }
    addseparator(cl.workdir, sep);
    addseparator(cl.inputdir, sep);
    // The version report starts a calculation only when an input file is named.
    if (versionShown && positional == 0)
        throw ProcessExit{kExitOk};
    return cl;
}

// Returns to its caller, so the same text serves /h with exit code 0 and an undefined switch with
// an error code.
void printusagetext()
{
    const std::string sw = "    /";
    const std::array<std::string, 17> lines = {
        "usage: prog [switches] [workingdirectory] inputfile",
        " -- workingdirectory is the directory where the output files are stored",
        "    all the additional input files (e.g. climate files) must be",
        "    located in the same directory as the inputfile",
        " -- inputfile is the name of the parameter file, defining the construction",
        " -- gridfile is the name of the parameter file, defining the grid partitioning",
        " -- switches:",
        sw + "i: print version info of all linked files and start",
        "        the calculation if inputfile is supplied",
        sw + "v: print kernel version and start the",
        "        calculation if inputfile is supplied",
        sw + "r n: restart the calculation at timestep n",
        "        with binarydata from disc",
        sw + "h: print this help and quit",
        sw + "g gridfile: use parallel mode applying separation defined in gridfile",
        sw + "s: write slavespeed file",
        sw + "e: use exponential spline for moisture storage function" +
            " - without effect, superseded by ratC2 option in inputfile",
    };
    for (const std::string &l : lines)
        con().out(" " + l);
}

void printusage()
{
    printusagetext();
    throw ProcessExit{kExitOk};
}

void printkeyword(std::string_view keyword)
{
    // A '$' beyond the buffer width is cut off before the search; text without any '$' prints as a
    // single blank.
    std::string buf = padded(keyword, kKeywordBuffer);
    std::size_t p = buf.rfind('$');
    con().out(" " + (p == std::string::npos ? std::string() : buf.substr(0, p + 1)));
}

int daynumber(int y, int m, int d)
{
    // Day 32 of 2000 gives 32 + 2451545 - 1 = 2451576, which is 1 February.
    if (m == 0)
        return d + daynumber(y, 1, 1) - 1;
    // Division truncates toward zero, so a is -1 for January and February and 0 otherwise; those
    // two months count with the year before. Every quotient below is truncated in the same way, so
    // the factors must not be regrouped. For 1 January 2000: 1 - 32075 + 2483334 + 336 - 51 =
    // 2451545.
    int a = (m - 14) / 12;
    return d - 32075 + 1461 * (y + 4800 + a) / 4 + 367 * (m - 2 - 12 * a) / 12 -
           3 * ((y + 4900 + a) / 100) / 4;
}

double iddate(std::string &text)
{
    text = padded(text, kKeywordBuffer);
    // Drop the keyword name, the file name and the revision.
    for (int k = 0; k < 3; ++k) {
        // Each pass removes one word and one blank, so two blanks in a row would use up a pass on
        // an empty word.
        std::size_t p = text.find(' ');             // 0-based position of the first blank
        std::size_t L = rtrim(text).size();
        // The test for text after the blank also keeps the unsigned L - p - 1 from wrapping.
        std::string rest = (p == std::string::npos || L < p + 2) ? std::string()
                                                                  : text.substr(p + 1, L - p - 1);
        text = padded(rest, kKeywordBuffer);
    }
    // Keep the date, one blank and the time.
    std::size_t p = text.find(' ');
    if (p == std::string::npos)
        p = text.size();
    // The eight characters are the time: "2000/01/01 12:00:00" has p = 10 and keeps 11 + 8
    // characters. The std::min matters when the buffer holds no blank, as substr throws for a
    // start past the end.
    std::string kept = text.substr(0, p + 1) + text.substr(std::min(p + 1, text.size()), 8);
    text = padded(kept, kKeywordBuffer);

    auto field = [&](std::size_t from, std::size_t len) {
        int v = 0;
        // from counts from 1. A blank field reads as 0, so text without a date raises no error
        // here.
        if (!fieldinteger(text.substr(from - 1, len), v))
            throw FatalError(kExitInternal, "revision keyword with a date that is not numeric: " +
                                                rtrim(text));
        return v;
    };
    int year = field(1, 4), month = field(6, 2), day = field(9, 2);
    int hour = field(12, 2), minute = field(15, 2), second = field(18, 2);
    // The day fraction starts at midnight: 12:00:00 adds 0.5.
    return static_cast<double>(daynumber(year, month, day)) +
           (hour + (minute + second / 60.0) / 60.0) / 24.0;
}

void newerid(const std::string &text, double &bestdate, std::string &besttext)
{
    std::string buf = text;
    double d = iddate(buf);
    // On equal dates the earlier entry stays. besttext receives the reduced date and time, not the
    // whole keyword.
    if (d > bestdate) {
        bestdate = d;
        besttext = buf;
    }
}

std::string monthname(int month)
{
    static const char *const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov"};
    // Any number outside 1 to 11 yields "Dec", so the caller must check the range.
    if (month >= 1 && month <= 11)
        return names[month - 1];
    return "Dec";
}

std::string dayname(double daynum)
{
    static const char *const names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri"};
    double x = (daynum + 1) / 7;
    // The fraction of x times 7 is the weekday, and 0.5 rounds off the division error. Day 2451545
    // gives 2451546 / 7 with remainder 6, hence "Sat".
    int k = static_cast<int>((x - static_cast<long long>(x)) * 7 + 0.5);
    if (k >= 0 && k <= 5)
        return names[k];
    return "Sat";
}

void printkernelversion()
{
    std::string best = kKernelKeywords[0];
    double bestdate = iddate(best);
    // newerid accepts only dates above bestdate, so a first date that is not positive is reset to
    // 0 with an empty text.
    if (bestdate <= 0) {
        bestdate = 0;
        best.clear();
    }
    for (std::size_t k = 1; k < kKernelKeywords.size(); ++k)
        newerid(kKernelKeywords[k], bestdate, best);
    con().out("KERNELVERSION: " + ffmt::F(bestdate, 12, 2) + " " + " " + rtrim(best));
}

void idversion()
{
    printkernelversion();
    printkeyword(kIdVersion);
}

void printversions()
{
    // Comes first so that the KERNELVERSION line heads the report.
    idversion();
    iddata();
    idtransport();
    idmaterial();
    idinput();
    idresults();
    idadisol();
    idsip();
    idproc();
    idboundary();
    idgrid();
    idsources();
    idatsc();
    idrain();
}

} // namespace v2d
