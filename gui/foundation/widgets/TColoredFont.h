// A font with the colour its text is drawn in (the class library keeps the
// colour in the font).
#pragma once

#include <QColor>
#include <QFont>

namespace ravo {

struct TColoredFont {
    QFont Font;
    QColor Color = Qt::black;
};

} // namespace ravo
