/*
 * Installs a handler that shows each message in a modal box and returns mr::OK once it is closed,
 * whatever the two unnamed arguments hold.
 */
#include "ToolMessages.h"

#include "MessageDialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace ravo::accessdb {

void InstallMessageBoxes()
{
    SetMsgDlgProc([](const QString &text, int type, std::uint16_t, int) {
        // Any type besides mtError and mtWarning gets the information icon.
        const QMessageBox::Icon icon = type == mtError     ? QMessageBox::Critical
                                       : type == mtWarning ? QMessageBox::Warning
                                                           : QMessageBox::Information;
        QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
        return mr::OK;
    });
}

} // namespace ravo::accessdb
