// The cursors of the paint box: zoom in, zoom out and move, small images of
// our own, known by their numbers.
#pragma once

#include <QCursor>

namespace ravo {

enum TPaintBoxCursor : int {
    crDefault = 0,  // the control's own cursor
    crZoomIn = 12,
    crZoomOut = 13,
    crMove = 14,
};

// Makes the three cursors once (needs the GUI application).
void RegisterPaintBoxCursors();
// The cursor of a number; crDefault and unknown numbers give the arrow.
QCursor PaintBoxCursor(int id);

} // namespace ravo
