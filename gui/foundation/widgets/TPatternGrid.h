// The editor of one 8 x 8 hatch pattern: cell (column c, row r) is byte
// 8c + r of the pattern, 0 empty or 1 set (drawn as a black cross).  A click
// on a cell or the space key released on the current cell toggles it; the
// arrow keys move the current cell.
#pragma once

#include <QWidget>

#include <cstdint>

namespace ravo {

class TPatternGrid : public QWidget {
    Q_OBJECT

public:
    explicit TPatternGrid(QWidget *parent = nullptr);

    // The 64 bytes the grid edits (not owned; none: an empty grid).
    void SetPattern(std::uint8_t *pattern);
    int CurrentColumn() const { return Column_; }
    int CurrentRow() const { return Row_; }
    void SetCurrentCell(int column, int row);
    void Toggle(int column, int row);
    QRect CellRect(int column, int row) const;

    QSize sizeHint() const override;

signals:
    void Toggled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    std::uint8_t *Pattern_ = nullptr;
    int Column_ = 0;
    int Row_ = 0;
};

} // namespace ravo
