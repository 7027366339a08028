/*
 * Draws the usual tool button and then a filled, outlined rectangle on its face, three pixels in
 * from each edge.
 */
#include "TColoredSpeedButton.h"

#include <QPainter>

namespace ravo {

namespace {

constexpr int kInset = 3;

} // namespace

TColoredSpeedButton::TColoredSpeedButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
}

void TColoredSpeedButton::SetColor(const QColor &color)
{
    Color_ = color;
    update();
}

void TColoredSpeedButton::paintEvent(QPaintEvent *event)
{
    // Comes first, since the button's own face would otherwise be painted over the rectangle.
    QToolButton::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::ButtonText));
    p.setBrush(Color_);
    // The outline's pixels run from (3, 3) to (width - 4, height - 4).
    p.drawRect(kInset, kInset, width() - 2 * kInset - 1, height() - 2 * kInset - 1);
}

} // namespace ravo
