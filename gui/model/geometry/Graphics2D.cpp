/*
 * Holds the plane geometry behind the drawings: mapping world points to device pixels, tolerant
 * tests on points, segments and polygons, and cutting polygons into triangles. World coordinates
 * have y upwards, so a rectangle's Top is its larger Y, and most comparisons go through
 * GeomEpsilon, often by way of Sign. PointInPolygon answers convex outlines by side tests and
 * sends the others through Triangulate, whose results a small cache per thread keeps. Triangulate
 * covers the convex hull with triangles and then subtracts each pocket between hull and outline,
 * calling itself for the pocket. The state shared between calls is WorldXForm, which the mapping
 * functions without a transform argument read, and that cache.
 */
#include "Graphics2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ravo {

// One mapping for the whole program: a drawing that sets its own must put the previous one back,
// or later calls land in the wrong place.
TXForm WorldXForm;

TFPoint FPoint(double x, double y) { return TFPoint{x, y}; }

TFRect FRect(double left, double top, double right, double bottom) { return TFRect{left, top, right, bottom}; }

TPoint MakePoint(int x, int y) { return TPoint{x, y}; }

namespace {

// Differences below the tolerance count as exactly 0, so that nearly level or upright edges give
// side values free of rounding noise.
double zeroTiny(double v) { return std::fabs(v) < GeomEpsilon ? 0.0 : v; }

// The mean of the vertices, not the centre of area: extra points on one side pull it that way. The
// list must not be empty, since the sums are divided by its size.
TFPoint centroid(const TFPoints &points)
{
    TFPoint c;
    for (const TFPoint &p : points) {
        c.X += p.X;
        c.Y += p.Y;
    }
    c.X /= static_cast<double>(points.size());
    c.Y /= static_cast<double>(points.size());
    return c;
}

// The last point is followed by the first, so outlines are closed without repeating their starting
// point.
const TFPoint &nextOf(const TFPoints &polygon, std::size_t i) { return polygon[(i + 1) % polygon.size()]; }

// x within (lo - eps, hi + eps) for the two ends a and b.
bool withinSpan(double x, double a, double b)
{
    return std::min(a, b) - GeomEpsilon < x && x < std::max(a, b) + GeomEpsilon;
}

// The parameter of p along one axis of a->b; false when p is off a
// segment that does not extend along that axis.
bool axisParameter(double p, double a, double b, double &t)
{
    // The segment has no extent on this axis, so there is nothing to divide by: p must match a
    // instead, and t = 0 tells the caller that this axis gives no parameter. Near 0 the match is
    // absolute; elsewhere it is relative, as 1e-6 of a = 1000 allows 0.001. The ratio ignores the
    // sign, which the span test made before this call settles.
    if (std::fabs(b - a) <= GeomEpsilon) {
        t = 0;
        if (std::fabs(a) <= GeomEpsilon)
            return std::fabs(p - a) <= 1e-5;
        return std::fabs(std::fabs(p / a) - 1) < 1e-6;
    }
    t = (p - a) / (b - a);
    return true;
}

} // namespace

