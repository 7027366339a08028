// The database lists over the real Java bridge: with the stand-in Java
// components, without Java and without the components.  Each run is a
// program of its own in a program folder of its own (one JVM per process).
#include "BridgeFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> linesOf(const std::string &out, const std::string &tag)
{
    std::vector<std::string> lines;
    const std::regex line("^" + tag + ": (.*)$", std::regex::multiline);
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
        lines.push_back((*it)[1]);
    return lines;
}

using Lines = std::vector<std::string>;

// A run in which Java could not be used: one report that starts so, and
// the fixed lines.
void expectFixedLinesAndOneReport(const ravotest::ProcessResult &r, const std::string &report)
{
    ravotest::expectClean(r);
    const Lines reports = linesOf(r.out, "report");
    ASSERT_EQ(reports.size(), 1u) << r.out;
    EXPECT_EQ(reports[0].substr(0, report.size()), report) << reports[0];
    EXPECT_EQ(linesOf(r.out, "usable"), Lines{"0"});
    EXPECT_EQ(linesOf(r.out, "heat"), (Lines{"User Defined|-1|||1", "Indoor Surface|-2|8.0|4.5|0"}));
    EXPECT_EQ(linesOf(r.out, "absem").size(), 2u);
    EXPECT_EQ(linesOf(r.out, "deposition").size(), 4u);
    EXPECT_EQ(linesOf(r.out, "languages"), Lines{"0"});
}

} // namespace

TEST(DatabaseListsOverJava, EntriesOfTheComponents)
{
    const ravotest::Prepared p = ravotest::prepare("dbsql", DBSQL_PROBE, true);
    const ravotest::ProcessResult r = ravotest::run(p);
    ravotest::expectClean(r);
    EXPECT_EQ(linesOf(r.out, "report"), Lines{}) << r.out;
    EXPECT_EQ(linesOf(r.out, "usable"), Lines{"1"});
    EXPECT_EQ(linesOf(r.out, "heat"), (Lines{"User Defined|-1|||1", "Wärmeübergang ²|200|25/0|0.6/0|0",
                                             "Wärmeübergang ²|201|25/1|0.6/1|1", "Indoor Surface|-2|8.0|4.5|0"}));
    const Lines absem = linesOf(r.out, "absem");
    ASSERT_EQ(absem.size(), 8u);
    EXPECT_EQ(absem[2], "Putz 0|500|0.6|0.9");
    EXPECT_EQ(linesOf(r.out, "languages"), Lines{"3"});
}

TEST(DatabaseListsOverJava, WithoutJavaTheFixedLinesAndOneMessage)
{
    const ravotest::Prepared p = ravotest::prepare("dbsql-nojava", DBSQL_PROBE, true);
    fs::create_directories(p.program + "/jre/lib/server");
    expectFixedLinesAndOneReport(ravotest::run(p),
                                 "JVM failed: LoadLibrary failed trying to load " + p.program + "/jre/lib/server/libjvm.so");
}

TEST(DatabaseListsOverJava, WithoutTheComponentsTheFixedLinesAndOneMessage)
{
    const ravotest::Prepared p = ravotest::prepare("dbsql-noclasses", DBSQL_PROBE, false);
    expectFixedLinesAndOneReport(ravotest::run(p), "Java component classes not found: ");
}
