// Runs the work of one user action (a click, a key, a slot) and shows a
// failure in a message box instead of letting it leave the event loop.
#pragma once

#include <functional>

namespace ravo {

// True when the work ended normally; a ravo::Exception or std::exception is
// shown through MsgDlg with its message and gives false.
bool RunUserAction(const std::function<void()> &work);

} // namespace ravo
