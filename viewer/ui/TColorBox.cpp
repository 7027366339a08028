/*
 * Draws one colour field with its caption and turns a left press and release inside it into a
 * callback. The font size sets the preferred height, while the painted parts are fractions of the
 * actual height. Hover and press flags, set by the mouse handlers, choose the frame and shift the
 * caption.
 */
#include "TColorBox.h"

#include "ViewerDialogs.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>

namespace ravo::viewer {

namespace {

// Room right of a caption.
constexpr int kCaptionPadding = 4;

} // namespace

TColorBox::TColorBox(int index, QWidget *parent) : QWidget(parent), index_(index)
{
    setAttribute(Qt::WA_Hover);
    setMinimumHeight(sizeHint().height());
}

int TColorBox::FontSize() const { return std::max(QFontInfo(font()).pixelSize(), 6); }

// The box is as wide as its caption needs beside the coloured rectangle.
QSize TColorBox::sizeHint() const
{
    // A 12 pixel font gives h = 24, so the caption starts at 7 * 24 / 4 = 42, past the rectangle
    // that paintEvent ends at x = 36.
    const int h = 2 * FontSize();
    return QSize(7 * h / 4 + QFontMetrics(font()).horizontalAdvance(caption_) + kCaptionPadding, h);
}

void TColorBox::SetBoxColor(TColor c)
{
    if (c != color_) {
        color_ = c;
        update();
    }
}

void TColorBox::SetCaption(const QString &text)
{
    if (text != caption_) {
        caption_ = text;
        updateGeometry();
        update();
    }
}

void TColorBox::SetTextColor(TColor c)
{
    if (c != text_) {
        text_ = c;
        update();
    }
}

QRect TColorBox::CaptionRect() const
{
    const int h = height();
    // Hovering moves the caption down a pixel: with a height of 24 and a 12 pixel font, y goes
    // from 2 to 3.
    const int y = (h - 3 * FontSize() / 2) / 2 - (active_ ? 0 : 1);
    return QRect(7 * h / 4, y, width() - 7 * h / 4, h - y);
}

void TColorBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int h = height();
    p.fillRect(QRect(QPoint(h / 4, h / 8), QPoint(3 * h / 2, h - h / 8)), ToQColor(color_));
    p.setPen(ToQColor(text_));
    p.drawText(CaptionRect(), Qt::AlignLeft | Qt::AlignTop, caption_);
    if (active_ || pressed_) {
        QStyleOptionFrame o;
        o.initFrom(this);
        o.rect = rect();
        o.lineWidth = 1;
        o.state |= pressed_ ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_Frame, &o, &p, this);
    }
}

void TColorBox::enterEvent(QEnterEvent *)
{
    active_ = true;
    update();
}

void TColorBox::leaveEvent(QEvent *)
{
    active_ = false;
    pressed_ = false;
    update();
}

void TColorBox::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        pressed_ = true;
        update();
    }
}

void TColorBox::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    update();
    // A release outside the box cancels the click. The callback comes last, when the box's own
    // state is already settled.
    if (rect().contains(e->position().toPoint()) && OnClick)
        OnClick(index_, color_);
}

} // namespace ravo::viewer
