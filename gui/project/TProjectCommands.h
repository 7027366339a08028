// Outside tools on the cache folder: project archives (".kvz", gzip tar
// archives of the cache's files) packed and unpacked by our scripts beside
// the program, the configured importers, and the command hook: a script run
// at project and calculation events that may leave a command for the
// program in "~oncmd".  Every tool gets an argument vector, never a shell
// command line.
#pragma once

#include "TProjectFolder.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace ravo {

// Stages of the command hook.
namespace hook {
constexpr int Created = 1, New = 2, Opened = 3, Save = 4, CalcStarted = 5, CalcFinished = 6, CalcStopped = 7,
              Closing = 8;
}

struct TOfferedImporter {
    QString Program;  // the path that exists
    QString Description;
    QString Filter;
};

class TProjectCommands {
public:
    explicit TProjectCommands(TProjectFolder &folder);

    static QString ProgramDir();
    // The filter of the export dialog and the first of the import dialog.
    static QString ArchiveFilter() { return QStringLiteral("Ravo2D zipped tar files (*.kvz)|*.kvz"); }
    // The importers whose program exists (as configured, else relative to
    // the program folder), in the order configured.
    static std::vector<TOfferedImporter> OfferedImporters();
    // The archive's filter followed by each offered importer's.
    static QString ImportFilter();

    // True for a file whose folder lies in the cache folder.
    static bool InCacheFolder(const QString &file);
    // Packs the cache into name + ".kvz"; true when the script succeeded.
    bool PackArchive(const QString &name);
    // Export: false (after the question) for a file inside the cache
    // folder, which the dialog then asks for again; otherwise the project
    // file is written and the cache packed.
    bool ExportArchive(const QString &file);
    // Import through filter filterIndex (1 the archive, 2.. the offered
    // importers): the cache is cleared and filled by the tool, then read as
    // an untitled project.  False when the tool failed.
    bool Import(const QString &file, int filterIndex);
    // The hook script beside the program.
    static QString HookScript();
    // Runs the hook script for the stage and carries out its command.  A
    // script that is missing or cannot be started is reported by the
    // runner (an error box, a console line in batch mode) and leaves no
    // command; false then.
    bool RunOnCmdHook(int stage);
    // Reads and deletes "~oncmd" and carries out its command.
    void ReadOnCmdFile(int exitCode = 0);

    // Command 1 (the action "Processing") and the end of the program
    // (command 5).
    std::function<void()> OnProcessing;
    std::function<void()> OnQuit;
    // Output of the hook while it runs, after "OnCmd:" and a CR.
    QString CmdOutput;
    // The last tool's output when it failed.
    QString LastError;

private:
    int runScript(const QString &script, const QStringList &arguments, QString *output, bool *started = nullptr);
    void status(const QString &text) const;
    void waitWhileBusy();

    TProjectFolder &Folder;
};

} // namespace ravo
