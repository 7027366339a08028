#include "TConstruction_Path.h"

#include "GlobalTexts.h"
#include "NumberFormat.h"
#include "ProjectLimits.h"
#include "TCFDOuterFace.h"
#include "Tools.h"
#include "Translator.h"
#include "psparser.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace ravo {

namespace {

// A closing point this close to the first point takes its coordinate.
constexpr double kCloseSnap = 0.05;
constexpr double kCloseArea = 1e-6;
// Vertices on one line, and the least length of a segment.
constexpr double kLineTolerance = 1e-6;
// The test points beside a segment, at most this far from it.
constexpr double kCornerOffset = 0.05;
// Beyond the test points: how far a polygon's box may lie from a query.
constexpr double kIndexMargin = 0.1;
constexpr double kSourceEndShift = 1e-6;
constexpr double kOriginUnset = 1e12;
constexpr int kShortNameLength = 16;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;

// Names sorted by their UTF-8 bytes with the ASCII letters folded to lower
// case, so that the order depends on no locale.
int compareFolded(const QByteArray &a, const QByteArray &b)
{
    const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(fold(a[i])), y = static_cast<unsigned char>(fold(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The merged names of a vertex: split at "=", sorted, joined again.
QString mergeVertexNames(const QString &a, const QString &b)
{
    std::vector<QByteArray> names;
    for (const QString &n : (a + u'=' + b).split(u'='))
        names.push_back(n.toUtf8());
    std::stable_sort(names.begin(), names.end(), [](const QByteArray &x, const QByteArray &y) {
        const int c = compareFolded(x, y);
        return c != 0 ? c < 0 : x < y;
    });
    QByteArray joined;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            joined += '=';
        joined += names[i];
    }
    return QString::fromUtf8(joined);
}

struct TVertex {
    TFPoint P;
    QString Name;
};

// The vertices of the polygons; a point that coincides with a vertex already
// there is merged into it (the first one met) and keeps its coordinates.
class TVertexList {
public:
    void AddVertex(const TFPoint &p, const QString &name)
    {
        int found = -1;
        Cells_.ForNear(p, [&](int i) {
            if ((found < 0 || i < found) && PointsClose(Vertices[static_cast<std::size_t>(i)].P, p, GeomEpsilon))
                found = i;
        });
        if (found >= 0) {
            QString &n = Vertices[static_cast<std::size_t>(found)].Name;
            n = mergeVertexNames(n, name);
            return;
        }
        Cells_.Add(p, static_cast<int>(Vertices.size()));
        Vertices.push_back({p, name});
    }

    std::vector<TVertex> Vertices;

private:
    TPointCells Cells_;
};

// The edges of a pool that a build may take again: by their end points (the
// last such edge), else by their name (the first of several).  Made when the
// build starts; an edge whose line the build changes is taken by then.
class TEdgeLookup {
public:
    explicit TEdgeLookup(const TEdgeList &pool) : Pool_(pool)
    {
        for (int i = 0; i < pool.Count(); ++i) {
            const TEdge &e = *pool.Edge(i);
            Ends_.Add(e.Line.P1, i);
            Ends_.Add(e.Line.P2, i);
            ByName_[e.ID].push_back(i);
        }
    }

    template <class F> int Find(const TFLine &line, F isFree) const
    {
        int found = -1;
        Ends_.ForNear(line.P1, [&](int i) {
            if (i > found && isFree(i) && Pool_.Edge(i)->SameEnds(line))
                found = i;
        });
        if (found >= 0)
            return found;
        const auto named = ByName_.find(line.Name);
        if (named != ByName_.end())
            for (int i : named->second)
                if (isFree(i))
                    return i;
        return -1;
    }

private:
    const TEdgeList &Pool_;
    TPointCells Ends_;
    std::unordered_map<QString, std::vector<int>> ByName_;
};

// Boxes that do not share area hold no polygons that overlap.
bool boxesMeet(const TFRect &a, const TFRect &b)
{
    return a.Left < b.Right && b.Left < a.Right && a.Bottom < b.Top && b.Bottom < a.Top;
}

// Reports the first coordinate of the points that lies beyond
// kMaxCoordinate as an error; false when there is one.
bool coordinatesInRange(const TFPoints &points, const QString &name)
{
    for (const TFPoint &p : points)
        for (const double v : {p.X, p.Y}) {
            if (std::isfinite(v) && std::fabs(v) <= kMaxCoordinate)
                continue;
            const QString text = Format(TranslateText(QStringLiteral("Coordinate %s mm of (%s) is out of range "
                                                                     "(at most %s mm from the origin).")),
                                        {FloatToStr(v), name, FloatToStr(kMaxCoordinate)});
            if (!ReportPSMessage(text, psmError))
                throw ECoordinateOutOfRange(text);
            return false;
        }
    return true;
}

// The index of a side of the polygon that lies along the axis-parallel
// segment a-b and covers it, or -1.
int sideAlong(const TFPoints &polygon, const TFPoint &a, const TFPoint &b)
{
    const bool horizontal = std::fabs(a.Y - b.Y) <= kLineTolerance;
    const auto along = [horizontal](const TFPoint &p) { return horizontal ? p.X : p.Y; };
    const auto across = [horizontal](const TFPoint &p) { return horizontal ? p.Y : p.X; };
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const TFPoint &s = polygon[i], &t = polygon[(i + 1) % polygon.size()];
        if (std::fabs(across(s) - across(t)) > kLineTolerance || std::fabs(across(s) - across(a)) > kLineTolerance)
            continue;
        const double from = std::min(along(s), along(t)) - kLineTolerance,
                     to = std::max(along(s), along(t)) + kLineTolerance;
        if (from <= along(a) && along(a) <= to && from <= along(b) && along(b) <= to)
            return static_cast<int>(i);
    }
    return -1;
}

void reportPolyOverlap(const QString &argument)
{
    const QString text = Format(GT().SPolygonsMustNotOverlap, {argument});
    if (!ReportPSMessage(text, psmWarning))
        throw EOverlappingPoly(text);
}

} // namespace

void RaiseNotRectangular(const QString &detail)
{
    const QString base = GT().SOnlyRectangularGrids;
    if (!ReportPSMessage(base + QStringLiteral(". ") + detail, psmError))
        throw ENotRectangular(base + u'\r' + detail);
}

void SourceOverlapCallback(TSourceList &, TSource *source)
{
    if (!source) {
        ReportPSMessage(QString(), psmClear);
        return;
    }
    const QString text = Format(GT().SSourcesMustNotOverlap, {source->Name});
    if (!ReportPSMessage(text, psmError))
        throw EOverlappingSource(text);
}

struct TConstruction_Path::TLookups {
    // The members of the pools, and the polygons of this run.
    std::unordered_set<const TOrthoPoly *> Pooled;
    std::unordered_set<const TEdge *> PooledEdges;
    std::unordered_set<const TOrthoPoly *> Current;
    // The bounding boxes of the polygons of this run.
    std::vector<TFRect> Boxes;
    // The pooled polygons by ID (in pool order) and by their vertices.
    bool PoolIndexed = false;
    std::uint64_t PoolRevision = 0;
    std::unordered_map<QString, std::vector<int>> PoolByID;
    TPointCells PoolByPoint;
};

TConstruction_Path::TConstruction_Path(TGetCanvasFunc getCanvas)
    : TCanvasPath(std::move(getCanvas)), Grid(MakeObj<TGrid2D>()), Lookups_(std::make_unique<TLookups>())
{
    Sources = std::make_unique<TSourceList>(
        [this](const TSource &s, TFRect &r) { GetSourceRect(s, r); },
        [this](std::vector<IPtr<ICFDFace>> &list) { GetOuterSurfaces(list); }, SourceOverlapCallback);
    Grid->SetEdges(&BoundaryEdges);
    Grid->StartNew();
}

TConstruction_Path::~TConstruction_Path()
{
    Grid->SetEdges(nullptr);
    BoundaryEdges.Clear();
    InnerEdges.Clear();
}

QString TConstruction_Path::ShortName(const QString &name)
{
    if (name.size() <= kShortNameLength)
        return name;
    return name.left(kShortNameLength - 1).toUpper() + u'~';
}

// Script operations ---------------------------------------------------------------

void TConstruction_Path::ClosePath()
{
    if (Points.empty()) {
        TCanvasPath::ClosePath();
        return;
    }
    const TFPoint &first = Points.front();
    TFPoint &last = Points.back();
    const TFPoint *before = Points.size() > 2 ? &Points[Points.size() - 2] : nullptr;
    const auto axisParallel = [](const TFPoint &a, const TFPoint &b) {
        return std::min(std::fabs(a.X - b.X), std::fabs(a.Y - b.Y)) <= kLineTolerance;
    };
    // A difference too small for any grid is rounding: that coordinate is
    // the first point's.
    if (std::fabs(first.X - last.X) <= kLineTolerance)
        last.X = first.X;
    if (std::fabs(first.Y - last.Y) <= kLineTolerance)
        last.Y = first.Y;
    if (!axisParallel(first, last)) {
        // A slanted closing side: the last point is snapped onto the first
        // (both coordinates within 0.05), else the coordinate with the
        // smaller difference, else the other one, as long as the side that
        // leads to the last point does not turn slanted by it.  So a thin
        // layer, whose closing side is already axis-parallel, keeps its
        // corners, and a side is never bent to close a path.
        const double dx = std::fabs(first.X - last.X), dy = std::fabs(first.Y - last.Y);
        const bool wasParallel = before && axisParallel(*before, last);
        const TFPoint snapX = FPoint(first.X, last.Y), snapY = FPoint(last.X, first.Y);
        std::vector<TFPoint> candidates;
        if (dx < kCloseSnap && dy < kCloseSnap)
            candidates.push_back(first);
        for (bool x : {dx <= dy, dx > dy})
            if ((x ? dx : dy) < kCloseSnap)
                candidates.push_back(x ? snapX : snapY);
        const auto fits = [&](const TFPoint &p) { return !wasParallel || axisParallel(*before, p); };
        const auto chosen = std::find_if(candidates.begin(), candidates.end(), fits);
        if (chosen == candidates.end()) {
            RaiseNotRectangular(GT().SCanNotCloseCurrentPath + placeOfPath());
            return;
        }
        last = *chosen;
    }
    if (std::fabs(first.X - last.X) * std::fabs(first.Y - last.Y) < kCloseArea) {
        TCanvasPath::ClosePath();
        return;
    }
    RaiseNotRectangular(GT().SCanNotCloseCurrentPath + placeOfPath());
}

void TConstruction_Path::Fill() { Stroke(); }

void TConstruction_Path::poolEdge(TEdgeList &pool, TEdge *edge)
{
    if (Lookups_->PooledEdges.insert(edge).second)
        pool.Add(edge);
}

void TConstruction_Path::poolCurrentEdges()
{
    for (auto [current, pool] : {std::pair{&BoundaryEdges, &BoundaryPool}, std::pair{&InnerEdges, &InnerPool}}) {
        for (int i = 0; i < current->Count(); ++i)
            poolEdge(*pool, current->Edge(i));
        current->Clear();
    }
}

void TConstruction_Path::forgetPools()
{
    BoundaryEdges.Clear();
    InnerEdges.Clear();
    BoundaryPool.FreeAll();
    InnerPool.FreeAll();
    Polygons.Clear();
    PolygonPool.Clear();
    *Lookups_ = TLookups();
}

void TConstruction_Path::Reset()
{
    poolCurrentEdges();
    for (int i = 0; i < Polygons.Count(); ++i)
        if (Lookups_->Pooled.insert(Polygons.GetPoly(i)).second)
            PolygonPool.Add(Polygons.GetPoly(i));
    Polygons.Clear();
    // Pooled polygons may have new points: the pool is indexed again.
    Lookups_->Current.clear();
    Lookups_->Boxes.clear();
    Lookups_->PoolIndexed = false;
    CurrentPolygon = -1;
    TCanvasPath::Reset();
}

void TConstruction_Path::indexPool()
{
    TLookups &l = *Lookups_;
    if (l.PoolIndexed && l.PoolRevision == PolygonPool.Revision())
        return;
    l.PoolByID.clear();
    l.PoolByPoint.Clear();
    for (int i = 0; i < PolygonPool.Count(); ++i) {
        const TOrthoPoly &p = *PolygonPool.GetPoly(i);
        l.PoolByID[p.ID].push_back(i);
        for (const TFPoint &v : p.Points)
            l.PoolByPoint.Add(v, i);
    }
    l.PoolIndexed = true;
    l.PoolRevision = PolygonPool.Revision();
}

const std::vector<TFRect> &TConstruction_Path::currentBoxes()
{
    std::vector<TFRect> &boxes = Lookups_->Boxes;
    if (boxes.size() != static_cast<std::size_t>(Polygons.Count())) {
        boxes.clear();
        for (int i = 0; i < Polygons.Count(); ++i)
            boxes.push_back(BoundingBox(Polygons.GetPoly(i)->Points));
    }
    return boxes;
}

int TConstruction_Path::FindOverlap(const TFPoints &points, bool report)
{
    const TFRect box = BoundingBox(points);
    const std::vector<TFRect> &boxes = currentBoxes();
    for (int i = Polygons.Count() - 1; i >= 0; --i) {
        if (!boxesMeet(boxes[static_cast<std::size_t>(i)], box))
            continue;
        const TOrthoPoly &poly = *Polygons.GetPoly(i);
        if (!poly.Overlaps(points))
            continue;
        if (report)
            reportPolyOverlap(u'(' + ShortName(poly.ID) + QStringLiteral(", ") + ShortName(Name) + u')');
        return i;
    }
    return -1;
}

QString TConstruction_Path::placeOfPath() const
{
    QStringList parts;
    if (!Name.isEmpty())
        parts << Name;
    if (const int line = ScriptLine ? ScriptLine() : 0; line > 0)
        parts << Format(TranslateText(QStringLiteral("line %d")), {line});
    return parts.isEmpty() ? QString() : QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + u')';
}

TOrthoPoly *TConstruction_Path::strokePolygon()
{
    if (Points.empty())
        return nullptr;
    // A path without area is no region: it would add vertices and grid
    // layers but no cell, and no one could click it to give it a material.
    if (std::fabs(PolygonArea(Points)) <= kCloseArea) {
        const QString text = TranslateText(QStringLiteral("Polygons must have an area")) + placeOfPath();
        if (!ReportPSMessage(text, psmWarning))
            throw EZeroAreaPoly(text);
        return nullptr;
    }
    // Only pooled polygons that this run has not taken yet may be taken
    // again, so that polygons sharing a name (an import names them all
    // "none") stay apart: by name the first of them, by points the last.
    TLookups &l = *Lookups_;
    if (l.Current.size() != static_cast<std::size_t>(Polygons.Count())) {
        l.Current.clear();
        for (int i = 0; i < Polygons.Count(); ++i)
            l.Current.insert(Polygons.GetPoly(i));
    }
    indexPool();
    const auto free = [&](int i) { return !l.Current.count(PolygonPool.GetPoly(i)); };
    int a = -1, b = -1;
    if (const auto named = l.PoolByID.find(Name); !Name.isEmpty() && named != l.PoolByID.end())
        for (int i : named->second)
            if (free(i)) {
                a = i;
                break;
            }
    l.PoolByPoint.ForNear(Points.front(), [&](int i) {
        if (i > b && free(i) && TOrthoPolyList::SamePoints(*PolygonPool.GetPoly(i), Points))
            b = i;
    });
    IPtr<TOrthoPoly> poly;
    if (a < 0 && b < 0) {
        if (FindOverlap(Points, true) >= 0)
            return nullptr;
        poly = MakeObj<TOrthoPoly>();
        poly->SetPoints(Points);
    } else {
        poly = PolygonPool.GetPoly(std::max(a, b));
        poly->SetPoints(Points);
        const TFRect box = BoundingBox(Points);
        const std::vector<TFRect> &boxes = currentBoxes();
        for (int i = 0; i < Polygons.Count(); ++i) {
            const TOrthoPoly &other = *Polygons.GetPoly(i);
            if (boxesMeet(boxes[static_cast<std::size_t>(i)], box) && other.Overlaps(Points)) {
                reportPolyOverlap(u'(' + ShortName(Name) + u',' + ShortName(other.ID) + u')');
                return nullptr;
            }
        }
    }
    poly->Color = Color;
    poly->LineWidth = RoundToInt(LineWidth);
    poly->ID = Name;
    currentBoxes();
    Polygons.Add(poly.get());
    l.Boxes.push_back(BoundingBox(poly->Points));
    l.Current.insert(poly.get());
    return poly.get();
}

void TConstruction_Path::Stroke()
{
    // However the polygon fares, the path ends here.
    const auto endPath = [this] {
        TCanvasPath::Stroke();
        Name.clear();
    };
    try {
        // A path out of range makes no polygon and is not drawn.
        if (coordinatesInRange(Points, Name))
            strokePolygon();
        else
            Points.clear();
    } catch (...) {
        endPath();
        throw;
    }
    endPath();
}

// Queries -------------------------------------------------------------------------

const TPolygonIndex &TConstruction_Path::polygonIndex()
{
    if (IndexRevision_ != Polygons.Revision()) {
        std::vector<const TFPoints *> polygons;
        for (int i = 0; i < Polygons.Count(); ++i)
            polygons.push_back(&Polygons.GetPoly(i)->Points);
        Index_.Build(polygons, kIndexMargin);
        IndexRevision_ = Polygons.Revision();
    }
    return Index_;
}

int TConstruction_Path::PolyIndexAt(float x, float y) { return FindPolyAt(FPoint(x, y)); }

int TConstruction_Path::FindPolyAt(const TFPoint &point)
{
    CurrentPolygon = polygonIndex().FirstHolding(point);
    return CurrentPolygon;
}

TMaterial2D *TConstruction_Path::GetMaterial(int index) const
{
    TOrthoPoly *poly = Polygons.GetPoly(index);
    return poly ? poly->Material.get() : nullptr;
}

void TConstruction_Path::GetMaterialList(std::vector<TMaterial2D *> &list) const
{
    list.clear();
    for (int i = 0; i < Polygons.Count(); ++i) {
        TMaterial2D *m = GetMaterial(i);
        if (m->XMaterialID.isEmpty() && m->YMaterialID.isEmpty())
            continue;
        if (!m->GetXMaterial()->GetValid() && !m->GetYMaterial()->GetValid())
            continue;
        const bool known = std::any_of(list.begin(), list.end(), [m](const TMaterial2D *o) {
            return o->XMaterialID == m->XMaterialID && o->YMaterialID == m->YMaterialID;
        });
        if (!known)
            list.push_back(m);
    }
}

std::vector<IPtr<IMaterialProperties>> TConstruction_Path::GetUsedMaterials() const
{
    std::vector<IPtr<IMaterialProperties>> used;
    for (int i = 0; i < Polygons.Count(); ++i) {
        const TMaterial2D *m = GetMaterial(i);
        for (IMaterialProperties *p : {m->GetXMaterial(), m->GetYMaterial()})
            if (p && p != EmptyMaterial() &&
                std::none_of(used.begin(), used.end(), [p](const auto &u) { return u.get() == p; }))
                used.emplace_back(p);
    }
    return used;
}

void TConstruction_Path::GetOuterSurfaces(std::vector<IPtr<ICFDFace>> &list) const
{
    for (int i = 0; i < BoundaryEdges.Count(); ++i) {
        ICFDFace *s = BoundaryEdges.Edge(i)->GetSurface();
        if (!s || !dynamic_cast<ICFDOuterFace *>(s))
            continue;
        if (std::none_of(list.begin(), list.end(), [s](const auto &o) { return o.get() == s; }))
            list.emplace_back(s);
    }
}

namespace {

QString millimetres(const TFPoint &a, const TFPoint &b)
{
    return Format(QStringLiteral("(%g, %g) to (%g, %g) mm"), {a.X, a.Y, b.X, b.Y});
}

} // namespace

QString TConstruction_Path::DescribePolygon(int index) const
{
    const TOrthoPoly *poly = Polygons.GetPoly(index);
    if (!poly)
        return {};
    bool own = !poly->ID.isEmpty();
    for (int i = 0; i < Polygons.Count() && own; ++i)
        own = i == index || Polygons.GetPoly(i)->ID != poly->ID;
    if (own)
        return poly->ID;
    const TFRect box = BoundingBox(poly->Points);
    const QString where = millimetres(FPoint(box.Left, box.Bottom), FPoint(box.Right, box.Top));
    return poly->ID.isEmpty() ? where : poly->ID + QStringLiteral(", ") + where;
}

QString TConstruction_Path::DescribeEdge(const TEdge &edge) const
{
    const TFPoint &a = edge.Line.P1, &b = edge.Line.P2;
    // The polygon with a side along the edge that covers it; the end points
    // tell apart the polygons of one name.
    for (int p = 0; p < Polygons.Count(); ++p) {
        const QString &name = Polygons.GetPoly(p)->ID;
        if (!name.isEmpty() && sideAlong(Polygons.GetPoly(p)->Points, a, b) >= 0)
            return name + QStringLiteral(", ") + millimetres(a, b);
    }
    return millimetres(a, b);
}

void TConstruction_Path::SetViewMode(std::uint8_t mode)
{
    ViewMode = mode;
    if (mode == vm::Geometry)
        Color = kRed;
    else if (mode == vm::Surfaces)
        Color = kBlue;
}

// Edges ---------------------------------------------------------------------------

void TConstruction_Path::BuildEdges()
{
    TVertexList vertexList;
    for (int p = 0; p < Polygons.Count(); ++p) {
        const TOrthoPoly &poly = *Polygons.GetPoly(p);
        for (std::size_t i = 0; i < poly.Points.size(); ++i)
            vertexList.AddVertex(poly.Points[i], QString::number(i) + u'@' + poly.ID);
    }
    const std::vector<TVertex> &vertices = vertexList.Vertices;
    // Edges left in the current lists belong to the pools from now on.
    poolCurrentEdges();

    const TPolygonIndex &index = polygonIndex();
    const auto inSomePolygon = [&](const TFPoint &p) { return index.FirstHolding(p) >= 0; };
    // Edges this build has taken are not taken again (segments of the same
    // name stay apart).
    std::unordered_set<const TEdge *> taken;
    const TEdgeLookup innerLookup(InnerPool), boundaryLookup(BoundaryPool);
    const int count = static_cast<int>(vertices.size());

    // One pass per direction: along is the coordinate that grows along the
    // segment, across the other one.
    for (const bool horizontal : {true, false}) {
        const auto along = [horizontal](const TFPoint &p) { return horizontal ? p.X : p.Y; };
        const auto across = [horizontal](const TFPoint &p) { return horizontal ? p.Y : p.X; };
        std::vector<int> order(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            order[static_cast<std::size_t>(i)] = i;
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const double ca = across(vertices[static_cast<std::size_t>(a)].P),
                         cb = across(vertices[static_cast<std::size_t>(b)].P);
            return ca != cb ? ca < cb : a < b;
        });
        for (int v = 0; v < count; ++v) {
            const TVertex &vv = vertices[static_cast<std::size_t>(v)];
            // The nearest vertex on the same line further along; of equal
            // distances the first met scanning from the vertex after v.
            const double line = across(vv.P);
            const auto acrossOf = [&](int i) { return across(vertices[static_cast<std::size_t>(i)].P); };
            // The vertices on the line, and those on the lines beside it.
            const auto onLine = std::lower_bound(order.begin(), order.end(), line - kLineTolerance,
                                                 [&](int i, double value) { return acrossOf(i) < value; });
            const auto beyond = std::upper_bound(order.begin(), order.end(), line + kLineTolerance,
                                                 [&](double value, int i) { return value < acrossOf(i); });
            int partner = -1;
            double best = 0;
            int bestStep = 0;
            for (auto it = onLine; it != order.end(); ++it) {
                const int w = *it;
                const TFPoint &wp = vertices[static_cast<std::size_t>(w)].P;
                if (across(wp) - line > kLineTolerance)
                    break;
                const double forward = along(wp) - along(vv.P);
                const double distance = std::max(std::fabs(forward), std::fabs(across(wp) - line));
                if (w == v || forward <= 0 || distance <= kLineTolerance)
                    continue;
                const int step = (w - v - 1 + count) % count;
                if (partner < 0 || distance < best || (distance == best && step < bestStep)) {
                    partner = w;
                    best = distance;
                    bestStep = step;
                }
            }
            if (partner < 0)
                continue;
            const TVertex &ww = vertices[static_cast<std::size_t>(partner)];
            const QByteArray n1 = vv.Name.toUtf8(), n2 = ww.Name.toUtf8();
            const TFLine segment{n1 <= n2 ? vv.Name + u',' + ww.Name : ww.Name + u',' + vv.Name, vv.P, ww.P};

            // Test points beside the segment, inside its ends: material on
            // both sides makes an inner edge.  They lie kCornerOffset from
            // the segment and its ends, nearer where the segment is shorter
            // or the next line of vertices on a side is closer: half the
            // length along it, half the distance to that line across it.
            // No polygon side lies between the segment and that line, so a
            // test point there is in the polygons that border the segment on
            // its side, however thin they are.
            const TFPoint &a = vv.P, &b = ww.P;
            const double alongOffset = std::min(kCornerOffset, (along(b) - along(a)) / 2);
            const double above =
                beyond == order.end() ? kCornerOffset : std::min(kCornerOffset, (acrossOf(*beyond) - line) / 2);
            const double below =
                onLine == order.begin() ? kCornerOffset : std::min(kCornerOffset, (line - acrossOf(*(onLine - 1))) / 2);
            const auto at = [horizontal](double alongValue, double acrossValue) {
                return horizontal ? FPoint(alongValue, acrossValue) : FPoint(acrossValue, alongValue);
            };
            const TFPoint corners[4] = {
                at(along(a) + alongOffset, line + above), at(along(b) - alongOffset, line + above),
                at(along(b) - alongOffset, line - below), at(along(a) + alongOffset, line - below)};
            const bool inner = std::all_of(std::begin(corners), std::end(corners), inSomePolygon);
            bool boundary = false;
            if (!inner) {
                // A polygon side along the same line that covers the segment.
                for (int p : index.Near(a))
                    if ((boundary = sideAlong(Polygons.GetPoly(p)->Points, a, b) >= 0))
                        break;
                if (!boundary)
                    continue;  // a gap between polygons
            }
            TEdgeList &pool = inner ? InnerPool : BoundaryPool;
            TEdgeList &current = inner ? InnerEdges : BoundaryEdges;
            const int found =
                (inner ? innerLookup : boundaryLookup).Find(segment, [&](int i) { return !taken.count(pool.Edge(i)); });
            TEdge *edge = found >= 0 ? pool.Edge(found) : nullptr;
            if (!edge) {
                auto made = std::make_unique<TEdge>();
                edge = made.get();
                poolEdge(pool, made.release());
            }
            edge->SetLine(segment);
            current.Add(edge);
            taken.insert(edge);
        }
    }
    Grid->SetEdges(&BoundaryEdges);
}

