// The bridge against a real JVM: each scenario program runs in a program
// folder of its own (one JVM per process).
#include "BridgeFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <regex>

namespace fs = std::filesystem;

namespace {

using ravotest::expectClean;
using ravotest::prepare;
using ravotest::Prepared;
using ravotest::run;

// Collects what follows "report: " on each line, in the order of the output. The multiline flag
// lets ^ and $ match at every line; without it only a report at the very start could be found. A
// report of several lines contributes its first line.
std::vector<std::string> reports(const std::string &out)
{
    std::vector<std::string> lines;
    const std::regex line("^report: (.*)$", std::regex::multiline);
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
        lines.push_back((*it)[1]);
    return lines;
}

// Returns the rest of the first "answers: " line. "(none)" separates a program that never printed
// its answers from one that printed empty ones.
std::string answers(const std::string &out)
{
    std::smatch m;
    return std::regex_search(out, m, std::regex("answers: ([^\n]*)")) ? m[1].str() : "(none)";
}

// A clean run that showed one message beginning with `report` and whose
// operations answered as without Java: count 0, id -1, no version, the
// caller's region, no grid, no languages, no geographic data.
void expectOneReportWithoutJava(const ravotest::ProcessResult &r, const std::string &report)
{
    expectClean(r);
    const std::vector<std::string> shown = reports(r.out);
    // Stops here when nothing was shown, since the next line reads shown[0].
    ASSERT_EQ(shown.size(), 1u) << r.out;
    // Only the beginning is compared, because some messages end in the loader's own wording.
    EXPECT_EQ(shown[0].substr(0, report.size()), report) << shown[0];
    EXPECT_EQ(answers(r.out), "0|-1||7|-1|0|Additional Geographic Data not set");
}

} // namespace

TEST(JavaBridge, TypedWrappersAnswersExceptionsGeoDataAndGrid)
{
    const Prepared p = prepare("typed", SCENARIO_TYPED, true);
    // The German locale is a precondition of the scenario: its geographic test asserts a decimal
    // comma.
    expectClean(run(p, {}, {"LC_ALL=de_DE.UTF-8"}));
}

TEST(JavaBridge, ResultTimerBlockAndWeatherXml)
{
    const Prepared p = prepare("gui", SCENARIO_GUI, true);
    expectClean(run(p));
}

TEST(JavaBridge, OptionsFileArgumentsAndClassPath)
{
    // The options file mixes a trailing comment, a comment line, a blank line and a path
    // placeholder, while "-Dx=1" arrives on the command line.
    const Prepared p = prepare("options", SCENARIO_OPTIONS, true, "-Xmx64m  # heap\n#x\n\n-Dapp=${program_path}lib\n");
    fs::create_directories(p.program + "/lib/ext");
    // The same classes as further jars: one with an upper-case extension, one in lib/ext, next to
    // a text file that is no jar.
    fs::copy_file(STUBS_JAR, p.program + "/lib/Z-copy.JAR");
    fs::copy_file(STUBS_JAR, p.program + "/lib/ext/b-copy.jar");
    ravotest::writeFile(p.program + "/lib/notes.txt", "not a jar");
    expectClean(run(p, {"-Dx=1"}));
}

TEST(JavaBridge, AbsentLibraryIsReportedOnceAndAnswersStayEmpty)
{
    const Prepared p = prepare("absent", SCENARIO_START, true);
    const std::string home = p.root + "/fakejdk";
    // The folder exists but holds no libjvm.so. The search accepts it by its folder, so the
    // failure comes at loading and names the full path.
    fs::create_directories(home + "/lib/server");
    expectOneReportWithoutJava(run(p, {}, {"JAVA_HOME=" + home}),
                               "JVM failed: LoadLibrary failed trying to load " + home + "/lib/server/libjvm.so (");
}

TEST(JavaBridge, MissingComponentClassesAreNamedOnce)
{
    // The last argument is false here, unlike in the other scenarios, and the component classes
    // are then absent. All five are named in one message.
    const Prepared p = prepare("noclasses", SCENARIO_START, false);
    expectOneReportWithoutJava(run(p), "Java component classes not found: ravo/climate/V6, ravo/db/V6, "
                                       "ravo/project/V6, ravo/grid/Grid, ravo/grid/GridProfile");
}

TEST(JavaBridge, SecondVmIsReportedOnce)
{
    const Prepared p = prepare("secondvm", SCENARIO_START, true);
    // The variable makes the scenario load a JVM library before the bridge does, so the bridge
    // finds one already in the process.
    expectOneReportWithoutJava(run(p, {}, {"RAVO_TEST_PRELOAD_JVM=" JDK_HOME "/lib/server/libjvm.so"}),
                               "JVM has already been loaded. Only one VM can be loaded.");
}

TEST(JavaBridge, CreationErrorCodeIsReportedOnce)
{
    // "1q" is no valid heap size. The JVM library loads, but creating the VM fails with -6, which
    // is JNI_EINVAL.
    const Prepared p = prepare("badoption", SCENARIO_START, true, "-Xmx1q\n");
    expectOneReportWithoutJava(run(p), "Error creating JVM, code = -6");
}

TEST(JavaBridge, RuntimeBesideTheProgramComesFirstUnlessOthersMayWriteIt)
{
    const Prepared p = prepare("jre", SCENARIO_START, true);
    // An empty runtime folder beside the program is chosen before the real JDK and then fails to
    // load, which proves the order of the search.
    fs::create_directories(p.program + "/jre/lib/server");
    const std::string library = p.program + "/jre/lib/server/libjvm.so";
    expectOneReportWithoutJava(run(p), "JVM failed: LoadLibrary failed trying to load " + library);

    // Once others may write it, the same folder is passed over and the search goes on to the real
    // JVM, so the second run reports nothing and gives full answers. chmod sets the mode exactly,
    // whatever the umask.
    ASSERT_EQ(::chmod((p.program + "/jre").c_str(), 0777), 0);
    const ravotest::ProcessResult r = run(p);
    expectClean(r);
    EXPECT_TRUE(reports(r.out).empty()) << r.out;
    EXPECT_EQ(answers(r.out), "2|200|3.1|12|0|3|Additional Geographic Data not set");
}
