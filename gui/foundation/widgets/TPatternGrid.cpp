/*
 * Draws and edits a pattern that stays in the caller's bytes. Mouse and space key both end in
 * Toggle, which writes through the shared pointer, repaints and emits the signal, so the owner has
 * nothing to copy back. Those bytes must stay alive until SetPattern is given another pointer or
 * null.
 */
#include "TPatternGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace ravo {

namespace {

constexpr int kCells = 8;
constexpr int kCellSize = 18;
constexpr int kCrossInset = 2;

} // namespace

TPatternGrid::TPatternGrid(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

QSize TPatternGrid::sizeHint() const
{
    // The extra pixel holds the last grid line, since drawRect with a one-pixel pen reaches one
    // past the cell's size: 8 * 18 + 1 = 145.
    return QSize(kCells * kCellSize + 1, kCells * kCellSize + 1);
}

void TPatternGrid::SetPattern(std::uint8_t *pattern)
{
    Pattern_ = pattern;
    update();
}

void TPatternGrid::SetCurrentCell(int column, int row)
{
    Column_ = std::clamp(column, 0, kCells - 1);
    Row_ = std::clamp(row, 0, kCells - 1);
    update();
}

QRect TPatternGrid::CellRect(int column, int row) const
{
    return QRect(column * kCellSize, row * kCellSize, kCellSize, kCellSize);
}

void TPatternGrid::Toggle(int column, int row)
{
    if (!Pattern_ || column < 0 || column >= kCells || row < 0 || row >= kCells)
        return;
    // Column 2, row 3 is byte 8 * 2 + 3 = 19. A nonzero byte counts as set and becomes 0.
    std::uint8_t &cell = Pattern_[kCells * column + row];
    cell = cell ? 0 : 1;
    update();
    emit Toggled();
}

void TPatternGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    for (int c = 0; c < kCells; ++c)
        for (int r = 0; r < kCells; ++r) {
            const QRect cell = CellRect(c, r);
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(cell);
            if (Pattern_ && Pattern_[kCells * c + r]) {
                p.setPen(QPen(Qt::black, 1));
                const QRect x = cell.adjusted(kCrossInset, kCrossInset, -kCrossInset, -kCrossInset);
                // QRect's right and bottom lie one pixel short of the geometric edge, which the
                // added points make up for: in cell 0 the line runs from (2, 2) to (16, 16), 2
                // from either side of 18.
                p.drawLine(x.topLeft(), x.bottomRight() + QPoint(1, 1));
                p.drawLine(x.bottomLeft() + QPoint(0, 1), x.topRight() + QPoint(1, 0));
            }
        }
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRect(CellRect(Column_, Row_).adjusted(1, 1, -1, -1));
    }
}

void TPatternGrid::mousePressEvent(QMouseEvent *event)
{
    const int column = event->position().toPoint().x() / kCellSize;
    const int row = event->position().toPoint().y() / kCellSize;
    if (column < 0 || column >= kCells || row < 0 || row >= kCells)
        return;
    SetCurrentCell(column, row);
    Toggle(column, row);
}

void TPatternGrid::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left: SetCurrentCell(Column_ - 1, Row_); break;
    case Qt::Key_Right: SetCurrentCell(Column_ + 1, Row_); break;
    case Qt::Key_Up: SetCurrentCell(Column_, Row_ - 1); break;
    case Qt::Key_Down: SetCurrentCell(Column_, Row_ + 1); break;
    // Taken here so that the press does not go on to the base class; the toggle waits for the
    // release.
    case Qt::Key_Space: break;
    default: QWidget::keyPressEvent(event); break;
    }
}

void TPatternGrid::keyReleaseEvent(QKeyEvent *event)
{
    // A held key sends repeated releases; skipping them gives one toggle for one press.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        Toggle(Column_, Row_);
    else
        QWidget::keyReleaseEvent(event);
}

} // namespace ravo
