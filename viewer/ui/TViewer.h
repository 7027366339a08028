// A read-only text window: a list of lines in a fixed-pitch font with a
// vertical scroll bar, drawn into a picture of the window's size first.
#pragma once

#include <QImage>
#include <QStringList>
#include <QWidget>

class QScrollBar;

namespace ravo::viewer {

class TViewer : public QWidget {
public:
    explicit TViewer(QWidget *parent = nullptr);

    // The font of the text; the line height is the height of "Xq" + 2.
    void SetTextFont(const QFont &font);
    // Replaces the lines and repaints.
    void SetLines(const QStringList &lines);
    const QStringList &Lines() const { return lines_; }
    int LineHeight() const { return lineHeight_; }
    int VisibleLines() const { return visibleLines_; }
    // The lines drawn: the first (0-based) and how many.
    int FirstShownLine() const;
    int ShownLineCount() const;
    // Where the lines are drawn: the window less the scroll bar.
    QRect TextRect() const;
    // The window is as wide as the widest of these lines needs (the lines
    // shown when none are given).
    void SetSizingLines(const QStringList &lines);
    QSize sizeHint() const override;

    QScrollBar *ScrollBar1 = nullptr;

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    void UpdateScrollRange();
    void DrawLines();

    QStringList lines_;
    QStringList sizingLines_;
    QImage bitmap_;
    int lineHeight_ = 1;
    int visibleLines_ = 0;
};

} // namespace ravo::viewer
