// Result files of real runs for the viewer's end-to-end tests: the wall
// corner example calculated by v2dcore, the README's example project
// calculated by Ravo2D-4, and files of the kernel's result writer driver.
#pragma once

#include "runprocess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace viewertest {

inline const std::string kPython = "/usr/bin/python3";
inline const std::string kV2dcore = V2DCORE_PATH;
inline const std::string kDriver = DRIVER_PATH;
inline const std::string kKvddump = KVDDUMP_PATH;
inline const std::string kCheckScript = CHECK_SCRIPT;
inline const std::string kCraftScript = CRAFT_SCRIPT;
inline const std::string kWallcornerScript = WALLCORNER_SCRIPT;
inline const std::string kRavo2D = RAVO2D_PATH;
inline const std::string kExamples = RAVO_EXAMPLES_DIR;
inline const std::string kReadCellsScript = READ_CELLS_SCRIPT;

// The wall corner example over 2 days in hourly steps (49 output steps),
// calculated once per test program.
inline const std::string &WallcornerResult()
{
    static const std::string path = [] {
        const std::string dir = ravotest::makeTempDir("wallcorner");
        auto w = ravotest::runProcess(kPython, {kWallcornerScript, "--days", "2", dir});
        if (w.exitCode != 0)
            ADD_FAILURE() << "make-wallcorner.py: " << w.err;
        auto r = ravotest::runProcess(kV2dcore, {"input.dat"}, dir, {"V2D_NO_FINAL_WAIT=1", "OMP_NUM_THREADS=2"});
        if (r.exitCode != 0)
            ADD_FAILURE() << "v2dcore: " << r.out << r.err;
        return dir + "/wallcorner.kvd";
    }();
    return path;
}

// The example project of the README (examples/wallproject: 48 hourly steps)
// calculated through the batch road of Ravo2D-4, once per test program.
inline const std::string &ExampleResult()
{
    static const std::string path = [] {
        const std::string dir = ravotest::makeTempDir("example");
        const std::string target = dir + "/run";
        auto r = ravotest::runProcess(
            "/usr/bin/env",
            {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", kRavo2D, "-s",
             kExamples + "/wallproject", "-e", "-c", "-t", target},
            dir,
            {"XDG_CONFIG_HOME=" + dir + "/config", "XDG_CONFIG_DIRS=" + dir + "/etc", "XDG_DATA_HOME=" + dir + "/data",
             "XDG_CACHE_HOME=" + dir + "/cache", "XDG_RUNTIME_DIR=" + dir + "/runtime", "TMPDIR=" + dir,
             "V2D_NO_FINAL_WAIT=1", "OMP_NUM_THREADS=2"});
        if (r.exitCode != 0)
            ADD_FAILURE() << "Ravo2D-4: " << r.out << r.err;
        return target + "/ravo2dresult.kvd";
    }();
    return path;
}

// A result of the writer driver (5 x 4 cells, 3 boundaries, 2 materials,
// steps every 1.5 hours) with the given options.
inline std::string DriverResult(const std::string &tag, std::vector<std::string> options)
{
    const std::string base = ravotest::makeTempDir(tag) + "/ravo";
    options.insert(options.begin(), {"--out", base});
    auto r = ravotest::runProcess(kDriver, options);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return base + ".kvd";
}

inline ravotest::ProcessResult Kvddump(const std::string &file) { return ravotest::runProcess(kKvddump, {file}); }

} // namespace viewertest
