// The outside programs of the main window with scripts in their places: the
// result files they get, their command lines, a missing program and the
// converter's exit code.
#include "GlobalTexts.h"
#include "OutsidePrograms.h"
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

using namespace ravo;
using namespace projecttest;

namespace {

// A program that writes its arguments, one per line, to "<program>.args".
// The file appears whole: one write per line could be seen half done.
void recordingProgram(const QString &path)
{
    // The quoted "$@" keeps an argument with a space on one line, and $0 puts the record beside
    // the program, where recorded() looks for it.
    writeScript(path, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"\n"
                      "mv \"$0.args.tmp\" \"$0.args\"\n");
}

// The launched program runs on its own, so its record has to be waited for. If it never appears
// the list is empty and the comparison in the test fails. An empty argument would not show up,
// because empty lines are skipped.
QStringList recorded(const QString &program)
{
    const QString file = program + QStringLiteral(".args");
    if (!waitFor([&] { return QFileInfo::exists(file); }))
        return {};
    return QString::fromUtf8(readText(file)).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(OutsidePrograms, TheResultFileIsTheFirstThatExists)
{
    TempDir dir("results");
    const QString cache = dir.Path + QStringLiteral("/cache/");
    const QString project = dir.Path + QStringLiteral("/project/");
    const QString name = QStringLiteral("wall");
    // None: the project folder's.
    EXPECT_EQ(FindResultFile(cache, project, name, QStringLiteral(".kvd")), project + QStringLiteral("wall.kvd"));
    writeText(project + QStringLiteral("wall.kvd"), "r");
    // Both folders now hold the file, and the one in the cache wins.
    writeText(cache + QStringLiteral("wall.kvd"), "r");
    EXPECT_EQ(FindResultFile(cache, project, name, QStringLiteral(".kvd")), cache + QStringLiteral("wall.kvd"));
    // For .xmf the cache is searched under a fixed name, not under the project's name "wall".
    writeText(cache + QStringLiteral("ravo2dresult.xmf"), "x");
    EXPECT_EQ(FindResultFile(cache, project, name, QStringLiteral(".xmf")), cache + QStringLiteral("ravo2dresult.xmf"));
    EXPECT_EQ(FindProjectFile(cache, project, name), project + QStringLiteral("wall.xml"));
    // The project file follows the same order: the cache's copy if there is one, otherwise the
    // path in the project folder, whether or not a file is there.
    writeText(cache + QStringLiteral("wall.xml"), "x");
    EXPECT_EQ(FindProjectFile(cache, project, name), cache + QStringLiteral("wall.xml"));
}

TEST(OutsidePrograms, ViewerGraphProgramAndVisualisationGetTheirFiles)
{
    ProgramConfig config;
    TempDir dir("outside");
    // The space in the name shows whether the path arrives as one argument.
    const QString result = dir.Path + QStringLiteral("/a b.kvd");
    const QString projectFile = dir.Path + QStringLiteral("/wall.xml");

    // The viewer beside the main program, on the result file.
    const QString viewer = config.Config->GetProgramDirectory() + QStringLiteral("Ravo2DMotion");
    recordingProgram(viewer);
    const TProgramCall call = ViewerCall(result);
    EXPECT_EQ(call.Program, viewer);
    // An ASSERT, because after a failed start recorded() would wait for a file that nobody writes.
    ASSERT_TRUE(LaunchProgram(call));
    EXPECT_EQ(recorded(viewer), QStringList{result});

    // The graph program: the language switch alone without a result file.
    qputenv("ProgramFiles", dir.Path.toUtf8());
    const QString graph = dir.Path + QStringLiteral("/Ravo/Tools/RavoGraph/RavoGraph");
    EXPECT_EQ(GraphCall(result, projectFile).Program, graph);
    EXPECT_EQ(GraphCall(result, projectFile).Arguments, QStringList{QStringLiteral("--language=en")});
    // The arguments are built anew at each call from the files present at that moment: -f appears
    // with the result file, then -t with the project file.
    writeText(result, "r");
    EXPECT_EQ(GraphCall(result, projectFile).Arguments,
              (QStringList{QStringLiteral("--language=en"), QStringLiteral("-f"), result}));
    writeText(projectFile, "p");
    EXPECT_EQ(GraphCall(result, projectFile).Arguments,
              (QStringList{QStringLiteral("--language=en"), QStringLiteral("-f"), result, QStringLiteral("-t"), projectFile}));
    qunsetenv("ProgramFiles");

    // The visualisation program only when it is configured and exists.
    EXPECT_FALSE(VisitAvailable());
    const QString visit = dir.Path + QStringLiteral("/visit/visit");
    config.Config->SetVisitPath(visit);
    EXPECT_FALSE(VisitAvailable());
    recordingProgram(visit);
    EXPECT_TRUE(VisitAvailable());
    EXPECT_EQ(VisitIconFile(), QString());
    writeText(dir.Path + QStringLiteral("/visit/visit.ico"), "i");
    EXPECT_EQ(VisitIconFile(), dir.Path + QStringLiteral("/visit/visit.ico"));
    const QString description = dir.Path + QStringLiteral("/ravo2dresult.xmf");
    // Without the description file the program would be started with no arguments; -o is added
    // once the file exists.
    EXPECT_TRUE(VisitCall(description).Arguments.isEmpty());
    writeText(description, "x");
    ASSERT_TRUE(LaunchProgram(VisitCall(description)));
    EXPECT_EQ(recorded(visit), (QStringList{QStringLiteral("-o"), description}));

    // A missing program is named.
    Messages messages;
    EXPECT_FALSE(LaunchProgram({dir.Path + QStringLiteral("/none/RavoGraph"), {}}));
    ASSERT_EQ(messages.Texts.size(), 1);
    EXPECT_TRUE(messages.Texts[0].endsWith(QStringLiteral(" (") + dir.Path + QStringLiteral("/none/RavoGraph)")));
}

TEST(OutsidePrograms, TheDXFConverterGetsSeparateArgumentsAndOnlyASuccessCounts)
{
    // The first argument picks the unit: 0 gives mm, 1 cm, 2 m, and -1 leaves out -u altogether.
    // The flag adds -c, and the file comes last.
    EXPECT_EQ(DXFArguments(1, true, QStringLiteral("/a b.dxf")),
              (QStringList{QStringLiteral("-u"), QStringLiteral("cm"), QStringLiteral("-c"), QStringLiteral("/a b.dxf")}));
    EXPECT_EQ(DXFArguments(0, false, QStringLiteral("x.dxf")),
              (QStringList{QStringLiteral("-u"), QStringLiteral("mm"), QStringLiteral("x.dxf")}));
    EXPECT_EQ(DXFArguments(-1, false, QStringLiteral("x.dxf")), QStringList{QStringLiteral("x.dxf")});

    ProgramConfig config;
    TempDir dir("converter");
    const QString converter = dir.Path + QStringLiteral("/dxf2ravo");
    // The script joins its arguments with bars, adds its working folder and ends with the code in
    // EXIT, or 0 if that is unset. One output line thus shows both how it was called and where.
    writeScript(converter, "printf '%s|' \"$@\"; pwd; exit \"${EXIT:-0}\"\n");
    QString output;
    ASSERT_TRUE(ConvertDXF(converter, DXFArguments(2, false, QStringLiteral("p.dxf")), output));
    // The converter runs in the program directory. The canonical path is compared because pwd
    // prints no trailing slash and may resolve links.
    EXPECT_EQ(output, QStringLiteral("-u|m|p.dxf|") + QDir(config.Config->GetProgramDirectory()).canonicalPath() + u'\n');
    EXPECT_EQ(DXFScript(QStringLiteral("1 2 3 4 r")), GT().SScriptHeader + QStringLiteral("\r1 2 3 4 r"));
    // The script inherits this variable and ends with 1. It ran and printed, yet the conversion
    // counts as failed.
    qputenv("EXIT", "1");
    EXPECT_FALSE(ConvertDXF(converter, {}, output));
    qunsetenv("EXIT");
    // Set up after the exit code check, so the one text counted is that of the program that could
    // not be started.
    Messages messages;
    EXPECT_FALSE(ConvertDXF(dir.Path + QStringLiteral("/missing"), {}, output));
    EXPECT_EQ(messages.Texts.size(), 1);
}
