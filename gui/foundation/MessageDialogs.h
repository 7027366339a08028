// The two replaceable functions through which every question and message of
// the main program is shown.  Until the dialog framework installs its dialog
// boxes (or batch mode its console printers), they print the text on
// standard error and answer at once (OK, or Yes, or the expected answer).
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace ravo {

enum TMsgDlgType : int { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

// Button set, bit by bit.
namespace mb {
constexpr std::uint16_t Yes = 1 << 0, No = 1 << 1, OK = 1 << 2, Cancel = 1 << 3, Abort = 1 << 4, Retry = 1 << 5,
                        Ignore = 1 << 6, All = 1 << 7, NoToAll = 1 << 8, YesToAll = 1 << 9, Help = 1 << 10;
}
// Modal results.
namespace mr {
constexpr int None = 0, OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7, All = 8,
              NoToAll = 9, YesToAll = 10;
}

using TMsgDlgProc = std::function<int(const QString &text, int type, std::uint16_t buttons, int helpContext)>;
using TConfirmDlgProc =
    std::function<bool(const QString &text, int type, int expected, std::uint16_t buttons, int helpContext)>;

int MsgDlg(const QString &text, int type, std::uint16_t buttons, int helpContext = 0);
bool ConfirmDlg(const QString &text, int type, int expected, std::uint16_t buttons, int helpContext = 0);

// Replace the functions (an empty function restores the default).
void SetMsgDlgProc(TMsgDlgProc proc);
void SetConfirmDlgProc(TConfirmDlgProc proc);

} // namespace ravo
