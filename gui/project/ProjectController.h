// The project controller: what the main window does with a project, without
// any window.  It owns the project folder with its data (ProjectDir, Fresh,
// Saving, Data) and the Busy and Running flags, checks a construction before
// a calculation, writes the kernel input into the cache folder and runs a
// project from the command line (-s, -e, -c, -t).  Questions and messages go
// through MsgDlg and ConfirmDlg, which print in batch mode.
#pragma once

#include "TProjectFolder.h"

#include <QString>

#include <functional>

namespace ravo {

class TRavo2DCommandLineParser;

// Exit codes of a batch run besides the kernel's own and the shell's.
constexpr int kExitProjectNotOpened = 66;  // -s names no readable project
constexpr int kExitInputNotWritten = 65;   // incomplete or faulty input

class TProjectController {
public:
    // Installs the program's material factory, which reading a project's
    // materials needs.
    TProjectController();
    TProjectController(const TProjectController &) = delete;
    TProjectController &operator=(const TProjectController &) = delete;

    // The message Processing shows for an incomplete construction and the
    // page it opens ("Geometry", "Materials", "Surface/Climate"); empty
    // texts for a complete one.
    static QString CompletenessMessage(const TCompleteness &found);
    static QString CompletenessPage(const TCompleteness &found);

    // Opens the project of folder into the cache.  False with the reason
    // when the folder holds no "ravo2d.xml", cannot be copied into the cache
    // or its project file cannot be read.
    bool OpenProject(const QString &folder, QString &reason);

    // Checks the construction and writes what is out of date of the kernel
    // input into the cache, waiting until every climate file is complete.
    // False with the reason for an incomplete construction or a faulty
    // input (the fault itself is also reported through MsgDlg).
    bool WriteInput(QString &reason);

    // False with the messages when the construction script of the open
    // project ended with an error: a polygon or a surface may be missing.
    bool CheckConstruction(QString &reason);
    // False with the message when the folder cannot take the result file a
    // run of the open project writes (and the input and climate files, when
    // they are not there yet), or cannot be written at all.
    bool CheckResultSpace(const QString &folder, QString &reason);

    // The batch road: -s opens the project, -e writes the kernel input and
    // copies the cache to the folder of -t (without results), -c runs the
    // kernel on "input.dat" of -t (the cache without -t).  The command hook
    // runs when the project has been opened and when the calculation starts
    // and ends; a hook that is missing or cannot be started ends the run
    // (kSpawnNotStarted).  Returns the exit code: the kernel's for -c, 0
    // when all went well otherwise.
    int RunBatch(TRavo2DCommandLineParser &parser);

    TProjectFolder Folder;
    bool Busy = false;
    bool Running = false;

    // Told the page that shows a fault of the input.
    std::function<void(const QString &page)> OnOpenPage;

private:
    // Runs the command hook at a stage of a batch run; false (with the
    // reason on standard error) when it could not be started.
    bool RunBatchHook(int stage);
};

} // namespace ravo
