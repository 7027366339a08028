// The construction editor's sources page: the menus of the table and of a
// source on the view, a source drawn as a rectangle and snapped to the grid,
// and adding, deleting and editing sources.
#include "TfrmConstruction.h"

#include "ConstructionTables.h"
#include "EditorTexts.h"
#include "GridInterface.h"
#include "NumberFormat.h"
#include "TConstructionDocument.h"
#include "TSource.h"
#include "Translator.h"
#include "VDBPaintBox.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QTableView>

namespace ravo {

void TfrmConstruction::buildSourceMenus()
{
    PopupMenu5 = new QMenu(this);
    QMenu *add = PopupMenu5->addMenu(tx("&Add"));
    const char *const kinds[] = {"&Heat Source", "&Moisture Source", "&Air Exchange Source"};
    // The loop index is the source kind handed to AddSource, so the order of the names is part of
    // the meaning. sourcesMouseUp has the same list in the same order. Each action copies k, as it
    // runs long after the loop.
    for (int k = 0; k < 3; ++k)
        add->addAction(tx(kinds[k]), this, [this, k] { guarded([&] { AddSource(k); }); });
    PopupMenu5->addAction(tx("&Delete"), this, [this] { guarded([this] { RemoveSelectedSource(); }); });
    PopupMenu7 = new QMenu(this);
    PopupMenu7->addAction(tx("&Edit"), this, [this] { guarded([this] { EditSelectedSource(); }); });
    PopupMenu7->addAction(tx("&Delete"), this, [this] { guarded([this] { RemoveSelectedSource(); }); });
}

void TfrmConstruction::sourcesMouseMove(const TFPoint &point)
{
    // While a rectangle is being drawn the mouse only stretches it; sources below are not looked
    // up and the hint stays as it is.
    if (Flags_ & mf::RubberBand) {
        drawRubberBand(point);
        return;
    }
    QString hint;
    if (Path().GetPolyCount() > 0) {
        // Sources are placed relative to the lower left corner of the polygons' extent. With that
        // corner at (10, 20), the point (15, 26) is looked up as (5, 6).
        const TFPoint min = Path().Polygons.GetMinCorner();
        if (TSource *source = Path().Sources->SourceAt(point.X - min.X, point.Y - min.Y))
            hint = source->Name;
    }
    // An empty hint removes the name of the source the mouse has just left.
    PaintBox()->setToolTip(hint);
}

void TfrmConstruction::selectSourceRow(int row)
{
    EditTable1->setCurrentIndex(TableModel_->index(row, sourcecol::ID));
}

void TfrmConstruction::sourcesMouseDown(Qt::MouseButton button, const TFPoint &point)
{
    TSource *source = nullptr;
    if (Path().GetPolyCount() > 0) {
        const TFPoint min = Path().Polygons.GetMinCorner();
        source = Path().Sources->SourceAt(point.X - min.X, point.Y - min.Y);
    }
    if (source) {
        // The row is selected first because the menu's Edit and Delete act on the current row of
        // the table, not on the source under the mouse.
        selectSourceRow(Path().Sources->IndexOf(source));
        if (button == Qt::RightButton)
            PopupMenu7->popup(QCursor::pos());
        else
            source->Edit();
        return;
    }
    if (button != Qt::LeftButton)
        return;
    // A left press on free ground starts the rectangle. Both corners begin at the same point, so a
    // release without a move finds no corner left over from an earlier one.
    Flags_ |= mf::DrawingAllowed | mf::RubberBand;
    Anchor_ = point;
    BandEnd_ = point;
    PaintBox()->setToolTip(QString());
}

void TfrmConstruction::sourcesMouseUp(const TFPoint &point)
{
    // A release that ends no rectangle, such as the one after a click on a source, must not add
    // anything.
    if (!(Flags_ & mf::RubberBand))
        return;
    Flags_ &= ~mf::RubberBand;
    BandEnd_ = point;
    TFRect rect = RubberBand();
    PaintBox()->Paint();
    // A rectangle that touches no polygon is dropped without asking for a kind.
    if (Path().GetPolyCount() == 0 || Path().FindOverlap(RectToPolygon(rect), false) < 0)
        return;
    // Within the polygons' extent, relative to its lower left corner.
    const TFPoint min = Path().Polygons.GetMinCorner(), max = Path().Polygons.GetMaxCorner();
    // Each side is first cut to the extent and then made relative. With an extent from 100 to 300,
    // a rectangle from 50 to 180 becomes 0 to 80.
    rect.Left = std::max(rect.Left, min.X) - min.X;
    rect.Right = std::min(rect.Right, max.X) - min.X;
    rect.Bottom = std::max(rect.Bottom, min.Y) - min.Y;
    rect.Top = std::min(rect.Top, max.Y) - min.Y;
    // The value stays at -1 when the menu is closed without a choice, and no source is added.
    int kind = -1;
    if (ChooseSourceKind) {
        kind = ChooseSourceKind();
    } else {
        QMenu menu(this);
        const char *const kinds[] = {"&Heat Source", "&Moisture Source", "&Air Exchange Source"};
        for (int k = 0; k < 3; ++k)
            menu.addAction(tx(kinds[k]))->setData(k);
        if (QAction *action = menu.exec(QCursor::pos()))
            kind = action->data().toInt();
    }
    if (kind < 0)
        return;
    TSource *source = AddSource(kind);
    if (!source)
        return;
    const auto text = [](double v) { return FloatToStr(v); };
    // The raw numbers go in first because GetSourceRect works out the snapped rectangle from the
    // source itself. The texts are then replaced by the tidy ones below.
    source->SetXPos(text(rect.Left));
    source->SetYPos(text(rect.Bottom));
    source->SetWidth(text(rect.Right - rect.Left));
    source->SetHeight(text(rect.Top - rect.Bottom));
    // Tidy texts from the rectangle snapped to the grid.
    TFRect snapped;
    Path().GetSourceRect(*source, snapped);
    // The size is the difference of the two rounded coordinates, so that start plus size gives the
    // end again. It gets the larger number of decimals: "1.5" and "4.25" give two, and a size of
    // "2.75".
    const auto tidy = [](IGrid1D &grid, double from, double to, QString &start, QString &size) {
        start = NiceCoordinate(grid, FloatToStr(from), false);
        const QString end = NiceCoordinate(grid, FloatToStr(to), true, StrToFloat(start));
        const int decimals = std::max(start.section(u'.', 1).size(), end.section(u'.', 1).size());
        size = Format(QStringLiteral("%*.*f"), {decimals + 4, decimals, StrToFloat(end) - StrToFloat(start)}).trimmed();
    };
    QString x, width, yPos, height;
    tidy(*Path().Grid->XGrid, snapped.Left - min.X, snapped.Right - min.X, x, width);
    tidy(*Path().Grid->YGrid, snapped.Bottom - min.Y, snapped.Top - min.Y, yPos, height);
    // The snapped rectangle is in drawing coordinates; the corner was subtracted above, so these
    // texts are relative again like the raw ones.
    source->XPos = x;
    source->YPos = yPos;
    source->Width = width;
    source->Height = height;
    TableModel_->Reload();
    PaintBox()->Repaint();
}

// Adds a source of the given kind and refreshes the table and the view. The caller that draws a
// rectangle fills in the position afterwards and refreshes again.
TSource *TfrmConstruction::AddSource(int kind)
{
    TSource *source = Path().Sources->Add(kind);
    TableModel_->Reload();
    PaintBox()->Repaint();
    return source;
}

void TfrmConstruction::RemoveSelectedSource()
{
    const int row = EditTable1->currentIndex().row();
    // With no current row the index is -1; the upper bound covers a table row without a source.
    if (row < 0 || row >= Path().Sources->GetCount())
        return;
    Path().Sources->Delete(row);
    TableModel_->Reload();
    PaintBox()->Repaint();
}

void TfrmConstruction::EditSelectedSource()
{
    const int row = EditTable1->currentIndex().row();
    if (TSource *source = Path().Sources->GetSource(row))
        source->Edit();
    // The dialog may have changed the values, so the table and the view are both refreshed after
    // it.
    TableModel_->Reload();
    PaintBox()->Repaint();
}

} // namespace ravo
