// Plane geometry, the world-to-device mapping and the palette of 8-bit
// bitmaps; triangulation of orthogonal polygons checked against independent
// oracles (shoelace area, separating axes, even-odd ray cast).
#include "Graphics2D.h"
#include "TPaletteBitmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

using namespace ravo;

namespace {

// Installs a mapping in the global WorldXForm for one scope, also when the scope is left by an
// exception. The destructor puts back the default TXForm, not the mapping found before, so an
// inner guard would end the outer one's mapping too.
struct XFormGuard {
    explicit XFormGuard(const TXForm &m) { WorldXForm = m; }
    ~XFormGuard() { WorldXForm = TXForm(); }
};

const TFPoints kRect = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
// A 2 x 2 square without its upper right quarter: area 3, listed counter-clockwise with y upwards,
// with the reflex corner at (1, 1).
const TFPoints kL = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

TFPoints reversed(TFPoints p)
{
    std::reverse(p.begin(), p.end());
    return p;
}

TFPoints rotatedStart(TFPoints p, std::size_t k)
{
    // Vertex k comes first and the cyclic order stays, so the shape and its orientation are
    // unchanged. The list must not be empty, because k is taken modulo its size.
    std::rotate(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(k % p.size()), p.end());
    return p;
}

bool inAll(const TFPoints &polygon, std::initializer_list<TFPoint> points, bool expected)
{
    for (const TFPoint &p : points)
        if (PointInPolygon(p, polygon, true) != expected)
            return false;
    return true;
}

// The L-shape's inside points in every orientation and from every start.
bool lShapeLocated(const TFPoints &l)
{
    for (std::size_t k = 0; k < l.size(); ++k) {
        const TFPoints p = rotatedStart(l, k);
        // (1.5, 1.5) lies in the notch, on the hull edge from (2, 1) to (1, 2), so an inclusive
        // test against the hull alone would take it for an inside point. (0.9, 1.9) and (1.9, 0.9)
        // sit near the ends of the two arms.
        if (!inAll(p, {{0.5, 0.5}, {0.5, 1.5}, {1.5, 0.5}, {0.9, 1.9}, {1.9, 0.9}}, true) || !inAll(p, {{1.5, 1.5}}, false))
            return false;
    }
    return true;
}

struct EdgeCase {
    const char *name;
    std::function<bool()> holds;
};

TEST(Geometry, EdgeCasesOfGeometryAndMapping)
{
    // The rows pin tolerances and conventions by number. Mapping 2.5 to 2 and 3.5 to 4 shows that
    // halves go to the even neighbour. RectCornersInPolygon gives a bit sum: for the rectangle
    // from (0.5, 0.5) to (1.5, 1.5) in the L it is 13, where 2 is missing for the one corner in
    // the notch, (1.5, 1.5).
    const std::vector<EdgeCase> cases = {
        {"Sign of 5e-9 is 0", [] { return Sign(5e-9) == 0; }},
        {"Sign of -2e-8 is -1", [] { return Sign(-2e-8) == -1; }},
        {"points 5e-5 apart coincide", [] { return Distance({0, 0}, {0.00005, 0}) == 0; }},
        {"distance 3-4-5", [] { return Distance({0, 0}, {3, 4}) == 5; }},
        {"distance is capped", [] { return Distance({0, 0}, {1e20, 0}) == FarDistance; }},
        {"left of A->B is negative", [] { return SideOfPoints({0, 1}, {0, 0}, {1, 0}) < 0; }},
        {"rectangle is convex", [] { return IsConvex(kRect); }},
        {"extra vertex on an edge is not convex",
         [] { return !IsConvex({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}); }},
        {"one point is not convex", [] { return !IsConvex({{1, 1}}); }},
        {"rectangle holds its centre", [] { return PointInPolygon({1, 0.5}, kRect, true); }},
        {"edge point inclusive", [] { return PointInPolygon({1, 0}, kRect, true); }},
        {"edge point exclusive", [] { return !PointInPolygon({1, 0}, kRect, false); }},
        {"point beside the rectangle", [] { return !PointInPolygon({3, 0.5}, kRect, true); }},
        {"triangle vertex inclusive", [] { return PointInTriangle({2, 0}, {{{0, 0}, {2, 0}, {0, 2}}}, true); }},
        {"triangle vertex exclusive", [] { return !PointInTriangle({2, 0}, {{{0, 0}, {2, 0}, {0, 2}}}, false); }},
        {"L-shape, counter-clockwise, every start", [] { return lShapeLocated(kL); }},
        // The topmost vertices tie and the first of them is the left one:
        // the hull walk must still take the right one.
        {"L-shape, clockwise, every start", [] { return lShapeLocated(reversed(kL)); }},
        {"L-shape hull has five corners", [] { return ConvexHull(kL).size() == 5; }},
        {"rectangles sharing an edge do not overlap",
         [] { return !PolygonsOverlap(kRect, RectToPolygon(FRect(2, 1, 4, 0))); }},
        {"rectangles with a corner in each other overlap",
         [] { return PolygonsOverlap(kRect, RectToPolygon(FRect(1, 1.5, 3, 0.5))); }},
        {"thin rectangle across a wide one overlaps",
         [] { return PolygonsOverlap(RectToPolygon(FRect(0, 2, 10, 1)), RectToPolygon(FRect(4, 5, 5, -2))); }},
        // Off the centres: no corner and no centroid lies in the other one,
        // and the line between the centroids crosses no edge inside it, so
        // only the crossing edges tell.
        {"off-centre cross overlaps, either way round", [] {
             const TFPoints wide = RectToPolygon(FRect(0, 6, 10, 4)), thin = RectToPolygon(FRect(2, 20, 3, 0));
             return PolygonsOverlap(wide, thin) && PolygonsOverlap(thin, wide);
         }},
        {"rectangles sharing a corner do not overlap",
         [] { return !PolygonsOverlap(kRect, RectToPolygon(FRect(2, 2, 3, 1))); }},
        {"empty polygon overlaps nothing", [] { return !PolygonsOverlap({}, kRect); }},
        {"rectangle inside a larger one: 15 corners",
         [] { return RectCornersInPolygon(FRect(1, 4, 3, 1), RectToPolygon(FRect(0, 5, 5, 0))) == 15; }},
        {"rectangle outside: no corner",
         [] { return RectCornersInPolygon(FRect(10, 14, 13, 11), RectToPolygon(FRect(0, 5, 5, 0))) == 0; }},
        {"corners in the L", [] { return RectCornersInPolygon(FRect(0.5, 1.5, 1.5, 0.5), kL) == 1 + 4 + 8; }},
        {"rectangle as polygon", [] {
             // FRect takes left, top, right and bottom with y upwards; the polygon begins at the
             // lower left corner and runs counter-clockwise.
             return RectToPolygon(FRect(1, 4, 3, 2)) == TFPoints{{1, 2}, {3, 2}, {3, 4}, {1, 4}};
         }},
        {"diagonals cross at (1, 1)", [] {
             TFPoint x;
             return SegmentIntersection({0, 0}, {2, 2}, {0, 2}, {2, 0}, x) && x == TFPoint{1, 1};
         }},
        {"parallel segments do not cross", [] {
             TFPoint x;
             return !SegmentIntersection({0, 0}, {2, 0}, {0, 1}, {2, 1}, x);
         }},
        {"segments that would cross beyond an end do not", [] {
             // The lines meet at (2, 2), which is past (1, 1), the end of the first segment. The
             // LineIntersection row below uses the same four points and does expect (2, 2).
             TFPoint x;
             return !SegmentIntersection({0, 0}, {1, 1}, {0, 4}, {4, 0}, x);
         }},
        {"infinite lines cross beyond the segments", [] {
             TFPoint x;
             return LineIntersection({{}, {0, 0}, {1, 1}}, {{}, {0, 4}, {4, 0}}, x) && x == TFPoint{2, 2};
         }},
        {"point on a vertical segment", [] { return PointOnSegment({3, 1}, {3, 0}, {3, 2}); }},
        {"point past the segment's end", [] { return !PointOnSegment({3, 2.5}, {3, 0}, {3, 2}); }},
        {"distance to a line", [] { return PointLineDistance({1, 3}, {{}, {0, 0}, {5, 0}}) == 3; }},
        {"tiny distance to a line is its square",
         [] { return std::fabs(PointLineDistance({1, 1e-5}, {{}, {0, 0}, {5, 0}}) - 1e-10) < 1e-20; }},
        {"triangle area", [] { return TriangleArea({{{0, 0}, {4, 0}, {0, 3}}}) == 6; }},
        {"bounding box start values", [] {
             return BoundingBox({}) == TFRect{BoundingBoxStart, -BoundingBoxStart, -BoundingBoxStart, BoundingBoxStart};
         }},
        {"triangles are put clockwise from the leftmost vertex", [] {
             // The input runs counter-clockwise, so its order has to be turned as well as its
             // start moved to (0, 1), the vertex with the smallest X.
             const TTriangle t = OrientTriangle({{{2, 0}, {3, 3}, {0, 1}}});
             return t[0] == TFPoint{0, 1} && t[1] == TFPoint{3, 3} && t[2] == TFPoint{2, 0};
         }},
        {"a flat triangle is never stored", [] {
             TTriangles list;
             AddTriangle(list, {{{0, 0}, {1, 0}, {2, 0}}}, true);
             return list.empty();
         }},
        {"identity maps (2.5, 3.5) to (2, 4)", [] { return WorldToDevice({2.5, 3.5}) == TPoint{2, 4}; }},
        {"scaled and flipped point", [] {
             XFormGuard g({2, 0, 0, -2, 10, 100});
             return WorldToDevice({1, 1}) == TPoint{12, 98};
         }},
        {"scaled and flipped rectangle", [] {
             XFormGuard g({2, 0, 0, -2, 10, 100});
             return WorldToDeviceRect(FRect(0, 10, 5, 0)) == TRect{10, 80, 20, 100};
         }},
        {"mirrored rectangle keeps its horizontal order", [] {
             // The right side maps to -5 and stays the third value although it is now less than
             // the left. The vertical sides are ordered instead: top 10 and bottom 0 come out as
             // 0, then 10.
             XFormGuard g({-1, 0, 0, 1, 0, 0});
             return WorldToDeviceRect(FRect(0, 10, 5, 0)) == TRect{0, 0, -5, 10};
         }},
        {"coordinates beyond the integer range are clamped", [] {
             return WorldToDevice({1e20, -1e20}) == TPoint{INT_MAX, INT_MIN};
         }},
        {"a coordinate that is no number maps to 0", [] {
             // (0, 0) is expected although Y is 7: in a matrix product NaN times 0 is still NaN,
             // so it reaches both coordinates.
             return WorldToDevice({std::numeric_limits<double>::quiet_NaN(), 7}) == TPoint{0, 0};
         }},
        {"16-entry palette on an 8-bit bitmap replaces the old one", [] {
             TPaletteBitmap bitmap(4, 4);
             // Starting with one entry tells replacing from appending, which would leave 17.
             SetBitmapPalette(bitmap, {9}, {9}, {9});
             std::vector<std::uint8_t> c(16, 7);
             SetBitmapPalette(bitmap, c, c, c);
             return bitmap.Palette().size() == 16 && bitmap.Palette()[0] == TPaletteEntry{7, 7, 7};
         }},
    };
    for (const EdgeCase &c : cases)
        EXPECT_TRUE(c.holds()) << c.name;
}

// --- Oracles, independent of the code under test.

double shoelaceArea(const TFPoints &p)
{
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const TFPoint &u = p[i], &v = p[(i + 1) % p.size()];
        // The sum is twice the signed area, and its sign depends on the direction of the walk;
        // fabs below makes reversed polygons agree. For kL the terms are 0, 2, 1, 1, 2 and 0, so
        // the area is 6 / 2 = 3.
        a += u.X * v.Y - v.X * u.Y;
    }
    return std::fabs(a) / 2;
}

