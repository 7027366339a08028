/*
 * Finds the files of a project, builds the command lines for the outside programs and runs them.
 * The call builders only assemble a TProgramCall; LaunchProgram starts it detached, while
 * ConvertDXF runs its program to the end and gathers the output. Optional arguments depend on
 * whether their file exists at the time of the call, and paths are made by plain joining, so
 * folders must bring their own trailing slash.
 */
#include "OutsidePrograms.h"

#include "GlobalTexts.h"
#include "IConfig.h"
#include "ShellFolders.h"
#include "TSpawnApp.h"
#include "Tools.h"

#include <QFileInfo>

namespace ravo {

namespace {

const QString kResultBaseName = QStringLiteral("ravo2dresult");
const QString kViewerProgram = QStringLiteral("Ravo2DMotion");
const QString kGraphProgram = QStringLiteral("Ravo/Tools/RavoGraph/RavoGraph");
// Indexed by the unit item; the bound in DXFArguments must change together with this list.
const char *const kUnitNames[] = {"mm", "cm", "m"};

bool exists(const QString &file)
{
    // False for a folder too, so a directory with a matching name is not accepted.
    return QFileInfo(file).isFile();
}

} // namespace

QString FindResultFile(const QString &cacheDir, const QString &projectDir, const QString &projectName,
                       const QString &extension)
{
    // With "/c/", "/p/", "wall" and ".kvd" the order is "/c/ravo2dresult.kvd", "/c/wall.kvd",
    // "/p/wall.kvd".
    const QString candidates[] = {cacheDir + kResultBaseName + extension, cacheDir + projectName + extension,
                                  projectDir + projectName + extension};
    for (const QString &c : candidates)
        if (exists(c))
            return c;
    // This path need not exist: GraphCall and VisitCall test it again, ViewerCall passes it on as
    // it is.
    return candidates[2];
}

QString FindProjectFile(const QString &cacheDir, const QString &projectDir, const QString &projectName)
{
    const QString inCache = cacheDir + projectName + QStringLiteral(".xml");
    return exists(inCache) ? inCache : projectDir + projectName + QStringLiteral(".xml");
}

TProgramCall ViewerCall(const QString &resultFile)
{
    return {Config()->GetProgramDirectory() + kViewerProgram, {resultFile}};
}

TProgramCall GraphCall(const QString &resultFile, const QString &projectFile)
{
    TProgramCall call{ProgramFilesDir() + kGraphProgram, {LanguageSwitchArg()}};
    if (exists(resultFile)) {
        call.Arguments << QStringLiteral("-f") << resultFile;
        // Nested on purpose of the order: the project file is only given along with a result file.
        if (exists(projectFile))
            call.Arguments << QStringLiteral("-t") << projectFile;
    }
    return call;
}

TProgramCall VisitCall(const QString &descriptionFile)
{
    TProgramCall call{Config()->GetVisitPath(), {}};
    if (exists(descriptionFile))
        call.Arguments << QStringLiteral("-o") << descriptionFile;
    return call;
}

bool VisitAvailable()
{
    const QString visit = Config()->GetVisitPath();
    return !visit.isEmpty() && exists(visit);
}

QString VisitIconFile()
{
    const QString icon = ChangeFileExt(Config()->GetVisitPath(), QStringLiteral(".ico"));
    return VisitAvailable() && exists(icon) ? icon : QString();
}

bool LaunchProgram(const TProgramCall &call)
{
    // The program starts in its own folder, not in that of the caller.
    return TSpawnApp::StartDetached(call.Program, call.Arguments, QFileInfo(call.Program).absolutePath());
}

QStringList DXFArguments(int unitIndex, bool comments, const QString &file)
{
    QStringList arguments;
    // Index 1 with comments and "plan.dxf" gives "-u", "cm", "-c", "plan.dxf".
    if (unitIndex >= 0 && unitIndex < 3)
        arguments << QStringLiteral("-u") << QLatin1String(kUnitNames[unitIndex]);
    if (comments)
        arguments << QStringLiteral("-c");
    arguments << file;
    return arguments;
}

bool ConvertDXF(const QString &converter, const QStringList &arguments, QString &output)
{
    output.clear();
    TSpawnApp runner;
    runner.SetCommand(converter);
    runner.WorkingDirectory = Config()->GetProgramDirectory();
    runner.SetArguments(arguments);
    // Both callbacks write to variables of this call by reference, and the code is read right
    // after Run, so Run must not return before the converter has ended.
    runner.SetOnOutput([&output](const QString &text) { output += text; });
    // Stands for a converter that never reports an end; starting from 0 would count that as
    // success.
    std::int32_t exitCode = kSpawnNotStarted;
    runner.SetOnTerminate([&exitCode](std::int32_t code) { exitCode = code; });
    runner.Run();
    return exitCode == 0;
}

QString DXFScript(const QString &output)
{
    return GT().SScriptHeader + u'\r' + output;
}

} // namespace ravo
