/*
 * Builds a program folder in a temporary directory, runs the scenario program copied there and
 * judges what it printed. prepare records the paths and environment in a Prepared, run starts a
 * process from it without changing it, and expectClean searches the result for the output of the
 * JNI checks that prepare switched on.
 */
#include "BridgeFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace ravotest {

Prepared prepare(const std::string &tag, const char *scenario, bool withStubs, const std::string &vmoptions)
{
    Prepared p;
    p.root = makeTempDir("javabridge-" + tag);
    p.program = p.root + "/prog";
    fs::create_directories(p.program);
    p.exe = p.program + "/" + fs::path(scenario).filename().string();
    fs::copy_file(scenario, p.exe);
    if (withStubs) {
        fs::create_directories(p.program + "/lib");
        fs::copy_file(STUBS_JAR, p.program + "/lib/a-stubs.jar");
    }
    // The fixed part ends with a newline, so the first line of vmoptions stays an option of its
    // own.
    writeFile(p.program + "/ravo.vmoptions", "-Xcheck:jni\n-XX:-UsePerfData\n" + vmoptions);
    for (const char *sub : {"config", "data", "cache", "etc", "programs", "common", "runtime"})
        fs::create_directories(p.root + "/" + sub);
    // The XDG rules want this directory open to its owner alone; create_directories leaves the
    // mode to the umask.
    fs::permissions(p.root + "/runtime", fs::perms::owner_all);
    p.env = {"JAVA_HOME=" JDK_HOME,
             "XDG_CONFIG_HOME=" + p.root + "/config",
             "XDG_DATA_HOME=" + p.root + "/data",
             "XDG_CACHE_HOME=" + p.root + "/cache",
             "XDG_CONFIG_DIRS=" + p.root + "/etc",
             "XDG_RUNTIME_DIR=" + p.root + "/runtime",
             "TMPDIR=" + p.root,
             "ProgramFiles=" + p.root + "/programs",
             "RAVO_TEST_COMMON_DATA=" + p.root + "/common/",
             "QT_QPA_PLATFORM=offscreen"};
    return p;
}

ProcessResult run(const Prepared &p, const std::vector<std::string> &args, const std::vector<std::string> &extraEnv,
                  const std::string &launcher)
{
    std::vector<std::string> env = p.env;
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    if (launcher.empty())
        return runProcess(p.exe, args, p.root, env);
    std::vector<std::string> all = args;
    // With a launcher, args are the launcher's and the scenario gets none: "xvfb-run" with {"-a"}
    // runs "xvfb-run -a" and then the program.
    all.push_back(p.exe);
    return runProcess(launcher, all, p.root, env);
}

void expectClean(const ProcessResult &r)
{
    // A JNI warning alone does not change the exit code, so both streams are searched too.
    const std::string all = r.out + r.err;
    EXPECT_EQ(r.exitCode, 0) << all;
    EXPECT_EQ(all.find("WARNING"), std::string::npos) << all;
    EXPECT_EQ(all.find("FATAL"), std::string::npos) << all;
}

} // namespace ravotest
