// displayTopic on help files compiled by chmcmd, with a recording script in
// place of the viewer.
//
// The test process becomes a subreaper, so the detached viewers end up as its
// children: waiting for them all before reading the record makes the count of
// starts exact without any timing.
#include "chmcontext.h"
#include "compilehelp.h"
#include "helpbridge.h"
#include "runprocess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>

namespace fs = std::filesystem;
using helptest::compileHelp;
using ravotest::runProcess;

namespace {

using CommandLine = std::vector<std::string>;

// Waits (up to a generous limit) until every viewer started so far has ended.
void reapViewers()
{
    // The limit is looked at only after waitpid reports children that still run, so a hung viewer
    // becomes a test failure instead of a test that hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        int status = 0;
        // With WNOHANG the result is a process id for an ended child, 0 while children remain but
        // none has ended, and -1 with ECHILD once there are none.
        const pid_t pid = ::waitpid(-1, &status, WNOHANG);
        // Further viewers may have ended too, so the loop asks again at once and sleeps only when
        // nothing was there to collect.
        if (pid > 0 || (pid < 0 && errno == EINTR))
            continue;
        if (pid < 0)
            return;  // no children left
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "a viewer did not end";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Gives a test its own folder tree, with an empty help folder and a viewer script, and points
// displayTopic at both through the environment. A test puts help files in place, calls
// displayTopic and compares starts() with the command lines it expects. The environment belongs to
// the whole process, so TearDown has to undo it.
class HelpBridge : public ::testing::Test {
protected:
    // The attribute belongs to the process and stays set, so once for the suite is enough. Without
    // it waitpid could not see a viewer whose parent has exited.
    static void SetUpTestSuite() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }

    void SetUp() override
    {
        root_ = ravotest::makeTempDir("helpbridge");
        // The space in the folder name makes the tests notice a path that is split on its way to
        // the viewer: it would fill two lines of the record instead of one.
        helpDir_ = root_ + "/help files";
        fs::create_directory(helpDir_);
        record_ = root_ + "/record.txt";
        viewer_ = root_ + "/viewer.sh";
        writeViewer(viewer_);
        ::setenv("RAVO_HELP_DIR", helpDir_.c_str(), 1);
        ::setenv("RAVO_HELP_VIEWER", viewer_.c_str(), 1);
        // Copied into a string because a later setenv may invalidate the pointer that getenv
        // returns. TearDown restores PATH from this copy.
        const char *path = std::getenv("PATH");
        path_ = path ? path : "";
    }

    void TearDown() override
    {
        // The viewers run a script in root_ and write their record there, so they must have ended
        // before the tree is removed.
        reapViewers();
        ::unsetenv("RAVO_HELP_DIR");
        ::unsetenv("RAVO_HELP_VIEWER");
        ::setenv("PATH", path_.c_str(), 1);
        fs::remove_all(root_);
    }

    // A viewer that appends its command line to the record.
    void writeViewer(const std::string &path)
    {
        // One start writes the line "start" and then a line for each argument. A call with
        // --contextid=42 and a path thus adds three lines. The format relies on arguments without
        // line breaks, none of them being just "start".
        ravotest::writeFile(path, "#!/bin/sh\n{ echo start; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >> '" +
                                      record_ + "'\n");
        // The script is started as a program, so it needs the execute permission.
        fs::permissions(path, fs::perms::owner_all);
    }

    // The command lines of the viewers started since the last call.
    std::vector<CommandLine> starts()
    {
        // The record is complete only when no viewer is left that could still write to it.
        reapViewers();
        std::vector<CommandLine> out;
        std::istringstream in(ravotest::readFile(record_));
        // A "start" line opens a new command line and the lines after it become its arguments, so
        // a viewer started without arguments still counts, as an empty entry.
        for (std::string line; std::getline(in, line);) {
            if (line == "start")
                out.emplace_back();
            else if (!out.empty())
                out.back().push_back(line);
        }
        // Removing the record makes the next call count from zero. When no viewer has run there is
        // no file, which fs::remove does not treat as an error.
        fs::remove(record_);
        return out;
    }

    std::string help(const std::string &name) const { return helpDir_ + "/" + name; }

    std::string root_, helpDir_, record_, viewer_, path_;
};

} // namespace

