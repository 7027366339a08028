/*
 * Keeps outline segments with their assigned surfaces, draws them, and finds them again by
 * position or by name. An edge takes its colour from its surface and its pen widths from the
 * configured style. The list holds plain pointers, and a flag fixed at construction decides
 * whether it deletes them. Loading brings back only the registered strings, so line and surface
 * have to be set on a loaded edge afterwards.
 */
#include "TEdge.h"

#include "IConfig.h"
#include "IListItem.h"
#include "TFilerStack.h"

#include <memory>
#include <utility>

namespace ravo {

namespace {

constexpr double kBoundsStart = 2147483647.0;
const QString kEdgeSection = QStringLiteral("Surface");

TSurfaceStyle surfaceStyle()
{
    // Without a configuration the style's built-in defaults apply.
    if (IConfig *config = Config())
        return config->GetSurfaceDrawSettings();
    return TSurfaceStyle{};
}

bool within(const TFPoint &a, const TFPoint &b) { return PointsClose(a, b, GeomEpsilon); }

} // namespace

TEdge::TEdge()
{
    RegisterPT(&ID, PTKind::String, QStringLiteral("ID"));
    RegisterPT(&AttributeID, PTKind::String, QStringLiteral("AttributeID"));
}

void TEdge::Assign(const TObj *source)
{
    TObj::Assign(source);
    // A source that is not an edge leaves the fields below as they are. After a copy both edges
    // refer to the same surface.
    if (const auto *e = dynamic_cast<const TEdge *>(source)) {
        Line = e->Line;
        Selected = e->Selected;
        AttributeID = e->AttributeID;
        Surface = e->Surface;
        ID = e->ID;
    }
}

void TEdge::SetLine(const TFLine &line)
{
    Line = line;
    // This overwrites an ID that was loaded, so match a saved edge by its name before giving it a
    // new line.
    ID = line.Name;
}

void TEdge::SetSurface(ICFDFace *surface)
{
    Surface = surface;
    // Null also wipes a loaded AttributeID; look up the saved surface before calling this.
    AttributeID = surface ? surface->GetID() : QString();
}

QString TEdge::GetSurfaceName() const
{
    // The cast gives null for a missing surface as well as for one that is no list item, and both
    // fall back to the line's name.
    if (auto *item = dynamic_cast<IListItem *>(Surface.get())) {
        const QString name = item->GetName();
        if (!name.isEmpty())
            return name;
    }
    return Line.Name;
}

TColor TEdge::GetColor() const { return Surface ? Surface->GetColor() : 0; }

int TEdge::GetPenWidth() const
{
    const TSurfaceStyle style = surfaceStyle();
    return Surface ? style.AssignedPenWidth : style.DefaultPenWidth;
}

bool TEdge::SameEnds(const TFLine &line) const
{
    // At least two of the four pairs of ends meet.
    if (within(Line.P1, Line.P2))
        return false;
    // For the edge (0,0)-(5,0) the line (5,0)-(0,0) scores two hits, from the crossed pairs. An
    // edge without length is ruled out first because a single line end near it would already score
    // two.
    const int hits =
        within(line.P1, Line.P1) + within(line.P1, Line.P2) + within(line.P2, Line.P1) + within(line.P2, Line.P2);
    return hits >= 2;
}

bool TEdge::Contains(const TEdge &other) const
{
    // Compares coordinates without tolerance: (0,0)-(10,0) contains (2,0)-(5,0). It relies on P1
    // being the lower-left end in both edges.
    return other.Line.P1.X >= Line.P1.X && other.Line.P1.Y >= Line.P1.Y && Line.P2.X >= other.Line.P2.X &&
           Line.P2.Y >= other.Line.P2.Y;
}

void TEdge::Draw(VCanvas &canvas, int penWidth) const
{
    if (Selected) {
        const TSurfaceStyle style = surfaceStyle();
        canvas.Pen.Color = style.SelectedColor;
        canvas.Pen.Width = style.SelectedPenWidth;
    } else {
        canvas.Pen.Color = GetColor();
        canvas.Pen.Width = penWidth > 0 ? penWidth : GetPenWidth();
    }
    canvas.MoveToF(Line.P1);
    canvas.LineToF(Line.P2);
}

// The list ------------------------------------------------------------------------

TEdgeList::TEdgeList(bool ownsEdges) : OwnsEdges_(ownsEdges) { RefCounted = false; }

TEdgeList::~TEdgeList() { FreeAll(); }

TEdge *TEdgeList::GetEdge(int index) { return Edge(index); }

TEdge *TEdgeList::Edge(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return Items_[static_cast<std::size_t>(index)];
}

void TEdgeList::SetEdge(int index, TEdge *edge)
{
    // The edge that was in the slot is not deleted, even by an owning list. The searches and
    // DrawAll dereference each slot, so do not store null.
    if (index >= 0 && index < Count())
        Items_[static_cast<std::size_t>(index)] = edge;
}

void TEdgeList::Add(TEdge *edge)
{
    if (edge)
        Items_.push_back(edge);
}

int TEdgeList::IndexOfEdge(const TEdge *edge) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items_[static_cast<std::size_t>(i)] == edge)
            return i;
    return -1;
}

