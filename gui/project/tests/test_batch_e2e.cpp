// The batch road of Ravo2D-4: the program run without a display on a saved
// project (-s, -e, -c, -t), its result file read with h5dump and its kernel
// input compared with the one the program writes for the same project when
// a user calculates it; damaged projects, folders that cannot take a run
// and killed processes.
#include "BatchInstallation.h"
#include "ExampleProjectBuilder.h"
#include "KernelInputCheck.h"
#include "ProjectController.h"
#include "ProjectFilesEnv.h"
#include "TSpawnApp.h"
#include "runprocess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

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
// kernel's repeat form "n*v" stands for n values v.  *next becomes the line
// after the last one read.
std::vector<double> numbersFrom(const QStringList &lines, qsizetype from, std::size_t count,
                                qsizetype *next = nullptr)
{
    std::vector<double> values;
    qsizetype l = from;
    for (; l < lines.size() && values.size() < count; ++l)
        for (const QString &item : lines[l].split(u' ', Qt::SkipEmptyParts)) {
            const qsizetype star = item.indexOf(u'*');
            const int repeat = star < 0 ? 1 : item.left(star).toInt();
            for (int k = 0; k < repeat; ++k)
                values.push_back(item.mid(star + 1).toDouble());
        }
    values.resize(std::min(values.size(), count));
    if (next)
        *next = l;
    return values;
}

} // namespace

// A thin layer keeps its column of cells in the kernel input, wherever it
// lies: a face between two layers carries no surface, however thin either
// is, and the construction's outer faces do.
TEST(BatchRoad, AThinLayerKeepsItsColumnOfCellsInTheKernelInput)
{
    struct Case {
        const char *name;
        std::vector<kitest::TLayer> layers;
        double from, to; // the thin layer [mm]
    } cases[] = {
        // A vapour barrier between the brick and the insulation.
        {"a foil of 0.03 mm between the layers", {{"Brick", 100}, {"Foil", 0.03}, {"Insulation", 100}}, 100, 100.03},
        {"a foil of 0.04 mm outside", {{"Brick", 100}, {"Insulation", 100}, {"Foil", 0.04}}, 200, 200.04},
        {"a foil of 0.01 mm outside, on the left", {{"Foil", 0.01}, {"Brick", 100}, {"Insulation", 100}}, 0, 0.01},
        {"a render of 1 mm outside", {{"Brick", 100}, {"Insulation", 100}, {"Render", 1}}, 200, 201},
    };
    Installation install(kV2dcore);
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString project = install.Root + QStringLiteral("/layers%1/").arg(++n);
        {
            pftest::TEnv env;
            QDir().mkpath(project);
            exampletest::saveExampleProject(project, kWeather, true, c.layers);
        }
        const QString target = install.Root + QStringLiteral("/target%1").arg(n);
        const RunResult r = install.run({QStringLiteral("-s"), project, QStringLiteral("-e"), QStringLiteral("-c"),
                                         QStringLiteral("-t"), target});
        ASSERT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(timeRecords(target + QStringLiteral("/ravo2dresult.kvd")), 49) << r.out;

        const QStringList lines =
            QString::fromUtf8(pftest::get(target + QStringLiteral("/input.dat"))).split(QStringLiteral("\r\n"));
        // The grid line follows the start date and the output flags.
        const qsizetype date =
            lines.indexOf(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d{4}_\\d+\\.\\d\\d$")));
        ASSERT_GT(date, 0);
        const QStringList counts = lines[date + 2].split(u' ');
        const int nx = counts[0].toInt() - 2, ny = counts[1].toInt() - 2;
        ASSERT_GT(nx, 0);
        ASSERT_GT(ny, 0);
        // The x nodes in metres (nx + 1 of them and the last one again), the
        // y nodes, then the surfaces of the faces across x, a row at a time
        // (0 none, k + 1 outer surface k).
        qsizetype next = 0;
        const std::vector<double> x = numbersFrom(lines, date + 3, static_cast<std::size_t>(nx) + 2, &next);
        numbersFrom(lines, next, static_cast<std::size_t>(ny) + 2, &next);
        const std::vector<double> faces = numbersFrom(lines, next, static_cast<std::size_t>(ny * (nx + 1)));
        ASSERT_EQ(faces.size(), static_cast<std::size_t>(ny * (nx + 1)));
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i <= nx; ++i)
                EXPECT_EQ(faces[static_cast<std::size_t>(j * (nx + 1) + i)] != 0, i == 0 || i == nx)
                    << "row " << j << ", face " << i << " at " << x[static_cast<std::size_t>(i)] << " m";

        const qsizetype materials = lines.indexOf(QRegularExpression(QStringLiteral("\\d+ # Number of materials")));
        ASSERT_GT(materials, 0);
        EXPECT_TRUE(lines[materials].startsWith(QStringLiteral("3 ")));
        const std::vector<double> field = numbersFrom(lines, materials + 1, static_cast<std::size_t>(nx * ny));
        ASSERT_EQ(field.size(), static_cast<std::size_t>(nx * ny));
        // The columns whose cells lie in the thin layer hold its material in
        // every row, and no other column does.
        std::vector<int> thin;
        for (int i = 0; i < nx; ++i) {
            const double centre = (x[static_cast<std::size_t>(i)] + x[static_cast<std::size_t>(i) + 1]) / 2;
            if (centre > c.from / 1000 && centre < c.to / 1000)
                thin.push_back(i);
        }
        ASSERT_FALSE(thin.empty());
        const double material = field[static_cast<std::size_t>(thin.front())];
        EXPECT_NE(material, 0);
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const bool inThin = std::find(thin.begin(), thin.end(), i) != thin.end();
                EXPECT_EQ(field[static_cast<std::size_t>(j * nx + i)] == material, inThin)
                    << "row " << j << ", column " << i;
            }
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