TEST_F(HelpBridge, MappedTopicOfTheBaseFileIsShownOnce)
{
    compileHelp(help("Ravo2D.chm"), {42});
    // Language 1 would use Ravo2D_E.chm, which does not exist here, so the base file is shown. The
    // list compared next has a single entry, so a second start would fail the test.
    EXPECT_EQ(displayTopic(2, 1, 42), 1);
    EXPECT_EQ(starts(), (std::vector<CommandLine>{{"--contextid=42", help("Ravo2D.chm")}}));

    // The file can be read but its map has no 43, so the result is 0 and no viewer may run.
    EXPECT_EQ(displayTopic(2, 1, 43), 0);
    EXPECT_TRUE(starts().empty());
}

TEST_F(HelpBridge, NoHelpFileStartsNothing)
{
    // The help folder is still empty. Neither a numbered topic nor the contents topic 0 may start
    // the viewer then.
    EXPECT_EQ(displayTopic(2, 1, 42), 0);
    EXPECT_EQ(displayTopic(2, 0, 0), 0);
    EXPECT_TRUE(starts().empty());
}

TEST_F(HelpBridge, FileNameByProductAndLanguage)
{
    // Compiled once outside the help folder and then copied to 30 names, two bases with 14
    // suffixes and one plain name each, which saves a chmcmd run per file.
    compileHelp(root_ + "/help.chm", {42});
    // The position is the language number: 0 gives _D, 1 gives _E and 11 gives _J.
    const char *suffixes[] = {"_D", "_E", "_FI", "_PL", "_FR", "_NO", "_SV",
                              "_ES", "_IT", "_PT", "_CS", "_J", "_ZH", "_KO"};
    for (const char *base : {"Ravo2D", "Ravo_Uno"}) {
        fs::copy_file(root_ + "/help.chm", help(std::string(base) + ".chm"));
        for (const char *suffix : suffixes)
            fs::copy_file(root_ + "/help.chm", help(std::string(base) + suffix + ".chm"));
    }
    // Every candidate file exists and holds topic 42, so the path in the record shows which name
    // was chosen, with no fallback involved.
    for (int language = 0; language < 14; ++language) {
        EXPECT_EQ(displayTopic(2, language, 42), 1);
        EXPECT_EQ(starts(), (std::vector<CommandLine>{{"--contextid=42", help(std::string("Ravo2D") + suffixes[language] + ".chm")}}));
    }
    struct Case {
        int product, language;
        const char *file;
    };
    // Products 0, 1 and 7 lead to the Ravo_Uno files. The languages 14, -1 and 99 lie outside 0 to
    // 13 and select the name without a suffix.
    const Case cases[] = {
        {1, 11, "Ravo_Uno_J.chm"}, {7, 4, "Ravo_Uno_FR.chm"}, {0, 12, "Ravo_Uno_ZH.chm"},
        {2, 14, "Ravo2D.chm"},     {2, -1, "Ravo2D.chm"},     {1, 99, "Ravo_Uno.chm"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(displayTopic(c.product, c.language, 42), 1);
        EXPECT_EQ(starts(), (std::vector<CommandLine>{{"--contextid=42", help(c.file)}})) << c.file;
    }
}

TEST_F(HelpBridge, FallsBackToTheBaseFile)
{
    // The language file lacks the topic, is no help file, or is missing.
    compileHelp(help("Ravo2D.chm"), {42});
    compileHelp(help("Ravo2D_E.chm"), {7});
    ravotest::writeFile(help("Ravo2D_D.chm"), "not a help file\n");
    compileHelp(help("Ravo_Uno.chm"), {42});
    // In this order: Ravo2D_E.chm maps only 7, Ravo2D_D.chm is plain text, and there is no
    // Ravo_Uno_J.chm.
    for (auto [product, language, file] : {std::tuple{2, 1, "Ravo2D.chm"}, std::tuple{2, 0, "Ravo2D.chm"},
                                           std::tuple{1, 11, "Ravo_Uno.chm"}}) {
        EXPECT_EQ(displayTopic(product, language, 42), 1);
        EXPECT_EQ(starts(), (std::vector<CommandLine>{{"--contextid=42", help(file)}})) << file;
    }
    // The language file has the topic: it wins.
    EXPECT_EQ(displayTopic(2, 1, 7), 1);
    EXPECT_EQ(starts(), (std::vector<CommandLine>{{"--contextid=7", help("Ravo2D_E.chm")}}));
}

TEST_F(HelpBridge, ContentsTopicOpensTheDefaultTopic)
{
    // No base file is compiled, so the language files must serve topic 0 themselves, although one
    // map lacks 0 and the other file has no map at all.
    compileHelp(help("Ravo2D_E.chm"), {42});
    compileHelp(help("Ravo2D_D.chm"), {});
    EXPECT_EQ(displayTopic(2, 1, 0), 1);
    // The file is the only argument: without --contextid the viewer opens the default topic.
    EXPECT_EQ(starts(), (std::vector<CommandLine>{{help("Ravo2D_E.chm")}}));
    EXPECT_EQ(displayTopic(2, 0, 0), 1);
    EXPECT_EQ(starts(), (std::vector<CommandLine>{{help("Ravo2D_D.chm")}}));
    EXPECT_EQ(displayTopic(2, 0, 42), 0);  // a file without a context map
    EXPECT_TRUE(starts().empty());
}

TEST_F(HelpBridge, XchmOnThePathIsTheDefaultViewer)
{
    compileHelp(help("Ravo2D.chm"), {42});
    // This folder goes to the front of PATH, so the recording script is found before an xchm
    // installed on the machine.
    fs::create_directory(root_ + "/bin");
    writeViewer(root_ + "/bin/xchm");
    ::unsetenv("RAVO_HELP_VIEWER");
    ::setenv("PATH", (root_ + "/bin:" + path_).c_str(), 1);
    EXPECT_EQ(displayTopic(2, 1, 42), 1);
    EXPECT_EQ(starts(), (std::vector<CommandLine>{{"--contextid=42", help("Ravo2D.chm")}}));

    ::setenv("PATH", root_.c_str(), 1);  // no xchm anywhere
    // The script lies in root_/bin, not in root_ itself, so the search finds nothing.
    EXPECT_EQ(displayTopic(2, 1, 42), 0);
}

TEST_F(HelpBridge, AViewerThatCannotStartShowsNothing)
{
    compileHelp(help("Ravo2D.chm"), {42});
    ::setenv("RAVO_HELP_VIEWER", (root_ + "/missing").c_str(), 1);
    EXPECT_EQ(displayTopic(2, 1, 42), 0);
    ravotest::writeFile(root_ + "/plain", "#!/bin/sh\n");
    // The file exists but has no execute permission, so starting it fails even for root, unlike
    // the path above that does not exist at all.
    fs::permissions(root_ + "/plain", fs::perms::owner_read | fs::perms::owner_write);
    ::setenv("RAVO_HELP_VIEWER", (root_ + "/plain").c_str(), 1);
    EXPECT_EQ(displayTopic(2, 1, 42), 0);
    EXPECT_TRUE(starts().empty());
}

TEST_F(HelpBridge, HelpFolderBesideTheProgram)
{
    // A copy of a program that links the library, with doc/ beside it.
    const std::string app = root_ + "/app";
    fs::create_directories(app + "/doc");
    // Running a copy puts doc/ beside the program without touching the build folder.
    fs::copy_file(CALLER_PATH, app + "/caller");
    compileHelp(app + "/doc/Ravo2D.chm", {42});

    // helpDir_ holds no help file at this point, so only doc/ can supply one.
    auto shown = runProcess(app + "/caller", {"2", "1", "42"}, {}, {"RAVO_HELP_DIR=", "RAVO_HELP_VIEWER=" + viewer_});
    EXPECT_EQ(shown.out, "1\n") << shown.err;
    // The viewer was started by the caller, not by this process. It can be waited for here because
    // orphaned descendants pass to the subreaper.
    EXPECT_EQ(starts(), (std::vector<CommandLine>{{"--contextid=42", app + "/doc/Ravo2D.chm"}}));

    // The folder of RAVO_HELP_DIR comes first.
    compileHelp(help("Ravo2D.chm"), {42});
    // Both folders now hold the file with topic 42, so the recorded path shows which one was
    // searched first.
    auto first = runProcess(app + "/caller", {"2", "1", "42"}, {},
                            {"RAVO_HELP_DIR=" + helpDir_, "RAVO_HELP_VIEWER=" + viewer_});
    EXPECT_EQ(first.out, "1\n");
    EXPECT_EQ(starts(), (std::vector<CommandLine>{{"--contextid=42", help("Ravo2D.chm")}}));
}

// A help file that holds the topic but a viewer that cannot be started: one
// line on standard error names the viewer, the file and, for the default
// viewer, how to choose another.  Without the help file nothing is said.
TEST_F(HelpBridge, AViewerThatCannotStartIsNamedOnStandardError)
{
    compileHelp(help("Ravo2D.chm"), {42});
    const std::string dir = "RAVO_HELP_DIR=" + helpDir_;
    // The caller runs as a process of its own so that its standard error can be captured and
    // compared as a whole.
    auto configured = runProcess(CALLER_PATH, {"2", "1", "42"}, {}, {dir, "RAVO_HELP_VIEWER=" + root_ + "/missing"});
    EXPECT_EQ(configured.out, "0\n");
    EXPECT_EQ(configured.err, "helpbridge: the help viewer \"" + root_ + "/missing\" named by RAVO_HELP_VIEWER cannot be "
                              "started, so \"" + help("Ravo2D.chm") + "\" is not shown\n");

    // PATH names only root_, where there is no xchm, so the result is the same on machines that
    // have it installed.
    auto noXchm = runProcess(CALLER_PATH, {"2", "1", "42"}, {}, {dir, "RAVO_HELP_VIEWER=", "PATH=" + root_});
    EXPECT_EQ(noXchm.out, "0\n");
    EXPECT_EQ(noXchm.err, "helpbridge: the help viewer \"xchm\" cannot be started, so \"" + help("Ravo2D.chm") +
                              "\" is not shown: install it (Debian package xchm) or name another program that shows "
                              "CHM files in RAVO_HELP_VIEWER\n");

    // The viewer is just as absent as before, but topic 43 is not in the map, so there is nothing
    // to show and no message.
    auto noTopic = runProcess(CALLER_PATH, {"2", "1", "43"}, {}, {dir, "RAVO_HELP_VIEWER=", "PATH=" + root_});
    EXPECT_EQ(noTopic.out, "0\n");
    EXPECT_EQ(noTopic.err, "");
    EXPECT_TRUE(starts().empty());
}

TEST(HelpBridgeLibrary, ExportsOnlyDisplayTopic)
{
    // nm -D lists the dynamic symbols, and --defined-only leaves out those the library merely
    // imports.
    auto r = runProcess(NM_PATH, {"-D", "--defined-only", HELPBRIDGE_PATH});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::set<std::string> names;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string address, kind, name;
        // A line has the form "0000000000001139 T displayTopic", and only the third field is kept.
        fields >> address >> kind >> name;
        names.insert(name);
    }
    // Comparing whole sets fails for an additional export as well as for a missing displayTopic.
    EXPECT_EQ(names, std::set<std::string>{"displayTopic"});
}

