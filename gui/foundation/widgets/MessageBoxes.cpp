/*
 * Builds message boxes from a set of button bits and turns the button pressed into a modal result.
 * MessageBoxDlg and ShowMessageBox each set up a box, let addButtons pick the rows of kButtons
 * whose bits are asked for, and pass the resulting list to runBox, which shows the box and looks
 * up the answer in it. InstallMessageBoxes puts MessageBoxDlg behind MsgDlg.
 */
#include "MessageBoxes.h"

#include "GlobalTexts.h"
#include "MessageDialogs.h"
#include "THookHelpSystem.h"
#include "Translator.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace ravo {

namespace {

// Ties a bit of the button set to its caption, the modal result it yields and the role by which Qt
// places the button in the platform's order.
struct ButtonKind {
    std::uint16_t bit;
    TResString caption;
    int result;
    QMessageBox::ButtonRole role;
};

// The order of the rows matters: addButtons takes the first Yes or OK as default, and the first
// button added serves Escape when none is ranked for it.
const ButtonKind kButtons[] = {
    {mb::Yes, TResString::Yes, mr::Yes, QMessageBox::YesRole},
    {mb::No, TResString::No, mr::No, QMessageBox::NoRole},
    {mb::OK, TResString::OK, mr::OK, QMessageBox::AcceptRole},
    {mb::Cancel, TResString::Cancel, mr::Cancel, QMessageBox::RejectRole},
    {mb::Abort, TResString::Abort, mr::Abort, QMessageBox::RejectRole},
    {mb::Retry, TResString::Retry, mr::Retry, QMessageBox::AcceptRole},
    {mb::Ignore, TResString::Ignore, mr::Ignore, QMessageBox::AcceptRole},
    {mb::All, TResString::All, mr::All, QMessageBox::AcceptRole},
    {mb::NoToAll, TResString::NoToAll, mr::NoToAll, QMessageBox::NoRole},
    {mb::YesToAll, TResString::YesToAll, mr::YesToAll, QMessageBox::YesRole},
};

// An open modal form comes first, so that the box belongs to the window that blocks the others.
// With no active window either, null leaves the box without a parent.
QWidget *boxOwner()
{
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

using TButtonResults = std::vector<std::pair<QAbstractButton *, int>>;

// The buttons of the set with their results; Yes or OK is the default,
// Escape presses Cancel, No or OK (the first the box has), else the first.
TButtonResults addButtons(QMessageBox &box, std::uint16_t buttons)
{
    TButtonResults results;
    QPushButton *escape = nullptr;
    int escapeRank = 0;
    for (const ButtonKind &k : kButtons) {
        if (!(buttons & k.bit))
            continue;
        QPushButton *b = box.addButton(TranslateDialogCaption(k.caption), k.role);
        results.emplace_back(b, k.result);
        // For Yes, No and Cancel, No takes Escape with rank 2 and Cancel then replaces it with
        // rank 3. With Yes and No alone, No keeps it.
        int rank = k.result == mr::Cancel ? 3 : k.result == mr::No ? 2 : k.result == mr::OK ? 1 : 0;
        if (rank > escapeRank) {
            escapeRank = rank;
            escape = b;
        }
        if (!box.defaultButton() && (k.result == mr::Yes || k.result == mr::OK))
            box.setDefaultButton(b);
    }
    // A set with no bit of the table, such as Help alone, still gets an OK button, so that the box
    // can be answered.
    if (results.empty()) {
        escape = box.addButton(TranslateDialogCaption(TResString::OK), QMessageBox::AcceptRole);
        results.emplace_back(escape, mr::OK);
    }
    // Abort, Retry and Ignore all have rank 0, so Escape presses Abort, the first added.
    box.setEscapeButton(escape ? escape : results.front().first);
    return results;
}

int runBox(QMessageBox &box, const TButtonResults &results)
{
    // With custom buttons the return value of exec() does not identify the button, so the one
    // clicked is compared with the list.
    box.exec();
    for (const auto &[button, result] : results)
        if (box.clickedButton() == button)
            return result;
    return mr::Cancel;
}

} // namespace

int MessageBoxDlg(const QString &text, int type, std::uint16_t buttons, int helpContext)
{
    if (type == 5 || type == 6)
        type = mtConfirmation;
    else if (type == 7)
        type = mtWarning;

    QMessageBox box(boxOwner());
    box.setText(text);
    switch (type) {
    case mtWarning:
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(TranslateDialogCaption(TResString::Warning));
        break;
    case mtError:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(TranslateDialogCaption(TResString::Error));
        break;
    case mtInformation:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle(TranslateDialogCaption(TResString::Information));
        break;
    case mtConfirmation:
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle(TranslateDialogCaption(TResString::Confirm));
        break;
    // Any other type shows no icon and has the program's name as its title.
    default:
        box.setWindowTitle(GT().SProgramName);
        break;
    }

    const TButtonResults results = addButtons(box, buttons);
    if (buttons & mb::Help) {
        // Added after addButtons has returned, so Help is not in the results and cannot become the
        // answer.
        QPushButton *help = box.addButton(TranslateDialogCaption(TResString::Help), QMessageBox::HelpRole);
        // Help shows the topic and leaves the box open.
        help->disconnect();
        QObject::connect(help, &QPushButton::clicked, [helpContext] { ShowContextHelp(helpContext); });
    }
    return runBox(box, results);
}

void InstallMessageBoxes()
{
    SetMsgDlgProc(MessageBoxDlg);
    // Clears a handler set for ConfirmDlg, whose questions then reach MessageBoxDlg as well.
    SetConfirmDlgProc({});
}

int ShowMessageBox(QWidget *owner, const QString &text, const QString &caption, unsigned flags)
{
    QMessageBox box(owner);
    box.setText(text);
    box.setWindowTitle(caption);
    // The second hex digit selects the icon and the lowest the buttons: 0x34 is the warning icon
    // (0x30) with Yes and No (0x4).
    switch (flags & 0xF0) {
    case mbf::IconError: box.setIcon(QMessageBox::Critical); break;
    case mbf::IconQuestion: box.setIcon(QMessageBox::Question); break;
    case mbf::IconWarning: box.setIcon(QMessageBox::Warning); break;
    case mbf::IconInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    // Stays OK alone for flag value 0 and for button values not listed below.
    std::uint16_t buttons = mb::OK;
    switch (flags & 0xF) {
    case mbf::OKCancel: buttons = mb::OK | mb::Cancel; break;
    case mbf::YesNoCancel: buttons = mb::Yes | mb::No | mb::Cancel; break;
    case mbf::YesNo: buttons = mb::Yes | mb::No; break;
    default: break;
    }
    return runBox(box, addButtons(box, buttons));
}

} // namespace ravo
