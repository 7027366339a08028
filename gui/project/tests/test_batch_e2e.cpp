// The batch road of Ravo2D-4: the program run without a display on a saved
// project (-s, -e, -c, -t), its result file read with h5dump and its kernel
// input compared with the one the program writes for the same project when
// a user calculates it.
#include "BatchInstallation.h"
#include "ExampleProjectBuilder.h"
#include "ProjectController.h"
#include "ProjectFilesEnv.h"
#include "TSpawnApp.h"
#include "runprocess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>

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

namespace {

// The numbers of the lines from line `from` on, as many as asked for; the
// kernel's repeat form "n*v" stands for n values v.
std::vector<double> numbersFrom(const QStringList &lines, qsizetype from, std::size_t count)
{
    std::vector<double> values;
    for (qsizetype l = from; l < lines.size() && values.size() < count; ++l)
        for (const QString &item : lines[l].split(u' ', Qt::SkipEmptyParts)) {
            const qsizetype star = item.indexOf(u'*');
            const int repeat = star < 0 ? 1 : item.left(star).toInt();
            for (int k = 0; k < repeat; ++k)
                values.push_back(item.mid(star + 1).toDouble());
        }
    values.resize(std::min(values.size(), count));
    return values;
}

} // namespace

TEST(BatchRoad, AThinFoilKeepsItsColumnOfCellsInTheKernelInput)
{
    Installation install(kV2dcore);
    const QString project = install.Root + QStringLiteral("/foil/");
    {
        pftest::TEnv env;
        QDir().mkpath(project);
        // A vapour barrier of 0.03 mm between the brick and the insulation.
        exampletest::saveExampleProject(project, kWeather, true, {{"Brick", 100}, {"Foil", 0.03}, {"Insulation", 100}});
    }
    const QString target = install.Root + QStringLiteral("/target");
    const RunResult r = install.run({QStringLiteral("-s"), project, QStringLiteral("-e"), QStringLiteral("-t"), target});
    ASSERT_EQ(r.exitCode, 0) << r.out;

    const QStringList lines = QString::fromUtf8(pftest::get(target + QStringLiteral("/input.dat"))).split(QStringLiteral("\r\n"));
    // The grid line follows the start date and the output flags.
    const qsizetype date = lines.indexOf(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d{4}_\\d+\\.\\d\\d$")));
    ASSERT_GT(date, 0);
    const QStringList counts = lines[date + 2].split(u' ');
    const int nx = counts[0].toInt() - 2, ny = counts[1].toInt() - 2;
    ASSERT_GT(nx, 0);
    ASSERT_GT(ny, 0);
    // The x nodes in metres (nx + 1 of them and the last one again).
    const std::vector<double> x = numbersFrom(lines, date + 3, static_cast<std::size_t>(nx) + 1);
    const qsizetype materials = lines.indexOf(QRegularExpression(QStringLiteral("\\d+ # Number of materials")));
    ASSERT_GT(materials, 0);
    EXPECT_TRUE(lines[materials].startsWith(QStringLiteral("3 ")));
    const std::vector<double> field = numbersFrom(lines, materials + 1, static_cast<std::size_t>(nx * ny));
    ASSERT_EQ(field.size(), static_cast<std::size_t>(nx * ny));

    // The columns whose cells lie between 100 and 100.03 mm.
    std::vector<int> foil;
    for (int i = 0; i < nx; ++i) {
        const double centre = (x[i] + x[i + 1]) / 2;
        if (centre > 0.1 && centre < 0.10003)
            foil.push_back(i);
    }
    ASSERT_FALSE(foil.empty());
    const double foilMaterial = field[foil.front()];
    EXPECT_NE(foilMaterial, field[0]);
    EXPECT_NE(foilMaterial, field[nx - 1]);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const bool inFoil = std::find(foil.begin(), foil.end(), i) != foil.end();
            EXPECT_EQ(field[j * nx + i] == foilMaterial, inFoil) << "row " << j << ", column " << i;
        }
}

