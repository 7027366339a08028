// The viewer's questions and messages as Qt message boxes.
#pragma once

namespace ravo::viewer {

// Installs message boxes as the program's MsgDlg.
void InstallMessageBoxes();

} // namespace ravo::viewer
