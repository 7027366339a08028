/*
 * Turns a message request into a modal Qt box and its answer back into a modal result. One table
 * serves both ways: its bits pick the buttons to add, and the clicked button is looked up in it
 * for the number to return.
 */
#include "MessageBoxes.h"

#include "MessageDialogs.h"
#include "Translator.h"

#include <QApplication>
#include <QMessageBox>

#include <array>
#include <utility>

namespace ravo::viewer {

namespace {

// The button bits with their Qt buttons and modal results.
struct TButton {
    std::uint16_t Bit;
    QMessageBox::StandardButton Button;
    int Result;
};
const std::array<TButton, 10> kButtons = {{
    {mb::Yes, QMessageBox::Yes, mr::Yes},
    {mb::No, QMessageBox::No, mr::No},
    {mb::OK, QMessageBox::Ok, mr::OK},
    {mb::Cancel, QMessageBox::Cancel, mr::Cancel},
    {mb::Abort, QMessageBox::Abort, mr::Abort},
    {mb::Retry, QMessageBox::Retry, mr::Retry},
    {mb::Ignore, QMessageBox::Ignore, mr::Ignore},
    {mb::All, QMessageBox::YesToAll, mr::All},
    {mb::NoToAll, QMessageBox::NoToAll, mr::NoToAll},
    {mb::YesToAll, QMessageBox::YesToAll, mr::YesToAll},
}};

int ShowMessageBox(const QString &text, int type, std::uint16_t buttons, int)
{
    const std::pair<QMessageBox::Icon, TResString> kinds[] = {
        {QMessageBox::Warning, TResString::Warning},
        {QMessageBox::Critical, TResString::Error},
        {QMessageBox::Information, TResString::Information},
        {QMessageBox::Question, TResString::Confirm},
    };
    // Types 0 to 3 index the table above, so its order matters; a type of 4 or -1 gets no icon and
    // the Information caption.
    const auto kind = type >= 0 && type < 4 ? kinds[type] : std::pair{QMessageBox::NoIcon, TResString::Information};
    QMessageBox box(kind.first, TranslateDialogCaption(kind.second), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    for (const TButton &b : kButtons)
        if ((buttons & b.Bit) && !box.button(b.Button))
            box.addButton(b.Button);
    // With no known bit set the box still gets an OK button, and a click on it returns mr::OK
    // through the same table.
    if (box.buttons().isEmpty())
        box.addButton(QMessageBox::Ok);
    box.exec();
    const QAbstractButton *clicked = box.clickedButton();
    for (const TButton &b : kButtons)
        if (clicked && clicked == box.button(b.Button))
            return b.Result;
    // Reached when no button counts as clicked, as when the box is closed without an escape
    // button.
    return (buttons & mb::Cancel) ? mr::Cancel : mr::None;
}

} // namespace

void InstallMessageBoxes() { SetMsgDlgProc(ShowMessageBox); }

} // namespace ravo::viewer
