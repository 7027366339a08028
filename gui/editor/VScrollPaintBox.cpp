/*
 * Frames a zoomable paint box in a scroll box with a vertical and a horizontal ruler and keeps the
 * three in step. Scrolling and mouse movement inside the scroll box come back through the
 * callbacks set in the constructor, resizing runs through Layout, and the wheel and keys act on
 * the paint box. A null ruler_ or paintBox_ marks a control being built or torn down, which the
 * methods using them test for.
 */
#include "VScrollPaintBox.h"

#include "PaintBoxCursors.h"
#include "VDBPaintBox.h"
#include "VRulerPanel.h"
#include "VScrollBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <qdrawutil.h>

namespace ravo {

VScrollPaintBox::VScrollPaintBox(QWidget *parent) : QWidget(parent)
{
    resize(200, 200);
    // Without tracking, Qt reports moves only while a button is held, and the cross hairs would
    // stand still.
    setMouseTracking(true);
    scrollBox_ = new VScrollBox(this);
    paintBox_ = new VDBPaintBox;
    paintBox_->SetBounds(0, 0, 400, 400);
    scrollBox_->setWidget(paintBox_);
    paintBox_->SetContainer(scrollBox_);
    ruler_ = std::make_unique<VRuler>(this);
    ruler_->Vertical()->PaintBox = paintBox_;
    ruler_->Horizontal()->PaintBox = paintBox_;
    scrollBox_->OnScroll = [this] { RepaintRulers(); };
    scrollBox_->OnMouseMove = [this](const QPoint &global) { MoveCrossHairs(global); };
    Layout();
}

VScrollPaintBox::~VScrollPaintBox()
{
    // The scroll box and the paint box in it go first: the paint box asks
    // for the rulers while it goes.
    delete scrollBox_;
    // The paint box is gone by now, while ruler_ is a member and lives until this body ends.
    paintBox_ = nullptr;
}

VCanvas *VScrollPaintBox::Canvas() const { return paintBox_ ? paintBox_->GetBufferCanvas() : nullptr; }

int VScrollPaintBox::ClientWidth() const { return width() - 2 * BorderWidth; }

int VScrollPaintBox::ClientHeight() const { return height() - 2 * BorderWidth; }

void VScrollPaintBox::Layout()
{
    if (!ruler_)
        return;
    const int border = BorderWidth, corner = ruler_->Corner();
    const int clientWidth = ClientWidth(), clientHeight = ClientHeight();
    // Placed first, since the vertical ruler's x and width are read next.
    ruler_->Place(border, clientWidth, clientHeight);
    const VRulerPanel *vertical = ruler_->Vertical();
    const int rightOfVertical = vertical->x() + vertical->width() + border;
    // These values stand for rulers at the bottom right: with a width of 200 and a corner of 20, w
    // is 198 - 20 = 178.
    int left = border, top = border, w = clientWidth - corner, h = clientHeight - corner;
    switch (ruler_->Position()) {
    case rpTopLeft:
        left = rightOfVertical;
        top = corner + border;
        w = clientWidth - left;
        h = clientHeight - top;
        break;
    case rpTopRight:
        top = corner + border;
        h = clientHeight - top;
        break;
    case rpBottomLeft:
        left = rightOfVertical;
        w = clientWidth - left;
        break;
    case rpBottomRight:
        break;
    }
    // A control smaller than its rulers gives negative sizes, held at 0.
    scrollBox_->setGeometry(left, top, std::max(0, w), std::max(0, h));
    RepaintRulers();
}

void VScrollPaintBox::RepaintRulers()
{
    if (ruler_)
        ruler_->Repaint();
}

void VScrollPaintBox::MoveCrossHairs(const QPoint &global)
{
    if (ruler_)
        ruler_->MoveCrossHair(global);
}

void VScrollPaintBox::KeyDown(int, TShiftState shift)
{
    if (!paintBox_)
        return;
    if (shift & paintBox_->MoveKey())
        paintBox_->showCursor(crMove);
    else if (shift & paintBox_->ZoomKey())
        paintBox_->showCursor(crZoomIn);
}

void VScrollPaintBox::KeyUp(int, TShiftState)
{
    if (paintBox_)
        paintBox_->showCursor(crDefault);
}

bool VScrollPaintBox::MouseWheel(TShiftState, int delta, const QPoint &global)
{
    // The amount of delta is ignored: 120 and 240 both scale by 1 / 0.9, about 1.11. A delta of 0,
    // as from a horizontal wheel, changes nothing.
    if (paintBox_ && delta != 0)
        paintBox_->ZoomAbout(paintBox_->mapFromGlobal(global), delta < 0 ? WheelFactor : 1 / WheelFactor);
    return true;
}

void VScrollPaintBox::SetName(const QString &name)
{
    setObjectName(name);
    if (paintBox_)
        paintBox_->setObjectName(QStringLiteral("PaintBox_") + name);
}

void VScrollPaintBox::resizeEvent(QResizeEvent *) { Layout(); }

void VScrollPaintBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    qDrawShadeRect(&painter, rect(), palette(), true, BorderWidth, 0);
}

void VScrollPaintBox::wheelEvent(QWheelEvent *event)
{
    if (MouseWheel(ShiftStateOf(event->modifiers(), event->buttons()), event->angleDelta().y(),
                   event->globalPosition().toPoint()))
        event->accept();
}

void VScrollPaintBox::mouseMoveEvent(QMouseEvent *event) { MoveCrossHairs(event->globalPosition().toPoint()); }

} // namespace ravo
