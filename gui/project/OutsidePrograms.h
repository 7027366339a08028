// The outside programs the main window starts for a project: the result
// viewer, the graph program, the visualisation program and the DXF
// converter, with the files handed to them.  Programs are started by
// argument vector; one that cannot be started is reported with its path.
#pragma once

#include <QString>
#include <QStringList>

namespace ravo {

// The first existing of the cache's "ravo2dresult" + extension, the cache's
// project name + extension and the project folder's project name +
// extension; the last when none exists.  Folders end with "/".
QString FindResultFile(const QString &cacheDir, const QString &projectDir, const QString &projectName,
                       const QString &extension);
// The project file of the graph program: the cache's project name + ".xml"
// when it exists, else the project folder's.
QString FindProjectFile(const QString &cacheDir, const QString &projectDir, const QString &projectName);

struct TProgramCall {
    QString Program;
    QStringList Arguments;
};
// The result viewer beside the main program on the result file.
TProgramCall ViewerCall(const QString &resultFile);
// The graph program with the language switch, then, when the result file
// exists, "-f" and it, followed, when the project file exists, by "-t" and
// that.
TProgramCall GraphCall(const QString &resultFile, const QString &projectFile);
// The configured visualisation program, with "-o" and the result
// description when that exists.
TProgramCall VisitCall(const QString &descriptionFile);
// The visualisation action is offered when the configured program exists;
// an ".ico" file of its name beside it becomes the action's picture (empty
// without one).
bool VisitAvailable();
QString VisitIconFile();
// Starts the program and leaves it running on its own.
bool LaunchProgram(const TProgramCall &call);

// The converter's arguments: "-u" and "mm", "cm" or "m" for the unit items
// 0, 1, 2 (nothing for none), "-c" for comments, then the file.
QStringList DXFArguments(int unitIndex, bool comments, const QString &file);
// Runs the converter (the configured one: IConfig.GetDXFConverter) in the
// program folder and collects its output; true when it ended with exit code
// 0.
bool ConvertDXF(const QString &converter, const QStringList &arguments, QString &output);
// The construction script of a converted drawing: the default script
// header, a carriage return and the converter's output.
QString DXFScript(const QString &output);

} // namespace ravo
