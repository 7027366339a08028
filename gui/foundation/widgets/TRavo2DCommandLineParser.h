// The main program's command line:
//
//   -s SOURCEDIR  folder holding the project files to load
//   -t TARGETDIR  folder for the kernel input file and the result file
//   -e            create the kernel input file
//   -c            start the calculation
//   -h            print the usage text
//
// Switches start with "-" or "/" and compare without regard to case.  -c, -e
// and -h make a batch run: the program prints to standard output instead of
// showing dialogs, never waits for a user and ends when done; it also
// switches "Clear project directory before saving" off, which the user ini
// keeps.  Loading the project of -s and writing the input file for -e are
// the main window's work, with the queries below.
#pragma once

#include "TCommandLineParser.h"

#include <QString>

#include <cstdint>

namespace ravo {

class TRavo2DCommandLineParser : public TCommandLineParser {
public:
    // arguments: the program's arguments without the program itself;
    // programName: the program file's name for the usage text.  In batch mode
    // the configuration's clear-project switch goes off and -h prints the
    // usage text.
    TRavo2DCommandLineParser(const QStringList &arguments, const QString &programName);
    ~TRavo2DCommandLineParser() override;

    // Whether the arguments ask for a batch run (without side effects).
    static bool IsBatchCommandLine(const QStringList &arguments);

    bool IsBatchMode() const { return Calc_ || Exec_ || Help_; }
    bool StartsCalculation() const { return Calc_ != nullptr; }
    bool CreateInputOnly() const { return Exec_ != nullptr; }
    bool HasTargetDir() const { return Target_ != nullptr; }
    bool HasSourceDir() const { return Source_ != nullptr; }
    bool PrintsUsage() const { return Help_ != nullptr; }

    // The folder of -t with a trailing "/", created with its parents when it
    // is missing: the private batch folder when -t has no folder or names a
    // system folder, the current folder for ".".  Relative folders of -t
    // and -s count from the folder the program was started in, wherever the
    // program has gone since.
    QString GetTargetDir() const;
    // The folder of -s with a trailing "/" ("." the current folder); "/"
    // alone when -s has no folder.
    QString GetSourceDir() const;
    // In batch mode: whether -s and -t name usable folders (-t one that can
    // be written); otherwise the message that names the folder and the
    // cause.
    bool CheckBatchFolders(QString &message) const;

    // The text and a line end on standard output (on standard error when
    // toErrors) in batch mode; nothing otherwise.
    void Print(const QString &text, bool toErrors = false) const;
    void PrintUsage() const;
    QString UsageText() const;
    // Runs the configured kernel on input.dat of the target folder (the
    // cache folder without -t) and waits for its end; its exit code
    // (ExitCodeOfSignal for a kernel that a signal ended, which is said), or
    // kSpawnNotStarted when it cannot be started (reported).
    int RunBatchCalculation() const;

private:
    QString folderArgument(const TSwitch *s) const;

    QString ProgramName_;
    // The current folder when the program started.
    QString StartFolder_;
    bool ConsoleOpened_ = false;
    const TSwitch *Source_ = nullptr;
    const TSwitch *Calc_ = nullptr;
    const TSwitch *Exec_ = nullptr;
    const TSwitch *Target_ = nullptr;
    const TSwitch *Help_ = nullptr;
};

// The batch replacements of ConfirmDlg and MsgDlg: each line of the text
// printed on its own line (through the program's command-line parser), a
// warning on standard error; the question is answered true at once, the
// message with mr::None (which counts as No or Cancel), and a question is
// followed by a line that names the answer taken.
bool BatchConfirm(const QString &text, int type, int expected, std::uint16_t buttons, int helpContext);
int BatchMessage(const QString &text, int type, std::uint16_t buttons, int helpContext);
// The program's command-line parser (none before the program body made it).
TRavo2DCommandLineParser *CommandLineParser();
void SetCommandLineParser(TRavo2DCommandLineParser *parser);

} // namespace ravo
