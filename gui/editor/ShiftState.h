// The state of the modifier keys and mouse buttons during an input event,
// as the paint box compares it with its key combinations.
#pragma once

#include <QFlags>
#include <Qt>

namespace ravo {

enum TShiftFlag : unsigned {
    ssShift = 0x01,
    ssAlt = 0x02,
    ssCtrl = 0x04,
    ssLeft = 0x08,
    ssRight = 0x10,
    ssMiddle = 0x20,
    ssDouble = 0x40,
};
Q_DECLARE_FLAGS(TShiftState, TShiftFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TShiftState)

// The keys and the buttons held.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);
// The flag of one mouse button (none for other buttons).
TShiftState ShiftStateOf(Qt::MouseButton button);

} // namespace ravo