// Separating axes: the interiors overlap unless an edge normal separates the
// two triangles (up to a margin).
bool interiorsOverlap(const TTriangle &a, const TTriangle &b, double margin)
{
    // Two triangles with disjoint interiors are separated along the normal of one of their six
    // edges, so trying these directions is enough.
    for (const TTriangle *t : {&a, &b})
        for (int i = 0; i < 3; ++i) {
            const TFPoint &p = (*t)[i], &q = (*t)[(i + 1) % 3];
            const double nx = q.Y - p.Y, ny = p.X - q.X;
            const double len = std::hypot(nx, ny);
            double amin = 1e300, amax = -1e300, bmin = 1e300, bmax = -1e300;
            for (const TFPoint &v : a) {
                const double s = (v.X * nx + v.Y * ny) / len;
                amin = std::min(amin, s);
                amax = std::max(amax, s);
            }
            for (const TFPoint &v : b) {
                const double s = (v.X * nx + v.Y * ny) / len;
                bmin = std::min(bmin, s);
                bmax = std::max(bmax, s);
            }
            // Triangles on either side of a shared edge have amax equal to bmin, or bmax to amin,
            // along its normal and count as apart; the margin absorbs rounding.
            if (amax <= bmin + margin || bmax <= amin + margin)
                return false;
        }
    return true;
}