// A damaged project must end quickly and small: these bounds hold the
// program and everything it starts.
ravotest::ProcessLimits boundedRun()
{
    ravotest::ProcessLimits limits;
    limits.addressSpaceBytes = 500ull << 20;
    limits.fileSizeBytes = 64ull << 20;
    limits.seconds = 30;
    return limits;
}

// A copy of the example project with its project file changed.
QString mutatedExample(const QString &folder, const std::function<void(QString &)> &change)
{
    copyFolder(kExample, folder);
    QString xml = QString::fromUtf8(pftest::get(folder + QStringLiteral("/ravo2d.xml")));
    change(xml);
    pftest::put(folder + QStringLiteral("/ravo2d.xml"), xml.toUtf8());
    return folder;
}

void replaceOnce(QString &xml, const QString &from, const QString &to)
{
    ASSERT_TRUE(xml.contains(from)) << from.toStdString();
    xml.replace(xml.indexOf(from), from.size(), to);
}

// The files below folder whose names end with suffix, one a line.
std::string filesEndingWith(const QString &folder, const QString &suffix)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (const QString f = it.next(); f.endsWith(suffix))
            found << f;
    return found.join(u'\n').toStdString();
}

// The climate file names of input.dat, in the order of its surfaces.
QStringList climateFilesOf(const QString &input)
{
    QStringList names;
    for (const QByteArray &line : pftest::get(input).split('\n'))
        if (line.trimmed().endsWith(".bcli"))
            names << QString::fromUtf8(line.trimmed());
    return names;
}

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

namespace {

// A damage done to a copy of the example in a folder.
using TDamage = std::function<void(const QString &folder)>;

// The first occurrence of from in one of the project's files replaced.
TDamage replaced(const char *file, const QString &from, const QString &to)
{
    return [=](const QString &folder) {
        const QString path = folder + u'/' + QLatin1String(file);
        QString text = QString::fromUtf8(pftest::get(path));
        replaceOnce(text, from, to);
        pftest::put(path, text.toUtf8());
    };
}

TDamage removed(const char *file)
{
    return [=](const QString &folder) { ASSERT_TRUE(QFile::remove(folder + u'/' + QLatin1String(file))); };
}

// The file cut off after its first bytes, as a copy that broke off leaves it.
TDamage cutOff(const char *file, qsizetype bytes)
{
    return [=](const QString &folder) {
        const QString path = folder + u'/' + QLatin1String(file);
        pftest::put(path, pftest::get(path).left(bytes));
    };
}

// How often text stands in out.
std::size_t occurrences(const std::string &out, const std::string &text)
{
    std::size_t n = 0;
    for (std::size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + text.size()))
        ++n;
    return n;
}

} // namespace

