// The drawing surface of the construction editor.
//
// The paint box draws into a back-buffer image through its own world
// transform XForm (pixels per world unit, y up) and shows that image.  It
// zooms to a band dragged with ZoomKey, steps back through the earlier zooms
// when a band is dragged upwards, pans while dragged with MoveKey, and
// reports mouse events in world coordinates.  Every pan, zoom and resize ends
// with RepaintRequest (normally Repaint): the back buffer is filled with
// Color and OnPaint draws the picture again.
//
// What the class library would draw straight onto the control (the zoom
// band, anything drawn on GetControlCanvas) is drawn here into the picture
// the control shows, which the next Paint replaces by the back buffer.
//
// The scale stays within MinScale to MaxScale pixels per world unit: a zoom
// that would leave that range is ignored, so the transform stays finite and
// invertible and the rulers stay readable.
#pragma once

#include "Graphics2D.h"
#include "ShiftState.h"
#include "TXFormStack.h"
#include "VPainterCanvas.h"
#include "VScrollBox.h"

#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace ravo {

class VScrollPaintBox;
class VDBPaintBox;

enum TAutoPosition { apCenter, apTopLeft };

using VPaintMethod = std::function<void(VCanvas &canvas, const TRect &clipRect)>;
// World coordinates and the mouse's screen position.
using VMouseMoveEvent =
    std::function<void(VDBPaintBox *sender, TShiftState shift, double x, double y, int screenX, int screenY)>;
// World coordinates and the mouse's position in the control.
using VMouseEvent = std::function<void(VDBPaintBox *sender, Qt::MouseButton button, TShiftState shift, double x,
                                       double y, int screenX, int screenY)>;
// The standard mouse events: pixels, except for the move event (below).
using TMouseMoveEvent = std::function<void(VDBPaintBox *sender, TShiftState shift, int x, int y)>;
using TMouseEvent = std::function<void(VDBPaintBox *sender, Qt::MouseButton button, TShiftState shift, int x, int y)>;
using TNotifyEvent = std::function<void(VDBPaintBox *sender)>;

class VDBPaintBox : public QWidget {
public:
    static constexpr float MinScale = 1e-3f;
    static constexpr float MaxScale = 1e4f;
    // A thin band (its height at most this) zooms to 50 pixels per unit.
    static constexpr double ThinBand = 1e-6;
    static constexpr double ThinBandScale = 50;

    // Bounds (0, 0, 200, 200); a VScrollBox parent becomes the Container.
    explicit VDBPaintBox(QWidget *parent = nullptr);
    ~VDBPaintBox() override;

    TAutoPosition AutoPosition = apTopLeft;  // stored only
    VPaintMethod OnPaint;
    TShiftState PopUpMenuKey = ssRight;
    bool FocusOnMouseEnter = false;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    // Receives the world point rounded to whole units.
    TMouseMoveEvent OnMouseMove;
    VMouseMoveEvent OnMouseMoveReal;
    VMouseEvent OnMouseDownReal;
    VMouseEvent OnMouseUpReal;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnRepaint;
    // Called at the end of every pan, zoom and resize; starts as Repaint.
    std::function<void()> RepaintRequest;

