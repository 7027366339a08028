/*
 * Keeps two ruler panels along two adjoining sides of the owner's client area, leaving a free
 * square where they meet. The setters only store a value and ask the owner for a new layout; Place
 * turns the stored position and thickness into panel geometry. Repaints and cross-hair moves go to
 * both panels alike.
 */
#include "VRuler.h"

#include "VRulerPanel.h"
#include "VScrollPaintBox.h"

#include <algorithm>

namespace ravo {

VRuler::VRuler(VScrollPaintBox *owner)
    : owner_(owner), vertical_(new VRulerPanel(Qt::Vertical, owner)),
      horizontal_(new VRulerPanel(Qt::Horizontal, owner))
{
    vertical_->resize(corner_, vertical_->height());
    horizontal_->resize(horizontal_->width(), corner_);
}

void VRuler::SetPosition(VRulerPosition position)
{
    position_ = position;
    owner_->Layout();
}

void VRuler::SetCorner(int corner)
{
    corner_ = std::max(0, corner);
    owner_->Layout();
}

void VRuler::Place(int border, int clientWidth, int clientHeight)
{
    // A client area of 300 by 200 with corner 20 gives lengths 280 and 180; one smaller than the
    // corner gives 0, not a negative size.
    const int alongY = std::max(0, clientHeight - corner_);
    const int alongX = std::max(0, clientWidth - corner_);
    const bool left = position_ == rpTopLeft || position_ == rpBottomLeft;
    const bool top = position_ == rpTopLeft || position_ == rpTopRight;
    // The vertical panel below or above the corner square, the horizontal
    // one right or left of it.
    vertical_->setGeometry(left ? border : border + alongX, top ? border + corner_ : border, corner_, alongY);
    horizontal_->setGeometry(left ? border + corner_ : border, top ? border : border + alongY, alongX, corner_);
}

void VRuler::Repaint()
{
    vertical_->Repaint();
    horizontal_->Repaint();
}

void VRuler::MoveCrossHair(const QPoint &global)
{
    vertical_->MoveCrossHair(global);
    horizontal_->MoveCrossHair(global);
}

} // namespace ravo