TEST(BatchRoad, DamagedProjectsEndWithTheValueAtFaultBeforeAnythingIsWritten)
{
    Installation install(kV2dcore);
    const char *project = "ravo2d.xml";
    // Each case names the file at fault and the element or value in the
    // message ("%F": the damaged project's folder); the first text is the
    // message's own, which is printed once.
    struct Case {
        std::string name;
        TDamage damage;
        int exitCode;
        std::vector<std::string> says;
    };
    std::vector<Case> cases = {
        {"coordinate", replaced(project, "100 mm 300 mm 100 mm 0 mm (r1) r stroke", "1e308 mm 300 mm 100 mm 0 mm (r1) r stroke"),
         kExitInputNotWritten, {"Coordinate 1E308 mm of (r1) is out of range"}},
        {"layers", replaced(project, "<NLayer>4</NLayer>", "<NLayer>100000000</NLayer>"), kExitProjectNotOpened,
         {"\"100000000\" in element \"NLayer\" (line 47) of \"%F/ravo2d.xml\""}},
        {"steps", replaced(project, "<TimestepCount>48</TimestepCount>", "<TimestepCount>2147483647</TimestepCount>"),
         kExitInputNotWritten, {"NTimeStep: is out of Range 2147483647>10000000", "(project file \"%F/ravo2d.xml\")"}},
        {"startdate", replaced(project, "<StartDate>2025-10-01 00:00:00</StartDate>", "<StartDate>9999-99-99 99:99:99</StartDate>"),
         kExitProjectNotOpened, {"\"9999-99-99 99:99:99\" in element \"StartDate\"", "%F/ravo2d.xml"}},
    };
    // Expansion factors that are no factor, in either direction; a grid
    // made from them would have cells of no size or of 1e-18 m.
    for (const char *factor : {"-999", "0", "-1", "abc", "nan", "1e308", "1E+15", "１．５"})
        for (const auto &[direction, from, to] :
             {std::tuple{"X-1b", "<Array count=\"4\">'1','1','1','1'</Array>", "<Array count=\"4\">'1','%1','1','1'</Array>"},
              std::tuple{"Y-1a", "<Array count=\"2\">'1','1'</Array>", "<Array count=\"2\">'%1','1'</Array>"}})
            cases.push_back({std::string("factor ") + factor + " " + direction,
                             replaced(project, QLatin1String(from), QString::fromLatin1(to).arg(QString::fromUtf8(factor))),
                             kExitInputNotWritten,
                             {std::string("Invalid Value (") + direction + ": " + factor + ")",
                              "(project file \"%F/ravo2d.xml\")"}});
    // Layer counts that do not fit the arrays of the first direction (4
    // items each), and an array with an item more than its count.
    for (const auto &[count, why] : {std::pair{"0", "the array \"Dimension\" (4)"},
                                     std::pair{"3", "the array \"Dimension\" (4)"},
                                     std::pair{"-1", "out of range (0 to 20000)"},
                                     std::pair{"-2147483648", "out of range (0 to 20000)"}})
        cases.push_back({std::string("layer count ") + count,
                         replaced(project, "<NLayer>4</NLayer>", QStringLiteral("<NLayer>%1</NLayer>").arg(QLatin1String(count))),
                         kExitProjectNotOpened,
                         {std::string("\"") + count + "\" in element \"NLayer\" (line 47) of \"%F/ravo2d.xml\"", why}});
    cases.push_back({"one item too many",
                     replaced(project, "<Array count=\"4\">'4','4','4','4'</Array>", "<Array count=\"4\">'4','4','4','4','4'</Array>"),
                     kExitProjectNotOpened,
                     {"The array in element \"Splitting\" (line 51) of \"%F/ravo2d.xml\" holds 5 items, not the 4 of its count"}});
    cases.push_back({"project file cut off", cutOff(project, 3000), kExitProjectNotOpened,
                     {"\"%F/ravo2d.xml\" is no valid XML document", "(line 101, column 22, in element \"InitialW\")"}});
    // The material and climate files of the project.
    cases.push_back({"material deleted", removed("Brick.xml"), kExitInputNotWritten,
                     {"Unassigned material (r0)", "The material file \"%F/Brick.xml\" does not exist."}});
    cases.push_back({"material cut off", cutOff("Brick.xml", 2000), kExitInputNotWritten,
                     {"Unassigned material (r0)", "%F/Brick.xml", "(line 42, column 15, in element \"Function\")"}});
    cases.push_back({"material value", replaced("Brick.xml", "<Func6ReadOnlyIndex>0<", "<Func6ReadOnlyIndex>abc<"),
                     kExitInputNotWritten,
                     {"Unassigned material (r0)", "%F/Brick.xml", "\"abc\" in element \"Func6ReadOnlyIndex\" (line 13)"}});
    cases.push_back({"material point", replaced("Brick.xml", "x=\"0.5\" y=\"3\"", "x=\"0.5\" y=\"nan\""),
                     kExitInputNotWritten,
                     {"Moisture storage function, point 2: the y value is \"nan\", not a number (material file "
                      "\"Brick.xml\")."}});
    cases.push_back({"material point empty", replaced("Brick.xml", "x=\"0.5\" y=\"3\"", "x=\"0.5\" y=\"\""),
                     kExitInputNotWritten,
                     {"Moisture storage function, point 2: the y value is empty (material file \"Brick.xml\")."}});
    cases.push_back({"climate deleted", removed("weather.epw"), kExitInputNotWritten,
                     {"Unassigned climate in surface condition (Outdoor wall)",
                      "The climate file \"%F/weather.epw\" does not exist."}});
    cases.push_back({"climate cut off", cutOff("weather.epw", 300000), kExitInputNotWritten,
                     {"The data end before the end of the data period (line 1437).", "weather.epw",
                      "For climate at surface \"Outdoor wall\"."}});
    cases.push_back({"climate periods", replaced("weather.epw", "1/ 1,12/31", "1/ 1,12/3x"), kExitInputNotWritten,
                     {"Climate File must have hourly values from Jan/1 to Dec/31 (line 8).", "weather.epw"}});
    // 29 February is a date, but not one of the climate's calendar: 28
    // February and 1 March run.
    cases.push_back({"29 February", replaced(project, "<StartDate>2025-10-01 00:00:00</StartDate>", "<StartDate>2024-02-29 00:00:00</StartDate>"),
                     kExitInputNotWritten,
                     {"The start date 2024-02-29 (\"StartDate\") cannot be used", "Leap days are not allowed",
                      "(project file \"%F/ravo2d.xml\")"}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = install.Root + u'/' + QString::fromStdString(c.name);
        copyFolder(kExample, folder);
        c.damage(folder);
        const QString target = folder + QStringLiteral(" target");
        const RunResult r = install.run({QStringLiteral("-s"), folder, QStringLiteral("-e"), QStringLiteral("-c"),
                                         QStringLiteral("-t"), target},
                                        {}, boundedRun());
        EXPECT_FALSE(r.timedOut) << r.out;
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
        for (std::size_t k = 0; k < c.says.size(); ++k) {
            std::string says = c.says[k];
            if (const std::size_t at = says.find("%F"); at != std::string::npos)
                says.replace(at, 2, folder.toStdString());
            EXPECT_NE(r.out.find(says), std::string::npos) << says << "\n" << r.out;
            if (k == 0) {
                EXPECT_EQ(occurrences(r.out, says), 1u) << r.out;
            }
        }
        EXPECT_EQ(r.out.find("starting calculation"), std::string::npos) << r.out;
        EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/input.dat")));
        // No climate file was begun anywhere.
        EXPECT_EQ(filesEndingWith(install.Root, QStringLiteral(".bcli")), "") << r.out;
    }

    // 28 February and 1 March run.
    for (const char *day : {"2024-02-28", "2024-03-01"}) {
        SCOPED_TRACE(day);
        const QString folder = mutatedExample(install.Root + QStringLiteral("/start ") + QLatin1String(day), [&](QString &x) {
            replaceOnce(x, QStringLiteral("<StartDate>2025-10-01"), QStringLiteral("<StartDate>") + QLatin1String(day));
        });
        const RunResult r = install.run({QStringLiteral("-s"), folder, QStringLiteral("-e"), QStringLiteral("-t"),
                                         folder + QStringLiteral(" target")},
                                        {}, boundedRun());
        EXPECT_EQ(r.exitCode, 0) << r.out;
    }
}

TEST(BatchRoad, SurfacesWhoseFileNamesCollideEachGetTheirOwnClimate)
{
    Installation install(kV2dcore);
    // The example as it is: the outdoor wall and the room have climate
    // files of their own.
    const QString plain = install.Root + QStringLiteral("/plain");
    copyFolder(kExample, plain);
    ASSERT_EQ(install.run({QStringLiteral("-s"), plain, QStringLiteral("-e"), QStringLiteral("-t"), plain + QStringLiteral(" target")})
                  .exitCode,
              0);
    const QString plainTarget = plain + QStringLiteral(" target/");
    const QStringList plainFiles = climateFilesOf(plainTarget + QStringLiteral("input.dat"));
    ASSERT_EQ(plainFiles, (QStringList{QStringLiteral("Outdoor_wall.bcli"), QStringLiteral("Room.bcli")}));

    // The room renamed "Outdoor_wall", whose file name the outdoor wall
    // "Outdoor wall" has already.
    const QString renamed = mutatedExample(install.Root + QStringLiteral("/renamed"), [](QString &x) {
        replaceOnce(x, QStringLiteral("<Name>Room</Name>"), QStringLiteral("<Name>Outdoor_wall</Name>"));
    });
    const RunResult r = install.run({QStringLiteral("-s"), renamed, QStringLiteral("-e"), QStringLiteral("-t"),
                                     renamed + QStringLiteral(" target")});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const QString target = renamed + QStringLiteral(" target/");
    const QStringList files = climateFilesOf(target + QStringLiteral("input.dat"));
    ASSERT_EQ(files.size(), 2);
    EXPECT_NE(files[0], files[1]);
    // Each surface reads the climate it had under its old name.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(files[i].toStdString());
        const QByteArray climate = pftest::get(target + files[i]);
        EXPECT_FALSE(climate.isEmpty());
        EXPECT_EQ(climate, pftest::get(plainTarget + plainFiles[i]));
    }
    EXPECT_NE(pftest::get(target + files[0]), pftest::get(target + files[1]));
}

