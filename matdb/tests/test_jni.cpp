// The natives of the material database library called from a real JVM that
// checks JNI use, on the fixture databases.
#include "matdbfixture.h"

#include "runprocess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

using namespace matdbtest;

TEST(MatdbJni, JavaCallerPassesWithoutJniWarnings)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer runtime must be the first library of a process: a
    // program started by the Java VM cannot load the library of this build.
    GTEST_SKIP() << "the AddressSanitizer build of the library cannot be loaded by the Java VM";
#endif
    Folders folders = useTemporaryFolders("jni");
    buildShippedSet(folders.db);
    const std::string scratch = folders.root + "/scratch";
    std::filesystem::create_directories(scratch);
    const ravotest::ProcessResult r = ravotest::runProcess(
        JAVA_PATH, {"-Xcheck:jni", "-cp", JAVA_CLASSES, "MaterialDBTest", RAVODB_PATH, folders.shipped(), scratch},
        scratch,
        {"XDG_CONFIG_HOME=" + folders.config, "XDG_DATA_HOME=" + folders.data, "TMPDIR=" + folders.root + "/tmp",
         "RAVODB_KEY=" + std::string(kTestKey)});
    const std::string all = r.out + r.err;
    EXPECT_EQ(r.exitCode, 0) << all;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(all, m, std::regex(R"((\d+) passed, 0 failed)"))) << all;
    EXPECT_GT(std::stoi(m[1]), 100) << all;
    EXPECT_EQ(all.find("WARNING"), std::string::npos) << all;
    EXPECT_EQ(all.find("FATAL"), std::string::npos) << all;
    removeTemporaryFolders(folders);
}