bool rayCastInside(const TFPoint &p, const TFPoints &poly)
{
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const TFPoint &a = poly[i], &b = poly[j];
        // A vertex at exactly p.Y counts as not above, so two edges meeting there are not
        // miscounted. Horizontal edges fail the first test, which keeps b.Y - a.Y from being 0 in
        // the division. For (0.5, 0.5) in kRect just the edge at x = 2 is crossed to the right, so
        // the point is inside.
        if ((a.Y > p.Y) != (b.Y > p.Y) && p.X < (b.X - a.X) * (p.Y - a.Y) / (b.Y - a.Y) + a.X)
            inside = !inside;
    }
    return inside;
}

double distanceToEdges(const TFPoint &p, const TFPoints &poly)
{
    double best = 1e300;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const TFPoint &a = poly[i], &b = poly[(i + 1) % poly.size()];
        const double dx = b.X - a.X, dy = b.Y - a.Y;
        // t is the position along the edge of the foot of the perpendicular from p. For p = (3, 1)
        // and the edge from (0, 0) to (2, 0) it is 6 / 4 = 1.5; clamped to 1, the distance is
        // measured to the end (2, 0).
        double t = ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / (dx * dx + dy * dy);
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(p.X - a.X - t * dx, p.Y - a.Y - t * dy));
    }
    return best;
}

