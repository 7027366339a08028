// Starting a program and waiting for its end while the application's events
// go on (the child-process runner in its forwarding mode).  The program gets
// its arguments as a vector (no shell in between); its output goes where the
// program's own goes and it reads nothing.
#pragma once

#include "TSpawnApp.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace ravo {

// Show commands of a child's window (kept for the callers; a console
// program here has no window of its own).
constexpr int kShowHidden = 0;
constexpr int kShowNormal = 5;

using TSpawnCallback = std::function<void(void *data, int exitCode)>;

// Runs the program in our current folder and returns at its end, telling
// the callback its exit code (ExitCodeOfSignal for a child that a signal
// ended; endingSignal, when given, gets that signal's number, else 0).  The
// program is killed when this one ends.  A program that cannot be started is reported through MsgDlg with
// the system's text and the program in parentheses, and the callback gets
// kSpawnNotStarted.  When the application is told to end meanwhile, the
// program is killed and nothing is reported.
void SpawnAndWait(const QString &program, const QStringList &arguments, int showCommand,
                  const TSpawnCallback &callback = {}, void *data = nullptr, int *endingSignal = nullptr);

} // namespace ravo
