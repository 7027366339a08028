/*
 * Shows program messages as Qt message boxes and hands the answer back as a modal result.
 * InstallMessageBoxes registers one handler for messages and one for confirmations, and both end
 * in showMessage. That function reads the button table twice, first from flags to Qt buttons and
 * then from the clicked button to its result.
 */
#include "MessageBoxes.h"

#include "MessageDialogs.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdint>

namespace ravo::climgen {

namespace {

// A button of a button set, its message box button and its modal result.
struct TButton {
    std::uint16_t Flag;
    QMessageBox::StandardButton Button;
    int Result;
};

constexpr TButton kButtons[] = {
    {mb::Yes, QMessageBox::Yes, mr::Yes},
    {mb::No, QMessageBox::No, mr::No},
    {mb::OK, QMessageBox::Ok, mr::OK},
    {mb::Cancel, QMessageBox::Cancel, mr::Cancel},
    {mb::Abort, QMessageBox::Abort, mr::Abort},
    {mb::Retry, QMessageBox::Retry, mr::Retry},
    {mb::Ignore, QMessageBox::Ignore, mr::Ignore},
    {mb::NoToAll, QMessageBox::NoToAll, mr::NoToAll},
    {mb::YesToAll, QMessageBox::YesToAll, mr::YesToAll},
    {mb::Help, QMessageBox::Help, mr::None},
};

// A type without a case gets a box with no icon rather than an error.
QMessageBox::Icon iconOf(int type)
{
    switch (type) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

int showMessage(const QString &text, int type, std::uint16_t buttons, int)
{
    QMessageBox::StandardButtons shown;
    for (const TButton &b : kButtons)
        if (buttons & b.Flag)
            shown |= b.Button;
    // A mask without a known flag would leave the set empty, so OK stands in and the result is
    // then mr::OK.
    if (!shown)
        shown = QMessageBox::Ok;
    QWidget *owner = QApplication::activeWindow();
    QMessageBox box(iconOf(type), owner ? owner->windowTitle() : QApplication::applicationName(), text, shown, owner);
    const int clicked = box.exec();
    for (const TButton &b : kButtons)
        if (b.Button == clicked)
            return b.Result;
    // Reached when the clicked value matches no table row.
    return mr::None;
}

} // namespace

void InstallMessageBoxes()
{
    SetMsgDlgProc(showMessage);
    // The answer becomes a yes or no: with mr::Yes expected, both No and Cancel give false.
    SetConfirmDlgProc([](const QString &text, int type, int expected, std::uint16_t buttons, int help) {
        return showMessage(text, type, buttons, help) == expected;
    });
}

} // namespace ravo::climgen
