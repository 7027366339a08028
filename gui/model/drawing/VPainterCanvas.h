// The world canvas on a QImage, drawn with QPainter.
//
// The device operations follow the conventions of the class library that the
// construction drawings were made for, so that a picture looks the same:
// lines and polylines leave out their last pixel, a rectangle or ellipse
// covers its box without the right column and the bottom row, polygons are
// filled even-odd, text is placed by the top left corner of its cell, turned
// by the font's escapement, on an opaque background of the brush colour.
// Drawing is not antialiased, so that a colour drawn is the colour read back.
//
// Each operation opens and closes its own painter, so the image may be read,
// copied or given a new size between any two calls.  On a null image the
// operations draw nothing.
#pragma once

#include "VCanvas.h"

#include <QColor>
#include <QFont>
#include <QRegion>

class QImage;
class QPainter;

namespace ravo {

// The colour of a TColor (red in the low byte).
QColor ToQColor(TColor color);
// The TColor of a colour (its alpha dropped).
TColor FromQColor(const QColor &color);

// The QFont of a logical font: a negative height is the character height in
// pixels, a positive one the cell height, 0 the default size.
QFont ToQFont(const TLogFont &font);

class VPainterCanvas : public VCanvas {
public:
    // The image is not owned; it must outlive the canvas.  It should be of a
    // 32-bit RGB format.
    explicit VPainterCanvas(QImage *image);

    QImage *Image() const { return image_; }
    // The pen position that MoveTo sets and LineTo moves.
    TPoint PenPos() const { return penPos_; }

    // Fills the whole image with the brush colour.
    void Clear();

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, const QString &text) override;
    void Polygon(const TPointArray &points) override;
    void Polyline(const TPointArray &points) override;
    void Rectangle(const TRect &r) override;
    // Inverts every other pixel of the outline: drawn twice, it is gone.
    void DrawFocusRect(const TRect &r) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void SetClipRects(const std::vector<TRect> &rects) override;
    void ClearClip() override;

private:
    // A painter on the image with the pen (and, for filled shapes, the brush).
    void preparePainter(QPainter &painter, bool filled) const;

    QImage *image_;
    TPoint penPos_;
    // Empty while nothing clips.
    QRegion clip_;
    bool clipping_ = false;
};

// The font a canvas draws text with when none is selected.
TLogFont DefaultCanvasFont();

} // namespace ravo
