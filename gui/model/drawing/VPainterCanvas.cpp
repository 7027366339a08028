/*
 * Carries out the canvas operations with QPainter, or pixel by pixel, on a QImage that belongs to
 * the caller and must outlive the canvas. Shape calls open a painter of their own, and
 * preparePainter hands it the current Pen, Brush and clip, so a change to these counts from the
 * next call on. Boxes leave out their right and bottom edges and thin lines their last point,
 * which is why the helpers compute pixels instead of passing coordinates straight to Qt.
 */
#include "VPainterCanvas.h"

#include "ToQImage.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace ravo {

namespace {

// The character height of the canvas's own font and of a font that asks for
// no particular size (8 points at 96 pixels per inch).
constexpr int kDefaultCharHeight = 11;

QPolygon toQPolygon(const TPointArray &points)
{
    QPolygon polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const TPoint &p : points)
        polygon.append(QPoint(p.X, p.Y));
    return polygon;
}

// The box from (left, top) up to but without (right, bottom), corners in
// either order; empty when it holds no pixel.
QRect boxWithoutFarEdges(int x1, int y1, int x2, int y2)
{
    // A QRect built from two points includes both, hence the - 1. Corners (10, 5) and (4, 2) give
    // columns 4 to 9 and rows 2 to 4; equal x values give a width of 0.
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
}

// The pixels of a thin line from a towards b without b itself, as the class
// library draws it: a polyline's segments meet without a gap, and only its
// last point stays out.
QPolygon thinLinePixels(QPoint a, QPoint b)
{
    QPolygon pixels;
    // Bresenham's method with one error term for both axes; dy is kept negative. From (0, 0) to
    // (3, 1) it yields (0, 0), (1, 0) and (2, 1). Equal ends yield no pixel.
    const int dx = std::abs(b.x() - a.x()), sx = a.x() < b.x() ? 1 : -1;
    const int dy = -std::abs(b.y() - a.y()), sy = a.y() < b.y() ? 1 : -1;
    int error = dx + dy;
    pixels.reserve(std::max(dx, -dy));
    while (a != b) {
        pixels.append(a);
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            a.rx() += sx;
        }
        if (e2 <= dx) {
            error += dx;
            a.ry() += sy;
        }
    }
    return pixels;
}

} // namespace

QColor ToQColor(TColor color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// The reverse of ToQColor; alpha is not kept.
TColor FromQColor(const QColor &color)
{
    return static_cast<TColor>(color.red() | (color.green() << 8) | (color.blue() << 16));
}

TLogFont DefaultCanvasFont()
{
    TLogFont font;
    font.FaceName = QStringLiteral("Arial");
    // A negative height is a character height, a positive one a cell height; ToQFont tells them
    // apart by the sign.
    font.Height = -kDefaultCharHeight;
    return font;
}

QFont ToQFont(const TLogFont &logFont)
{
    QFont font(logFont.FaceName);
    font.setStyleStrategy(QFont::NoAntialias);
    if (logFont.Height < 0) {
        font.setPixelSize(-logFont.Height);
    } else if (logFont.Height > 0) {
        // A cell height: the character height that gives a cell this high.
        font.setPixelSize(logFont.Height);
        // If a font of 20 pixels has a cell 24 high, a wanted cell of 20 gives 20 * 20 / 24,
        // rounded to 17 pixels.
        const int cell = QFontMetrics(font).height();
        if (cell > 0)
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(double(logFont.Height) * logFont.Height / cell))));
    } else {
        font.setPixelSize(kDefaultCharHeight);
    }
    if (logFont.Width > 0) {
        // The natural width depends on the pixel size, so it is measured after that is set. A
        // wanted width of 6 against a natural 8 gives a stretch of 75 percent; the clamp keeps to
        // the range Qt accepts.
        const int natural = QFontMetrics(font).averageCharWidth();
        if (natural > 0)
            font.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * logFont.Width / natural)), 1, 4000));
    }
    if (logFont.Weight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(logFont.Weight, 1, 1000)));
    font.setItalic(logFont.Italic);
    font.setUnderline(logFont.Underline);
    font.setStrikeOut(logFont.StrikeOut);
    return font;
}

VPainterCanvas::VPainterCanvas(QImage *image) : image_(image) {}

void VPainterCanvas::preparePainter(QPainter &painter, bool filled) const
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(ToQColor(Pen.Color));
    if (Pen.Width > 1) {
        // A wide pen of the class library has round ends and joins.
        pen.setWidth(Pen.Width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    } else {
        pen.setWidth(1);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
    }
    painter.setPen(pen);
    // A bitmap takes precedence over Clear: drawPolygon sets Clear together with a hatch and still
    // gets the hatch.
    if (!filled || (Brush.Clear && !Brush.Bitmap))
        painter.setBrush(Qt::NoBrush);
    else if (Brush.Bitmap)
        painter.setBrush(QBrush(ToQImage(*Brush.Bitmap).convertToFormat(QImage::Format_RGB32)));
    else
        painter.setBrush(QBrush(ToQColor(Brush.Color)));
    if (clipping_)
        painter.setClipRegion(clip_);
}

