// The two rulers of a scroll paint box and where they lie.
#pragma once

#include <QRect>

namespace ravo {

class VRulerPanel;
class VScrollPaintBox;

enum VRulerPosition { rpTopLeft, rpTopRight, rpBottomLeft, rpBottomRight };

class VRuler {
public:
    static constexpr int DefaultCorner = 20;

    // The panels are children of the owner, which lays them out.
    explicit VRuler(VScrollPaintBox *owner);

    VRulerPosition Position() const { return position_; }
    // Both lay the owner out again.
    void SetPosition(VRulerPosition position);
    // The rulers' thickness and the side of the square where they meet.
    int Corner() const { return corner_; }
    void SetCorner(int corner);

    VRulerPanel *Vertical() const { return vertical_; }
    VRulerPanel *Horizontal() const { return horizontal_; }

    // Sizes the panels to the client area (origin at (border, border)) less
    // the corner and puts them along the sides that Position names.
    void Place(int border, int clientWidth, int clientHeight);
    void Repaint();
    void MoveCrossHair(const QPoint &global);

private:
    VScrollPaintBox *owner_;
    VRulerPosition position_ = rpTopLeft;
    int corner_ = DefaultCorner;
    VRulerPanel *vertical_;
    VRulerPanel *horizontal_;
};

} // namespace ravo
