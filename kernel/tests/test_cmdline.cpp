// Command line, path splitting, day numbers and keyword dates.
#include "cmdline.h"
#include "consolecapture.h"
#include "errors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace v2d;

namespace {

using v2dtest::captureConsole;

struct PathCase {
    std::vector<std::string> args;
    char sep;
    const char *workdir;
    const char *inputdir;
    const char *inputfile;
};

} // namespace

TEST(CommandLine, SplitsPathsLikeTheSpecifiedRules)
{
    const PathCase cases[] = {
        // Windows paths with '\' as the separator.
        {{"C:\\a\\b\\input.dat"}, '\\', "C:\\a\\b\\", "C:\\a\\b\\", "input.dat"},
        {{"D:\\out", "C:\\a\\input.dat"}, '\\', "D:\\out\\", "C:\\a\\", "input.dat"},
        {{"input.dat"}, '\\', ".\\", ".\\", "input.dat"},
        {{"\\input.dat"}, '\\', ".\\", ".\\", "\\input.dat"},
        {{}, '\\', ".\\", ".\\", "."},
        {{"D:\\out", "x", "C:\\a\\input.dat"}, '\\', "D:\\out\\", "C:\\a\\", "input.dat"},
        // The same on this system.
        {{"/a/b/input.dat"}, '/', "/a/b/", "/a/b/", "input.dat"},
        {{"/srv/out", "/srv/a/input.dat"}, '/', "/srv/out/", "/srv/a/", "input.dat"},
        {{"input.dat"}, '/', "./", "./", "input.dat"},
        {{"cache/input.dat"}, '/', "cache/", "cache/", "input.dat"},
        {{}, '/', "./", "./", "."},
    };
    for (const PathCase &c : cases) {
        CommandLine cl = getcommandline(c.args, c.sep);
        EXPECT_EQ(cl.workdir, c.workdir) << c.args.size();
        EXPECT_EQ(cl.inputdir, c.inputdir);
        EXPECT_EQ(cl.inputfile, c.inputfile);
    }
}

TEST(CommandLine, SwitchesAndTheirArguments)
{
    CommandLine cl = getcommandline({"/r", "120", "input.dat"});
    EXPECT_TRUE(cl.lrestart);
    EXPECT_EQ(cl.irestart, 120);
    EXPECT_EQ(cl.inputfile, "input.dat");

    EXPECT_EQ(getcommandline({"-r", "1234567", "input.dat"}).irestart, 123456);
    EXPECT_EQ(getcommandline({"/r", "  12  ", "input.dat"}).irestart, 12);
    EXPECT_EQ(getcommandline({"input.dat", "/r"}).irestart, 0);

    cl = getcommandline({"/S", "-e", "input.dat"});
    EXPECT_TRUE(cl.lspeed);
    EXPECT_TRUE(cl.lexpspline);

    // With '\' as the separator every '/' argument is a switch.
    EXPECT_TRUE(getcommandline({"/s", "input.dat"}, '\\').lspeed);
}

TEST(CommandLine, SlashArgumentsThatArePaths)
{
    // A '/' argument with a further '/' is a path; one that names an existing
    // folder is a path too.
    CommandLine cl = getcommandline({"/tmp/x/input.dat"});
    EXPECT_EQ(cl.inputdir, "/tmp/x/");
    cl = getcommandline({"/tmp", "/tmp/input.dat"});
    EXPECT_EQ(cl.workdir, "/tmp/");
    EXPECT_EQ(cl.inputdir, "/tmp/");
}

