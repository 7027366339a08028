#include "MessageBoxes.h"

#include "MessageDialogs.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace ravo::climgen {

namespace {

// The message box buttons of a button set and the modal result of each.
constexpr std::pair<std::uint16_t, QMessageBox::StandardButton> kButtons[] = {
    {mb::Yes, QMessageBox::Yes},           {mb::No, QMessageBox::No},
    {mb::OK, QMessageBox::Ok},             {mb::Cancel, QMessageBox::Cancel},
    {mb::Abort, QMessageBox::Abort},       {mb::Retry, QMessageBox::Retry},
    {mb::Ignore, QMessageBox::Ignore},
    {mb::NoToAll, QMessageBox::NoToAll},   {mb::YesToAll, QMessageBox::YesToAll},
    {mb::Help, QMessageBox::Help},
};

int resultOf(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok:
        return mr::OK;
    case QMessageBox::Cancel:
        return mr::Cancel;
    case QMessageBox::Abort:
        return mr::Abort;
    case QMessageBox::Retry:
        return mr::Retry;
    case QMessageBox::Ignore:
        return mr::Ignore;
    case QMessageBox::Yes:
        return mr::Yes;
    case QMessageBox::No:
        return mr::No;
    case QMessageBox::NoToAll:
        return mr::NoToAll;
    case QMessageBox::YesToAll:
        return mr::YesToAll;
    default:
        return mr::None;
    }
}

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
    for (const auto &[flag, button] : kButtons)
        if (buttons & flag)
            shown |= button;
    if (!shown)
        shown = QMessageBox::Ok;
    QWidget *owner = QApplication::activeWindow();
    QMessageBox box(iconOf(type), owner ? owner->windowTitle() : QApplication::applicationName(), text, shown, owner);
    return resultOf(static_cast<QMessageBox::StandardButton>(box.exec()));
}

} // namespace

void InstallMessageBoxes()
{
    SetMsgDlgProc(showMessage);
    SetConfirmDlgProc([](const QString &text, int type, int expected, std::uint16_t buttons, int help) {
        return showMessage(text, type, buttons, help) == expected;
    });
}

} // namespace ravo::climgen
