/*
 * Presents one of four pages of a construction (surfaces, materials, grid layers, sources) as a Qt
 * table, and writes edited cells back. The current page decides the row and column counts,
 * headers, texts and edit rights. A committed edit enters through setData, which passes it to the
 * grid or source setter, turns exceptions into callbacks and then tells the views and the owner.
 * Grid rows list the x layers first and the y layers after them, and GridRow translates between
 * the two numberings. The path is borrowed and may be null, which leaves the table empty.
 */
#include "ConstructionTables.h"

#include "EditorTexts.h"
#include "Exceptions.h"
#include "GlobalTexts.h"
#include "NumberFormat.h"
#include "Quantities.h"
#include "TConstruction_Path.h"
#include "Translator.h"

namespace ravo {

namespace {

// Pages without a table still have one column, which carries the "Not available" header.
int columnsOf(int page)
{
    switch (page) {
    case vm::Surfaces:
        return surfacecol::Count;
    case vm::Materials:
        return materialcol::Count;
    case vm::Grid:
        return gridcol::Count;
    case vm::Sources:
        return sourcecol::Count;
    default:
        return 1;
    }
}

QString materialName(IMaterialProperties *material)
{
    return material ? material->GetName() : QString();
}

// Every kind other than heat and moisture is shown as air exchange.
QString kindName(int kind)
{
    switch (kind) {
    case sk::Heat:
        return tx("HeatSource");
    case sk::Moisture:
        return tx("MoistureSource");
    default:
        return tx("AirExchangeSource");
    }
}

} // namespace

TConstructionTableModel::TConstructionTableModel(QObject *parent) : QAbstractTableModel(parent) {}

// Goes through SetPage, so that the views drop all indexes into the old path and the grid is
// brought up to date where the page needs it. The path must outlive its use here or be replaced by
// null.
void TConstructionTableModel::SetPath(TConstruction_Path *path)
{
    Path_ = path;
    SetPage(Page_);
}

void TConstructionTableModel::SetPage(int page)
{
    Page_ = page;
    beginResetModel();
    // The update may change the number of layers, so it runs inside the reset and the views count
    // rows again after it.
    if (Path_ && (Page_ == vm::Grid || Page_ == vm::Sources))
        Path_->UpdateGrid();
    endResetModel();
}

// Resets the views without updating the grid. A reset also drops their selection and current cell.
void TConstructionTableModel::Reload()
{
    beginResetModel();
    endResetModel();
}

// With 3 x layers and 2 y layers, row 3 is layer 0 of the y grid, and row 5 gives layer 2, which
// is past the end and returns false. The outputs may be set even then, so callers must go by the
// result.
bool TConstructionTableModel::GridRow(int row, IGrid1D *&grid, int &halfLayer, bool &isX) const
{
    if (!Path_ || !Path_->Grid || row < 0)
        return false;
    const int xCount = Path_->Grid->XGrid->GetLayerCount();
    isX = row < xCount;
    // The cast gives both branches the common interface type.
    grid = isX ? static_cast<IGrid1D *>(Path_->Grid->XGrid.get()) : Path_->Grid->YGrid.get();
    halfLayer = isX ? row : row - xCount;
    return halfLayer < grid->GetLayerCount();
}

// These cells act as buttons: data shows a fixed text in them and flags does not make them
// editable.
bool TConstructionTableModel::IsEditColumn(int column) const
{
    switch (Page_) {
    case vm::Surfaces:
        return column == surfacecol::Edit;
    case vm::Materials:
        return column == materialcol::XEdit || column == materialcol::YEdit;
    case vm::Sources:
        return column == sourcecol::Edit;
    default:
        return false;
    }
}

int TConstructionTableModel::ColumnWidth(int column, int scrollBarWidth) const
{
    if (!Path_)
        return 80;
    static const int surfaces[] = {160, 220, 80};
    static const int materials[] = {160, 220, 80, 220, 80};
    switch (Page_) {
    case vm::Surfaces:
        if (column < 0 || column >= surfacecol::Count)
            return 80;
        // The last column also takes the scroll bar's width, so the table fills the same space
        // with or without one.
        return surfaces[column] + (column == surfacecol::Edit ? scrollBarWidth : 0);
    case vm::Materials:
        if (column < 0 || column >= materialcol::Count)
            return 80;
        return materials[column] + (column == materialcol::YEdit ? scrollBarWidth : 0);
    case vm::Grid:
        // Here the columns share the loss instead. With six columns, a scroll bar of 18 takes 3
        // from each, leaving 45 for the first and 79 for the others. The integer division drops
        // any remainder.
        return (column == 0 ? 48 : 82) - scrollBarWidth / gridcol::Count;
    case vm::Sources:
        return column == 0 ? 160 : column == 1 ? 100 : 80;
    default:
        return 120;
    }
}

TEditType TConstructionTableModel::CellEditType(int column) const
{
    return Page_ == vm::Grid && column == gridcol::Elements ? etInteger : etFloat;
}

QWidget *TConstructionCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                                 const QModelIndex &index) const
{
    // The view's parent widget owns the editor. Its object name tells the grid's element count
    // ("Edit2"), the other grid cells ("Edit1") and the sources apart.
    auto *edit = new TRavoEdit(parent);
    edit->setObjectName(Model_.Page() == vm::Grid ? (index.column() == gridcol::Elements ? "Edit2" : "Edit1")
                                                  : "RavoEditSources");
    // The model chooses the type, so the input check of the field matches the column: whole
    // numbers for element counts, decimals elsewhere.
    edit->SetEditType(Model_.CellEditType(index.column()));
    edit->setFrame(false);
    return edit;
}

int TConstructionTableModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent gets 0, as Qt expects of flat models.
    if (parent.isValid() || !Path_)
        return 0;
    switch (Page_) {
    case vm::Surfaces:
        return Path_->BoundaryEdges.Count();
    case vm::Materials:
        return Path_->GetPolyCount();
    case vm::Grid:
        // The order of this sum is the one GridRow takes apart: x layers, then y layers.
        return Path_->Grid->XGrid->GetLayerCount() + Path_->Grid->YGrid->GetLayerCount();
    case vm::Sources:
        return Path_->Sources->GetCount();
    default:
        return 0;
    }
}

int TConstructionTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnsOf(Page_);
}

QVariant TConstructionTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Each array must follow the order of its column constants and have as many entries as
    // columnsOf reports, since the section is checked against that count alone.
    static const char *const surfaces[] = {"Identifier", "Coordinates", "Edit"};
    static const char *const materials[] = {"Name", "X-Material", "Edit", "Y-Material", "Edit"};
    // The grid's widths are millimetres; the expansion factor has no unit.
    static const char *const grid[] = {"ID", "Width", "No. El.", "Exp. Fac.", "First El.", "Last El."};
    // A null entry means that the title is shown without a unit.
    static const char *const gridUnits[] = {nullptr, "SI_DIM4", nullptr, "NONE", "SI_DIM4", "SI_DIM4"};
    static const char *const sources[] = {"ID", "Type", "X [mm]", "Y [mm]", "Width [mm]", "Height [mm]", "Edit"};
    if (section < 0 || section >= columnsOf(Page_))
        return {};
    switch (Page_) {
    case vm::Surfaces:
        return tx(surfaces[section]);
    case vm::Materials:
        return tx(materials[section]);
    case vm::Grid:
        return gridUnits[section] ? NameWithUnit(tx(grid[section]), QString::fromLatin1(gridUnits[section]))
                                  : tx(grid[section]);
    case vm::Sources:
        return tx(sources[section]);
    default:
        return tx("Not available");
    }
}

