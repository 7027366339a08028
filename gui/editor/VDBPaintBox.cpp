/*
 * Draws a zoomable, movable picture in world coordinates, with y upwards, and turns mouse input
 * into view changes or application events. The transform xform_ maps world to client pixels;
 * zooming and moving change it and then call RepaintRequest, which the constructor sets to
 * Repaint. Repaint lets the handlers draw into buffer_, Paint copies that to screen_, and
 * paintEvent shows only screen_ with the zoom band over it. Drawing through the control canvas
 * goes to screen_ alone and is lost at the next Paint. history_ keeps the views that a band zoom
 * can go back to, with the base view as its first entry.
 */
#include "VDBPaintBox.h"

#include "Exceptions.h"
#include "MessageDialogs.h"
#include "PaintBoxCursors.h"
#include "VScrollBox.h"
#include "VScrollPaintBox.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace ravo {

namespace {

// Event handlers must not let an exception into Qt: a failing handler of
// the application shows its message, an abort ends quietly.
template <typename F>
void guarded(F &&work)
{
    try {
        work();
    } catch (const EAbort &) {
    } catch (const Exception &e) {
        MsgDlg(e.Message(), mtError, mb::OK);
    } catch (const std::exception &e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, mb::OK);
    }
}

QPoint toQPoint(const TPoint &p) { return QPoint(p.X, p.Y); }
TPoint toTPoint(const QPoint &p) { return TPoint{p.x(), p.y()}; }

// The shift state of a press or release: the keys, the buttons held and the
// button of the event.
TShiftState buttonShift(const QMouseEvent *event)
{
    // On a release, buttons() no longer holds the released button, so the event's own button is
    // added. A press and its release thus give the same state and can both be compared with
    // zoomKey_ and moveKey_.
    return ShiftStateOf(event->modifiers(), event->buttons()) | ShiftStateOf(event->button());
}

} // namespace

bool VDBPaintBox::ScaleInRange(double s)
{
    // The sign is ignored because M22 is normally negative. Both limits are allowed, and NaN fails
    // both comparisons.
    const double magnitude = std::fabs(s);
    return magnitude >= MinScale && magnitude <= MaxScale;
}

VDBPaintBox::VDBPaintBox(QWidget *parent)
    : QWidget(parent), xform_{1, 0, 0, -1, 0, 0}, history_(xform_), bufferCanvas_(&buffer_),
      controlCanvas_(&screen_)
{
    RegisterPaintBoxCursors();
    // Has to be set before SetBounds below, which creates the images and asks for the first
    // repaint.
    RepaintRequest = [this] { Repaint(); };
    // Without tracking, Qt would report moves only while a button is held, and the cross hairs and
    // move handlers need them all the time.
    setMouseTracking(true);
    // paintEvent covers the whole widget with screen_, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    bufferCanvas_.Font.PixelsPerInch = logicalDpiY();
    controlCanvas_.Font.PixelsPerInch = logicalDpiY();
    showCursor(crDefault);
    if (auto *box = dynamic_cast<VScrollBox *>(parent))
        SetContainer(box);
    SetBounds(0, 0, 200, 200);
}

VDBPaintBox::~VDBPaintBox()
{
    // Give the container its own resize handler back, unless it is going.
    if (container_ && !container_->Destroying())
        container_->OnResize = previousContainerResize_;
}

bool VDBPaintBox::SetMoveKey(TShiftState key)
{
    // The mouse handlers tell zooming from moving by an exact match, so the two keys must differ.
    // To swap keys A and B, one of them has to be set to a third value first, as setting either
    // directly to the other is refused.
    if (key == zoomKey_)
        return false;
    moveKey_ = key;
    return true;
}

bool VDBPaintBox::SetZoomKey(TShiftState key)
{
    if (key == moveKey_)
        return false;
    zoomKey_ = key;
    return true;
}