// Unlike the boxes of the shapes, these rectangles include their right and bottom edges. An empty
// list turns clipping on with an empty region; ClearClip is what lifts it.
void VPainterCanvas::SetClipRects(const std::vector<TRect> &rects)
{
    clip_ = QRegion();
    for (const TRect &r : rects)
        clip_ += QRect(QPoint(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom)),
                       QPoint(std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)));
    clipping_ = true;
}

void VPainterCanvas::ClearClip()
{
    clip_ = QRegion();
    clipping_ = false;
}

// Fills the whole image, whatever clip is set.
void VPainterCanvas::Clear() { image_->fill(ToQColor(Brush.Color)); }

void VPainterCanvas::MoveTo(int x, int y) { penPos_ = TPoint{x, y}; }

void VPainterCanvas::LineTo(int x, int y)
{
    // With a thin pen the end point isn't drawn; a following LineTo starts there and fills it in.
    Polyline({penPos_, TPoint{x, y}});
    penPos_ = TPoint{x, y};
}

void VPainterCanvas::TextOut(int x, int y, const QString &text)
{
    if (image_->isNull())
        return;
    const TLogFont logFont = SelectedFont() ? *SelectedFont() : DefaultCanvasFont();
    const QFont font = ToQFont(logFont);
    const QFontMetrics metrics(font);
    QPainter painter(image_);
    if (clipping_)
        painter.setClipRegion(clip_);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    // Moving the origin before rotating makes the text turn about (x, y). Escapement counts tenths
    // of a degree counter-clockwise and Qt turns clockwise, so 900 becomes -90.
    painter.translate(x, y);
    if (logFont.Escapement != 0)
        painter.rotate(-logFont.Escapement / 10.0);
    // The box behind the text takes the brush colour even when Brush.Clear is set.
    painter.fillRect(QRect(0, 0, metrics.horizontalAdvance(text), metrics.height()), ToQColor(Brush.Color));
    painter.setPen(ToQColor(Font.Color));
    // drawText expects the baseline, while y is the top of the text, so the ascent is added.
    painter.drawText(0, metrics.ascent(), text);
}

void VPainterCanvas::Polygon(const TPointArray &points)
{
    if (image_->isNull())
        return;
    if (points.size() < 2)
        return;
    QPainter painter(image_);
    preparePainter(painter, true);
    painter.drawPolygon(toQPolygon(points), Qt::OddEvenFill);
}

void VPainterCanvas::Polyline(const TPointArray &points)
{
    if (image_->isNull())
        return;
    if (points.size() < 2)
        return;
    QPainter painter(image_);
    preparePainter(painter, false);
    // A wide line goes to Qt with its round ends, so its last point is covered too.
    if (Pen.Width > 1) {
        painter.drawPolyline(toQPolygon(points));
        return;
    }
    QPolygon pixels;
    // For points A, B and C the first segment stops before B and the second begins with it, so no
    // pixel is missing at the joint.
    for (std::size_t i = 1; i < points.size(); ++i)
        pixels += thinLinePixels(QPoint(points[i - 1].X, points[i - 1].Y), QPoint(points[i].X, points[i].Y));
    painter.drawPoints(pixels);
}

void VPainterCanvas::Rectangle(const TRect &r)
{
    if (image_->isNull())
        return;
    const QRect box = boxWithoutFarEdges(r.Left, r.Top, r.Right, r.Bottom);
    if (box.isEmpty())
        return;
    QPainter painter(image_);
    preparePainter(painter, true);
    // A one-pixel outline of width w covers w + 1 pixels.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
}

void VPainterCanvas::DrawFocusRect(const TRect &r)
{
    // Cutting to the image plus one pixel around it keeps the loops short for huge boxes, while an
    // edge outside the image stays outside instead of moving onto its border.
    const QRect box = boxWithoutFarEdges(r.Left, r.Top, r.Right, r.Bottom).intersected(image_->rect().adjusted(-1, -1, 1, 1));
    if (box.isEmpty())
        return;
    const auto invert = [this](int x, int y) {
        // Inverts alternate pixels by XOR, so a second call with the same rectangle restores the
        // image. That needs each pixel to be visited once: the column loop leaves out the corners,
        // and boxes one pixel high or wide skip the opposite side.
        if ((x + y) % 2 == 0 && image_->valid(x, y))
            image_->setPixel(x, y, image_->pixel(x, y) ^ 0x00FFFFFFu);
    };
    for (int x = box.left(); x <= box.right(); ++x) {
        invert(x, box.top());
        if (box.bottom() != box.top())
            invert(x, box.bottom());
    }
    for (int y = box.top() + 1; y < box.bottom(); ++y) {
        invert(box.left(), y);
        if (box.right() != box.left())
            invert(box.right(), y);
    }
}

void VPainterCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    if (image_->isNull())
        return;
    // Corners that share an x or y enclose no pixel, so nothing is drawn.
    const QRect box = boxWithoutFarEdges(x1, y1, x2, y2);
    if (box.isEmpty())
        return;
    QPainter painter(image_);
    preparePainter(painter, true);
    painter.drawEllipse(box.adjusted(0, 0, -1, -1));
}

} // namespace ravo