TEST(BatchRoad, ARelativeTargetCountsFromTheFolderTheProgramStartedIn)
{
    Installation install(kV2dcore);
    const QString project = install.Root + QStringLiteral("/project");
    copyFolder(kExample, project);
    const QString start = install.Root + QStringLiteral("/start");
    QDir().mkpath(start);
    const RunResult r = install.run({QStringLiteral("-s"), project, QStringLiteral("-e"), QStringLiteral("-c"),
                                     QStringLiteral("-t"), QStringLiteral("out")},
                                    {}, boundedRun(), start);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(timeRecords(start + QStringLiteral("/out/ravo2dresult.kvd")), 49) << r.out;
    EXPECT_TRUE(QFileInfo::exists(start + QStringLiteral("/out/input.dat")));
    EXPECT_EQ(filesEndingWith(install.Root + QStringLiteral("/cache"), QStringLiteral(".kvd")), "");
}

namespace {

// Run in the child: a mount namespace of its own (inside a user namespace
// of its own where the user may not make one) in which a tmpfs with the
// given flags and options lies at path.  Only system calls.
std::function<bool()> tmpfsAt(const std::string &path, unsigned long flags, const std::string &options)
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    return [path, flags, options, uid, gid] {
        if (::unshare(CLONE_NEWNS) != 0) {
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                return false;
            char map[64];
            const auto put = [](const char *file, const char *text) {
                const int fd = ::open(file, O_WRONLY);
                const bool ok = fd >= 0 && ::write(fd, text, std::strlen(text)) == ssize_t(std::strlen(text));
                if (fd >= 0)
                    ::close(fd);
                return ok;
            };
            put("/proc/self/setgroups", "deny");
            std::snprintf(map, sizeof map, "0 %u 1", unsigned(uid));
            if (!put("/proc/self/uid_map", map))
                return false;
            std::snprintf(map, sizeof map, "0 %u 1", unsigned(gid));
            if (!put("/proc/self/gid_map", map))
                return false;
        }
        return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount("tmpfs", path.c_str(), "tmpfs", flags, options.c_str()) == 0;
    };
}

} // namespace

