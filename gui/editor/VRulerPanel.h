// One ruler of a scroll paint box: marks and labels of the world range it
// lies beside, and a cross-hair line at the mouse.
//
// The marks are drawn into a picture of the panel's own (double-buffered)
// whenever the view changes; the cross-hair is drawn over it at paint time
// by inverting the picture's pixels along the line.
#pragma once

#include <QFont>
#include <QImage>
#include <QWidget>

namespace ravo {

class VDBPaintBox;

// The distance of labels and of marks, in world units, for a ruler that
// spans `range` world units.
struct TRulerSteps {
    double Label;
    double Tick;
};
TRulerSteps RulerSteps(double range);

class VRulerPanel : public QWidget {
public:
    // A horizontal panel is the ruler along the top or bottom edge.
    VRulerPanel(Qt::Orientation orientation, QWidget *parent);

    // The paint box whose world the panel measures (not owned).
    VDBPaintBox *PaintBox = nullptr;

    Qt::Orientation Orientation() const { return orientation_; }
    // "Courier New", 10 pixels, turned by 90 degrees on a vertical panel.
    const QFont &LabelFont() const { return font_; }
    int LabelEscapement() const { return orientation_ == Qt::Horizontal ? 0 : 900; }
    // The marks and labels as last drawn.
    const QImage &Picture() const { return picture_; }
    // The cross-hair's position along the panel (-10: none).
    int CrossHair() const { return crossHair_; }

    // Draws the picture again and takes the cross-hair away.
    void Repaint();
    // The cross-hair goes to the screen point; it shows when it lies more
    // than 2 pixels inside the panel.
    void MoveCrossHair(const QPoint &global);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The panel's pixel along its length of a world coordinate.
    int panelPixel(double v) const;
    // The world coordinate of a pixel along the panel.
    double worldAt(int pixel) const;
    void drawPicture();
    void drawMarks(class QPainter &painter) const;
    bool crossHairShows() const;

    Qt::Orientation orientation_;
    QFont font_;
    QImage picture_;
    int crossHair_ = -10;
};

} // namespace ravo