TEST(CommandLine, RefusedArguments)
{
    // Undefined switches print their letter and the usage text.
    // A lone "/" names the root folder here; with '\\' paths it is a switch
    // whose letter prints as a blank.
    const std::pair<const char *, char> refused[] = {{"/x", '/'}, {"-x", '/'}, {"/", '\\'}};
    for (const auto &entry : refused) {
        const char *arg = entry.first;
        const char sep = entry.second;
        int code = 0;
        const auto c = captureConsole([&] {
            try {
                getcommandline({arg, "input.dat"}, sep);
            } catch (const ProcessExit &e) {
                code = e.code;
            }
        });
        EXPECT_NE(code, 0) << arg;
        std::string letter = std::string(arg).size() > 1 ? std::string(1, arg[1]) : " ";
        EXPECT_EQ(c.out.rfind(" undefined switch: /" + letter + "\n usage: prog", 0), 0u) << c.out;
    }

    // Grid distribution cannot run here.
    EXPECT_THROW(getcommandline({"/g", "grid.txt", "input.dat"}), FatalError);

    // A step that is not an integer.
    EXPECT_THROW(getcommandline({"/r", "12x", "input.dat"}), FatalError);

    // An argument over the length limit.
    int code = 0;
    const auto c = captureConsole([&] {
        try {
            getcommandline({std::string(kMaxArgument + 1, 'a')});
        } catch (const ProcessExit &e) {
            code = e.code;
        }
    });
    EXPECT_NE(code, 0);
    EXPECT_EQ(c.out, " command line argument too long" + std::string(kMaxArgument, 'a') + "\n");
}

TEST(CommandLine, VersionSwitchesSelectByTheSecondLetter)
{
    for (const char *arg : {"/V", "/v", "/version", "-v"}) {
        const auto c = captureConsole([&] { getcommandline({arg, "input.dat"}); });
        EXPECT_EQ(c.out, "KERNELVERSION:   1721059.00  \n") << arg;
    }
}

TEST(DayNumber, GregorianAndDayOfYear)
{
    EXPECT_EQ(daynumber(2000, 1, 1), 2451545);
    EXPECT_EQ(daynumber(0, 0, 0), 1721059);
    EXPECT_EQ(daynumber(2000, 0, 60), daynumber(2000, 2, 29));
    EXPECT_EQ(daynumber(2018, 2, 21), 2458171);
    EXPECT_EQ(daynumber(1970, 1, 1), 2440588);
}

TEST(DayNumber, KeywordDates)
{
    std::string text = "$Id: v2dcore.f90 1234 2018-02-21 14:10:28Z zbp $";
    double d = iddate(text);
    EXPECT_DOUBLE_EQ(d, daynumber(2018, 2, 21) + (14 + (10 + 28 / 60.0) / 60.0) / 24.0);
    EXPECT_EQ(text.substr(0, 19), "2018-02-21 14:10:28");

    std::string plain = "$Id$";
    EXPECT_DOUBLE_EQ(iddate(plain), 1721059.0);

    // The newest keyword wins; on equal dates the earlier text stays.
    double best = 0;
    std::string bestText;
    newerid("$Id: a.f90 1 2018-02-21 14:10:28Z x $", best, bestText);
    newerid("$Id: b.f90 1 2017-01-01 00:00:00Z x $", best, bestText);
    newerid("$Id: c.f90 2 2018-02-21 14:10:28Z y $", best, bestText);
    EXPECT_EQ(bestText.substr(0, 19), "2018-02-21 14:10:28");
    EXPECT_DOUBLE_EQ(best, daynumber(2018, 2, 21) + (14 + (10 + 28 / 60.0) / 60.0) / 24.0);
}

TEST(DayNumber, NamesOfMonthsAndDays)
{
    EXPECT_EQ(monthname(1), "Jan");
    EXPECT_EQ(monthname(11), "Nov");
    EXPECT_EQ(monthname(12), "Dec");
    EXPECT_EQ(monthname(0), "Dec");
    // 1 January 2000 was a Saturday, 2 January a Sunday.
    EXPECT_EQ(dayname(daynumber(2000, 1, 1)), "Sat");
    EXPECT_EQ(dayname(daynumber(2000, 1, 2)), "Sun");
    EXPECT_EQ(dayname(daynumber(2000, 1, 3)), "Mon");
}

TEST(Keywords, PrintedUpToTheLastDollar)
{
    const auto c = captureConsole([] {
        printkeyword("$Id$");
        printkeyword("$Id: x.f90 7 2020-01-01 00:00:00Z me $ trailing");
        printkeyword("no keyword");
    });
    EXPECT_EQ(c.out, " $Id$\n $Id: x.f90 7 2020-01-01 00:00:00Z me $\n \n");
}
