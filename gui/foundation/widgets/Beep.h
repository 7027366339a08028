// The system's default beep, through one replaceable function, so that a
// refused key can be heard by the user and counted by tests.
#pragma once

#include <functional>

namespace ravo {

using TBeepProc = std::function<void()>;

// QApplication::beep() unless replaced.
void Beep();
// Replaces the beep (an empty function restores the default).
void SetBeepProc(TBeepProc proc);

} // namespace ravo