// Rounds in the current rounding mode, by default to the nearest with ties to even: 2.5 gives 2
// and 3.5 gives 4. NaN becomes 0.
int RoundToInt(long double v)
{
    if (std::isnan(v))
        return 0;
    const long double r = std::nearbyintl(v);
    // The limits are applied before the cast, because converting a value outside the range of int
    // is undefined behaviour.
    if (r <= static_cast<long double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (r >= static_cast<long double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(r);
}

TPoint WorldToDevice(const TFPoint &p) { return WorldToDevice(WorldXForm, p); }

// Multiplies by the matrix and adds the offset, rounding once at the end. With M11 = 2, M22 = -2,
// Dx = 10 and Dy = 100 the point (0, 10) becomes (10, 80): the negative M22 turns world y upwards
// into device y downwards.
TPoint WorldToDevice(const TXForm &m, const TFPoint &p)
{
    const long double x = p.X, y = p.Y;
    const long double dx = static_cast<long double>(x) * m.M11 + y * static_cast<long double>(m.M21) + m.Dx;
    const long double dy = static_cast<long double>(x) * m.M12 + y * static_cast<long double>(m.M22) + m.Dy;
    return TPoint{RoundToInt(dx), RoundToInt(dy)};
}

TRect WorldToDeviceRect(const TFRect &r)
{
    const TPoint lt = WorldToDevice(FPoint(r.Left, r.Top));
    const TPoint rb = WorldToDevice(FPoint(r.Right, r.Bottom));
    TRect d{lt.X, lt.Y, rb.X, rb.Y};
    // A mapping that flips y swaps which edge is on top, and one that does not leaves Top above
    // Bottom in value; the exchange gives device Top <= Bottom in both cases. Left and right keep
    // the order the mapping gives them.
    if (d.Bottom < d.Top)
        std::swap(d.Top, d.Bottom);
    return d;
}

// Gives -1, 0 or 1, where 0 covers everything closer to zero than GeomEpsilon. The side tests rely
// on this to treat a point almost on an edge as on it.
int Sign(double x)
{
    if (std::fabs(x) < GeomEpsilon)
        return 0;
    return x < 0 ? -1 : 1;
}

// The dot product of p - a with a normal of a->b: positive to the right of the direction a->b,
// negative to the left, with y upwards. Its size is the distance from the line times the length of
// a->b, so a fixed tolerance on it is tighter in distance for long edges. For a = (0, 0), b = (10,
// 0) and p = (3, 2) it is -20.
double SideOfPoints(const TFPoint &p, const TFPoint &a, const TFPoint &b)
{
    const double nx = zeroTiny(b.Y - a.Y), ny = zeroTiny(a.X - b.X);
    const double wx = zeroTiny(p.X - a.X), wy = zeroTiny(p.Y - a.Y);
    return nx * wx + ny * wy;
}

double SideOfLine(const TFPoint &p, const TFLine &line) { return SideOfPoints(p, line.P1, line.P2); }

double Distance(const TFPoint &a, const TFPoint &b)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double d2 = dx * dx + dy * dy;
    // Written as a negated comparison so that NaN also ends here and comes back as FarDistance
    // instead of spreading.
    if (!(d2 < FarDistance))
        return FarDistance;
    // The tolerance is applied to the square, so points count as coincident up to the square root
    // of GeomEpsilon apart. PointsClose, and through it AddUniquePoint and SameTriangle, inherit
    // that wider reach.
    if (d2 <= GeomEpsilon)
        return 0;
    return std::sqrt(d2);
}

bool PointsClose(const TFPoint &a, const TFPoint &b, double tolerance) { return Distance(a, b) < tolerance; }

// Looks at the points up to and including lastIndex, which is cut to the end of the list. With an
// empty list or a negative index no point is visited and the inverted start box is returned, its
// Left beyond its Right, so PointInRect finds nothing in it.
TFRect BoundingBox(const TFPoints &points, int lastIndex)
{
    TFRect r{BoundingBoxStart, -BoundingBoxStart, -BoundingBoxStart, BoundingBoxStart};
    const int last = std::min(lastIndex, static_cast<int>(points.size()) - 1);
    for (int i = 0; i <= last; ++i) {
        const TFPoint &p = points[static_cast<std::size_t>(i)];
        r.Left = std::min(r.Left, p.X);
        r.Right = std::max(r.Right, p.X);
        r.Top = std::max(r.Top, p.Y);
        r.Bottom = std::min(r.Bottom, p.Y);
    }
    return r;
}

TFRect BoundingBox(const TFPoints &points) { return BoundingBox(points, static_cast<int>(points.size()) - 1); }

// The inclusive test compares exactly, without tolerance; the exclusive one asks for more than
// GeomEpsilon of clearance from each of the four edges.
bool PointInRect(const TFRect &r, const TFPoint &p, bool inclusive)
{
    if (inclusive)
        return r.Left <= p.X && p.X <= r.Right && r.Bottom <= p.Y && p.Y <= r.Top;
    return p.X - r.Left > GeomEpsilon && r.Right - p.X > GeomEpsilon && r.Top - p.Y > GeomEpsilon &&
           p.Y - r.Bottom > GeomEpsilon;
}

// Compares the turn at each corner: all must go the same way, whichever way that is, so both
// windings pass. A repeated point gives a zero turn and counts as a straight run. Straight runs
// are refused so that Triangulate sends such outlines through ConvexHull, which drops the points
// in the middle of an edge.
bool IsConvex(const TFPoints &polygon)
{
    const std::size_t n = polygon.size();
    if (n < 2)
        return false;
    int reference = 0;
    bool anyStraight = false;
    for (std::size_t i = 0; i < n; ++i) {
        const TFPoint &a = polygon[i];
        const TFPoint &b = polygon[(i + 1) % n];
        const TFPoint &p = polygon[(i + 2) % n];
        const int turn = Sign((b.Y - a.Y) * (p.X - a.X) + (a.X - b.X) * (p.Y - a.Y));
        if (turn == 0) {
            anyStraight = true;
            continue;
        }
        if (reference == 0)
            reference = turn;
        else if (turn != reference)
            return false;
    }
    // A straight run makes the polygon non-convex unless it is all straight.
    return !anyStraight || reference == 0;
}

// The box test comes first as the cheap rejection. After it the three side signs must agree, in
// either winding; the inclusive form also accepts zeros among them, as long as positive and
// negative do not both occur.
bool PointInTriangle(const TFPoint &p, const TTriangle &t, bool inclusive)
{
    const TFRect box{std::min({t[0].X, t[1].X, t[2].X}), std::max({t[0].Y, t[1].Y, t[2].Y}),
                     std::max({t[0].X, t[1].X, t[2].X}), std::min({t[0].Y, t[1].Y, t[2].Y})};
    if (!PointInRect(box, p, inclusive))
        return false;
    const int s1 = Sign(SideOfPoints(p, t[0], t[1]));
    const int s2 = Sign(SideOfPoints(p, t[1], t[2]));
    const int s3 = Sign(SideOfPoints(p, t[2], t[0]));
    if (s1 == s2 && s2 == s3)
        return true;
    if (!inclusive)
        return false;
    const bool anyPositive = s1 > 0 || s2 > 0 || s3 > 0;
    const bool anyNegative = s1 < 0 || s2 < 0 || s3 < 0;
    return !(anyPositive && anyNegative);
}

// Sides of value 0 are skipped, so a point on an edge counts as inside. The polygon must be
// convex, for in a notched outline a point inside can lie on different sides of two edges.
bool PointInConvexPolygon(const TFPoint &p, const TFPoints &polygon)
{
    if (polygon.size() < 2 || !PointInRect(BoundingBox(polygon), p, true))
        return false;
    int reference = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const int s = Sign(SideOfPoints(p, polygon[i], nextOf(polygon, i)));
        if (s == 0)
            continue;
        if (reference == 0)
            reference = s;
        else if (s != reference)
            return false;
    }
    return true;
}

