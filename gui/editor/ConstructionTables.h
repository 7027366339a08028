// The tables under the construction view: one model whose rows and columns
// follow the editor's page.  Surfaces: the boundary edges; materials: the
// polygons; grid: the x half-layers in use, then the y ones; sources: the
// sources.  The other pages have one column "Not available" and no rows.
#pragma once

#include "TRavoEdit.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <cstdint>
#include <functional>

namespace ravo {

class IGrid1D;
class TConstruction_Path;

namespace surfacecol {
enum { Identifier, Coordinates, Edit, Count };
}
namespace materialcol {
enum { Name, XMaterial, XEdit, YMaterial, YEdit, Count };
}
namespace gridcol {
enum { ID, Width, Elements, Expansion, FirstElement, LastElement, Count };
}
namespace sourcecol {
enum { ID, Type, X, Y, Width, Height, Edit, Count };
}

class TConstructionTableModel : public QAbstractTableModel {
public:
    // Status messages of the table's input (text, level): the editor's
    // status line with the table's sender.
    using TStatusProc = std::function<void(const QString &text, int level)>;

    explicit TConstructionTableModel(QObject *parent = nullptr);

    // A new path or page lays the table out again (the grid is updated
    // first on the grid and sources pages).
    void SetPath(TConstruction_Path *path);
    void SetPage(int page);
    int Page() const { return Page_; }
    // Rows and cells again from the path (the grid as it is).
    void Reload();

    TStatusProc OnStatus;
    // After a change of the construction through the table (the view draws
    // again).
    std::function<void()> OnChanged;
    // A failure of an edit (other than an abort after a shown message).
    std::function<void(const QString &message)> OnFailure;

    // The grid row's direction and half-layer: false outside the rows.
    bool GridRow(int row, IGrid1D *&grid, int &halfLayer, bool &isX) const;
    // The columns of the page that hold Edit buttons.
    bool IsEditColumn(int column) const;
    // The column's width in pixels on this page; scrollBarWidth is the
    // width of the vertical scroll bar while it shows, else 0 (the grid's
    // columns share it out, the last Edit column of the surfaces and
    // materials pages grows by it).
    int ColumnWidth(int column, int scrollBarWidth = 0) const;
    // The kind of text the cell's in-place edit takes: grid element counts
    // whole numbers, the rest numbers.
    TEditType CellEditType(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    QString text(int row, int column) const;
    bool setGridCell(int row, int column, const QString &text);
    bool setSourceCell(int row, int column, const QString &text);

    TConstruction_Path *Path_ = nullptr;
    int Page_ = 0;
};

// The table's in-place edits: the project's typed edits, which refuse
// keys that cannot make a valid number.
class TConstructionCellDelegate : public QStyledItemDelegate {
public:
    TConstructionCellDelegate(const TConstructionTableModel &model, QObject *parent = nullptr)
        : QStyledItemDelegate(parent), Model_(model)
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

private:
    const TConstructionTableModel &Model_;
};

} // namespace ravo
