// What checkHelp finds missing when a topic cannot be shown, on help files
// compiled by chmcmd; it starts nothing.
#include "compilehelp.h"
#include "helpfiles.h"
#include "runprocess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using helpbridge::HelpProblem;
using helptest::compileHelp;

TEST(HelpCheck, NamesTheFileTheTopicOrTheViewerThatIsMissing)
{
    const std::string root = ravotest::makeTempDir("helpcheck");
    const std::string dir = root + "/help files";
    fs::create_directory(dir);
    const std::string viewer = root + "/viewer.sh";
    ravotest::writeFile(viewer, "#!/bin/sh\n");
    fs::permissions(viewer, fs::perms::owner_all);
    ::setenv("RAVO_HELP_DIR", dir.c_str(), 1);
    ::setenv("RAVO_HELP_VIEWER", viewer.c_str(), 1);

    // Product 2 in English: "Ravo2D_E.chm", else "Ravo2D.chm".
    EXPECT_EQ(helpbridge::checkHelp(2, 1, 42).problem, HelpProblem::noFile);
    ravotest::writeFile(dir + "/Ravo2D_E.chm", "not a help file");
    helpbridge::HelpCheck check = helpbridge::checkHelp(2, 1, 42);
    EXPECT_EQ(check.problem, HelpProblem::unreadable);
    EXPECT_EQ(check.file, dir + "/Ravo2D_E.chm");

    compileHelp(dir + "/Ravo2D_E.chm", {42});
    check = helpbridge::checkHelp(2, 1, 43);
    EXPECT_EQ(check.problem, HelpProblem::noTopic);
    EXPECT_EQ(check.file, dir + "/Ravo2D_E.chm");
    check = helpbridge::checkHelp(2, 1, 42);
    EXPECT_EQ(check.problem, HelpProblem::none);
    EXPECT_TRUE(check.mapped);
    EXPECT_EQ(helpbridge::checkHelp(2, 1, 0).problem, HelpProblem::none);

    // The product's file holds the topic the language's file lacks: its
    // missing viewer is the reason.
    compileHelp(dir + "/Ravo2D.chm", {43});
    ::setenv("RAVO_HELP_VIEWER", "no-such-help-viewer-of-ravo", 1);
    check = helpbridge::checkHelp(2, 1, 43);
    EXPECT_EQ(check.problem, HelpProblem::noViewer);
    EXPECT_EQ(check.viewer, "no-such-help-viewer-of-ravo");
    EXPECT_EQ(check.file, dir + "/Ravo2D.chm");
    // Neither holds it: the language's file is named.
    check = helpbridge::checkHelp(2, 1, 44);
    EXPECT_EQ(check.problem, HelpProblem::noTopic);
    EXPECT_EQ(check.file, dir + "/Ravo2D_E.chm");

    ::unsetenv("RAVO_HELP_DIR");
    ::unsetenv("RAVO_HELP_VIEWER");
    fs::remove_all(root);
}
