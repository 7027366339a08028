// Opening things for the user: a folder in the file manager, a web address
// in the browser, both through the desktop's opener (RunOnFile), which is
// started as a detached child.  A failure is shown through MsgDlg.
#pragma once

#include <QString>

namespace ravo {

// False (after the message) when the opener could not be started.
bool OpenWithDesktop(const QString &fileOrAddress);

} // namespace ravo