void VDBPaintBox::SetCursor(const QCursor &cursor)
{
    cursor_ = cursor;
    // While a zoom or move cursor is shown, the new one is only stored; showCursor(crDefault)
    // brings it up later.
    if (shownCursor_ == crDefault)
        setCursor(cursor_);
}

void VDBPaintBox::SetPopupMenu(QMenu *menu)
{
    popupMenu_ = menu;
    // With a menu set, Qt's own context menu event is held back; mouseReleaseEvent opens the menu
    // instead.
    setContextMenuPolicy(menu ? Qt::PreventContextMenu : Qt::DefaultContextMenu);
}

void VDBPaintBox::SetContainer(VScrollBox *container)
{
    if (container_ == container)
        return;
    // The old container gets its handler back first, because the installed one captures this and
    // must not outlive the connection. Passing null just detaches.
    if (container_ && !container_->Destroying())
        container_->OnResize = previousContainerResize_;
    previousContainerResize_ = {};
    container_ = container;
    if (!container_)
        return;
    previousContainerResize_ = container_->OnResize;
    // The paint box takes its new size before the container's former handler runs.
    container_->OnResize = [this] {
        ContainerResized();
        if (previousContainerResize_)
            previousContainerResize_();
    };
}

void VDBPaintBox::SetScale(float s)
{
    if (std::fabs(s) < GeomEpsilon || s == scale_ || !ScaleInRange(s))
        return;
    resolution_ = s;
    // The offsets are scaled while M11 and M22 still hold the old scale, which keeps the world
    // point at the client's top left in place. From scale 1 with Dx 10 and Dy 196 to scale 2 they
    // become 20 and 392: the corner is world (-10, 196) both times.
    xform_.Dx = s * (xform_.Dx / xform_.M11);
    xform_.Dy = -s * (xform_.Dy / xform_.M22);
    xform_.M11 = s;
    xform_.M22 = -s;
    // scale_ is the base scale; ZoomAbout and the zoom band change xform_ only.
    scale_ = s;
}

void VDBPaintBox::SetOriginX(float v)
{
    originX_ = v;
    xform_.Dx = v * scale_;
}

void VDBPaintBox::SetOriginY(float v)
{
    originY_ = v;
    // The origin is counted from 4 pixels above the bottom edge: height 200, scale 2 and v 10 give
    // 196 - 20 = 176. Set the scale first, because SetScale multiplies the whole offset, including
    // the part from the height.
    xform_.Dy = static_cast<float>(height() - 4) - v * scale_;
}

VCanvas *VDBPaintBox::GetControlCanvas()
{
    WorldXForm = xform_;
    // What is drawn now shows at the next paint event.
    update();
    return &controlCanvas_;
}

VCanvas *VDBPaintBox::GetBufferCanvas()
{
    WorldXForm = xform_;
    return &bufferCanvas_;
}

TPoint VDBPaintBox::WorldToClient(const TFPoint &p) const { return WorldToDevice(xform_, p); }

TFPoint VDBPaintBox::ClientToWorld(const TPoint &p) const
{
    const double m11 = xform_.M11, m12 = xform_.M12, m21 = xform_.M21, m22 = xform_.M22;
    const double dx = xform_.Dx, dy = xform_.Dy;
    const double X = p.X, Y = p.Y;
    // Solves X = M11 x + M21 y + Dx and Y = M12 x + M22 y + Dy for y, then for x, so M11 and the
    // determinant must not be zero. With M11 2, M22 -2, Dx 20 and Dy 392, pixel (40, 192) gives y
    // = -400 / -4 = 100 and x = 20 / 2 = 10.
    const double y = (Y * m11 - X * m12 + m12 * dx - m11 * dy) / (m11 * m22 - m12 * m21);
    const double x = (X - y * m21 - dx) / m11;
    return FPoint(x, y);
}

TPoint VDBPaintBox::WorldToScreen(const TFPoint &p) const { return toTPoint(mapToGlobal(toQPoint(WorldToClient(p)))); }

