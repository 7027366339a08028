// The built kernel program: usage, version report, refused switches.
#include "runprocess.h"

#include <gtest/gtest.h>

#include <string>

using ravotest::runProcess;

namespace {

// The path comes from a macro that has to be defined when this file is compiled. The tests start
// that program as a process of its own and judge it by its exit code and its two output streams.
const std::string kV2dcore = V2DCORE_PATH;

// Compared byte for byte, with the leading blank and the final newline, so a changed word in the
// program's help has to be changed here too. The last two literals join into one printed line.
const char kUsage[] =
    " usage: prog [switches] [workingdirectory] inputfile\n"
    "  -- workingdirectory is the directory where the output files are stored\n"
    "     all the additional input files (e.g. climate files) must be\n"
    "     located in the same directory as the inputfile\n"
    "  -- inputfile is the name of the parameter file, defining the construction\n"
    "  -- gridfile is the name of the parameter file, defining the grid partitioning\n"
    "  -- switches:\n"
    "     /i: print version info of all linked files and start\n"
    "         the calculation if inputfile is supplied\n"
    "     /v: print kernel version and start the\n"
    "         calculation if inputfile is supplied\n"
    "     /r n: restart the calculation at timestep n\n"
    "         with binarydata from disc\n"
    "     /h: print this help and quit\n"
    "     /g gridfile: use parallel mode applying separation defined in gridfile\n"
    "     /s: write slavespeed file\n"
    "     /e: use exponential spline for moisture storage function - without effect, "
    "superseded by ratC2 option in inputfile\n";

} // namespace

TEST(V2dcoreCli, HelpPrintsTheUsageText)
{
    // Both lead characters and the upper-case letter have to give the same text. The error stream
    // must stay empty, which pins the help to standard output.
    for (const char *sw : {"-h", "/h", "/H"}) {
        auto r = runProcess(kV2dcore, {sw});
        EXPECT_EQ(r.exitCode, 0) << sw;
        EXPECT_EQ(r.out, kUsage) << sw;
        EXPECT_EQ(r.err, "") << sw;
    }
}

TEST(V2dcoreCli, VersionReportWithoutInputFile)
{
    auto r = runProcess(kV2dcore, {"/i"});
    EXPECT_EQ(r.exitCode, 0);
    std::string expected = "KERNELVERSION:   1721059.00  \n";
    // The number of lines is part of the check: one more or one fewer than fourteen breaks the
    // equality.
    for (int k = 0; k < 14; ++k)
        expected += " $Id$\n";
    EXPECT_EQ(r.out, expected);

    r = runProcess(kV2dcore, {"-v"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "KERNELVERSION:   1721059.00  \n");
}

TEST(V2dcoreCli, UndefinedSwitch)
{
    auto r = runProcess(kV2dcore, {"/x"});
    EXPECT_NE(r.exitCode, 0);
    // The switch is echoed as it was typed, and the whole help follows it on standard output.
    EXPECT_EQ(r.out, std::string(" undefined switch: /x\n") + kUsage);
}

TEST(V2dcoreCli, GridDistributionIsRefused)
{
    auto r = runProcess(kV2dcore, {"/g", "grid.txt", "input.dat"});
    EXPECT_NE(r.exitCode, 0);
    // The exit code alone would prove little, because this test creates neither of the two files
    // it names. The mention of /g ties the failure to the switch.
    EXPECT_NE(r.err.find("/g"), std::string::npos) << r.err;
}

TEST(V2dcoreCli, MissingParameterFileIsNamed)
{
    std::string dir = ravotest::makeTempDir("cli");
    auto r = runProcess(kV2dcore, {dir + "/nothing.dat"});
    EXPECT_NE(r.exitCode, 0);
    // The folder is printed with a closing slash, taken from the path of the input file. The last
    // check stops after the colon and leaves the reason open.
    EXPECT_NE(r.err.find(" workingdirectory: " + dir + "/\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" inputfile: " + dir + "/nothing.dat\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(dir + "/nothing.dat: "), std::string::npos) << r.err;
}
