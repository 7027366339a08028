// The program's messages in message boxes: replaces the function through
// which MsgDlg (and so every failure of a user action) shows its text.
#pragma once

namespace ravo::climgen {

void InstallMessageBoxes();

} // namespace ravo::climgen
