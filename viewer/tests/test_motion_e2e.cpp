// The Ravo2DMotion program under Xvfb with its test hook: every step of a
// kernel result shown once in order with the file's times and the date
// bar's dates (checked against h5py), then the first again; a file that is
// no result is refused with a message and still remembered.
#include "RegistryStore.h"
#include "viewerfixtures.h"

#include <gtest/gtest.h>

using namespace viewertest;

namespace {

const std::string kMotion = MOTION_PATH;
const std::string kCheckMotion = CHECK_MOTION_SCRIPT;

// Runs the program on the arguments with the test hook; returns the log.
std::string RunMotion(const std::string &home, const std::vector<std::string> &args, int &exitCode)
{
    const std::string log = home + "/motion.log";
    auto r = ravotest::runProcess(kMotion, args, home,
                                  {"RAVO2DMOTION_TEST_LOG=" + log, "XDG_CONFIG_HOME=" + home + "/config",
                                   "XDG_DATA_HOME=" + home + "/data", "XDG_CACHE_HOME=" + home + "/cache",
                                   "TMPDIR=" + home});
    exitCode = r.exitCode;
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return log;
}

} // namespace

TEST(MotionProgram, ShowsEveryStepOfAKernelResultOnceThenTheFirst)
{
    const std::string kvd = WallcornerResult();
    const std::string home = ravotest::makeTempDir("motion");
    int code = -1;
    const std::string log = RunMotion(home, {kvd}, code);
    ASSERT_EQ(code, 0);
    auto c = ravotest::runProcess(kPython, {kCheckMotion, kvd, log});
    EXPECT_EQ(c.out, "ok\n") << c.err;
    // The kernel writes all seven fields: seven views, heat flux first.
    const std::string text = ravotest::readFile(log);
    std::vector<std::string> views;
    for (std::size_t at = text.find("\nview\t"); at != std::string::npos; at = text.find("\nview\t", at + 1))
        views.push_back(text.substr(at + 6, text.find('\n', at + 1) - at - 6));
    ASSERT_EQ(views.size(), 7u) << text.substr(0, 2000);
    EXPECT_EQ(views.front(), "Heat Flux [J/(s m\u00b2)] (wallcorner.kvd)");
}

TEST(MotionProgram, AFileThatIsNoResultIsRefusedAndRemembered)
{
    const std::string home = ravotest::makeTempDir("motion-text");
    const std::string text = home + "/notes.txt";
    ravotest::writeFile(text, "no result\n");
    int code = -1;
    const std::string log = ravotest::readFile(RunMotion(home, {text}, code));
    EXPECT_NE(log.find("message\tUnsupported Filetype or Fileversion"), std::string::npos) << log;
    EXPECT_EQ(log.find("result\t"), std::string::npos) << log;
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    EXPECT_EQ(ravo::platform::RegistryStore::readString(ravo::platform::RegistryStore::Scope::User,
                                                        "Software\\ZBP-Software\\Ravo2DMotion\\LastFiles", "File0"),
              text);
    ::unsetenv("XDG_CONFIG_HOME");
}
