// The natives of the climate library called from a real JVM that checks JNI use.
#include "runprocess.h"

#include <gtest/gtest.h>

#include <regex>

TEST(ClimateJni, JavaCallerPassesWithoutJniWarnings)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer runtime must be the first library of a process: a
    // program started by the Java VM cannot load the library of this build.
    GTEST_SKIP() << "the AddressSanitizer build of the library cannot be loaded by the Java VM";
#endif
    const std::string scratch = ravotest::makeTempDir("climate-jni");
    const ravotest::ProcessResult r = ravotest::runProcess(
        JAVA_PATH, {"-Xcheck:jni", "-cp", JAVA_CLASSES, "ClimateJniTest", RAVOCLIMATE_PATH, RAVO_TESTDATA_DIR, scratch},
        scratch);
    const std::string all = r.out + r.err;
    EXPECT_EQ(r.exitCode, 0) << all;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(all, m, std::regex(R"((\d+) passed, 0 failed)"))) << all;
    EXPECT_GT(std::stoi(m[1]), 100) << all;
    EXPECT_EQ(all.find("WARNING"), std::string::npos) << all;
    EXPECT_EQ(all.find("FATAL"), std::string::npos) << all;
}
