// A flat tool button that shows a colour in a rectangle on its face.
#pragma once

#include <QColor>
#include <QToolButton>

namespace ravo {

class TColoredSpeedButton : public QToolButton {
    Q_OBJECT

public:
    explicit TColoredSpeedButton(QWidget *parent = nullptr);

    QColor Color() const { return Color_; }
    void SetColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor Color_ = Qt::white;
};

} // namespace ravo
