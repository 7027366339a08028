/*
 * Restores the placement before a hidden form appears and stores it after done has hidden a
 * visible one, so a repeated done stores nothing more.
 */
#include "TPersistentModalForm.h"

#include "FormPlacement.h"

namespace ravo {

TPersistentModalForm::TPersistentModalForm(QWidget *owner) : TModalForm(owner)
{
}

void TPersistentModalForm::setVisible(bool visible)
{
    if (visible && !isVisible())
        RestorePlacement(this);
    TModalForm::setVisible(visible);
}

void TPersistentModalForm::done(int modalResult)
{
    const bool wasVisible = isVisible();
    TModalForm::done(modalResult);
    if (wasVisible && !isVisible())
        StorePlacement(this);
}

} // namespace ravo
