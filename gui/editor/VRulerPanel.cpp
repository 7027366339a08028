/*
 * Draws a ruler in two layers: a stored picture with bevel, marks and labels, and a cross-hair
 * laid over it at paint time. Repaint rebuilds the picture and must run after the view changes,
 * since a cross-hair move only schedules a paint from the stored one. Marks are chosen in world
 * units from the range between the panel's two ends, then converted to pixels by way of screen
 * coordinates, so the panel and the paint box need not share a position.
 */
#include "VRulerPanel.h"

#include "NumberFormat.h"
#include "VDBPaintBox.h"

#include <QPainter>
#include <QPalette>

#include <cmath>

namespace ravo {

namespace {

constexpr int kNoCrossHair = -10;
constexpr int kLabelDigits = 5;
// A mark lies on a label when it is this close to a multiple of the label
// step.
constexpr double kOnLabel = 0.01;

} // namespace

// The first row whose bound exceeds the range wins: 30 takes labels every 5 and marks every 1,
// while exactly 50 moves on to 10 and 2. Each label step is a whole multiple of its mark step,
// which drawMarks relies on to hit the labels.
TRulerSteps RulerSteps(double range)
{
    static constexpr struct {
        double below;
        TRulerSteps steps;
    } kTable[] = {{5, {0.5, 0.1}}, {10, {1, 0.2}}, {20, {2, 0.5}}, {50, {5, 1}},
                  {100, {10, 2}},  {500, {50, 10}}, {1000, {100, 20}}};
    for (const auto &row : kTable)
        if (range < row.below)
            return row.steps;
    return TRulerSteps{500, 100};
}

VRulerPanel::VRulerPanel(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent), orientation_(orientation), font_(QStringLiteral("Courier New"))
{
    font_.setPixelSize(10);
    font_.setStyleStrategy(QFont::NoAntialias);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

int VRulerPanel::panelPixel(double v) const
{
    const TFPoint world = orientation_ == Qt::Horizontal ? FPoint(v, 0) : FPoint(0, v);
    const TPoint screen = PaintBox->WorldToScreen(world);
    const QPoint local = mapFromGlobal(QPoint(screen.X, screen.Y));
    return orientation_ == Qt::Horizontal ? local.x() : local.y();
}

double VRulerPanel::worldAt(int pixel) const
{
    const QPoint local = orientation_ == Qt::Horizontal ? QPoint(pixel, 0) : QPoint(0, pixel);
    const QPoint screen = mapToGlobal(local);
    const TFPoint world = PaintBox->ScreenToWorld(TPoint{screen.x(), screen.y()});
    return orientation_ == Qt::Horizontal ? world.X : world.Y;
}

void VRulerPanel::Repaint()
{
    crossHair_ = kNoCrossHair;
    drawPicture();
    update();
}

void VRulerPanel::drawPicture()
{
    // At least one pixel each way, because a painter cannot work on a null image.
    picture_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    picture_.fill(palette().color(QPalette::Button));
    QPainter painter(&picture_);
    // The raised outer bevel.
    const QRect r = rect();
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    if (PaintBox)
        drawMarks(painter);
}

void VRulerPanel::drawMarks(QPainter &painter) const
{
    const bool horizontal = orientation_ == Qt::Horizontal;
    const int length = horizontal ? width() : height();
    // The world range beside the panel, one unit wider on either side (the
    // vertical panel narrows it by one unit, as the class library did).
    double e, f;
    if (horizontal) {
        e = worldAt(length) + 1;
        f = worldAt(0) - 1;
    } else {
        e = worldAt(0) - 1;
        f = worldAt(length) + 1;
    }
    const double d = e - f;
    if (!std::isfinite(d) || !std::isfinite(f))
        return;
    const TRulerSteps steps = RulerSteps(d);
    const double L = steps.Label, T = steps.Tick;

    const int depth = horizontal ? height() : width();
    // At depth 20, c is 57, so longEnd is 11, shortEnd 14 and base 18: label marks cover pixels 12
    // to 18, the others 15 to 18.
    int c = 3 * depth - 3;
    if (c < 0)
        c = 3 * depth;
    const int longEnd = (c & ~3) / 5;
    const int shortEnd = c / 4;
    const int base = depth - 2;

    const QColor ink = palette().color(QPalette::WindowText);
    painter.setFont(font_);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    const QFontMetrics metrics(font_);

    // Starts on a label multiple ahead of the visible range: with f = -1, L = 5 and T = 1, -11 / 5
    // rounds to -2 and first is -10. Rounding moves the start by at most half a label step, well
    // within the ten marks of slack, which also let labels centred just outside show their inner
    // part.
    const double first = L * std::nearbyint((f - 10 * T) / L);
    const double last = e + 10 * T;
    // Counted rather than summed, so the marks do not drift.
    for (long long i = 0;; ++i) {
        const double v = first + static_cast<double>(i) * T;
        if (!(v < last))
            break;
        const int at = panelPixel(v);
        const double label = L * std::nearbyint(v / L);
        // The tolerance absorbs rounding in v and stays far below the smallest mark step, 0.1.
        const bool onLabel = std::fabs(v - label) < kOnLabel;
        const int end = onLabel ? longEnd : shortEnd;
        // From the base up to, but without, the end.
        if (base > end) {
            if (horizontal)
                painter.fillRect(QRect(at, end + 1, 1, base - end), ink);
            else
                painter.fillRect(QRect(end + 1, at, base - end, 1), ink);
        }
        if (!onLabel)
            continue;
        // Turns a negative zero into plain zero, so no sign can reach the label.
        const QString text = FloatToStrF(label == 0 ? 0.0 : label, TFloatFormat::ffGeneral, kLabelDigits, 0);
        const int half = metrics.horizontalAdvance(text) / 2;
        painter.save();
        painter.setPen(ink);
        if (horizontal) {
            painter.translate(at, 1);
        } else {
            // Turned about the mark, so the text reads upwards and is centred on it.
            painter.translate(1, at);
            painter.rotate(-90);
        }
        painter.drawText(-half, metrics.ascent(), text);
        painter.restore();
    }
}

bool VRulerPanel::crossHairShows() const
{
    const int length = orientation_ == Qt::Horizontal ? width() : height();
    return crossHair_ > 2 && crossHair_ < length - 2;
}

void VRulerPanel::MoveCrossHair(const QPoint &global)
{
    const QPoint local = mapFromGlobal(global);
    const int position = orientation_ == Qt::Horizontal ? local.x() : local.y();
    if (position == crossHair_)
        return;
    crossHair_ = position;
    update();
}

void VRulerPanel::paintEvent(QPaintEvent *)
{
    // Catches a paint that comes before the picture has been drawn at the current size.
    if (picture_.size() != size().expandedTo(QSize(1, 1)))
        drawPicture();
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
    if (!crossHairShows())
        return;
    // The line inverts the picture beneath it.
    const QRect line = orientation_ == Qt::Horizontal ? QRect(crossHair_, 1, 1, height() - 2)
                                                      : QRect(1, crossHair_, width() - 2, 1);
    // Inverting a copy leaves picture_ intact, so moving the line needs no erasing.
    QImage inverted = picture_.copy(line);
    inverted.invertPixels();
    painter.drawImage(line.topLeft(), inverted);
}

void VRulerPanel::resizeEvent(QResizeEvent *) { Repaint(); }

} // namespace ravo