void TConstruction_Path::Refresh()
{
    if (RedrawHook) {
        RedrawHook(*this);
        return;
    }
    if (Modified)
        BuildEdges();
    MarkDrawn();
}

// Grid and sources ----------------------------------------------------------------

TGrid2D *TConstruction_Path::UpdateGrid()
{
    std::vector<double> xs, ys;
    for (int i = 0; i < Polygons.Count(); ++i)
        for (const TFPoint &p : Polygons.GetPoly(i)->Points) {
            xs.push_back(p.X);
            ys.push_back(p.Y);
        }
    for (auto [values, grid] : {std::pair{&xs, Grid->XGrid.get()}, std::pair{&ys, Grid->YGrid.get()}}) {
        std::sort(values->begin(), values->end());
        // Widths of the layers in hundredths of a millimetre.
        std::vector<double> widths;
        for (std::size_t k = 1; k < values->size(); ++k) {
            const double hundredths = std::nearbyint(((*values)[k] - (*values)[k - 1]) * 100);
            if (hundredths != 0)
                widths.push_back(hundredths / 100);
        }
        const int layers = 2 * static_cast<int>(widths.size());
        // Compared with all the grid's half-layers, not those in use: a
        // preset grid that dropped an empty half-layer uses fewer, and
        // setting the count again would undo the drop.
        if (grid->NLayer != layers) {
            Polygons.InvalidateBounds();
            grid->SetLayerCount(layers);
        }
        for (std::size_t k = 0; k < widths.size(); ++k)
            grid->SetLayerWidth(static_cast<int>(k), widths[k]);
        grid->Update();
    }
    Grid->ClearSelection();
    return Grid.get();
}

