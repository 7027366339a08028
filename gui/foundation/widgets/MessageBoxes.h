// The program's questions and messages as message boxes.  InstallMessageBoxes
// makes MsgDlg and ConfirmDlg (MessageDialogs.h) show a QMessageBox: its
// title and button captions are the translated texts of the class library's
// dialogs, a Help button shows the help context without closing the box.
// ShowMessageBox is the system's plain message box.
#pragma once

#include <QString>

#include <cstdint>

class QWidget;

namespace ravo {

// MsgDlg and ConfirmDlg through message boxes (ConfirmDlg: the button
// pressed equals the expected result).
void InstallMessageBoxes();
// The message box behind MsgDlg: dialog types 5 and 6 are shown as
// confirmation, 7 as warning; the result is the modal result of the button
// pressed (mr::Cancel, mr::No or mr::OK for Escape, in this order of
// preference, as far as the box has them).
int MessageBoxDlg(const QString &text, int type, std::uint16_t buttons, int helpContext);

// Flags of ShowMessageBox, as the system's message box takes them.
namespace mbf {
constexpr unsigned OK = 0x0, OKCancel = 0x1, YesNoCancel = 0x3, YesNo = 0x4;
constexpr unsigned IconError = 0x10, IconQuestion = 0x20, IconWarning = 0x30, IconInformation = 0x40;
}
// Answers: 1 OK, 2 Cancel, 6 Yes, 7 No.
int ShowMessageBox(QWidget *owner, const QString &text, const QString &caption, unsigned flags);

} // namespace ravo