// Needs a path; data checks that before calling. Rows that no longer exist give an empty text, as
// a view may still ask for them after the construction has shrunk.
QString TConstructionTableModel::text(int row, int column) const
{
    switch (Page_) {
    case vm::Surfaces: {
        if (row >= Path_->BoundaryEdges.Count())
            return {};
        const TEdge &edge = *Path_->BoundaryEdges.Edge(row);
        if (column == surfacecol::Identifier)
            return edge.GetSurfaceName();
        if (column == surfacecol::Coordinates)
            return Format(QStringLiteral("[p1=(%f,%f), p2=(%f,%f)]"),
                          {edge.Line.P1.X, edge.Line.P1.Y, edge.Line.P2.X, edge.Line.P2.Y});
        return {};
    }
    case vm::Materials: {
        TOrthoPoly *poly = Path_->GetPoly(row);
        if (!poly)
            return {};
        TMaterial2D *material = poly->GetMaterial();
        if (column == materialcol::Name)
            return poly->ID;
        // A polygon may have no material, and a material may lack one for a direction; both show
        // as an empty cell.
        if (column == materialcol::XMaterial)
            return material ? materialName(material->GetXMaterial()) : QString();
        if (column == materialcol::YMaterial)
            return material ? materialName(material->GetYMaterial()) : QString();
        return {};
    }
    case vm::Grid: {
        IGrid1D *grid = nullptr;
        int i = 0;
        bool isX = false;
        if (!GridRow(row, grid, i, isX))
            return {};
        switch (column) {
        case gridcol::ID:
            return grid->GetLayerName(i);
        case gridcol::Width:
            return FloatToStr(grid->GetWidth(i));
        case gridcol::Elements:
            return QString::number(grid->GetElements(i));
        case gridcol::Expansion:
            return grid->GetExpansionText(i);
        case gridcol::FirstElement:
            // Formatting and parsing again rounds to four decimals before the display, so 0.123456
            // becomes 0.1235.
            return FloatToStr(StrToFloat(Format(QStringLiteral("%6.4f"), {grid->GetFirstElement(i)}).trimmed()));
        case gridcol::LastElement:
            return FloatToStr(StrToFloat(Format(QStringLiteral("%6.4f"), {grid->GetLastElement(i)}).trimmed()));
        default:
            return {};
        }
    }
    case vm::Sources: {
        TSource *source = Path_->Sources->GetSource(row);
        if (!source)
            return {};
        switch (column) {
        case sourcecol::ID:
            return source->Name;
        case sourcecol::Type:
            return kindName(source->GetKind());
        case sourcecol::X:
            // Positions and sizes of a source are kept as texts and shown exactly as stored.
            return source->XPos;
        case sourcecol::Y:
            return source->YPos;
        case sourcecol::Width:
            return source->Width;
        case sourcecol::Height:
            return source->Height;
        default:
            return {};
        }
    }
    default:
        return {};
    }
}

QVariant TConstructionTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !Path_ || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // The edit role gets an empty value here. In the other columns both roles return the same
    // text, so an editor starts with what the cell shows.
    if (IsEditColumn(index.column()))
        return role == Qt::DisplayRole ? tx("Edit...") : QVariant();
    return text(index.row(), index.column());
}

Qt::ItemFlags TConstructionTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (Page_ == vm::Grid && (index.column() == gridcol::Elements || index.column() == gridcol::Expansion)) {
        IGrid1D *grid = nullptr;
        int i = 0;
        bool isX = false;
        // Element counts and expansion factors can be typed only in manual mode; setGridCell tests
        // the mode again before writing.
        if (GridRow(index.row(), grid, i, isX) && grid->GetMode() == gm::Manual)
            f |= Qt::ItemIsEditable;
    }
    // The range test relies on X, Y, Width and Height being consecutive column constants.
    if (Page_ == vm::Sources && index.column() >= sourcecol::X && index.column() <= sourcecol::Height)
        f |= Qt::ItemIsEditable;
    return f;
}