// Orthogonal polygons in a unit frame of whole numbers, then mirrored,
// turned, scaled, moved, reversed and started at a random vertex.
class OrthoPolygons {
public:
    explicit OrthoPolygons(unsigned seed) : rng_(seed) {}

    TFPoints next(int kind)
    {
        TFPoints p;
        // At least 4, so that the ranges below are not empty: with w = 4, a is 1 and b is 2 or 3.
        const int w = uniform(4, 12), h = uniform(4, 12);
        switch (kind) {
        case 0: { // L
            const int cx = uniform(1, w - 1), cy = uniform(1, h - 1);
            p = {{0, 0}, {double(w), 0}, {double(w), double(cy)}, {double(cx), double(cy)}, {double(cx), double(h)}, {0, double(h)}};
            break;
        }
        case 1: { // U
            const int a = uniform(1, w - 3), b = uniform(a + 1, w - 1), d = uniform(1, h - 1);
            p = {{0, 0}, {double(w), 0}, {double(w), double(h)}, {double(b), double(h)}, {double(b), double(d)},
                 {double(a), double(d)}, {double(a), double(h)}, {0, double(h)}};
            break;
        }
        case 2: { // T
            const int a = uniform(1, w - 3), b = uniform(a + 1, w - 1), d = uniform(1, h - 1);
            p = {{double(a), 0}, {double(b), 0}, {double(b), double(d)}, {double(w), double(d)}, {double(w), double(h)},
                 {0, double(h)}, {0, double(d)}, {double(a), double(d)}};
            break;
        }
        default: { // comb: a base with teeth of random widths and heights
            const int teeth = uniform(2, 6);
            const int base = uniform(1, 4);
            double x = 0;
            p = {{0, 0}};
            std::vector<TFPoint> top;
            for (int i = 0; i < teeth; ++i) {
                const double tooth = uniform(1, 3), gap = uniform(1, 3), height = base + uniform(1, 8);
                top.push_back({x, height});
                top.push_back({x + tooth, height});
                x += tooth;
                if (i + 1 < teeth) {
                    top.push_back({x, double(base)});
                    top.push_back({x + gap, double(base)});
                    x += gap;
                }
            }
            p.push_back({x, 0});
            // top was filled from left to right; appending it backwards closes the outline
            // counter-clockwise. Two teeth give 8 vertices.
            for (auto it = top.rbegin(); it != top.rend(); ++it)
                p.push_back(*it);
            break;
        }
        }
        // Whole coordinates times 12.5 to 50 plus whole offsets are exact in a double, so the
        // edges stay exactly parallel to the axes.
        const double scale = uniform(1, 4) * 12.5;
        const double ox = uniform(-100, 100) * 10.0, oy = uniform(-100, 100) * 10.0;
        // Three bits choose among the eight symmetries of a square. With 6, y is negated and then
        // swapped with x, so (x, y) becomes (-y, x), a quarter turn.
        const int symmetry = uniform(0, 7);
        for (TFPoint &q : p) {
            double x = q.X, y = q.Y;
            if (symmetry & 1)
                x = -x;
            if (symmetry & 2)
                y = -y;
            if (symmetry & 4)
                std::swap(x, y);
            q = {x * scale + ox, y * scale + oy};
        }
        if (uniform(0, 1))
            std::reverse(p.begin(), p.end());
        return rotatedStart(p, static_cast<std::size_t>(uniform(0, static_cast<int>(p.size()) - 1)));
    }