TEST(BatchRoad, FoldersThatCannotTakeTheRunAreNamedBeforeTheyFillUp)
{
    Installation install(kV2dcore);
    // A year of hours: two climate files of 245 kB each, and a result file
    // of several MB.
    const QString project = mutatedExample(install.Root + QStringLiteral("/project"), [](QString &x) {
        replaceOnce(x, QStringLiteral("<TimestepCount>48</TimestepCount>"), QStringLiteral("<TimestepCount>8760</TimestepCount>"));
    });
    // What the kernel input needs beside the project at least: the project's
    // files and a climate file for each of the two surfaces.
    double inputBytes = 2.0 * 8760 * 28;
    for (const QFileInfo &f : QDir(project).entryInfoList(QDir::Files))
        inputBytes += static_cast<double>(f.size());
    const QString cache = install.Root + QStringLiteral("/cache");
    const QString target = install.Root + QStringLiteral("/target");
    QDir().mkpath(cache);
    QDir().mkpath(target);
    struct Case {
        const char *name;
        QString mountPoint;
        unsigned long flags;
        std::string options;
        bool calculate;
        int exitCode;
        std::string says;
        double freeMB;    // at most, when the message names the space
        double neededMB;  // at least
    } cases[] = {
        // Too small for the climate files beside the project (1.9 MB).
        {"cache", cache, 0, "size=2200k", true, kExitInputNotWritten,
         "Not enough disk space in \"" + cache.toStdString() + "/Ravo/Ravo2D/KVD4/\"", 2200.0 / 1024,
         2.0 * 8760 * 28 / kBytesPerMiB},
        // Room for the input, not for the result file.
        {"target", target, 0, "size=3m", true, kExitInputNotWritten,
         "Not enough disk space in \"" + target.toStdString() + "/\"", 3, inputBytes / kBytesPerMiB},
        // The input alone does not fit: 2 MB free against 2.4 MB, which
        // whole megabytes would count as 2 against 2.
        {"target of the input", target, 0, "size=2m", false, kExitInputNotWritten,
         "The kernel input could not be copied into \"" + target.toStdString() + "/\": The folder \"" +
             target.toStdString() + "/\" has not enough free space",
         2, inputBytes / kBytesPerMiB},
        // The code of folders that cannot be used.
        {"read-only target", target, MS_RDONLY, "", true, 64,
         "The folder \"" + target.toStdString() + "/\" cannot be written (Read-only file system)", 0, 0},
    };
    const QRegularExpression space(QStringLiteral("([0-9.]+) MB free, ([0-9.]+) MB (required|needed)"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ravotest::ProcessLimits limits = boundedRun();
        limits.inChild = tmpfsAt(c.mountPoint.toStdString(), c.flags, c.options);
        QStringList args{QStringLiteral("-s"), project, QStringLiteral("-e"), QStringLiteral("-t"), target};
        if (c.calculate)
            args << QStringLiteral("-c");
        const RunResult r = install.run(args, {}, limits);
        ASSERT_NE(r.exitCode, 125) << "no tmpfs could be mounted for the test";
        EXPECT_FALSE(r.timedOut) << r.out;
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
        const std::size_t at = r.out.find(c.says);
        ASSERT_NE(at, std::string::npos) << r.out;
        if (c.neededMB > 0) {
            const QRegularExpressionMatch m = space.match(QString::fromStdString(r.out.substr(at)));
            ASSERT_TRUE(m.hasMatch()) << r.out;
            EXPECT_LE(m.captured(1).toDouble(), c.freeMB);
            EXPECT_GE(m.captured(2).toDouble(), c.neededMB - 0.01);
            EXPECT_GT(m.captured(2).toDouble(), m.captured(1).toDouble());
        }
        // The copy asks first; a batch run says that it cannot and how the
        // question was answered.
        if (!c.calculate) {
            EXPECT_NE(r.out.find("You will run out of disk space"), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("(A batch run cannot ask; the answer taken is No.)"), std::string::npos) << r.out;
        } else {
            EXPECT_EQ(r.out.find("run out of disk space"), std::string::npos) << r.out;
        }
        EXPECT_EQ(r.out.find("No space left on device"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("starting calculation"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Error converting climate"), std::string::npos) << r.out;
    }
}

namespace {

// The process ids of the children of a process.
std::vector<pid_t> childrenOf(pid_t parent)
{
    std::vector<pid_t> children;
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = name.toInt(&number);
        if (!number)
            continue;
        // "pid (comm) state ppid ...": the name may hold blanks and brackets.
        const QByteArray stat = pftest::get(QStringLiteral("/proc/%1/stat").arg(pid));
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toInt() == parent)
            children.push_back(pid);
    }
    return children;
}

// A batch calculation of a kernel input that runs far longer than a test:
// the heat-only fixture with ten million steps, in a target of its own.
class LongCalculation {
public:
    explicit LongCalculation(const Installation &install)
    {
        const QString target = install.Root + QStringLiteral("/long");
        QDir().mkpath(target);
        const QString fixture = QStringLiteral(RAVO_TESTDATA_DIR "/kernel/heatonly/");
        QFile::copy(fixture + QStringLiteral("west.bcli"), target + QStringLiteral("/west.bcli"));
        QList<QByteArray> lines = pftest::get(fixture + QStringLiteral("input.dat")).split('\n');
        // The fourth line begins with the number of steps.
        lines[3] = "10000000" + lines[3].mid(lines[3].indexOf(' '));
        pftest::put(target + QStringLiteral("/input.dat"), lines.join('\n'));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        for (const std::string &entry : install.environment()) {
            const QString e = QString::fromStdString(entry);
            env.insert(e.section(u'=', 0, 0), e.section(u'=', 1));
        }
        Program.setProcessEnvironment(env);
        // Into a file, as on a terminal: a kernel that outlives the program
        // goes on writing its lines.
        Program.setProcessChannelMode(QProcess::MergedChannels);
        Console = target + QStringLiteral("/console.txt");
        Program.setStandardOutputFile(Console);
        Program.start(install.Program, {QStringLiteral("-c"), QStringLiteral("-t"), target});
    }
    ~LongCalculation()
    {
        if (Kernel > 0 && ::kill(Kernel, 0) == 0)
            ::kill(Kernel, SIGKILL);
        Program.kill();
        Program.waitForFinished(30000);
    }

    // The program's output so far.
    QByteArray Out() const { return pftest::get(Console); }

    // Waits until the kernel has reported a step (the lines stay in the
    // file, so none is missed); the kernel's process id then, 0 when none
    // reported within 30 s.
    pid_t WaitForKernel()
    {
        QDeadlineTimer deadline(30000);
        while (!Out().contains("time step no.") && !deadline.hasExpired() && Program.state() != QProcess::NotRunning)
            Program.waitForFinished(20);
        if (!Out().contains("time step no."))
            return 0;
        const std::vector<pid_t> children = childrenOf(static_cast<pid_t>(Program.processId()));
        Kernel = children.size() == 1 ? children.front() : 0;
        return Kernel;
    }

    QProcess Program;
    QString Console;
    pid_t Kernel = 0;
};

} // namespace

// A batch calculation whose kernel runs.
class BatchRoadKernel : public testing::Test {
protected:
    void SetUp() override
    {
        TestApplication();
        Run = std::make_unique<LongCalculation>(Install);
        Kernel = Run->WaitForKernel();
        ASSERT_GT(Kernel, 0) << Run->Out().constData();
    }

    Installation Install{kV2dcore};
    std::unique_ptr<LongCalculation> Run;
    pid_t Kernel = 0;
};

TEST_F(BatchRoadKernel, EndedByASignalIsNamedWithTheShellsExitCode)
{
    ASSERT_EQ(::kill(Kernel, SIGKILL), 0);
    ASSERT_TRUE(Run->Program.waitForFinished(30000));
    EXPECT_EQ(Run->Program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Run->Program.exitCode(), 128 + SIGKILL);
    const QByteArray out = Run->Out();
    EXPECT_TRUE(out.endsWith("\"" + kV2dcore.toUtf8() + "\" was ended by signal 9 (Killed).\n"))
        << out.right(2000).constData();
}

TEST_F(BatchRoadKernel, DoesNotOutliveAKilledProgram)
{
    // Readable once the kernel has ended, whoever reaps it.
    const int kernelFd = static_cast<int>(::syscall(SYS_pidfd_open, Kernel, 0));
    ASSERT_GE(kernelFd, 0) << std::strerror(errno);
    Run->Program.kill();
    ASSERT_TRUE(Run->Program.waitForFinished(30000));
    pollfd ended{kernelFd, POLLIN, 0};
    EXPECT_EQ(::poll(&ended, 1, 30000), 1) << "the kernel still runs";
    ::close(kernelFd);
}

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

namespace {

// The result file's size that the program expects for a run of the project
// in folder (as the run window asks for it after writing the input).
double estimatedResultBytes(const QString &folder)
{
    TestApplication();
    pftest::TEnv env;
    pftest::TScriptedQuestions answers;
    TProjectController controller;
    QString reason;
    EXPECT_TRUE(controller.OpenProject(folder, reason)) << reason.toStdString();
    TV2DInput writer;
    ConfigureInputWriter(writer, *controller.Folder.Data);
    return writer.EstimatedResultSize(static_cast<double>(writer.GetTimestepCount() + 1)) * kBytesPerMiB;
}

} // namespace

TEST(BatchRoad, TheResultSizeExpectedBeforeARunIsWithinAFactorOfTwoOfTheFileTheKernelWrites)
{
    Installation install(kV2dcore);
    const auto cells = [](QString &x, const char *xSplitting, const char *ySplitting) {
        replaceOnce(x, QStringLiteral("<Array count=\"4\">'4','4','4','4'</Array>"),
                    QStringLiteral("<Array count=\"4\">%1</Array>").arg(QLatin1String(xSplitting)));
        replaceOnce(x, QStringLiteral("<Array count=\"2\">'6','6'</Array>"),
                    QStringLiteral("<Array count=\"2\">%1</Array>").arg(QLatin1String(ySplitting)));
    };
    const auto steps = [](QString &x, int n) {
        replaceOnce(x, QStringLiteral("<TimestepCount>48</TimestepCount>"),
                    QStringLiteral("<TimestepCount>%1</TimestepCount>").arg(n));
    };
    struct Case {
        const char *name;
        std::function<void(QString &)> change;
    } cases[] = {
        // A wall: the fields change only through it.
        {"example", [](QString &) {}},
        {"5000 steps", [&](QString &x) { steps(x, 5000); }},
        {"finer grid", [&](QString &x) {
             cells(x, "'15','15','15','15'", "'30','30'");
             steps(x, 300);
         }},
        // The top climate makes the fields change along both directions;
        // every output.
        {"climate on top, every output", [&](QString &x) {
             cells(x, "'10','10','10','10'", "'20','20'");
             steps(x, 100);
             const qsizetype top = x.indexOf(QStringLiteral("<Name>top</Name>"));
             ASSERT_GT(top, 0);
             x.replace(x.indexOf(QStringLiteral("<OutletBoundary>1</OutletBoundary>"), top), 34,
                       QStringLiteral("<OutletBoundary>0</OutletBoundary>"));
             x.replace(x.indexOf(QStringLiteral("<Filename/>"), top), 11,
                       QStringLiteral("<Filename>weather.epw</Filename>"));
             for (const char *flag : {"flxc", "flxd", "flxh", "vxy"})
                 replaceOnce(x, QStringLiteral("<%1>FALSE</%1>").arg(QLatin1String(flag)),
                             QStringLiteral("<%1>TRUE</%1>").arg(QLatin1String(flag)));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = mutatedExample(install.Root + u'/' + QLatin1String(c.name), c.change);
        const QString target = folder + QStringLiteral(" target");
        const RunResult r = install.run({QStringLiteral("-s"), folder, QStringLiteral("-e"), QStringLiteral("-c"),
                                         QStringLiteral("-t"), target},
                                        {"OMP_NUM_THREADS=1"});
        ASSERT_EQ(r.exitCode, 0) << r.out;
        const double written = static_cast<double>(QFileInfo(target + QStringLiteral("/ravo2dresult.kvd")).size());
        ASSERT_GT(written, 0);
        const double expected = estimatedResultBytes(folder);
        EXPECT_LE(expected, 2 * written) << "written " << written;
        EXPECT_GE(expected, written / 2) << "written " << written;
    }
}
