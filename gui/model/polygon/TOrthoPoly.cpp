/*
 * Holds polygons with their material, searches them by corner points, position or ID, and stores
 * them as nested sections. The list keeps common bounds that grow with each Add and are worked out
 * again on demand after InvalidateBounds. Revision_ goes up with each Add, Delete and Clear, so a
 * user of the list can tell that its members changed. Moving the points of a polygon already in
 * the list touches neither, so the bounds must then be invalidated.
 */
#include "TOrthoPoly.h"

#include "TFilerStack.h"

#include <algorithm>

namespace ravo {

namespace {

constexpr double kBoundsReset = 1e15;
// Bounds past this value count as not yet worked out. It lies well below kBoundsReset, so real
// coordinates must stay smaller than it.
constexpr double kBoundsUnset = 1e12;
constexpr double kBorderShift = 1e-6;

const QString kPolygonSection = QStringLiteral("OrthoPolygon");
const QString kListSection = QStringLiteral("OrthoPolygons");

// Two points closer than the bound (the geometry's coincidence rule).
bool within(const TFPoint &a, const TFPoint &b) { return PointsClose(a, b, GeomEpsilon); }

} // namespace

TOrthoPoly::TOrthoPoly() : Material(std::make_unique<TMaterial2D>())
{
    RegisterPT(&Color, PTKind::Color, QStringLiteral("Color"));
    RegisterPT(&LineWidth, PTKind::Int32, QStringLiteral("LineWidth"));
    RegisterPT(&ID, PTKind::String, QStringLiteral("ID"));
}

TOrthoPoly::~TOrthoPoly() { Points.clear(); }

IOrthoPoly *TOrthoPoly::SetColor(TColor color)
{
    Color = color;
    return this;
}

IOrthoPoly *TOrthoPoly::SetLineWidth(std::int16_t width)
{
    LineWidth = width;
    return this;
}

bool TOrthoPoly::Overlaps(const TFPoints &points) const { return PolygonsOverlap(Points, points); }

TFPoint TOrthoPoly::GetLowerLeft() const
{
    // The result is the corner of the bounding box and need not be a point of the polygon: (2,0),
    // (5,0), (0,3) give (0,0). Without points it stays at 1e15 in both coordinates.
    TFPoint p{kBoundsReset, kBoundsReset};
    for (const TFPoint &v : Points) {
        p.X = std::min(p.X, v.X);
        p.Y = std::min(p.Y, v.Y);
    }
    return p;
}

void TOrthoPoly::Save()
{
    BeginSection(kPolygonSection);
    // LoadSection reads the same two groups, so a change here needs its match there.
    WritePTs(GetPTs());
    WritePTs(Material->GetPTs());
    EndSection();
}

// Drops the answer whether the section was there; the list calls LoadSection directly because it
// needs that to know when to stop.
void TOrthoPoly::Load() { LoadSection(); }

bool TOrthoPoly::LoadSection()
{
    const bool present = BeginSection(kPolygonSection);
    if (present) {
        ReadPTs(GetPTs());
        ReadPTs(Material->GetPTs());
    }
    EndSection();
    return present;
}

// The list -----------------------------------------------------------------------

TOrthoPolyList::TOrthoPolyList() { InvalidateBounds(); }

TOrthoPoly *TOrthoPolyList::GetPoly(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return Items_[static_cast<std::size_t>(index)].get();
}

int TOrthoPolyList::IndexOf(const TOrthoPoly *poly) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items_[static_cast<std::size_t>(i)].get() == poly)
            return i;
    return -1;
}

void TOrthoPolyList::widen(const TOrthoPoly &poly)
{
    // Bounds only grow here, and Delete does not shrink them: they keep a removed polygon's extent
    // until InvalidateBounds.
    for (const TFPoint &p : poly.Points) {
        if (MinX_ > p.X)
            MinX_ = p.X;
        // Negated so that a NaN coordinate shows up in the maximum; the minimum tests pass over
        // it.
        if (!(p.X <= MaxX_))
            MaxX_ = p.X;
        if (MinY_ > p.Y)
            MinY_ = p.Y;
        if (!(p.Y <= MaxY_))
            MaxY_ = p.Y;
    }
}

void TOrthoPolyList::Add(TOrthoPoly *poly)
{
    if (!poly)
        return;
    Items_.emplace_back(poly);
    widen(*poly);
    ++Revision_;
}

void TOrthoPolyList::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    Items_.erase(Items_.begin() + index);
    ++Revision_;
}