    // Draws from the same generator as next, so changing the number of probe points also changes
    // the polygons of later rounds.
    double uniformReal(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }

private:
    int uniform(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
    std::mt19937 rng_;
};

TEST(Geometry, TriangulatedOrthogonalPolygonsCoverTheirArea)
{
    OrthoPolygons gen(20240611u);
    const char *kinds[] = {"L", "U", "T", "comb"};
    for (int round = 0; round < 200; ++round) {
        const int kind = round % 4;
        const TFPoints poly = gen.next(kind);
        SCOPED_TRACE(testing::Message() << kinds[kind] << " #" << round);
        ASSERT_FALSE(IsConvex(poly));
        const TTriangles triangles = Triangulate(poly);
        double sum = 0;
        for (const TTriangle &t : triangles)
            sum += TriangleArea(t);
        const double area = shoelaceArea(poly);
        // An equal sum alone could hide a gap made up for by an overlap, so the pairs are checked
        // below too. The tolerance is relative because the areas vary with the scale.
        EXPECT_NEAR(sum, area, 1e-9 * area);
        for (std::size_t i = 0; i < triangles.size(); ++i)
            for (std::size_t j = i + 1; j < triangles.size(); ++j)
                EXPECT_FALSE(interiorsOverlap(triangles[i], triangles[j], 1e-9)) << i << " and " << j;

        const TFRect box = BoundingBox(poly);
        int checked = 0;
        while (checked < 200) {
            const TFPoint p{gen.uniformReal(box.Left - 5, box.Right + 5), gen.uniformReal(box.Bottom - 5, box.Top + 5)};
            // At an edge the inclusive test and the ray cast may differ. Points this close are not
            // counted, so 200 are really compared.
            if (distanceToEdges(p, poly) < 1e-6)
                continue;
            ++checked;
            ASSERT_EQ(PointInPolygon(p, poly, true), rayCastInside(p, poly)) << p.X << ", " << p.Y;
        }
        // Close beside every vertex.
        for (const TFPoint &v : poly)
            for (double dx : {-2e-6, 2e-6})
                for (double dy : {-2e-6, 2e-6}) {
                    // The edges at a vertex are parallel to the axes, so these points lie 2e-6
                    // from their lines, beyond the 1e-6 limit used above. One of the four is
                    // inside at a convex corner, three at a reflex one.
                    const TFPoint p{v.X + dx, v.Y + dy};
                    EXPECT_EQ(PointInPolygon(p, poly, true), rayCastInside(p, poly)) << p.X << ", " << p.Y;
                }
    }
}

} // namespace