// The result says whether the views have to read again, not whether the value was accepted: a
// failed setter also returns true. Refused input that reached no setter returns false and triggers
// no notification.
bool TConstructionTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !Path_ || role != Qt::EditRole)
        return false;
    const QString text = value.toString().trimmed();
    bool changed = false;
    // The handler for EAbort comes before the general one, so a problem already reported to the
    // user does not reach OnFailure as well.
    try {
        if (Page_ == vm::Grid)
            changed = setGridCell(index.row(), index.column(), text);
        else if (Page_ == vm::Sources)
            changed = setSourceCell(index.row(), index.column(), text);
    } catch (const EAbort &) {
        // Reported already (a source that would overlap another is put back).
        changed = true;
    } catch (const std::exception &e) {
        if (OnFailure)
            OnFailure(QString::fromUtf8(e.what()));
        // A setter may have changed something before it failed, so the cells are treated as
        // changed and shown afresh.
        changed = true;
    }
    if (changed) {
        // A grid update may change every row; a source only its own.
        if (Page_ == vm::Grid)
            Reload();
        else
            emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
        // Called after the views were told, and also after a failure, because the data may differ
        // then too.
        if (OnChanged)
            OnChanged();
    }
    return changed;
}

// Checks the input, writes one value and recalculates the grid. Exceptions from the setters or the
// update are left to setData.
bool TConstructionTableModel::setGridCell(int row, int column, const QString &text)
{
    if (text.isEmpty()) {
        if (OnStatus)
            OnStatus(GT().SInvalidValue, 2);
        return false;
    }
    // Clears the message of an earlier wrong input before the new text is judged.
    if (OnStatus)
        OnStatus(QString(), 0);
    IGrid1D *grid = nullptr;
    int i = 0;
    bool isX = false;
    if (!GridRow(row, grid, i, isX) || grid->GetMode() != gm::Manual)
        return false;
    if (column == gridcol::Elements) {
        std::int32_t count = 0;
        if (!TryStrToInt(text, count)) {
            if (OnStatus)
                OnStatus(GT().SInvalidValue, 2);
            return false;
        }
        // An entry of 0 or -5 becomes 1, as a layer needs at least one element. The comparison
        // follows the clamping, so typing 0 into a layer with one element changes nothing.
        count = std::max(count, 1);
        if (count == grid->GetElements(i))
            return false;
        grid->SetElements(i, count);
    } else if (column == gridcol::Expansion) {
        // Compares texts, not numbers, so another spelling of the same factor still goes to the
        // setter.
        if (text == grid->GetExpansionText(i))
            return false;
        grid->SetExpansionText(i, text);
    } else {
        return false;
    }
    // Reached only after a real change, which spares a recalculation when an editor is closed with
    // its old value.
    grid->Update();
    return true;
}

bool TConstructionTableModel::setSourceCell(int row, int column, const QString &text)
{
    TSource *source = Path_->Sources->GetSource(row);
    // An empty text is refused without a message, unlike in the grid.
    if (!source || text.isEmpty())
        return false;
    // The text field of each column and its setter (which puts back a
    // position or size that would make the source overlap another).
    struct TField {
        int Column;
        QString TSource::*Text;
        void (TSource::*Set)(const QString &);
    };
    // Member pointers pair each column with its text and setter, so one loop serves all four. A
    // new editable column needs an entry here and must also be covered by the test in flags.
    static const TField fields[] = {{sourcecol::X, &TSource::XPos, &TSource::SetXPos},
                                    {sourcecol::Y, &TSource::YPos, &TSource::SetYPos},
                                    {sourcecol::Width, &TSource::Width, &TSource::SetWidth},
                                    {sourcecol::Height, &TSource::Height, &TSource::SetHeight}};
    for (const TField &f : fields)
        if (f.Column == column) {
            // An unchanged text must not reach the setter, or leaving a cell would count as an
            // edit and call OnChanged.
            if (text == source->*f.Text)
                return false;
            (source->*f.Set)(text);
            return true;
        }
    // The remaining columns, such as the name and the type, cannot be written through the table.
    return false;
}

} // namespace ravo
