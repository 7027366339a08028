// Small helpers the controls share.
#pragma once

#include "TPT.h"

#include <QColor>
#include <QWheelEvent>

#include <cmath>

namespace ravo {

// Rounded to the nearest integer, ties to even.
inline int RoundToInt(double x)
{
    return static_cast<int>(std::nearbyint(x));
}

// The wheel's delta; with Alt held it may arrive as horizontal.
inline int WheelDelta(const QWheelEvent *event)
{
    return event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
}

// +1 for a delta of 0 or more, else -1.
inline int WheelDirection(const QWheelEvent *event)
{
    return WheelDelta(event) >= 0 ? 1 : -1;
}

// A stored colour (red in the low byte, then green, then blue) and back.
inline QColor ColorOfTColor(TColor c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
inline TColor TColorOfColor(const QColor &c)
{
    return static_cast<TColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// Sets a flag for its lifetime.
class TFlagGuard {
public:
    explicit TFlagGuard(bool &flag) : Flag_(flag) { Flag_ = true; }
    ~TFlagGuard() { Flag_ = false; }
    TFlagGuard(const TFlagGuard &) = delete;
    TFlagGuard &operator=(const TFlagGuard &) = delete;

private:
    bool &Flag_;
};

} // namespace ravo