TEST(ChmContextMap, TopicsAreLookedUpInTheMap)
{
    const std::string dir = ravotest::makeTempDir("chmmap");
    // 70000 does not fit in 16 bits; a lookup that cut it to 4464 would miss it.
    compileHelp(dir + "/mapped.chm", {1, 42, 70000});
    compileHelp(dir + "/plain.chm", {});
    // The text begins with the signature of a CHM file, so a check of the first four bytes alone
    // would accept it.
    ravotest::writeFile(dir + "/text.chm", "ITSF but not really\n");
    using helpbridge::ChmTopic;
    struct Case {
        const char *file;
        int topic;
        ChmTopic expected;
    };
    // A readable file without the number is unmapped, even when it has no map at all; unreadable
    // is for a file that is damaged or missing.
    const Case cases[] = {
        {"mapped.chm", 42, ChmTopic::mapped},    {"mapped.chm", 70000, ChmTopic::mapped},
        {"mapped.chm", 1, ChmTopic::mapped},     {"mapped.chm", 43, ChmTopic::unmapped},
        {"mapped.chm", 0, ChmTopic::unmapped},   {"mapped.chm", -42, ChmTopic::unmapped},
        {"plain.chm", 42, ChmTopic::unmapped},   {"text.chm", 42, ChmTopic::unreadable},
        {"missing.chm", 42, ChmTopic::unreadable},
    };
    for (const Case &c : cases)
        EXPECT_EQ(helpbridge::lookupTopic(dir + "/" + c.file, c.topic), c.expected) << c.file << " " << c.topic;
    fs::remove_all(dir);
}
