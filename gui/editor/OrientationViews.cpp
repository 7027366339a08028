#include "OrientationViews.h"

#include "OuterFaceRules.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QToolTip>

#include <cmath>
#include <numbers>

namespace ravo {

namespace {

int px(double v) { return static_cast<int>(std::lround(v)); }

// Turned by a about the centre, in whole pixels.
QPoint turned(double x, double y, double a, QPoint c)
{
    return {px(x * std::cos(a) - y * std::sin(a)) + c.x(), px(x * std::sin(a) + y * std::cos(a)) + c.y()};
}

} // namespace

TAngleView::TAngleView(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    setFixedSize(160, 160);  // the compass is drawn with the half width as radius
}

void TAngleView::SetAngle(double angle)
{
    Angle_ = angle;
    update();
}

void TAngleView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && OnClick)
        OnClick(event->position().toPoint());
}

void TAngleView::mouseMoveEvent(QMouseEvent *event)
{
    QToolTip::showText(event->globalPosition().toPoint(), Hint(event->position().toPoint()), this);
}

void TCompassView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    const QPoint c = Centre();
    const double r = c.x();

    // The compass rose: a circle with the four letters.
    p.setPen(QPen(Qt::gray, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, px(0.92 * r), px(0.92 * std::min(r, double(c.y()))));
    QFont font = p.font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    const QRect box = rect();
    p.drawText(box, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("N"));
    p.drawText(box, Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("S"));
    p.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("W"));
    p.drawText(box, Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("E"));

    // The wall and the arrow that points away from its outer face.
    QPolygon wall;
    for (auto [x, y] : {std::pair{-0.09, -0.65}, {0.09, -0.65}, {0.09, 0.65}, {-0.09, 0.65}})
        wall << turned(x * r, y * r, Angle_, c);
    p.setPen(kWallColor);
    p.setBrush(kWallColor);
    p.drawPolygon(wall);
    QPolygon arrow;
    for (auto [x, y] : {std::pair{0.8, 0.0}, {0.7, 0.075}, {-0.4, 0.075}, {-0.3, 0.0}, {-0.4, -0.075}, {0.7, -0.075}})
        arrow << turned(x * r, y * r, Angle_, c);
    p.setPen(kArrowColor);
    p.setBrush(kArrowColor);
    p.drawPolygon(arrow);
}

QString TCompassView::Hint(QPoint at) const
{
    const QPoint c = Centre();
    return CompassHint(at.x(), at.y(), c.x(), c.y());
}

QPoint TSideView::Origin() const { return {px(margin()), px(height() - 2 * margin())}; }

void TSideView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(rect(), palette().color(QPalette::Window));
    const double s = side(), m = margin();
    const QPoint o = Origin();
    const double a = Angle_;

    // The axes.
    p.setPen(QPen(Qt::gray, 1));
    p.drawLine(o, QPoint(width() - 1, o.y()));
    p.drawLine(o, QPoint(o.x(), 0));

    // The wall: from the origin, length s, turned up by a (y up), its
    // thickness 2m below (or right of) the orange line.
    auto at = [&o, a](double along, double across) {
        return QPoint(o.x() + px(along * std::cos(a) + across * std::sin(a)),
                      o.y() - px(along * std::sin(a) - across * std::cos(a)));
    };
    QPolygon wall;
    wall << at(0, 0) << at(s, 0) << at(s, 2 * m) << at(0, 2 * m);
    p.setPen(kWallColor);
    p.setBrush(kWallColor);
    p.drawPolygon(wall);

    // The orange line along the wall, the arc to the horizontal and its head.
    const double d = std::min(width() - m, double(o.y()));
    p.setPen(QPen(kArrowColor, 2));
    p.drawLine(o, at(d, 0));
    if (a > 0.05) {
        const double radius = 0.45 * d;
        const QRectF arcBox(o.x() - radius, o.y() - radius, 2 * radius, 2 * radius);
        p.setBrush(Qt::NoBrush);
        p.drawArc(arcBox, 0, px(a * 180.0 / std::numbers::pi * 16));
        // The head at the arc's end on the horizontal, pointing down.
        const QPointF end(o.x() + radius, o.y());
        const double head = 0.3 * radius;
        for (double sign : {-1.0, 1.0}) {
            const double angle = std::numbers::pi / 2 + sign * std::numbers::pi / 6;  // ±30° about the downward tangent
            p.drawLine(end, end - QPointF(head * std::cos(angle), head * std::sin(angle)));
        }
    }
}

QString TSideView::Hint(QPoint at) const
{
    const QPoint o = Origin();
    return SideViewHint(at.x(), at.y(), o.x(), o.y());
}

} // namespace ravo
