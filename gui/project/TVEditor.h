// The console view of the run window: the collected console lines in a
// fixed-pitch font on a white area with a vertical scroll bar on the right.
// Only the lines that fit are drawn, so that a log of any length scrolls at
// once; it follows the end while the scroll bar stays there.
#pragma once

#include <QScrollBar>
#include <QWidget>

#include <utility>

namespace ravo {

class TConsoleLines;

class TVEditor : public QWidget {
    Q_OBJECT

public:
    explicit TVEditor(const TConsoleLines &lines, QWidget *parent = nullptr);

    // The lines changed: the scroll range becomes lines - visible lines - 1
    // (lines - 1 when all fit); a scroll bar at the old end moves to the new
    // end; the view is drawn again.
    void LinesChanged();
    // The lines were loaded: the scroll range becomes lines - visible lines.
    void LinesLoaded();

    int LineHeight() const { return LineHeight_; }
    int VisibleLines() const { return VisibleLines_; }
    QScrollBar *ScrollBar() const { return ScrollBar_; }
    // The first line and the number of lines drawn last.
    std::pair<int, int> DrawnLines() const { return Drawn_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void SetRange(int maximum);
    void PageAction(int action);

    const TConsoleLines &Lines_;
    QScrollBar *ScrollBar_;
    QFont Font_;
    int LineHeight_ = 1;
    int VisibleLines_ = 0;
    std::pair<int, int> Drawn_{0, 0};
};

} // namespace ravo
