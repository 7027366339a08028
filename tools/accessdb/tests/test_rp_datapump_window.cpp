// rp_datapump on a display (the tests run under Xvfb): the copy runs under
// its progress window, which is on the screen at every step, and nothing is
// printed.
#include "rpdatapumpfixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace accessdbtest;

TEST(RpDatapumpWindow, TheWindowIsOnTheScreenWhileTheRowsAreCopied)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the test needs a display (xvfb-run)";
    DataPump tool;
    const std::string log = tool / "window.log", runtime = tool / "run";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const auto result = tool.runOnDisplay(tool.program, {tool.src, tool.dst},
                                          {"RP_DATAPUMP_TEST_LOG=" + log, "XDG_RUNTIME_DIR=" + runtime});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out + result.err, "");
    EXPECT_EQ(readFile(log), "progress 1 window 1\nprogress 2 window 1\nprogress 3 window 1\nprogress 100 window 1\n");
    EXPECT_EQ(integers(tool.dst, "SELECT count(*) FROM rp_zones"), (std::vector<long long>{3}));
}
