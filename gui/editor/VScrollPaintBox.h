// A paint box in a scroll box between two rulers.
//
// The rulers mark the world range beside them and follow every pan, zoom
// and scroll; their cross-hair lines follow the mouse.  The wheel zooms the
// paint box about the point under the mouse.
#pragma once

#include "ShiftState.h"
#include "VRuler.h"

#include <QWidget>

#include <memory>

namespace ravo {

class VCanvas;
class VDBPaintBox;
class VScrollBox;

class VScrollPaintBox : public QWidget {
public:
    static constexpr int BorderWidth = 1;
    // One wheel step scales by this (towards the user) or its inverse.
    static constexpr double WheelFactor = 0.9;

    // 200 x 200 pixels; the paint box (400 x 400) in the scroll box.
    explicit VScrollPaintBox(QWidget *parent = nullptr);
    ~VScrollPaintBox() override;

    VRuler *Ruler() const { return ruler_.get(); }
    VDBPaintBox *PaintBox() const { return paintBox_; }
    VScrollBox *ScrollBox() const { return scrollBox_; }
    // The paint box's back-buffer canvas (none without a paint box).
    VCanvas *Canvas() const;

    // The client area less the border on either side.
    virtual int ClientWidth() const;
    virtual int ClientHeight() const;

    // Called by the owning form: the move or zoom cursor while a key of
    // that combination is held, the default cursor after.
    void KeyDown(int key, TShiftState shift);
    void KeyUp(int key, TShiftState shift);
    // Zooms about the screen point by WheelFactor per step (delta < 0:
    // towards the user, smaller); true, the event is handled.
    bool MouseWheel(TShiftState shift, int delta, const QPoint &global);

    // Names the control and its paint box ("PaintBox_" + name).
    void SetName(const QString &name);

    // Rulers along the sides that the ruler's Position names, the scroll
    // box in the rest.
    void Layout();
    void RepaintRulers();
    void MoveCrossHairs(const QPoint &global);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    VScrollBox *scrollBox_ = nullptr;
    VDBPaintBox *paintBox_ = nullptr;
    std::unique_ptr<VRuler> ruler_;
};

} // namespace ravo
