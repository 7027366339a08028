// The batch road of Ravo2D-4 for the end-to-end tests: the program copied
// into a temporary installation with the climate library and the command
// hook beside it and the kernel named in its ini, run without a display in
// temporary user folders that go with it.
#pragma once

#include "ProjectFilesEnv.h"
#include "runprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace batchtest {

inline const QString kRavo2D = QStringLiteral(RAVO2D_PATH);
inline const QString kV2dcore = QStringLiteral(V2DCORE_PATH);
inline const QString kClimateLibrary = QStringLiteral(RAVOCLIMATE_PATH);
inline const QString kExample = QStringLiteral(RAVO_EXAMPLES_DIR "/wallproject");
inline const QString kWeather = QStringLiteral(RAVO_TESTDATA_DIR "/weather/tmy_45.000_8.000_2005_2023.epw");

inline void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(from + u'/' + name, to + u'/' + name)) << name.toStdString();
}

struct RunResult {
    int exitCode = -1;
    std::string out;    // standard output and standard error
    std::string err;    // standard error alone
    bool timedOut = false;  // the deadline of the limits ended it
};

// The program with the climate library and the command hook beside it and
// the kernel named in its ini, the user's folders in a temporary place and no
// display.
class Installation {
public:
    explicit Installation(const QString &kernel)
    {
        Root = QString::fromStdString(ravotest::makeTempDir("batch"));
        const QString bin = Root + QStringLiteral("/bin/");
        QDir().mkpath(bin);
        Program = bin + QStringLiteral("Ravo2D-4");
        QFile::copy(kRavo2D, Program);
        QFile::setPermissions(Program, QFile::permissions(kRavo2D));
        QFile::copy(kClimateLibrary, bin + QStringLiteral("libravoclimate.so"));
        // The command hook that the build places beside the program.
        Hook = bin + QStringLiteral("v2doncmd.sh");
        QFile::copy(QFileInfo(kRavo2D).absolutePath() + QStringLiteral("/v2doncmd.sh"), Hook);
        pftest::put(bin + QStringLiteral("Ravo2D-4.ini"), "[Application]\nKernel=" + kernel.toUtf8() + "\n");
    }
    ~Installation() { QDir(Root).removeRecursively(); }
    Installation(const Installation &) = delete;
    Installation &operator=(const Installation &) = delete;

    // moreEnvironment: further NAME=value entries; in Root unless cwd names
    // another folder, within the limits.
    RunResult run(const QStringList &args, const std::vector<std::string> &moreEnvironment = {},
                  const ravotest::ProcessLimits &limits = {}, const QString &cwd = {}) const
    {
        std::vector<std::string> v{"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                                   Program.toStdString()};
        for (const QString &s : args)
            v.push_back(s.toStdString());
        std::vector<std::string> env = environment();
        env.insert(env.end(), moreEnvironment.begin(), moreEnvironment.end());
        const ravotest::ProcessResult p = ravotest::runProcess(
            "/usr/bin/env", v, cwd.isEmpty() ? Root.toStdString() : cwd.toStdString(), env, limits);
        return {p.exitCode, p.out + p.err, p.err, p.timedOut};
    }

    // The user's folders below Root, no display.
    std::vector<std::string> environment() const
    {
        const std::string r = Root.toStdString();
        return {"XDG_CONFIG_HOME=" + r + "/config", "XDG_CONFIG_DIRS=" + r + "/etc", "XDG_DATA_HOME=" + r + "/data",
                "XDG_CACHE_HOME=" + r + "/cache", "XDG_DOCUMENTS_DIR=" + r + "/documents",
                "XDG_RUNTIME_DIR=" + r + "/run", "TMPDIR=" + r, "V2D_NO_FINAL_WAIT=1", "OMP_NUM_THREADS=2",
                "OMP_WAIT_POLICY=passive"};
    }

    // -s project -e -c -t target.
    RunResult calculate(const QString &project, const QString &target) const
    {
        return run({QStringLiteral("-s"), project, QStringLiteral("-e"), QStringLiteral("-c"), QStringLiteral("-t"),
                    target});
    }

    QString Root;
    QString Program;
    QString Hook;
};

} // namespace batchtest