void TConstruction_Path::GetSourceRect(const TSource &source, TFRect &rect)
{
    const TFPoint o = Polygons.GetMinCorner();
    const double x = StrToDoubleLax(source.XPos), y = StrToDoubleLax(source.YPos);
    const double w = StrToDoubleLax(source.Width), h = StrToDoubleLax(source.Height);
    IGrid1D *gx = Grid->GetXGrid(), *gy = Grid->GetYGrid();
    if (gx->GetTotalElements() < 1 || gy->GetTotalElements() < 1) {
        // Without a grid the rectangle is the source's own.
        rect = FRect(x + o.X, y + h + o.Y, x + w + o.X, y + o.Y);
        return;
    }
    // The node at or below the start, and the node at or above the end.
    const auto start = [](IGrid1D *g, double v) {
        int index = 0;
        int node = g->FindNode(v, index);
        if (node < 0)
            node = std::max(index - 1, 0);
        return g->GetNode(node);
    };
    const auto end = [](IGrid1D *g, double v) {
        int index = 0;
        g->FindNode(v - kSourceEndShift, index);
        return g->GetNode(index);
    };
    rect = FRect(start(gx, x) + o.X, end(gy, y + h) + o.Y, end(gx, x + w) + o.X, start(gy, y) + o.Y);
}

void TConstruction_Path::AnchorSources()
{
    bool originUnset = false;
    TFPoint o{};
    for (const auto &source : Sources->Sources) {
        o = Polygons.GetMinCorner();
        const TFPoint p = source->GetPosition();
        int host = Polygons.IndexOfID(source->HostPolygonID);
        if (host < 0) {
            host = Polygons.IndexAt(FPoint(p.X + o.X, p.Y + o.Y));
            if (host >= 0)
                source->HostPolygonID = Polygons.GetPoly(host)->ID;
        }
        if (host < 0)
            continue;
        TFPoint shift{0, 0};
        if (PreviousOrigin.X < kOriginUnset && PreviousOrigin.Y < kOriginUnset)
            shift = FPoint(PreviousOrigin.X - o.X, PreviousOrigin.Y - o.Y);
        else
            originUnset = true;
        const TFPoint corner = Polygons.GetPoly(host)->GetLowerLeft();
        source->MoveTo(corner.X + shift.X, corner.Y + shift.Y);
    }
    if (originUnset)
        PreviousOrigin = o;
}

} // namespace ravo
