// The edit table of the construction editor's property table: rows fitted to
// the height, columns scaled to the width, and cells whose control is not an
// edit (combo boxes, check boxes) drawn as pictures of that control.
#pragma once

#include "TEditTableBase.h"

#include <QPointer>

#include <vector>

namespace ravo {

class TEditTable : public TEditTableBase {
    Q_OBJECT

public:
    explicit TEditTable(QWidget *parent = nullptr, TEditTableFrame frame = TEditTableFrame::GroupBox);

    bool AutoResizeColWidths() const { return AutoResizeColWidths_; }
    // Columns scaled to fill the width (the default) or at their own widths.
    void SetAutoResizeColWidths(bool v);
    // Pictures held in the cache (for tests and diagnostics).
    int CachedPictureCount() const { return static_cast<int>(Cache_.size()); }

protected:
    bool GetCellPicture(int col, int visibleRow, QImage &picture, QPoint &offset) override;
    // Pictures of the cells' controls, taken outside of painting; the cache
    // is emptied when it holds more than 36.
    void RefreshCellPictures() override;
    int GetColWidth(int col) override;
    void Layout() override;
    // The row slots that fit the height: min(RowCount, max(1, fitted - 1)).
    void ComputeMetrics() override;

private:
    struct TCtrlBitmapItem {
        QPointer<QWidget> Control;
        QImage Picture;
        int XOffset = 0;
        int YOffset = 0;
    };

    bool AutoResizeColWidths_ = true;
    double ColScale_ = 1.0;
    int LastColRemainder_ = 0;
    std::vector<TCtrlBitmapItem> Cache_;
    std::vector<int> Matrix_;  // cache index per column and visible row, -1 none
    int MatrixRows_ = 0;
    bool RefreshPosted_ = false;
};

} // namespace ravo
