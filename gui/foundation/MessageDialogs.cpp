/*
 * Routes messages and questions to installed functions, or to a printer on standard error that
 * never waits. The functions live in local statics, so they can be installed at any stage of
 * start-up.
 */
#include "MessageDialogs.h"

#include <cstdio>

namespace ravo {

namespace {

int defaultMsgDlg(const QString &text, int, std::uint16_t buttons, int)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    // OK wins over Yes: the set Yes and No answers 6, while Cancel alone answers None.
    if (buttons & mb::OK)
        return mr::OK;
    if (buttons & mb::Yes)
        return mr::Yes;
    return mr::None;
}

TMsgDlgProc &msgProc()
{
    static TMsgDlgProc p;
    return p;
}

TConfirmDlgProc &confirmProc()
{
    static TConfirmDlgProc p;
    return p;
}

} // namespace

int MsgDlg(const QString &text, int type, std::uint16_t buttons, int helpContext)
{
    if (msgProc())
        return msgProc()(text, type, buttons, helpContext);
    return defaultMsgDlg(text, type, buttons, helpContext);
}

bool ConfirmDlg(const QString &text, int type, int expected, std::uint16_t buttons, int helpContext)
{
    if (confirmProc())
        return confirmProc()(text, type, expected, buttons, helpContext);
    // With just a message function installed, its modal result is compared with the expected
    // answer.
    if (msgProc())
        return MsgDlg(text, type, buttons, helpContext) == expected;
    defaultMsgDlg(text, type, buttons, helpContext);
    return true;
}

void SetMsgDlgProc(TMsgDlgProc proc) { msgProc() = std::move(proc); }
void SetConfirmDlgProc(TConfirmDlgProc proc) { confirmProc() = std::move(proc); }

} // namespace ravo