namespace {

// Point location asks for the same few polygons cell after cell: the last
// triangulations are kept, looked up by the polygon's exact points.
const TTriangles &cachedTriangulation(const TFPoints &polygon)
{
    // Keeps a copy of the polygon as the key, so a caller may change or free its own list without
    // spoiling the entry.
    struct Entry {
        TFPoints Polygon;
        TTriangles Triangles;
    };
    constexpr std::size_t kEntries = 16;
    // One cache per thread needs no lock. The returned reference is good only until the next call
    // on the same thread, which may grow the vector or overwrite the slot.
    thread_local std::vector<Entry> cache;
    thread_local std::size_t nextSlot = 0;
    for (const Entry &e : cache)
        if (e.Polygon == polygon)
            return e.Triangles;
    Entry entry{polygon, Triangulate(polygon)};
    if (cache.size() < kEntries) {
        cache.push_back(std::move(entry));
        return cache.back().Triangles;
    }
    // When all 16 slots are used the oldest entry is replaced, going round in order; a hit does
    // not renew an entry.
    Entry &slot = cache[nextSlot];
    nextSlot = (nextSlot + 1) % kEntries;
    slot = std::move(entry);
    return slot.Triangles;
}

} // namespace

// The inclusive flag governs the box test alone; the tests after it accept points on an edge,
// including a slanted one.
bool PointInPolygon(const TFPoint &p, const TFPoints &polygon, bool inclusive)
{
    if (!PointInRect(BoundingBox(polygon), p, inclusive))
        return false;
    if (IsConvex(polygon))
        return PointInConvexPolygon(p, polygon);
    // The triangles are tested inclusively because neighbours share edges: a point on such a seam
    // lies inside the polygon but strictly inside neither triangle.
    for (const TTriangle &t : cachedTriangulation(polygon))
        if (PointInTriangle(p, t, true))
            return true;
    return false;
}

// Returns a bit mask: 1 for left top, 2 for right top, 4 for right bottom, 8 for left bottom. A
// rectangle with just its two left corners in the polygon gives 9, one with all corners in it 15.
int RectCornersInPolygon(const TFRect &r, const TFPoints &polygon)
{
    int corners = 0;
    if (PointInPolygon(FPoint(r.Left, r.Top), polygon, true))
        corners += 1;
    if (PointInPolygon(FPoint(r.Right, r.Top), polygon, true))
        corners += 2;
    if (PointInPolygon(FPoint(r.Right, r.Bottom), polygon, true))
        corners += 4;
    if (PointInPolygon(FPoint(r.Left, r.Bottom), polygon, true))
        corners += 8;
    return corners;
}

// Counter-clockwise from the lower left corner, with y upwards.
TFPoints RectToPolygon(const TFRect &r)
{
    return {FPoint(r.Left, r.Bottom), FPoint(r.Right, r.Bottom), FPoint(r.Right, r.Top), FPoint(r.Left, r.Top)};
}

// Being on the line is not enough, so the point is also checked against the span of the segment
// and by its parameter along each axis. A segment of no length accepts points that coincide with
// it.
bool PointOnSegment(const TFPoint &p, const TFPoint &a, const TFPoint &b)
{
    if (Sign(SideOfPoints(p, a, b)) != 0)
        return false;
    if (!withinSpan(p.X, a.X, b.X) || !withinSpan(p.Y, a.Y, b.Y))
        return false;
    double tx = 0, ty = 0;
    if (!axisParameter(p.X, a.X, b.X, tx) || !axisParameter(p.Y, a.Y, b.Y, ty))
        return false;
    // Both axes must place the point at the same fraction of the segment. A zero parameter is left
    // out of the comparison, since it may stand for an axis without extent: on (0, 0)-(10, 0) the
    // point (4, 0) has tx = 0.4 and ty = 0, and t becomes 0.4.
    if (tx * ty != 0 && std::fabs(tx - ty) >= 5e-4)
        return false;
    const double t = tx != 0 ? tx : ty;
    return -GeomEpsilon < t && t < 1 + GeomEpsilon;
}