TFPoint VDBPaintBox::ScreenToWorld(const TPoint &p) const { return ClientToWorld(toTPoint(mapFromGlobal(toQPoint(p)))); }

void VDBPaintBox::Repaint()
{
    bufferCanvas_.Pen.Color = color_;
    bufferCanvas_.Brush.Color = color_;
    bufferCanvas_.Clear();
    repaintRulers();
    if (OnRepaint)
        OnRepaint(this);
    // Set after the rulers and OnRepaint have run, so OnPaint draws with this view even if they
    // changed the transform.
    WorldXForm = xform_;
    if (OnPaint)
        OnPaint(bufferCanvas_, TRect{0, 0, width(), height()});
    Paint();
}

void VDBPaintBox::Paint()
{
    // Called for its side effect: WorldXForm is this box's transform again.
    GetBufferCanvas();
    // Wipes whatever was drawn over the picture through the control canvas.
    screen_ = buffer_;
    bandShown_ = false;
    update();
}

void VDBPaintBox::Invalidate()
{
    update();
    if (RepaintRequest)
        RepaintRequest();
}

bool VDBPaintBox::followSize()
{
    // At least 1 by 1, because an image without area is null and cannot be painted on.
    const QSize size(std::max(1, width()), std::max(1, height()));
    if (buffer_.size() == size)
        return false;
    buffer_ = QImage(size, QImage::Format_RGB32);
    buffer_.fill(ToQColor(color_));
    screen_ = buffer_;
    // The base view follows the new height so that zooming all the way back lands on the right
    // origin. xform_ and the later entries stay as they are; the caller has to repaint, as the new
    // buffer is blank.
    TXForm &start = history_.First();
    start.Dx = originX_ * scale_;
    start.Dy = static_cast<float>(height() - 4) - originY_ * scale_;
    return true;
}

void VDBPaintBox::SetBounds(int left, int top, int width, int height)
{
    setGeometry(left, top, std::max(0, width), std::max(0, height));
    // On a visible widget setGeometry has already run resizeEvent, so followSize finds nothing to
    // do and no second repaint is asked for. On a hidden one Qt delays that event and the work is
    // done here.
    if (followSize() && RepaintRequest)
        RepaintRequest();
}

void VDBPaintBox::ContainerResized()
{
    if (!container_)
        return;
    const int oldHeight = height();
    const QSize client = container_->viewport()->size();
    // Leaves 2 pixels free on each side: a client width of 300 gives 296.
    setGeometry(2, 2, std::max(0, client.width() - 4), std::max(0, client.height() - 4));
    followSize();
    // The height change in pixels keeps the picture's distance from the
    // bottom edge at any scale.
    xform_.Dy += static_cast<float>(height() - oldHeight);
    // Asked for whatever followSize returned: a repaint started by resizeEvent inside setGeometry
    // still used the old Dy.
    if (RepaintRequest)
        RepaintRequest();
}

void VDBPaintBox::resizeEvent(QResizeEvent *)
{
    guarded([this] {
        if (followSize() && RepaintRequest)
            RepaintRequest();
    });
}

bool VDBPaintBox::ZoomAbout(const QPoint &client, double factor)
{
    // The scale is tested before anything is changed, so a refused zoom leaves the view untouched.
    const float m11 = static_cast<float>(xform_.M11 * factor);
    if (!ScaleInRange(m11))
        return false;
    const TPoint p = toTPoint(client);
    const TFPoint w0 = ClientToWorld(p);
    xform_.M11 = m11;
    xform_.M22 = -xform_.M11;
    xform_.Dx = static_cast<float>(factor * xform_.Dx);
    xform_.Dy = static_cast<float>(factor * xform_.Dy);
    // Move the world point that is now under the mouse (w1) back to w0's
    // place: x grows with Dx, y (upwards) against it.
    const TFPoint w1 = ClientToWorld(p);
    // With scale 1, Dx 0, factor 2 and the mouse at pixel 100, w0.X is 100 and w1.X is 50, so Dx
    // becomes 0 - 50 * 2 = -100 and pixel 100 shows world x 100 again.
    xform_.Dx = static_cast<float>(xform_.Dx - (w0.X - w1.X) * xform_.M11);
    xform_.Dy = static_cast<float>(xform_.Dy + (w0.Y - w1.Y) * xform_.M11);
    if (RepaintRequest)
        RepaintRequest();
    return true;
}

