/*
 * A scroll area that reports resizes, scrolls and mouse moves through optional handlers, each
 * called only if set.
 */
#include "VScrollBox.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace ravo {

VScrollBox::VScrollBox(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    // A paint box 4 pixels smaller than the client area lies 2 pixels
    // inside it.
    setAlignment(Qt::AlignCenter);
    viewport()->setMouseTracking(true);
}

VScrollBox::~VScrollBox()
{
    // Set first, since taking the widget out can move the bars and so scroll; OnScroll then stays
    // silent.
    destroying_ = true;
    delete takeWidget();
}

void VScrollBox::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (OnResize)
        OnResize();
}

void VScrollBox::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    if (!destroying_ && OnScroll)
        OnScroll();
}

void VScrollBox::WheelScroll(int delta)
{
    QScrollBar *bar = verticalScrollBar();
    if (!bar->isVisible())
        return;
    // A wheel step of 120 lowers the bar's value by 6; OnScroll below runs even if the bar is
    // already at its end.
    bar->setValue(bar->value() - delta / 20);
    if (!destroying_ && OnScroll)
        OnScroll();
}

void VScrollBox::wheelEvent(QWheelEvent *event)
{
    WheelScroll(event->angleDelta().y());
    event->ignore();
}

bool VScrollBox::viewportEvent(QEvent *event)
{
    // The viewport's moves arrive here, and the base class still gets them afterwards.
    if (event->type() == QEvent::MouseMove && OnMouseMove)
        OnMouseMove(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
    return QScrollArea::viewportEvent(event);
}

} // namespace ravo
