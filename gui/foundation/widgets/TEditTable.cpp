/*
 * Refines the base table in three places: how many row slots fit the height, how wide the columns
 * become, and how cells with controls other than edits look while no editor stands over them.
 * RefreshCellPictures places such a control in its cell, grabs it into Cache_ and notes the cache
 * index in Matrix_; GetCellPicture looks that index up when the cells are painted. Matrix_ is
 * stored column by column with MatrixRows_ entries per column, so both are set together.
 */
#include "TEditTable.h"

#include "WidgetHelpers.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace ravo {

namespace {

constexpr std::size_t kMaxCachedPictures = 36;
constexpr int kMinPicture = 10;
constexpr int kMaxPicture = 260;

// Edits show their text as text, not as a picture.
bool isEdit(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}

} // namespace

TEditTable::TEditTable(QWidget *parent, TEditTableFrame frame) : TEditTableBase(parent, frame) {}

void TEditTable::SetAutoResizeColWidths(bool v)
{
    AutoResizeColWidths_ = v;
    MarkLayout();
}

void TEditTable::ComputeMetrics()
{
    TEditTableBase::ComputeMetrics();
    int space = height() - GeometryField().RowsTop - (Additional_row() ? Height_AdditionalRow() : 0);
    int counted = 0;
    // The loop also counts the row that uses up the space, hence the minus one below. With 100
    // pixels and rows of 30 it stops at 4 and 3 slots remain. Running up to RowCount() + 1 lets
    // all rows show when there is room.
    while (space > 0 && counted <= RowCount()) {
        space -= std::max(1, RowHeight(counted));
        ++counted;
    }
    SetVisibleRowCountField(std::min(RowCount(), std::max(1, counted - 1)));
}

int TEditTable::GetColWidth(int col)
{
    int w = RoundToInt(BaseColWidth(col) * ColScale_);
    // The last column takes up what rounding left over, so the sum of the widths is exact. Three
    // equal columns in 100 pixels round to 33 each, the remainder is 100 - 98 = 2, and the total
    // is 101.
    if (col == ColCount() - 1)
        w = std::max(0, w + LastColRemainder_);
    return w;
}

void TEditTable::Layout()
{
    // The base layout runs twice. This pass fixes the number of row slots, from which
    // UpdateScrollBar decides whether the bar shows; the second pass uses the new scale and takes
    // the bar's width off the last column.
    TEditTableBase::Layout();
    UpdateScrollBar();
    ColScale_ = 1.0;
    LastColRemainder_ = 0;
    if (AutoResizeColWidths_ && ColCount() > 0) {
        int available = width() - 2;
        if (TableButtons().VisibleButtons())
            available -= 2 * TableButtons().SpaceLeft() + TableButtons().Width();
        double sum = 0;
        for (int c = 0; c < ColCount(); ++c)
            sum += BaseColWidth(c);
        if (sum > 0) {
            ColScale_ = available / sum;
            int rounded = 0;
            for (int c = 0; c < ColCount(); ++c)
                rounded += RoundToInt(BaseColWidth(c) * ColScale_);
            // The columns fill the available width and one pixel more.
            LastColRemainder_ = available - (rounded - 1);
        }
    }
    TEditTableBase::Layout();
    if (QWidget *editor = EditorControl())
        PrepareEditor(EditorCol(), EditorDataRow(), editor);
}

void TEditTable::RefreshCellPictures()
{
    // The cache is emptied only here, before the loops, so indices written into Matrix_ during
    // this run stay valid.
    if (Cache_.size() > kMaxCachedPictures)
        Cache_.clear();
    if (InPaint()) {
        // Pictures are taken from the controls, never while painting.
        if (!RefreshPosted_) {
            // The flag keeps repeated requests to one queued call, and passing this as context
            // drops the call if the table is destroyed first.
            RefreshPosted_ = true;
            QTimer::singleShot(0, this, [this] {
                RefreshPosted_ = false;
                RefreshCellPictures();
                update();
            });
        }
        return;
    }
    EnsureLayout();
    int cols = ColCount();
    int rows = VisibleRows();
    Matrix_.assign(static_cast<std::size_t>(cols) * static_cast<std::size_t>(std::max(0, rows)), -1);
    MatrixRows_ = rows;
    if (Updating())
        return;
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            int row = DataRow(r);
            QString propertyName, notifyEvent;
            QWidget *ctrl = GetEditorControl(c, row, propertyName, notifyEvent);
            if (!ctrl || !ctrl->parentWidget() || isEdit(ctrl))
                continue;
            TControlDimDelta delta = DoControlSize(c, row);
            // The control takes its cell's size only for the picture and gets its own geometry
            // back at the end of the pass.
            QRect saved = ctrl->geometry();
            PlaceControl(c, r, ctrl, delta);
            QSize size = ctrl->size();
            int found = -1;
            for (std::size_t i = 0; i < Cache_.size(); ++i) {
                const TCtrlBitmapItem &item = Cache_[i];
                if (item.Control == ctrl && std::abs(item.Picture.width() - size.width()) < 2 &&
                    std::abs(item.Picture.height() - size.height()) < 2) {
                    found = static_cast<int>(i);
                    break;
                }
            }
            if (found < 0) {
                QSize pictureSize(std::clamp(size.width(), kMinPicture, kMaxPicture),
                                  std::clamp(size.height(), kMinPicture, kMaxPicture));
                QImage picture = ctrl->grab(QRect(QPoint(0, 0), pictureSize)).toImage();
                // DrawCells draws at the cell's start plus 2 in both directions, while
                // PlaceControl starts at plus 0 and plus 1. Subtracting 2 and 1 puts the picture
                // where the control would stand, apart from the extra pixel in column 0.
                Cache_.push_back({ctrl, picture, delta.dLeft - 2, delta.dTop - 1});
                found = static_cast<int>(Cache_.size()) - 1;
            }
            Matrix_[static_cast<std::size_t>(c) * rows + r] = found;
            ctrl->setGeometry(saved);
        }
    }
}

bool TEditTable::GetCellPicture(int col, int visibleRow, QImage &picture, QPoint &offset)
{
    if (col < 0 || visibleRow < 0 || visibleRow >= MatrixRows_)
        return false;
    std::size_t at = static_cast<std::size_t>(col) * MatrixRows_ + visibleRow;
    // After the cache was emptied the matrix can still hold old indices until the next full
    // refresh; the range check turns those into "no picture", and the cell is drawn as text.
    if (at >= Matrix_.size() || Matrix_[at] < 0 || Matrix_[at] >= static_cast<int>(Cache_.size()))
        return false;
    const TCtrlBitmapItem &item = Cache_[Matrix_[at]];
    if (!item.Control)
        return false;
    picture = item.Picture;
    offset = QPoint(item.XOffset, item.YOffset);
    return true;
}

} // namespace ravo