bool VDBPaintBox::FitWorld(const TFRect &rect, int margin)
{
    // The corners may come in any order; top is the larger y because world y grows upwards.
    const double left = std::min(rect.Left, rect.Right), top = std::max(rect.Top, rect.Bottom);
    const double w = std::fabs(rect.Right - rect.Left), h = std::fabs(rect.Top - rect.Bottom);
    const double roomW = width() - 2.0 * margin, roomH = height() - 2.0 * margin;
    if (roomW < 1 || roomH < 1 || (w <= 0 && h <= 0))
        return false;
    // The tighter direction decides, and one without extent sets no limit, so a plain line can be
    // fitted. A world 100 by 25 in a 240 by 140 control with margin 20 gives min(200 / 100, 100 /
    // 25) = 2.
    double s = std::min(w > 0 ? roomW / w : MaxScale, h > 0 ? roomH / h : MaxScale);
    s = std::clamp(s, static_cast<double>(MinScale), static_cast<double>(MaxScale));
    scale_ = resolution_ = static_cast<float>(s);
    xform_ = TXForm{scale_, 0, 0, -scale_, static_cast<float>((width() - w * s) / 2 - left * s),
                    static_cast<float>((height() - h * s) / 2 + top * s)};
    // The reverse of SetOriginX and SetOriginY, so that the stored origin agrees with the fitted
    // view.
    originX_ = xform_.Dx / scale_;
    originY_ = (static_cast<float>(height() - 4) - xform_.Dy) / scale_;
    // The fitted view becomes the base of the history and earlier zooms are dropped. The picture
    // itself is not repainted here; that is left to the caller.
    history_ = TXFormStack(xform_);
    repaintRulers();
    return true;
}

bool VDBPaintBox::ShowsWhole(const TFRect &rect) const
{
    const QRect client(0, 0, width(), height());
    // Two opposite corners are enough because the view has no rotation. A corner at x equal to the
    // width is already outside.
    return client.contains(toQPoint(WorldToClient(FPoint(rect.Left, rect.Top)))) &&
           client.contains(toQPoint(WorldToClient(FPoint(rect.Right, rect.Bottom))));
}

void VDBPaintBox::zoomToBand()
{
    const double x1 = bandStart_.X, y1 = bandStart_.Y, x2 = bandEnd_.X, y2 = bandEnd_.Y;
    const float bandHeight = static_cast<float>(y1 - y2);
    // World y grows upwards, so dragging down gives a positive height and dragging up a negative
    // one. With a control 200 by 200 and a band 100 wide and 50 high, this gives 4, and the width
    // below reduces it to 2.
    double a = std::fabs(bandHeight) <= ThinBand ? ThinBandScale : height() / static_cast<double>(bandHeight);
    if (a > 0) {
        // Dragged downwards: the band fills the control, its upper left
        // corner at the control's top left.  A band dragged to the left is
        // taken by its left edge, so the view is never mirrored.
        if (x2 != x1)
            a = std::min(width() / std::fabs(x2 - x1), a);
        // A band that would zoom too far is ignored, and nothing is pushed.
        if (!ScaleInRange(a))
            return;
        xform_.M22 = static_cast<float>(Sign(xform_.M22) * a);
        xform_.M11 = static_cast<float>(Sign(xform_.M11) * a);
        // (0 - v: no negative zero in the offsets.)
        xform_.Dx = static_cast<float>(0.0 - std::min(x1, x2) * xform_.M11);
        xform_.Dy = static_cast<float>(0.0 - y1 * xform_.M22);
        history_.Push(xform_);
    } else {
        // Dragged upwards: back to the view before the last zoom.
        xform_ = history_.Pop();
        // Back at the base view the scale comes from scale_, because SetScale does not update the
        // entry in the history.
        if (history_.Count() == 1) {
            xform_.M11 = scale_;
            xform_.M22 = -scale_;
        }
    }
}

