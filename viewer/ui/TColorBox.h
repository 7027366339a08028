// One box of the colour legend: a coloured rectangle and the interval it
// stands for.  A click with the left button (pressed and released over the
// box) reports the box's index and colour.
#pragma once

#include "TColor.h"

#include <QWidget>

#include <functional>

namespace ravo::viewer {

class TColorBox : public QWidget {
public:
    TColorBox(int index, QWidget *parent = nullptr);

    int Index() const { return index_; }
    TColor BoxColor() const { return color_; }
    void SetBoxColor(TColor c);
    const QString &Caption() const { return caption_; }
    void SetCaption(const QString &text);
    void SetTextColor(TColor c);
    bool Active() const { return active_; }
    // Where the caption is drawn, right of the coloured rectangle.
    QRect CaptionRect() const;

    // Fired by a click: index and colour.
    std::function<void(int index, TColor color)> OnClick;

    // As high as twice the font size, as wide as the caption needs.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    int FontSize() const;

    int index_;
    TColor color_ = clSilver;
    TColor text_ = clBlack;
    QString caption_;
    bool active_ = false;
    bool pressed_ = false;
};

} // namespace ravo::viewer