// Parallel segments give false even where they lie on top of each other, so callers that care
// about overlap need further tests. x is written only on success.
bool SegmentIntersection(const TFPoint &a, const TFPoint &b, const TFPoint &c, const TFPoint &d, TFPoint &x)
{
    const double g = (b.Y - a.Y) * (d.X - c.X) - (b.X - a.X) * (d.Y - c.Y);
    if (std::fabs(g) <= GeomEpsilon)
        return false;
    // The parameter of the crossing along c->d. For a = (0, 0), b = (10, 0), c = (4, -2), d = (4,
    // 6) it is -20 / -80 = 0.25, which gives the point (4, 0). PointOnSegment then checks the
    // other segment.
    const double h = (-(b.Y - a.Y) * c.X + (b.X - a.X) * c.Y + b.Y * a.X - a.Y * b.X) / g;
    if (!(-GeomEpsilon < h && h < 1 + GeomEpsilon))
        return false;
    const TFPoint candidate = FPoint(c.X + h * (d.X - c.X), c.Y + h * (d.Y - c.Y));
    if (!PointOnSegment(candidate, a, b))
        return false;
    x = candidate;
    return true;
}

bool LineSegmentIntersection(const TFLine &l1, const TFLine &l2, TFPoint &x)
{
    return SegmentIntersection(l1.P1, l1.P2, l2.P1, l2.P2, x);
}

// Both lines are taken as endless, so the crossing may lie outside either pair of points. Parallel
// lines give false and leave x as it was.
bool LineIntersection(const TFLine &l1, const TFLine &l2, TFPoint &x)
{
    const double d1x = l1.P2.X - l1.P1.X, d1y = l1.P2.Y - l1.P1.Y;
    const double d2x = l2.P2.X - l2.P1.X, d2y = l2.P2.Y - l2.P1.Y;
    const double det = d1x * d2y - d1y * d2x;
    if (std::fabs(det) <= GeomEpsilon)
        return false;
    const double t = ((l2.P1.X - l1.P1.X) * d2y - (l2.P1.Y - l1.P1.Y) * d2x) / det;
    x = FPoint(l1.P1.X + t * d1x, l1.P1.Y + t * d1y);
    return true;
}

// Measures to the foot of the perpendicular on the endless line, not to the nearer end point. A
// line whose two points coincide has side value 0 and so gives distance 0.
double PointLineDistance(const TFPoint &p, const TFLine &line)
{
    if (SideOfLine(p, line) == 0)
        return 0;
    const double dx = line.P2.X - line.P1.X, dy = line.P2.Y - line.P1.Y;
    const double length2 = dx * dx + dy * dy;
    TFPoint foot = line.P1;
    if (length2 > 0) {
        const double t = ((p.X - line.P1.X) * dx + (p.Y - line.P1.Y) * dy) / length2;
        foot = FPoint(line.P1.X + t * dx, line.P1.Y + t * dy);
    }
    const double ex = p.X - foot.X, ey = p.Y - foot.Y;
    const double d2 = ex * ex + ey * ey;
    return d2 <= GeomEpsilon ? d2 : std::sqrt(d2);
}

// Half of base times height, without sign: (0, 0), (4, 0), (0, 3) has base 5 and height 2.4, so
// area 6. Corners on one line give 0.
double TriangleArea(const TTriangle &t)
{
    return Distance(t[1], t[2]) * PointLineDistance(t[0], TFLine{QString(), t[1], t[2]}) / 2;
}

// Signed: positive for a counter-clockwise outline with y upwards, negative for a clockwise one,
// and 0 for fewer than three points. The rectangle (0, 0), (4, 0), (4, 3), (0, 3) adds 12 twice
// and returns 12.
double PolygonArea(const TFPoints &polygon)
{
    // Taken about the first point, so that far coordinates lose no digits.
    double twice = 0;
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
        const double ax = polygon[i].X - polygon[0].X, ay = polygon[i].Y - polygon[0].Y;
        const double bx = polygon[i + 1].X - polygon[0].X, by = polygon[i + 1].Y - polygon[0].Y;
        twice += ax * by - ay * bx;
    }
    return twice / 2;
}

namespace {

// SegmentCrossesPolygon on a ring of n points (no copy for triangles).
bool segmentCrossesRing(const TFPoint &a, const TFPoint &b, const TFPoint *ring, std::size_t n, bool touchingCounts)
{
    for (std::size_t i = 0; i < n; ++i) {
        const TFPoint &e0 = ring[i];
        const TFPoint &e1 = ring[(i + 1) % n];
        TFPoint x;
        if (!SegmentIntersection(a, b, e0, e1, x))
            continue;
        if (touchingCounts)
            return true;
        // Without touching, the crossing must lie away from the end points of both segments. A
        // segment that passes exactly through a corner of the ring is therefore not reported
        // there.
        if (Distance(x, e0) > GeomEpsilon && Distance(x, e1) > GeomEpsilon && Distance(x, a) > GeomEpsilon &&
            Distance(x, b) > GeomEpsilon)
            return true;
    }
    return false;
}

} // namespace