    TShiftState MoveKey() const { return moveKey_; }
    TShiftState ZoomKey() const { return zoomKey_; }
    // Refused (false, nothing changed) when equal to the other combination.
    bool SetMoveKey(TShiftState key);
    bool SetZoomKey(TShiftState key);

    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; }
    // The cursor shown when no zoom or move cursor is (a cross-hair).
    const QCursor &Cursor() const { return cursor_; }
    void SetCursor(const QCursor &cursor);
    QMenu *PopupMenu() const { return popupMenu_; }
    // The menu pops up on a release with PopUpMenuKey, not by itself.
    void SetPopupMenu(QMenu *menu);
    VScrollBox *Container() const { return container_; }
    // Follows the container's size (see ContainerResized).
    void SetContainer(VScrollBox *container);

    float Scale() const { return scale_; }
    // Ignored when outside MinScale..MaxScale in magnitude or unchanged;
    // otherwise the offsets are scaled with it.
    void SetScale(float s);
    float OriginX() const { return originX_; }
    float OriginY() const { return originY_; }
    // The world origin OriginX units from the left edge.
    void SetOriginX(float v);
    // The world origin OriginY units above the bottom edge (less 4 pixels).
    void SetOriginY(float v);
    float Resolution() const { return resolution_; }

    const TXForm &XForm() const { return xform_; }
    const TXFormStack &ZoomHistory() const { return history_; }
    // The cursor shown: crDefault (the Cursor property), crZoomIn, crZoomOut
    // or crMove.
    int ShownCursor() const { return shownCursor_; }
    // The zoom band being dragged, in world units, while it is shown.
    bool ZoomBandShown() const { return bandShown_; }
    TFRect ZoomBand() const { return FRect(bandStart_.X, bandStart_.Y, bandEnd_.X, bandEnd_.Y); }

    // Load XForm into WorldXForm and hand out the canvas on the control's
    // picture or on the back buffer.
    VCanvas *GetControlCanvas();
    VCanvas *GetBufferCanvas();
    const QImage &BufferImage() const { return buffer_; }
    // What the control shows (the back buffer as last painted, with what
    // was drawn on the control canvas since).
    const QImage &ControlImage() const { return screen_; }

    TPoint WorldToClient(const TFPoint &p) const;
    TFPoint ClientToWorld(const TPoint &p) const;
    TPoint WorldToScreen(const TFPoint &p) const;
    TFPoint ScreenToWorld(const TPoint &p) const;

    // Fills the back buffer with Color, repaints the rulers of a scroll
    // paint box, calls OnRepaint and OnPaint, then Paint.
    virtual void Repaint();
    // Shows the back buffer.
    void Paint();
    // The control is drawn again and RepaintRequest runs.
    void Invalidate();
    // New bounds; the back buffer follows, and the start view keeps the
    // origin.
    void SetBounds(int left, int top, int width, int height);
    // The container's resize: bounds 2 pixels inside its client area, the
    // picture keeps its distance from the bottom edge.
    void ContainerResized();

    // Multiplies the scale by factor about a point of the control, which
    // keeps its world point.  False when the new scale would leave the range.
    bool ZoomAbout(const QPoint &client, double factor);
    // Scale and origin that show the world rectangle whole and centred, with
    // margin pixels around it; this view is the start of the zoom history
    // and what a band dragged upwards returns to.  False (nothing changed)
    // for a control without room or a rectangle without extent.
    bool FitWorld(const TFRect &rect, int margin);
    // Whether the world rectangle lies inside the control.
    bool ShowsWhole(const TFRect &rect) const;

    static bool ScaleInRange(double s);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // In a scroll paint box: the scroll box's part of the step, then the
    // zoom about the mouse.
    void wheelEvent(QWheelEvent *event) override;

private:
    friend class VScrollPaintBox;

    void mouseDown(QMouseEvent *event, TShiftState shift);
    void zoomToBand();
    // The back buffer takes the control's size; false when it had it.
    bool followSize();
    void showCursor(int id);
    VScrollPaintBox *scrollPaintBox() const;
    void repaintRulers() const;
    void moveCrossHairs(const QPoint &global) const;

    TShiftState moveKey_ = ssCtrl | ssRight;
    TShiftState zoomKey_ = ssCtrl | ssLeft;
    TColor color_ = 0xFFFFFF;
    QCursor cursor_{Qt::CrossCursor};
    int shownCursor_ = 0;
    QPointer<QMenu> popupMenu_;
    QPointer<VScrollBox> container_;
    std::function<void()> previousContainerResize_;
    float scale_ = 1;
    float originX_ = 0;
    float originY_ = 0;
    float resolution_ = 1;

    TXForm xform_;
    TXFormStack history_;
    QImage buffer_;
    QImage screen_;
    VPainterCanvas bufferCanvas_;
    VPainterCanvas controlCanvas_;
    TFPoint bandStart_;
    TFPoint bandEnd_;
    bool bandShown_ = false;
    QPoint lastPos_;
    TShiftState lastShift_;
    bool inside_ = false;
};

} // namespace ravo
