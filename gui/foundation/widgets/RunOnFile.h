// Starting an outside program on one file: the program gets the file as its
// only argument, through an argument vector and never through a shell, so
// that no character of the file name can run a command.  The function is
// replaceable, so that the program shell can choose another way to open a
// file and tests can watch what would be started.
#pragma once

#include <QString>

#include <functional>

class QProcess;

namespace ravo {

// The program that opens a file in the user's own editor or viewer.
inline constexpr const char *kFileOpenProgram = "xdg-open";

// (process, program, file, errorText) -> started.  The process belongs to
// the caller, who connects to its finished signal before the call.
using TRunOnFileProc =
    std::function<bool(QProcess &process, const QString &program, const QString &file, QString &errorText)>;

// Starts program (looked up on PATH when it holds no "/") with file as its
// one argument and waits until it has started; false with the cause in
// errorText when it cannot start.
bool RunOnFile(QProcess &process, const QString &program, const QString &file, QString &errorText);
// Replaces the starter (an empty function restores the default).
void SetRunOnFileProc(TRunOnFileProc proc);

} // namespace ravo