bool SegmentCrossesPolygon(const TFPoint &a, const TFPoint &b, const TFPoints &polygon, bool touchingCounts)
{
    return segmentCrossesRing(a, b, polygon.data(), polygon.size(), touchingCounts);
}

namespace {

// The centre line meets an edge of `edges` at a point strictly inside `area`.
bool centreLineMeetsInside(const TFPoint &c1, const TFPoint &c2, const TFPoints &edges, const TFPoints &area)
{
    for (std::size_t i = 0; i < edges.size(); ++i) {
        TFPoint x;
        if (SegmentIntersection(c1, c2, edges[i], nextOf(edges, i), x) && PointInPolygon(x, area, false))
            return true;
    }
    return false;
}

} // namespace

// Tries the cheaper evidence first: vertices and centres of one polygon in the other, then
// crossing edges, then the line between the centres. The centres settle equal rectangles, whose
// corners all lie on each other's boundary. The squares from (0, 0) to (10, 10) and from (10, 0)
// to (20, 10) only share an edge and give false, since the centre line meets it at (10, 5), on the
// box of both.
bool PolygonsOverlap(const TFPoints &p, const TFPoints &q)
{
    if (p.empty() || q.empty())
        return false;
    const TFPoint cp = centroid(p), cq = centroid(q);
    for (const TFPoint &v : p)
        if (PointInPolygon(v, q, false))
            return true;
    if (PointInPolygon(cp, q, false))
        return true;
    for (const TFPoint &v : q)
        if (PointInPolygon(v, p, false))
            return true;
    if (PointInPolygon(cq, p, false))
        return true;
    for (std::size_t i = 0; i < p.size(); ++i)
        if (SegmentCrossesPolygon(p[i], nextOf(p, i), q, false))
            return true;
    return centreLineMeetsInside(cp, cq, p, q) || centreLineMeetsInside(cp, cq, q, p);
}

// Triangulation.

namespace {

constexpr double kPi = 3.14159265358979323846;
// Direction angles closer than this are one direction (collinear points).
constexpr double kSameAngle = 1e-12;

TFPoint midpoint(const TFPoint &a, const TFPoint &b) { return FPoint((a.X + b.X) / 2, (a.Y + b.Y) / 2); }

TFPoint triangleCentroid(const TTriangle &t)
{
    return FPoint((t[0].X + t[1].X + t[2].X) / 3, (t[0].Y + t[1].Y + t[2].Y) / 3);
}

// The angle of a->b in [0, 2*pi), turning clockwise from +x (pi/2 straight
// down, 3*pi/2 straight up); 0 for the same point.
double directionAngle(const TFPoint &a, const TFPoint &b)
{
    if (a == b)
        return 0;
    double angle = std::atan2(a.Y - b.Y, b.X - a.X);
    if (angle < 0)
        angle += 2 * kPi;
    return angle;
}

// Every hull edge gives the same non-zero side.
bool strictlyInside(const TFPoint &p, const TFPoints &hull)
{
    int reference = 0;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const int s = Sign(SideOfPoints(p, hull[i], nextOf(hull, i)));
        if (s == 0)
            return false;
        if (reference == 0)
            reference = s;
        else if (s != reference)
            return false;
    }
    return reference != 0;
}

// Corners on the boundary are accepted, so this finds equal triangles and ones fitted into a
// corner, which the strict corner tests in TrianglesOverlap miss.
bool allInside(const TTriangle &inner, const TTriangle &outer)
{
    for (const TFPoint &v : inner)
        if (!PointInTriangle(v, outer, true))
            return false;
    return PointInTriangle(triangleCentroid(inner), outer, true);
}

// A segment from the middle of each edge of `from` to the opposite vertex
// crosses `other`.
bool medianCrosses(const TTriangle &from, const TTriangle &other)
{
    for (std::size_t i = 0; i < 3; ++i) {
        const TFPoint m = midpoint(from[i], from[(i + 1) % 3]);
        if (segmentCrossesRing(m, from[(i + 2) % 3], other.data(), 3, false))
            return true;
    }
    return false;
}

// On or in t by the side tests alone.  Unlike PointInTriangle there is no
// exact bounding-box test first, so a computed crossing that lies a rounding
// error outside an edge of t still counts as on it.
bool onOrInside(const TFPoint &p, const TTriangle &t)
{
    bool positive = false, negative = false;
    for (std::size_t i = 0; i < 3; ++i) {
        const int s = Sign(SideOfPoints(p, t[i], t[(i + 1) % 3]));
        positive = positive || s > 0;
        negative = negative || s < 0;
    }
    return !(positive && negative);
}