TEST(BatchRoad, APresetGridWithoutItsGeneratorNamesTheRemedy)
{
    Installation install(kV2dcore);
    const QString project = install.Root + QStringLiteral("/preset");
    copyFolder(kExample, project);
    QByteArray xml = pftest::get(project + QStringLiteral("/ravo2d.xml"));
    ASSERT_EQ(xml.count("<Mode>0</Mode>"), 2);
    xml.replace("<Mode>0</Mode>", "<Mode>2</Mode>");
    pftest::put(project + QStringLiteral("/ravo2d.xml"), xml);
    const QString target = install.Root + QStringLiteral("/target");
    const RunResult r = install.run({QStringLiteral("-s"), project, QStringLiteral("-e"), QStringLiteral("-c"),
                                     QStringLiteral("-t"), target});
    EXPECT_EQ(r.exitCode, kExitInputNotWritten) << r.out;
    EXPECT_NE(r.out.find("the grid generator cannot be reached"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Switch the grid to the Manual mode"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("no cells"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("starting calculation"), std::string::npos) << r.out;
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/input.dat")));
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

TEST(BatchRoad, ACommandHookThatCannotBeStartedEndsTheRunWithItsName)
{
    Installation install(kV2dcore);
    const QString project = install.Root + QStringLiteral("/project");
    copyFolder(kExample, project);
    // The hook that the build places beside the program runs at every event
    // and leaves its stage where the test can see it.
    ASSERT_TRUE(QFileInfo(install.Hook).isFile());
    const QString stages = install.Root + QStringLiteral("/stages.txt");
    pftest::put(install.Hook, "#!/bin/sh\necho \"$4\" >> '" + stages.toUtf8() + "'\n");
    const QString target = install.Root + QStringLiteral("/target");
    const RunResult ran = install.calculate(project, target);
    ASSERT_EQ(ran.exitCode, 0) << ran.out;
    EXPECT_EQ(pftest::get(stages), "3\n5\n6\n");

    // Missing, or a folder in its place: named on standard error, and the
    // kernel is not started.
    struct Case {
        std::function<void()> breakHook;
        std::string says;
    } cases[] = {
        {[&] { QFile::remove(install.Hook); }, "does not exist"},
        {[&] { QDir().mkpath(install.Hook); }, "could not be started"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.says);
        c.breakHook();
        QDir(target).removeRecursively();
        const RunResult r = install.calculate(project, target);
        EXPECT_EQ(r.exitCode, kSpawnNotStarted) << r.out;
        EXPECT_NE(r.err.find("The command hook \"" + install.Hook.toStdString() + "\" " + c.says), std::string::npos)
            << r.err;
        EXPECT_EQ(r.out.find("starting calculation"), std::string::npos) << r.out;
        EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/ravo2dresult.kvd")));
    }
}

namespace {

// The files of a folder (hidden ones too) with their contents.
std::map<QString, QByteArray> filesIn(const QString &folder)
{
    std::map<QString, QByteArray> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files[name] = pftest::get(folder + u'/' + name);
    return files;
}

// The example under another project name.
void copyExampleNamed(const QString &folder, const QByteArray &name)
{
    copyFolder(kExample, folder);
    QByteArray xml = pftest::get(folder + QStringLiteral("/ravo2d.xml"));
    ASSERT_TRUE(xml.contains("<ProjectName>Example wall</ProjectName>"));
    xml.replace("<ProjectName>Example wall</ProjectName>", "<ProjectName>" + name + "</ProjectName>");
    pftest::put(folder + QStringLiteral("/ravo2d.xml"), xml);
}

} // namespace

TEST(BatchRoad, AKillAtAnyStepOfCopyingAProjectLeavesTheOldOrTheNewOneAndTheNextOpenTidiesUp)
{
    Installation install(kV2dcore);
    const QString fresh = install.Root + QStringLiteral("/new project");
    const QString old = install.Root + QStringLiteral("/old project");
    copyExampleNamed(fresh, "New");
    copyExampleNamed(old, "Old");
    const auto copyInto = [&](const QString &target, int killAt) {
        return install.run({QStringLiteral("-s"), fresh, QStringLiteral("-e"), QStringLiteral("-t"), target},
                           {"RAVO_TEST_KILL_AT_SAVE_STEP=" + std::to_string(killAt)});
    };
    // What a whole copy leaves: the new project.
    const QString reference = install.Root + QStringLiteral("/reference");
    copyFolder(old, reference);
    const RunResult whole = copyInto(reference, 0);
    ASSERT_EQ(whole.exitCode, 0) << whole.out;
    const std::map<QString, QByteArray> oldFiles = filesIn(old), newFiles = filesIn(reference);
    ASSERT_NE(oldFiles, newFiles);

    TestApplication();
    int olds = 0, news = 0, leftOver = 0, step = 1;
    for (;; ++step) {
        SCOPED_TRACE(step);
        const QString target = install.Root + QStringLiteral("/target %1").arg(step);
        copyFolder(old, target);
        const RunResult r = copyInto(target, step);
        if (r.exitCode == 0)
            break;
        ASSERT_EQ(r.exitCode, 128 + SIGKILL) << r.out;
        const std::map<QString, QByteArray> killed = filesIn(target);
        leftOver += std::any_of(killed.begin(), killed.end(), [](const auto &f) { return f.first.startsWith(u'.'); });

        // The folder opens, with the old or the new project, and nothing of
        // the killed copy is left in it.
        pftest::TEnv env;
        pftest::TScriptedQuestions answers;
        TProjectController controller;
        QString reason;
        ASSERT_TRUE(controller.OpenProject(target, reason)) << reason.toStdString();
        const std::map<QString, QByteArray> files = filesIn(target);
        const bool isOld = files == oldFiles, isNew = files == newFiles;
        EXPECT_TRUE(isOld || isNew);
        EXPECT_EQ(controller.Folder.Data->ProjectName, isNew ? QStringLiteral("New") : QStringLiteral("Old"));
        olds += isOld;
        news += isNew;
        EXPECT_TRUE(answers.Texts.empty());
    }
    // The kills met the copy before and after the point from which it counts
    // as done, and left files behind that the open then removed.
    EXPECT_GT(step, 2);
    EXPECT_GT(olds, 0);
    EXPECT_GT(news, 0);
    EXPECT_GT(leftOver, 0);
}
