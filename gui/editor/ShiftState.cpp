/*
 * Builds the TShiftState one flag at a time with independent tests, so held keys and buttons
 * combine freely. Qt flags without a counterpart here are dropped, and neither overload sets
 * ssDouble.
 */
#include "ShiftState.h"

namespace ravo {

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState shift;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    if (buttons & Qt::LeftButton)
        shift |= ssLeft;
    if (buttons & Qt::RightButton)
        shift |= ssRight;
    if (buttons & Qt::MiddleButton)
        shift |= ssMiddle;
    return shift;
}

TShiftState ShiftStateOf(Qt::MouseButton button) { return ShiftStateOf(Qt::NoModifier, button); }

} // namespace ravo