// The triangles that cover t outside c, formed from the corners of t, the
// corners of c inside t and the crossings of their edges.
TTriangles piecesOutside(const TTriangle &t, const TTriangle &c)
{
    // Near-equal points are merged while collecting, as a corner of c on an edge of t is found
    // again as a crossing.
    TFPoints points;
    for (const TFPoint &v : t)
        AddUniquePoint(points, v);
    for (const TFPoint &v : c)
        if (onOrInside(v, t))
            AddUniquePoint(points, v);
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            TFPoint x;
            if (SegmentIntersection(t[i], t[(i + 1) % 3], c[j], c[(j + 1) % 3], x))
                AddUniquePoint(points, x);
        }
    TTriangles pieces;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            for (std::size_t k = j + 1; k < n; ++k) {
                // Each triple of points is tried and kept if it has area, stays in t, avoids c and
                // avoids the pieces already kept. Take t = (0, 0), (4, 0), (0, 4) and c = (0, 0),
                // (4, 0), (2, 2): of the four points only the triple (0, 0), (0, 4), (2, 2)
                // passes. No piece at all is taken by the caller to mean that c covers t.
                const TTriangle candidate{points[i], points[j], points[k]};
                if (TriangleArea(candidate) <= MinTriangleArea)
                    continue;
                if (!onOrInside(candidate[0], t) || !onOrInside(candidate[1], t) || !onOrInside(candidate[2], t) ||
                    TrianglesOverlap(candidate, c))
                    continue;
                bool clash = false;
                for (const TTriangle &p : pieces)
                    if (TrianglesOverlap(candidate, p)) {
                        clash = true;
                        break;
                    }
                if (!clash)
                    AddTriangle(pieces, candidate, true);
            }
    return pieces;
}

// Two triangles with four distinct corners, one of them strictly inside the
// segment between two others, make one triangle of the other three corners.
bool mergeTriangles(const TTriangle &a, const TTriangle &b, TTriangle &merged)
{
    TFPoints corners;
    for (const TFPoint &v : a)
        AddUniquePoint(corners, v);
    for (const TFPoint &v : b)
        AddUniquePoint(corners, v);
    if (corners.size() != 4)
        return false;
    const double area = TriangleArea(a) + TriangleArea(b);
    // Tries each corner as the superfluous one. (0, 0), (2, 0), (0, 2) and (2, 0), (4, 0), (0, 2)
    // merge because (2, 0) lies between (0, 0) and (4, 0), and 2 + 2 equals the area 4 of the
    // remaining corners.
    for (std::size_t m = 0; m < 4; ++m) {
        TTriangle rest;
        std::size_t r = 0;
        for (std::size_t i = 0; i < 4; ++i)
            if (i != m)
                rest[r++] = corners[i];
        for (std::size_t i = 0; i < 3; ++i) {
            const TFPoint &p = rest[i];
            const TFPoint &q = rest[(i + 1) % 3];
            if (!PointOnSegment(corners[m], p, q) || Distance(corners[m], p) <= GeomEpsilon ||
                Distance(corners[m], q) <= GeomEpsilon)
                continue;
            // The union must be that triangle (and not two triangles that
            // merely share a corner).
            if (std::fabs(TriangleArea(rest) - area) > 1e-9 * std::max(1.0, area))
                continue;
            merged = rest;
            return true;
        }
    }
    return false;
}

// Removes duplicates, then merges pairs until none fits. The inner index runs downwards so that
// erasing does not shift entries still to be compared.
void cleanUp(TTriangles &triangles)
{
    for (std::size_t i = 0; i < triangles.size(); ++i)
        for (std::size_t j = triangles.size(); j-- > i + 1;)
            if (SameTriangle(triangles[i], triangles[j]))
                triangles.erase(triangles.begin() + static_cast<std::ptrdiff_t>(j));
    bool merged = true;
    // Starts over after each merge, since the larger triangle may now fit one that was passed
    // before. Each merge shortens the list by one, so the loop ends.
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < triangles.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < triangles.size() && !merged; ++j) {
                TTriangle m;
                if (mergeTriangles(triangles[i], triangles[j], m)) {
                    triangles[i] = m;
                    triangles.erase(triangles.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
            }
    }
}

} // namespace

// The first of several close points stays, so results keep the exact coordinates of whichever was
// added first.
void AddUniquePoint(TFPoints &list, const TFPoint &p)
{
    for (const TFPoint &q : list)
        if (PointsClose(p, q, GeomEpsilon))
            return;
    list.push_back(p);
}

bool SameTriangle(const TTriangle &t1, const TTriangle &t2)
{
    auto covered = [](const TTriangle &a, const TTriangle &b) {
        for (const TFPoint &v : a) {
            bool found = false;
            for (const TFPoint &w : b)
                if (PointsClose(v, w, GeomEpsilon)) {
                    found = true;
                    break;
                }
            if (!found)
                return false;
        }
        return true;
    };
    // Checked both ways: a triangle with two equal corners would be covered by a proper one that
    // has more corners than it.
    return covered(t1, t2) && covered(t2, t1);
}

