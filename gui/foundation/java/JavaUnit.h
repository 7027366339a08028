// The process-wide state of the Java bridge that the bridge object, the
// natives and the free operations share (one of each per process).
#pragma once

#include "TRJNI.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace ravo {

class IJavaHost;

namespace javaunit {

// The host set by SetJavaHost, or one that answers empty values and shows
// its errors through MsgDlg.
IJavaHost &Host();
// The bridge when it exists (never creates it).
TRJNI *ExistingBridge();

// The JVM is started at most once per process; a failed start is reported
// once and not tried again.
bool TakeStartAttempt();

// Runs fn on the GUI thread: at once when called there (or when there is no
// application), else through a queued call.
void RunOnGuiThread(std::function<void()> fn);
bool OnGuiThread();

// The flag set by the weather editor's setModified.
bool WeatherModifiedFlag();
void SetWeatherModifiedFlag(bool value);

// Acts of the natives on the GUI thread.
void Block(bool block);
void SetHelpId(std::int32_t helpId);
void ProcessMessages();

// Monitor number of the main window; the value last computed on the GUI
// thread when asked from another thread.
int MonitorNumber();

// Embedded AWT frames need Qt on X11 with a display.
bool FramesAvailable();
// Native window of the program's hidden window (owner of the database
// windows' parent frame); 0 without frames.
std::uint64_t HiddenWindowHandle();

// Registers the natives of one component class in their groups; a group
// that does not fit the class is passed over (its error cleared).
void RegisterNatives(JNIEnv *env, jclass cls, TJavaClass which);

} // namespace javaunit
} // namespace ravo
