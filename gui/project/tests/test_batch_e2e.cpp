// The batch road of Ravo2D-4: the program run without a display on a saved
// project (-s, -e, -c, -t), its result file read with h5dump and its kernel
// input compared with the one the program writes for the same project when
// a user calculates it.
#include "BatchInstallation.h"
#include "ExampleProjectBuilder.h"
#include "ProjectController.h"
#include "ProjectFilesEnv.h"
#include "runprocess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace ravo;
using namespace batchtest;

namespace {

// The number of records of /results/time in a result file; -1 when h5dump
// cannot read it.
int timeRecords(const QString &kvd)
{
    const ravotest::ProcessResult p = ravotest::runProcess(H5DUMP_PATH, {"-H", "-d", "/results/time", kvd.toStdString()});
    if (p.exitCode != 0)
        return -1;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("DATASPACE\\s+SIMPLE\\s*\\{\\s*\\(\\s*(\\d+)")).match(QString::fromStdString(p.out));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

TEST(BatchRoad, CalculatesTheExampleIntoTheTargetWithTheInputAUserRunWrites)
{
    Installation install(kV2dcore);
    const QString project = install.Root + QStringLiteral("/my project");
    copyFolder(kExample, project);
    const QString target = install.Root + QStringLiteral("/result target");
    const RunResult r = install.run({QStringLiteral("-s"), project, QStringLiteral("-e"), QStringLiteral("-c"),
                               QStringLiteral("-t"), target});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // The initial state and every one of the 48 steps.
    EXPECT_EQ(timeRecords(target + QStringLiteral("/ravo2dresult.kvd")), 49) << r.out;
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/ravo2dresult.xmf")));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/ravo2d.xml")));
    // The project folder is left as it was.
    EXPECT_EQ(QDir(project).entryList(QDir::Files), QDir(kExample).entryList(QDir::Files));

    // The same project opened and written as Processing does it.
    TestApplication();
    pftest::TEnv env;
    pftest::TScriptedQuestions answers;
    TProjectController controller;
    QString reason;
    ASSERT_TRUE(controller.OpenProject(project, reason)) << reason.toStdString();
    ASSERT_TRUE(controller.WriteInput(reason)) << reason.toStdString();
    const QByteArray interactive = pftest::get(env.Env.Cache + QStringLiteral("input.dat"));
    ASSERT_FALSE(interactive.isEmpty());
    EXPECT_EQ(pftest::get(target + QStringLiteral("/input.dat")), interactive);
}

TEST(BatchRoad, InputAloneThenCalculationAloneAndTheResultsOfACacheRunKept)
{
    Installation install(kV2dcore);
    const QString project = install.Root + QStringLiteral("/project");
    copyFolder(kExample, project);
    // -e alone writes the input into the target and runs nothing.
    const RunResult e = install.run({QStringLiteral("-s"), project, QStringLiteral("-e"), QStringLiteral("-t"), project});
    ASSERT_EQ(e.exitCode, 0) << e.out;
    EXPECT_TRUE(QFileInfo::exists(project + QStringLiteral("/input.dat")));
    EXPECT_FALSE(QFileInfo::exists(project + QStringLiteral("/ravo2dresult.kvd")));
    // -c alone runs on the input already there; the project folder may be
    // the target.
    const RunResult c = install.run({QStringLiteral("-c"), QStringLiteral("-t"), project});
    ASSERT_EQ(c.exitCode, 0) << c.out;
    EXPECT_EQ(timeRecords(project + QStringLiteral("/ravo2dresult.kvd")), 49);

    // Without -t the run stays in the cache, which is kept and named.
    const RunResult cache = install.run({QStringLiteral("-s"), project, QStringLiteral("-e"), QStringLiteral("-c")});
    ASSERT_EQ(cache.exitCode, 0) << cache.out;
    const QRegularExpressionMatch kept = QRegularExpression(QStringLiteral("The results are kept in the cache folder \"([^\"]+)\""))
                                             .match(QString::fromStdString(cache.out));
    ASSERT_TRUE(kept.hasMatch()) << cache.out;
    EXPECT_EQ(timeRecords(kept.captured(1) + QStringLiteral("ravo2dresult.kvd")), 49);
}

TEST(BatchRoad, RefusesWhatCannotBeCalculatedWithoutStartingTheKernel)
{
    Installation install(kV2dcore);
    const QString unassigned = install.Root + QStringLiteral("/unassigned/");
    {
        pftest::TEnv env;
        QDir().mkpath(unassigned);
        exampletest::saveExampleProject(unassigned, kWeather, false);
    }
    const QString empty = install.Root + QStringLiteral("/empty");
    QDir().mkpath(empty);
    const QString broken = install.Root + QStringLiteral("/broken");
    copyFolder(kExample, broken);
    pftest::put(broken + QStringLiteral("/ravo2d.xml"), "<Ravo2D><Info>");
    struct Case {
        QString folder;
        std::string says;
        int exitCode;
    } cases[] = {
        {unassigned, "Unassigned material (r1)", kExitInputNotWritten},
        {empty, "holds no project file \"ravo2d.xml\"", kExitProjectNotOpened},
        {broken, "could not be read", kExitProjectNotOpened},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        const QString target = install.Root + QStringLiteral("/target ") + QFileInfo(c.folder).fileName();
        const RunResult r = install.run({QStringLiteral("-s"), c.folder, QStringLiteral("-e"), QStringLiteral("-c"),
                                   QStringLiteral("-t"), target});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("starting calculation"), std::string::npos) << r.out;
        EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/input.dat")));
    }
}

TEST(BatchRoad, AMissingKernelEndsWithAnError)
{
    Installation install(QStringLiteral("/nowhere/v2dcore"));
    const QString project = install.Root + QStringLiteral("/project");
    copyFolder(kExample, project);
    const RunResult r = install.run({QStringLiteral("-s"), project, QStringLiteral("-e"), QStringLiteral("-c"),
                               QStringLiteral("-t"), install.Root + QStringLiteral("/target")});
    EXPECT_NE(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("/nowhere/v2dcore"), std::string::npos) << r.out;
}
