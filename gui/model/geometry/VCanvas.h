// A drawing surface in world coordinates.
//
// The world operations (MoveToF ... CircleF) map their points through the
// program's WorldXForm and hand device pixels to the device operations, which
// a concrete canvas implements (on a QPainter in the views, by recording in
// the tests).  Pen, brush, font colour and the selected font are the state of
// the canvas at the moment of each call.
#pragma once

#include "Graphics2D.h"
#include "TPT.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TPaletteBitmap;

namespace ravo {

// A logical font as a path asks for it.
struct TLogFont {
    QString FaceName;
    // Negative: the character height in pixels (positive would be the cell
    // height); the paths always ask for a character height.
    int Height = 0;
    int Width = 0;        // 0: the face's own proportions
    int Escapement = 0;   // text direction, tenths of a degree counter-clockwise
    int Orientation = 0;  // glyph rotation, tenths of a degree
    int Weight = 0;       // 0: any weight
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    bool operator==(const TLogFont &) const = default;
};
// A font made once and selected into canvases; shared by whoever selected it.
using TFontHandle = std::shared_ptr<const TLogFont>;

struct TCanvasPen {
    TColor Color = 0;
    int Width = 1;
};

struct TCanvasBrush {
    TColor Color = 0xFFFFFF;
    // Filled shapes are filled with the bitmap (tiled from the device
    // origin) when one is set, else not at all when Clear is set, else with
    // the colour.  The bitmap is not owned.
    const TPaletteBitmap *Bitmap = nullptr;
    bool Clear = false;
};

struct TCanvasFont {
    TColor Color = 0;
    int PixelsPerInch = 96;
};

class VCanvas {
public:
    virtual ~VCanvas() = default;

    TCanvasPen Pen;
    TCanvasBrush Brush;
    TCanvasFont Font;

    // Selects a font for the text operations and returns the font selected
    // before (none: the canvas's own font).
    TFontHandle SelectFont(TFontHandle font);
    const TFontHandle &SelectedFont() const { return selectedFont_; }

    // Device operations in pixels.
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void TextOut(int x, int y, const QString &text) = 0;
    virtual void Polygon(const TPointArray &points) = 0;
    virtual void Polyline(const TPointArray &points) = 0;
    virtual void Rectangle(const TRect &r) = 0;
    virtual void DrawFocusRect(const TRect &r) = 0;
    virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
    // Drawing is limited to the union of the pixel rectangles until
    // ClearClip; a canvas that cannot clip draws everything.
    virtual void SetClipRects(const std::vector<TRect> &rects) { (void)rects; }
    virtual void ClearClip() {}

    // World operations.
    void MoveToF(const TFPoint &p);
    void LineToF(const TFPoint &p);
    void MoveToXY(double x, double y);
    void LineToXY(double x, double y);
    void TextOutF(const QString &text, double x, double y);
    // Through points[0..lastIndex]; -1 draws nothing.  An index past the
    // list stops at its last point.
    void PolygonF(const TFPoints &points, int lastIndex);
    void PolylineF(const TFPoints &points, int lastIndex);
    void RectangleF(const TFRect &r);
    void DrawFocusRectF(const TFRect &r);
    // A circle of radius pixels around the mapped centre.
    void CircleF(const TFPoint &centre, int radius);

private:
    TFontHandle selectedFont_;
};

} // namespace ravo
