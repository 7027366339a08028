/*
 * Runs Qt's modal colour dialog on a TColor, which keeps its old value when the user cancels.
 */
#include "ColorChoice.h"

#include "VPainterCanvas.h"

#include <QColorDialog>

namespace ravo {

bool ChooseColorDialog(QWidget *parent, TColor &color)
{
    const QColor chosen = QColorDialog::getColor(ToQColor(color), parent);
    if (!chosen.isValid())
        return false;
    color = FromQColor(chosen);
    return true;
}

} // namespace ravo