void AddTriangle(TTriangles &list, const TTriangle &t, bool checkDuplicate)
{
    // Slivers are dropped here, so builders may pass degenerate triples without checking them. The
    // negated form also drops an area of NaN.
    if (!(TriangleArea(t) > MinTriangleArea))
        return;
    if (checkDuplicate)
        for (const TTriangle &u : list)
            if (SameTriangle(t, u))
                return;
    list.push_back(t);
}

// Gives a uniform form: the leftmost corner first, the earliest of several, then a fixed winding.
// Rotating the corners keeps the winding; exchanging the last two reverses it. Without
// ReverseTriangleOrientation the result is clockwise with y upwards: (4, 0), (0, 0), (0, 3)
// becomes (0, 0), (0, 3), (4, 0).
TTriangle OrientTriangle(const TTriangle &t)
{
    std::size_t k = 0;
    for (std::size_t i = 1; i < 3; ++i)
        if (t[i].X < t[k].X)
            k = i;
    TTriangle o{t[k], t[(k + 1) % 3], t[(k + 2) % 3]};
    const double cross = (o[1].X - o[0].X) * (o[2].Y - o[0].Y) - (o[1].Y - o[0].Y) * (o[2].X - o[0].X);
    const bool counterClockwise = cross > 0;
    if (counterClockwise != ReverseTriangleOrientation)
        std::swap(o[1], o[2]);
    return o;
}

// Tells whether two triangles share area; a common edge or corner alone does not count, which lets
// pieces lie side by side. Several tests are needed, because corners on the other's boundary and
// edges meeting at end points escape the single ones.
bool TrianglesOverlap(const TTriangle &t1, const TTriangle &t2)
{
    // Triangles whose boxes lie apart cannot pass any of the tests below,
    // whose tolerances reach no farther than 1e-4.
    const double gap = 1e-3;
    if (std::max({t1[0].X, t1[1].X, t1[2].X}) + gap < std::min({t2[0].X, t2[1].X, t2[2].X}) ||
        std::max({t2[0].X, t2[1].X, t2[2].X}) + gap < std::min({t1[0].X, t1[1].X, t1[2].X}) ||
        std::max({t1[0].Y, t1[1].Y, t1[2].Y}) + gap < std::min({t2[0].Y, t2[1].Y, t2[2].Y}) ||
        std::max({t2[0].Y, t2[1].Y, t2[2].Y}) + gap < std::min({t1[0].Y, t1[1].Y, t1[2].Y}))
        return false;
    for (const TFPoint &v : t1)
        if (PointInTriangle(v, t2, false))
            return true;
    for (const TFPoint &v : t2)
        if (PointInTriangle(v, t1, false))
            return true;
    if (allInside(t1, t2) || allInside(t2, t1))
        return true;
    if (medianCrosses(t1, t2) || medianCrosses(t2, t1))
        return true;
    for (std::size_t i = 0; i < 3; ++i)
        if (segmentCrossesRing(t1[i], t1[(i + 1) % 3], t2.data(), 3, false))
            return true;
    return false;
}

// A quad is cut along the diagonal from its first to its third point if SplitQuads is set; other
// outlines of more than three points become a fan around the vertex mean, which lies inside only
// because the outline is convex. A pentagon gives five triangles.
TTriangles TriangulateConvex(const TFPoints &polygon)
{
    TTriangles triangles;
    const std::size_t n = polygon.size();
    if (n < 3)
        return triangles;
    if (n == 3) {
        AddTriangle(triangles, {polygon[0], polygon[1], polygon[2]}, true);
    } else if (n == 4 && SplitQuads) {
        AddTriangle(triangles, {polygon[0], polygon[1], polygon[2]}, true);
        AddTriangle(triangles, {polygon[2], polygon[3], polygon[0]}, true);
    } else {
        const TFPoint c = centroid(polygon);
        for (std::size_t i = 0; i < n; ++i)
            AddTriangle(triangles, {c, polygon[i], nextOf(polygon, i)}, true);
    }
    return triangles;
}

// Each round cuts off every second point with a triangle and goes on with the rest, adding no new
// point. Six points 0 to 5 give 012 and 234, then 024 from the remaining 0, 2, 4, 5, then 045:
// four triangles.
TTriangles StripTriangulate(const TFPoints &convexPolygon)
{
    TTriangles triangles;
    TFPoints current = convexPolygon;
    while (current.size() > 2) {
        TFPoints smaller;
        std::size_t i = 0;
        for (; i + 2 < current.size(); i += 2) {
            AddTriangle(triangles, {current[i], current[i + 1], current[i + 2]}, true);
            smaller.push_back(current[i]);
        }
        smaller.insert(smaller.end(), current.begin() + static_cast<std::ptrdiff_t>(i), current.end());
        current = std::move(smaller);
    }
    return triangles;
}