void TOrthoPolyList::Clear()
{
    // Lets the polygons go from last to first; clearing the vector alone would not promise that
    // order.
    for (auto it = Items_.rbegin(); it != Items_.rend(); ++it)
        it->reset();
    Items_.clear();
    InvalidateBounds();
    ++Revision_;
}

void TOrthoPolyList::InvalidateBounds()
{
    // The minimum starts above the maximum, so the first point met replaces all four values.
    MinX_ = MinY_ = kBoundsReset;
    MaxX_ = MaxY_ = -kBoundsReset;
}

TFPoint TOrthoPolyList::GetMinCorner()
{
    // One pass of widen fills all four bounds, so a following GetMaxCorner finds them ready. An
    // empty list returns the reset values, here 1e15 twice.
    if (MinX_ > kBoundsUnset)
        for (const auto &p : Items_)
            widen(*p);
    return FPoint(MinX_, MinY_);
}

TFPoint TOrthoPolyList::GetMaxCorner()
{
    if (MaxX_ < -kBoundsUnset)
        for (const auto &p : Items_)
            widen(*p);
    return FPoint(MaxX_, MaxY_);
}

bool TOrthoPolyList::SamePoints(const TOrthoPoly &poly, const TFPoints &points)
{
    if (poly.Points.size() != points.size())
        return false;
    // Order and starting corner do not matter: (0,0), (4,0), (4,4), (0,4) matches the same square
    // listed from (4,4). Each given point needs a partner within the coincidence distance.
    return std::all_of(points.begin(), points.end(), [&poly](const TFPoint &p) {
        return std::any_of(poly.Points.begin(), poly.Points.end(), [&p](const TFPoint &v) { return within(p, v); });
    });
}

int TOrthoPolyList::IndexOfPoints(const TFPoints &points, const TCandidate &candidate) const
{
    // Of several polygons with these points the one added last wins. An empty candidate function
    // admits all of them.
    for (int i = Count() - 1; i >= 0; --i)
        if ((!candidate || candidate(i)) && SamePoints(*Items_[static_cast<std::size_t>(i)], points))
            return i;
    return -1;
}

int TOrthoPolyList::IndexAt(const TFPoint &point) const
{
    // Nudges the point right and up to settle shared borders: x = 5 between boxes 0..5 and 5..10
    // is tested as 5.000001, which lies in the second. Only boxes are compared, so the notch of an
    // L-shaped polygon counts as inside.
    const TFPoint shifted = FPoint(point.X + kBorderShift, point.Y + kBorderShift);
    for (int i = 0; i < Count(); ++i)
        if (PointInRect(BoundingBox(Items_[static_cast<std::size_t>(i)]->Points), shifted, true))
            return i;
    return -1;
}

int TOrthoPolyList::IndexOfID(const QString &id) const
{
    // Without this check an empty ID would match a polygon that has none.
    if (id.isEmpty())
        return -1;
    for (int i = Count() - 1; i >= 0; --i)
        if (Items_[static_cast<std::size_t>(i)]->ID == id)
            return i;
    return -1;
}

int TOrthoPolyList::IndexOfIDAmong(const QString &id, const TCandidate &candidate) const
{
    if (id.isEmpty())
        return -1;
    // Runs forward, unlike IndexOfID: with the ID at 1 and 4 this answers 1 and IndexOfID answers
    // 4.
    for (int i = 0; i < Count(); ++i)
        if (Items_[static_cast<std::size_t>(i)]->ID == id && (!candidate || candidate(i)))
            return i;
    return -1;
}

void TOrthoPolyList::Save() const
{
    BeginSection(kListSection);
    // The count comes before the polygons because Load needs it to know how many sections to try.
    std::int32_t count = Count();
    WritePTs({TPT{&count, PTKind::Int32, QStringLiteral("Count"), false}});
    for (const auto &p : Items_)
        p->Save();
    EndSection();
}

void TOrthoPolyList::Load()
{
    // Polygons already in the list stay but drop out of the bounds, so clear the list before
    // loading.
    InvalidateBounds();
    if (BeginSection(kListSection)) {
        std::int32_t count = 0;
        ReadPTs({TPT{&count, PTKind::Int32, QStringLiteral("Count"), false}});
        for (std::int32_t i = 0; i < count; ++i) {
            // Sections are read in order: once one is missing, so are the rest.
            IPtr<TOrthoPoly> poly(MakeObj<TOrthoPoly>());
            // Leaving the loop here releases the unused polygon through its IPtr.
            if (!poly->LoadSection())
                break;
            // The list holds its own reference, so the polygon outlives the local pointer.
            Add(poly.get());
        }
    }
    // Stands outside the if because a section that was not found must be closed too.
    EndSection();
}

} // namespace ravo