void VDBPaintBox::showCursor(int id)
{
    shownCursor_ = id;
    setCursor(id == crDefault ? cursor_ : PaintBoxCursor(id));
}

VScrollPaintBox *VDBPaintBox::scrollPaintBox() const
{
    // Null when the container is not inside a VScrollPaintBox; rulers, cross hairs and wheel
    // scrolling are then left out.
    return container_ ? dynamic_cast<VScrollPaintBox *>(container_->parentWidget()) : nullptr;
}

void VDBPaintBox::repaintRulers() const
{
    if (VScrollPaintBox *owner = scrollPaintBox())
        owner->RepaintRulers();
}

void VDBPaintBox::moveCrossHairs(const QPoint &global) const
{
    if (VScrollPaintBox *owner = scrollPaintBox())
        owner->MoveCrossHairs(global);
}

void VDBPaintBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, screen_);
    if (!bandShown_)
        return;
    // The zoom band as a focus rectangle: dots on a white line, visible on
    // any picture.
    const TPoint a = WorldToClient(bandStart_), b = WorldToClient(bandEnd_);
    // Sorted, as the band may be dragged in any direction.
    const QRect band(QPoint(std::min(a.X, b.X), std::min(a.Y, b.Y)), QPoint(std::max(a.X, b.X), std::max(a.Y, b.Y)));
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(band);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(band);
}

void VDBPaintBox::enterEvent(QEnterEvent *)
{
    guarded([this] {
        inside_ = true;
        if (FocusOnMouseEnter && parentWidget())
            parentWidget()->setFocus();
        if (OnMouseEnter)
            OnMouseEnter(this);
    });
}

void VDBPaintBox::leaveEvent(QEvent *)
{
    guarded([this] {
        // With no key or button held at the last move, the copy from buffer_ clears what was drawn
        // over the picture. A drag in progress keeps its band.
        if (!lastShift_)
            Paint();
        showCursor(crDefault);
        // Moves are ignored from here until the next enter or press.
        inside_ = false;
        lastShift_ = {};
        if (OnMouseLeave)
            OnMouseLeave(this);
    });
}

void VDBPaintBox::mousePressEvent(QMouseEvent *event) { mouseDown(event, buttonShift(event)); }

// Qt sends this in place of the second press. The extra ssDouble makes the state differ from a
// zoom or move key that lacks it, so the event goes to the application's handlers.
void VDBPaintBox::mouseDoubleClickEvent(QMouseEvent *event) { mouseDown(event, buttonShift(event) | ssDouble); }

void VDBPaintBox::mouseDown(QMouseEvent *event, TShiftState shift)
{
    guarded([&] {
        // A press happens inside, whether or not an enter event came first.
        inside_ = true;
        const QPoint pos = event->position().toPoint();
        lastPos_ = pos;
        const TFPoint w = ClientToWorld(toTPoint(pos));
        if (shift == zoomKey_) {
            showCursor(crZoomIn);
            // Both ends start equal, so a release without a move reaches zoomToBand with a height
            // of 0.
            bandStart_ = bandEnd_ = w;
        } else if (shift == moveKey_) {
            showCursor(crMove);
        } else {
            if (OnMouseDown)
                OnMouseDown(this, event->button(), shift, pos.x(), pos.y());
            if (OnMouseDownReal)
                OnMouseDownReal(this, event->button(), shift, w.X, w.Y, pos.x(), pos.y());
            showCursor(crDefault);
        }
        repaintRulers();
    });
}

void VDBPaintBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!inside_)
        return;
    guarded([&] {
        const TShiftState shift = ShiftStateOf(event->modifiers(), event->buttons());
        const QPoint pos = event->position().toPoint();
        const QPoint global = event->globalPosition().toPoint();
        if (shift == moveKey_) {
            showCursor(crMove);
            // The offsets are in pixels, so the mouse distance is added as it is: from (10, 10) to
            // (15, 8) Dx grows by 5 and Dy shrinks by 2.
            xform_.Dx += static_cast<float>(pos.x() - lastPos_.x());
            xform_.Dy += static_cast<float>(pos.y() - lastPos_.y());
            if (RepaintRequest)
                RepaintRequest();
            repaintRulers();
        } else if (shift == zoomKey_) {
            const TFPoint w = ClientToWorld(toTPoint(pos));
            showCursor(w.X > bandStart_.X && w.Y < bandStart_.Y ? crZoomIn : crZoomOut);
            // Kept in world coordinates and turned into pixels only in paintEvent; the picture is
            // not redrawn while the band is dragged.
            bandEnd_ = w;
            bandShown_ = true;
            update();
        } else {
            showCursor(crDefault);
            const TFPoint w = ClientToWorld(toTPoint(pos));
            // This handler gets world coordinates and global pixels, unlike the press and release
            // handlers, which get client pixels. OnMouseMove gets the world position rounded to
            // whole numbers.
            if (OnMouseMoveReal)
                OnMouseMoveReal(this, shift, w.X, w.Y, global.x(), global.y());
            if (OnMouseMove)
                OnMouseMove(this, shift, RoundToInt(w.X), RoundToInt(w.Y));
        }
        lastPos_ = pos;
        lastShift_ = shift;
        moveCrossHairs(global);
    });
}

void VDBPaintBox::mouseReleaseEvent(QMouseEvent *event)
{
    guarded([&] {
        const TShiftState shift = buttonShift(event);
        const QPoint pos = event->position().toPoint();
        showCursor(crDefault);
        if (shift == zoomKey_) {
            bandShown_ = false;
            zoomToBand();
            // Asked for even if the zoom was refused, since the band has to disappear from the
            // screen.
            if (RepaintRequest)
                RepaintRequest();
        } else if (shift == moveKey_) {
            if (OnMouseUp)
                OnMouseUp(this, event->button(), shift, pos.x(), pos.y());
            if (RepaintRequest)
                RepaintRequest();
        } else {
            const TFPoint w = ClientToWorld(toTPoint(pos));
            if (OnMouseUp)
                OnMouseUp(this, event->button(), shift, pos.x(), pos.y());
            if (OnMouseUpReal)
                OnMouseUpReal(this, event->button(), shift, w.X, w.Y, pos.x(), pos.y());
            // Comes after the release handlers, and only for an exact match with PopUpMenuKey.
            if (shift == PopUpMenuKey && popupMenu_)
                popupMenu_->popup(toQPoint(WorldToScreen(w)));
        }
        repaintRulers();
    });
}

void VDBPaintBox::wheelEvent(QWheelEvent *event)
{
    VScrollPaintBox *owner = scrollPaintBox();
    if (!owner) {
        // An ignored event goes on to the parent widget.
        event->ignore();
        return;
    }
    guarded([&] {
        const int delta = event->angleDelta().y();
        // container_ cannot be null here, because scrollPaintBox found the owner through it.
        container_->WheelScroll(delta);
        owner->MouseWheel(ShiftStateOf(event->modifiers(), event->buttons()), delta,
                          event->globalPosition().toPoint());
    });
    // Accepted even when a handler failed, so the parent does not scroll a second time.
    event->accept();
}

} // namespace ravo
