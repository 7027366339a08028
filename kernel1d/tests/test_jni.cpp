// The natives of the one-dimensional kernel called from a real JVM that
// checks JNI use.
#include "runprocess.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

TEST(Kernel1dJni, JavaCallerPassesWithoutJniWarnings)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the AddressSanitizer build of the library cannot be loaded by the Java VM";
#endif
    const std::string scratch = ravotest::makeTempDir("kernel1d-jni");
    const ravotest::ProcessResult r = ravotest::runProcess(
        JAVA_PATH, {"-Xcheck:jni", "-cp", JAVA_CLASSES, "Core1dJniTest", RAVO1D_PATH}, scratch);
    // Joined because the checks below search the text without caring which stream it came on, and
    // every failure message prints it whole.
    const std::string all = r.out + r.err;
    EXPECT_EQ(r.exitCode, 0) << all;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(all, m, std::regex(R"((\d+) passed, 0 failed)"))) << all;
    // "0 failed" would also hold for a run that executed hardly anything, so more than 30 passes
    // are required.
    EXPECT_GT(std::stoi(m[1]), 30) << all;
    EXPECT_NE(all.find("java function onProgress not bound - called from id=1"), std::string::npos) << all;
    // With -Xcheck:jni the VM prints a warning for many misuses and carries on, so the exit code
    // alone would not show them.
    EXPECT_EQ(all.find("WARNING"), std::string::npos) << all;
    EXPECT_EQ(all.find("FATAL"), std::string::npos) << all;
}

TEST(Kernel1dJni, ExportsTheTwentyNineNatives)
{
    const ravotest::ProcessResult nm =
        ravotest::runProcess("/usr/bin/nm", {"-D", "--defined-only", RAVO1D_PATH});
    ASSERT_EQ(nm.exitCode, 0) << nm.err;
    std::set<std::string> natives;
    std::istringstream lines(nm.out);
    std::string line;
    while (std::getline(lines, line)) {
        // The symbol name is the last field of an nm line; a line without a blank is taken whole,
        // since npos + 1 is 0.
        const std::string name = line.substr(line.find_last_of(' ') + 1);
        if (name.rfind("Java_ext_Core1d_", 0) == 0)
            natives.insert(name);
    }
    EXPECT_EQ(natives.size(), 29u);
    EXPECT_EQ(natives.count("Java_ext_Core1d_setNumThreads__I"), 1u);
    // JNI puts the argument types after the double underscore, with _2 for a semicolon: int, int,
    // Object, int, boolean.
    EXPECT_EQ(natives.count("Java_ext_Core1d_ravoGetGrid1__IILjava_lang_Object_2IZ"), 1u);
}
