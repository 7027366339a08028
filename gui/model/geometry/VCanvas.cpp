/*
 * Turns world coordinates into device pixels with WorldToDevice or WorldToDeviceRect and passes
 * them to the virtual device operations. Nothing is drawn here; a concrete canvas has to supply
 * MoveTo, Polygon, Ellipse and the like.
 */
#include "VCanvas.h"

#include <algorithm>
#include <climits>

namespace ravo {

namespace {

TPointArray devicePoints(const TFPoints &points, int lastIndex)
{
    // The size is made signed before 1 is taken off, so an empty list gives -1 and no points. With
    // four points, a lastIndex of 9 becomes 3.
    const int last = std::min(lastIndex, static_cast<int>(points.size()) - 1);
    TPointArray device;
    if (last < 0)
        return device;
    device.reserve(static_cast<std::size_t>(last) + 1);
    for (int i = 0; i <= last; ++i)
        device.push_back(WorldToDevice(points[static_cast<std::size_t>(i)]));
    return device;
}

// Plus and minus r without leaving the int range.
int offset(int v, long long r) { return static_cast<int>(std::clamp<long long>(v + r, INT_MIN, INT_MAX)); }

} // namespace

TFontHandle VCanvas::SelectFont(TFontHandle font)
{
    // After the swap the parameter holds the previous font; selecting the returned handle again
    // restores it.
    std::swap(font, selectedFont_);
    return font;
}

void VCanvas::MoveToF(const TFPoint &p)
{
    const TPoint d = WorldToDevice(p);
    MoveTo(d.X, d.Y);
}

void VCanvas::LineToF(const TFPoint &p)
{
    const TPoint d = WorldToDevice(p);
    LineTo(d.X, d.Y);
}

void VCanvas::MoveToXY(double x, double y) { MoveToF(FPoint(x, y)); }

void VCanvas::LineToXY(double x, double y) { LineToF(FPoint(x, y)); }

void VCanvas::TextOutF(const QString &text, double x, double y)
{
    const TPoint d = WorldToDevice(FPoint(x, y));
    TextOut(d.X, d.Y, text);
}

void VCanvas::PolygonF(const TFPoints &points, int lastIndex)
{
    const TPointArray device = devicePoints(points, lastIndex);
    if (!device.empty())
        Polygon(device);
}

void VCanvas::PolylineF(const TFPoints &points, int lastIndex)
{
    const TPointArray device = devicePoints(points, lastIndex);
    if (!device.empty())
        Polyline(device);
}

void VCanvas::RectangleF(const TFRect &r) { Rectangle(WorldToDeviceRect(r)); }

void VCanvas::DrawFocusRectF(const TFRect &r) { DrawFocusRect(WorldToDeviceRect(r)); }

void VCanvas::CircleF(const TFPoint &centre, int radius)
{
    const TPoint c = WorldToDevice(centre);
    // The radius is widened before its sign changes, since negating INT_MIN would overflow an int.
    Ellipse(offset(c.X, -static_cast<long long>(radius)), offset(c.Y, -static_cast<long long>(radius)),
            offset(c.X, radius), offset(c.Y, radius));
}

} // namespace ravo
