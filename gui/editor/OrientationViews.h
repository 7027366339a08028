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

class TCompassView : public QWidget {
    Q_OBJECT

public:
    explicit TCompassView(QWidget *parent = nullptr);

    // The drawing angle [rad]: (azimuth + 90°).
    void SetAngle(double angle);
    double Angle() const { return Angle_; }
    // Half the width and height (integer division).
    QPoint Centre() const { return {width() / 2, height() / 2}; }

    std::function<void(QPoint)> OnClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    double Angle_ = 1.5707963267948966;
};

class TSideView : public QWidget {
    Q_OBJECT

public:
    explicit TSideView(QWidget *parent = nullptr);

    // The inclination [rad].
    void SetAngle(double angle);
    double Angle() const { return Angle_; }
    // Where the surface turns: (m, height - 2m) with m = 0.065 s and s 0.88
    // of the smaller side.
    QPoint Origin() const;

    std::function<void(QPoint)> OnClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    double side() const { return 0.88 * std::min(width(), height()); }
    double margin() const { return 0.065 * side(); }

    double Angle_ = 1.5707963267948966;
};

// The colours of the pictures.
inline const QColor kArrowColor(255, 128, 0);
inline const QColor kWallColor(100, 50, 0);

} // namespace ravo
