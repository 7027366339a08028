// The two pictures of the orientation page: the compass, on which an arrow
// and a wall show the azimuth of a surface, and the side view of the
// surface turned up by its inclination.  A click reports the point, moving
// the mouse shows a hint; the dialog turns both into angles
// (OuterFaceRules.h).
#pragma once

#include <QPoint>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace ravo {

// A picture of one angle: a click reports the point, moving the mouse
// shows the angle under it as a hint.
class TAngleView : public QWidget {
    Q_OBJECT

public:
    explicit TAngleView(QWidget *parent = nullptr);

    // The drawing angle [rad].
    void SetAngle(double angle);
    double Angle() const { return Angle_; }

    std::function<void(QPoint)> OnClick;

protected:
    virtual QString Hint(QPoint at) const = 0;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

    double Angle_ = 1.5707963267948966;
};

// The angle is (azimuth + 90°).
class TCompassView : public TAngleView {
    Q_OBJECT

public:
    using TAngleView::TAngleView;
    // Half the width and height (integer division).
    QPoint Centre() const { return {width() / 2, height() / 2}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    QString Hint(QPoint at) const override;
};

// The angle is the inclination.
class TSideView : public TAngleView {
    Q_OBJECT

public:
    using TAngleView::TAngleView;
    // Where the surface turns: (m, height - 2m) with m = 0.065 s and s 0.88
    // of the smaller side.
    QPoint Origin() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    QString Hint(QPoint at) const override;

private:
    double side() const { return 0.88 * std::min(width(), height()); }
    double margin() const { return 0.065 * side(); }
};

// The colours of the pictures.
inline const QColor kArrowColor(255, 128, 0);
inline const QColor kWallColor(100, 50, 0);

} // namespace ravo