void TEdgeList::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    const auto at = Items_.begin() + index;
    // The pointer is taken out of the list before the delete, so the list does not refer to a
    // freed edge.
    TEdge *edge = *at;
    Items_.erase(at);
    if (OwnsEdges_)
        delete edge;
}

void TEdgeList::FreeAll()
{
    // Each slot is set to null before its edge is destroyed.
    if (OwnsEdges_)
        for (auto it = Items_.rbegin(); it != Items_.rend(); ++it)
            delete std::exchange(*it, nullptr);
    Items_.clear();
}

void TEdgeList::DrawAll(VCanvas &canvas, int penWidth) const
{
    for (const TEdge *e : Items_)
        e->Draw(canvas, penWidth);
}

int TEdgeList::IndexOfPoint(const TFPoint &point) const
{
    // DrawAll paints in ascending order, so searching from the end finds the edge drawn on top.
    for (int i = Count() - 1; i >= 0; --i) {
        const TFLine &l = Items_[static_cast<std::size_t>(i)]->Line;
        if (PointOnSegment(point, l.P1, l.P2))
            return i;
    }
    return -1;
}

int TEdgeList::IndexOf(const TFLine &line) const
{
    // Position goes before name: if edge 0 has the line's ends and edge 3 only its name, the
    // answer is 0. The second loop runs only when no ends match.
    for (int i = Count() - 1; i >= 0; --i)
        if (Items_[static_cast<std::size_t>(i)]->SameEnds(line))
            return i;
    for (int i = Count() - 1; i >= 0; --i)
        if (Items_[static_cast<std::size_t>(i)]->ID == line.Name)
            return i;
    return -1;
}

int TEdgeList::IndexOfAmong(const TFLine &line, const TCandidate &candidate) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (candidate(i) && Items_[static_cast<std::size_t>(i)]->SameEnds(line))
            return i;
    // With the name at 2 and 5 the answer is 2; once the candidate test turns 2 down, it is 5.
    for (int i = 0; i < Count(); ++i)
        if (candidate(i) && Items_[static_cast<std::size_t>(i)]->ID == line.Name)
            return i;
    return -1;
}

void TEdgeList::CalcBounds()
{
    MinX = MinY = kBoundsStart;
    MaxX = MaxY = -kBoundsStart;
    for (const TEdge *e : Items_)
        for (const TFPoint &p : {e->Line.P1, e->Line.P2}) {
            // The negated test is also true for a NaN coordinate, so the maximum takes it over
            // while the minimum tests skip it. Writing MaxX < p.X would change that.
            if (!(MaxX >= p.X))
                MaxX = p.X;
            if (MinX > p.X)
                MinX = p.X;
            if (!(MaxY >= p.Y))
                MaxY = p.Y;
            if (MinY > p.Y)
                MinY = p.Y;
        }
}

void TEdgeList::Save() const
{
    std::int32_t count = Count();
    // The field entry holds the address of count, so the variable must live until the call
    // returns.
    WritePTs({TPT{&count, PTKind::Int32, QStringLiteral("Count"), false}});
    for (TEdge *e : Items_) {
        BeginSection(kEdgeSection);
        e->Save();
        EndSection();
    }
}

void TEdgeList::Load()
{
    std::int32_t count = 0;
    ReadPTs({TPT{&count, PTKind::Int32, QStringLiteral("Count"), false}});
    // With a count of 5 and three sections present, the fourth pass finds none and ends the loop
    // with three edges added. A zero or negative count adds nothing.
    for (std::int32_t i = 0; i < count; ++i) {
        const bool present = BeginSection(kEdgeSection);
        if (present) {
            // The unique_ptr frees the edge if reading throws; release hands it over only when it
            // is complete.
            auto edge = std::make_unique<TEdge>();
            edge->Load();
            Add(edge.release());
        }
        // Closes the section even when it was absent, to keep the calls paired.
        EndSection();
        // Sections are read in order: once one is missing, so are the rest.
        if (!present)
            break;
    }
}

} // namespace ravo
