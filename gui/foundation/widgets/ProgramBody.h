// The program body of Ravo2D-4: start-up, the single-instance rule, batch
// runs and the exit order.
//
// Start-up, in this order: missing texts are not collected; the
// configuration; the language file of the configured language beside the
// program; the global texts and the program name ("Ravo2D" translated, a
// blank, major.minor); the single-instance check (another main window with
// that caption: "Only one instance of Ravo2D is allowed.", boxed, or printed
// in batch mode, it comes to the front and this start ends with exit code
// 1); the splash form; the command-line parser; in batch mode the console
// message functions; the main window (made by the main-form factory, which
// reads the command line), the data module and the toast; the caption.  A
// batch run then checks its folders, runs the kernel for -c and ends;
// otherwise the main window is shown and the events run until it closes.
//
// Exit, in this order: the main window, the toast and the data module go,
// the Java bridge ends, the clean-up program "deleteTempFiles" beside the
// program is started (detached, failures ignored), the command-line parser
// goes, the configuration is saved, a requested restart starts the program
// again (detached, no arguments), the single-instance service ends, the
// module factory frees its modules, the translation engine goes.
//
// Exit codes: 0 for a normal end; a batch calculation ends with the kernel's
// own code (kSpawnNotStarted when it could not start); 1 when another
// instance runs; 64 when the batch folders are not usable; 78 when the
// configuration cannot be read.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace ravo {

class TRavo2DCommandLineParser;
class TDataModule1;
class TFormToast;

// Makes the main window; its constructor reads the command line (-s, -e, -t
// and the batch mode).  The main window of the project (TfrmMain) installs
// its factory before RunRavo2D; without one the program shows an empty main
// window.
using TMainFormFactory = std::function<QWidget *(TRavo2DCommandLineParser &parser)>;
void SetMainFormFactory(TMainFormFactory factory);

// Runs a batch run without a main window (the project controller installs
// it); returns the run's exit code.  Without one a batch run makes the main
// window and calculates for -c.
using TBatchRun = std::function<int(TRavo2DCommandLineParser &parser)>;
void SetBatchRun(TBatchRun run);

// Runs the program; returns its exit code.
int RunRavo2D(int argc, char **argv);

// Set when the user chose another language; read at exit.
bool RestartRequested();
void SetRestartRequested(bool requested);
// The code of the configured language ("de", "en", ...).
QString ConfiguredLanguageCode();

// The shell's forms while the program runs (none otherwise).
TFormToast *FormToast();
TDataModule1 *DataModule1();

} // namespace ravo