// Walks around the points, each time to the one with the smallest direction angle above the last.
// The hull comes out clockwise with y upwards and without points in the middle of straight edges;
// input that is already convex returns unchanged, in its own order and winding.
TFPoints ConvexHull(const TFPoints &points)
{
    const std::size_t n = points.size();
    if (n < 3 || IsConvex(points))
        return points;
    // The topmost point, the rightmost of several: the walk turns clockwise
    // from the +x direction, so no point may lie level to the right of it.
    std::size_t start = 1 % n;
    for (std::size_t k = 1; k <= n; ++k) {
        const std::size_t i = k % n;
        const TFPoint &p = points[i], &s = points[start];
        if (p.Y > s.Y || (p.Y == s.Y && p.X > s.X))
            start = i;
    }
    TFPoints hull{points[start]};
    std::vector<bool> taken(n, false);
    taken[start] = true;
    std::size_t current = start;
    double previousAngle = 0;
    for (std::size_t step = 0; step < n; ++step) {
        std::size_t best = n;
        double bestAngle = 0, bestDistance = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // The start stays a candidate: reaching it again ends the walk.
            if ((taken[i] && i != start) || points[i] == points[current])
                continue;
            const double angle = directionAngle(points[current], points[i]);
            // Angles must grow strictly, which keeps the walk turning one way. It also ends the
            // walk when the last edge runs level to the start, as that direction has angle 0.
            if (!(angle > previousAngle))
                continue;
            const double dx = points[i].X - points[current].X, dy = points[i].Y - points[current].Y;
            const double distance = dx * dx + dy * dy;
            // Of several points in one direction the farthest, so that the
            // walk does not stop on a point of a straight hull edge.
            if (best == n || angle < bestAngle - kSameAngle ||
                (std::fabs(angle - bestAngle) <= kSameAngle && distance > bestDistance)) {
                best = i;
                bestAngle = angle;
                bestDistance = distance;
            }
        }
        // Compared by coordinates, so a duplicate of the starting point closes the hull too.
        if (best == n || points[best] == points[start])
            break;
        taken[best] = true;
        hull.push_back(points[best]);
        previousAngle = bestAngle;
        current = best;
    }
    return hull;
}

// Replaces each triangle that overlaps a cut by its pieces outside that cut. The cuts are applied
// one after another, each to what the earlier ones left.
void SubtractTriangles(TTriangles &triangles, const TTriangles &cut)
{
    for (const TTriangle &c : cut) {
        // Going downwards is what makes the changes below harmless: a removed slot is filled from
        // the back, which was already handled for this cut, and appended pieces lie outside it and
        // need no second look.
        for (std::size_t ti = triangles.size(); ti-- > 0;) {
            // A copy, since its slot is overwritten and the vector may move when pieces are added.
            const TTriangle t = triangles[ti];
            if (!TrianglesOverlap(t, c))
                continue;
            const TTriangles pieces = piecesOutside(t, c);
            if (pieces.empty()) {
                triangles[ti] = triangles.back();
                triangles.pop_back();
            } else {
                triangles[ti] = pieces.front();
                triangles.insert(triangles.end(), pieces.begin() + 1, pieces.end());
            }
        }
        // Tidied after each cut, so that fragments do not multiply from one cut to the next.
        cleanUp(triangles);
    }
}

// Accepts either winding. For (0, 0), (2, 1), (4, 0), (4, 4), (0, 4) the hull is the square, split
// in two triangles of area 8; the pocket (0, 0), (2, 1), (4, 0) of area 2 is then subtracted,
// leaving 14. Fewer than three points give no triangles.
TTriangles Triangulate(const TFPoints &polygon)
{
    const std::size_t n = polygon.size();
    TTriangles triangles;
    if (n < 2)
        return triangles;
    if (IsConvex(polygon)) {
        triangles = TriangulateConvex(polygon);
    } else {
        const TFPoints hull = ConvexHull(polygon);
        triangles = StripTriangulate(hull);
        // Pockets: runs of vertices strictly inside the hull, closed by the
        // vertices before and after them, which lie on the hull.  The walk
        // starts on the hull so that no run is split at the list's end.
        std::vector<bool> inside(n);
        std::size_t first = n;
        for (std::size_t i = 0; i < n; ++i) {
            inside[i] = strictlyInside(polygon[i], hull);
            if (!inside[i] && first == n)
                first = i;
        }
        if (first < n) {
            TFPoints pocket;
            // Runs to k = n, so the starting vertex is visited last and closes a pocket that ends
            // at it.
            for (std::size_t k = 1; k <= n; ++k) {
                const std::size_t i = (first + k) % n;
                if (inside[i]) {
                    if (pocket.empty())
                        pocket.push_back(polygon[(i + n - 1) % n]);
                    pocket.push_back(polygon[i]);
                } else if (!pocket.empty()) {
                    pocket.push_back(polygon[i]);
                    // The pocket may have notches of its own; the recursive call leaves them out
                    // of the cut, so those parts stay in the result.
                    SubtractTriangles(triangles, Triangulate(pocket));
                    pocket.clear();
                }
            }
        }
    }
    for (TTriangle &t : triangles)
        t = OrientTriangle(t);
    return triangles;
}

} // namespace ravo
