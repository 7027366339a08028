// The scroll box of a scroll paint box: no frame; tells its owner after
// every scroll, resize and mouse move, and scrolls by the wheel without
// taking the wheel event from its owner.
#pragma once

#include <QScrollArea>

#include <functional>

namespace ravo {

class VScrollBox : public QScrollArea {
public:
    explicit VScrollBox(QWidget *parent = nullptr);
    // The contained widget goes first, while the handlers still exist.
    ~VScrollBox() override;

    // After the box's own resize handling.
    std::function<void()> OnResize;
    // After every horizontal or vertical scroll, unless the box is going.
    std::function<void()> OnScroll;
    // A mouse move over the box, at its screen position.
    std::function<void(const QPoint &global)> OnMouseMove;

    bool Destroying() const { return destroying_; }

    // The box's own part of a wheel step: the vertical bar moves by
    // -delta/20 when it is shown.
    void WheelScroll(int delta);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    // WheelScroll; the event goes on to the owner, which zooms.
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    bool destroying_ = false;
};

} // namespace ravo
