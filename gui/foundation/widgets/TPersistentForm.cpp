/*
 * Restores the window's placement only on the change from hidden to visible, and stores it only
 * once the base class has left the close accepted.
 */
#include "TPersistentForm.h"

#include "FormPlacement.h"

#include <QCloseEvent>

namespace ravo {

TPersistentForm::TPersistentForm(QWidget *parent) : QMainWindow(parent)
{
}

void TPersistentForm::setVisible(bool visible)
{
    if (visible && !isVisible())
        RestorePlacement(this);
    QMainWindow::setVisible(visible);
}

void TPersistentForm::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        StorePlacement(this);
}

} // namespace ravo
