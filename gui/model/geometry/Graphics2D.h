// Plane geometry on world points and the mapping of world points to device
// pixels.
//
// World points are millimetres with the y axis up; device points are pixels
// with the y axis down.  Every comparison of the geometry uses the one
// tolerance GeomEpsilon.  Polygons are point lists whose last point connects
// back to the first.
#pragma once

#include <QString>

#include <array>
#include <vector>

namespace ravo {

struct TFPoint {
    double X = 0;
    double Y = 0;
    bool operator==(const TFPoint &) const = default;
};
using TFPoints = std::vector<TFPoint>;

// Top is the greater y.
struct TFRect {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
    bool operator==(const TFRect &) const = default;
};

struct TFLine {
    QString Name;
    TFPoint P1;
    TFPoint P2;
};

using TTriangle = std::array<TFPoint, 3>;
using TTriangles = std::vector<TTriangle>;

// Device pixels.
struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint &) const = default;
};
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TRect &) const = default;
};
using TPointArray = std::vector<TPoint>;

constexpr double GeomEpsilon = 1e-8;
constexpr double MinTriangleArea = 1e-8;
// false: Triangulate orders every triangle clockwise; true: counter-clockwise.
constexpr bool ReverseTriangleOrientation = false;
// A convex quadrilateral is split along its first diagonal instead of fanned.
constexpr bool SplitQuads = true;
constexpr double FarDistance = 1e38;
constexpr double BoundingBoxStart = 2147483647.0;

TFPoint FPoint(double x, double y);
TFRect FRect(double left, double top, double right, double bottom);
TPoint MakePoint(int x, int y);

// The world-to-device transform, in the layout of an XFORM record:
// device x = x*M11 + y*M21 + Dx, device y = x*M12 + y*M22 + Dy.
struct TXForm {
    float M11 = 1;
    float M12 = 0;
    float M21 = 0;
    float M22 = 1;
    float Dx = 0;
    float Dy = 0;
};

// The one transform of the program.  Whoever draws loads its own transform
// first; drawing code reads it at every call.  Main thread only.
extern TXForm WorldXForm;

// The nearest integer, ties to even, clamped to the int range; a value that
// is not a number gives 0.
int RoundToInt(long double v);

// Maps through WorldXForm in extended precision and rounds to the nearest
// pixel, ties to even.  Coordinates beyond the integer range are clamped to
// it; a coordinate that is not a number maps to 0.
TPoint WorldToDevice(const TFPoint &p);
// The same through the given transform (a paint box's own).
TPoint WorldToDevice(const TXForm &m, const TFPoint &p);
// (Left, Top) and (Right, Bottom) mapped; Top and Bottom swapped when the
// mapped Bottom lies above the mapped Top.  Left and Right keep their order.
TRect WorldToDeviceRect(const TFRect &r);

// 0 when |x| < GeomEpsilon, else the sign of x.
int Sign(double x);
// N.W with N = (B.y - A.y, A.x - B.x) and W = P - A, components below
// GeomEpsilon set to 0 first.  Negative when P lies left of A->B.
double SideOfPoints(const TFPoint &p, const TFPoint &a, const TFPoint &b);
double SideOfLine(const TFPoint &p, const TFLine &line);
// FarDistance when the squared distance reaches FarDistance, 0 when it is at
// most GeomEpsilon (points closer than 1e-4 coincide), else the distance.
double Distance(const TFPoint &a, const TFPoint &b);
bool PointsClose(const TFPoint &a, const TFPoint &b, double tolerance);
// Bounding box of points[0..lastIndex]; from the start values
// Left = Bottom = BoundingBoxStart, Right = Top = -BoundingBoxStart.
TFRect BoundingBox(const TFPoints &points, int lastIndex);
TFRect BoundingBox(const TFPoints &points);
// Inclusive: on the border counts; exclusive: farther than GeomEpsilon inside.
bool PointInRect(const TFRect &r, const TFPoint &p, bool inclusive);
bool IsConvex(const TFPoints &polygon);
bool PointInTriangle(const TFPoint &p, const TTriangle &t, bool inclusive);
bool PointInConvexPolygon(const TFPoint &p, const TFPoints &polygon);
bool PointInPolygon(const TFPoint &p, const TFPoints &polygon, bool inclusive);
// 1 (Left, Top) + 2 (Right, Top) + 4 (Right, Bottom) + 8 (Left, Bottom), each
// corner counted when it lies in the polygon (inclusive).
int RectCornersInPolygon(const TFRect &r, const TFPoints &polygon);
// (Left, Bottom), (Right, Bottom), (Right, Top), (Left, Top).
TFPoints RectToPolygon(const TFRect &r);
bool PointOnSegment(const TFPoint &p, const TFPoint &a, const TFPoint &b);
bool SegmentIntersection(const TFPoint &a, const TFPoint &b, const TFPoint &c, const TFPoint &d, TFPoint &x);
bool LineSegmentIntersection(const TFLine &l1, const TFLine &l2, TFPoint &x);
// Intersection of the two infinite lines.
bool LineIntersection(const TFLine &l1, const TFLine &l2, TFPoint &x);
// Distance to the foot of the perpendicular; 0 on the line; a squared
// distance of at most GeomEpsilon is returned as that square.
double PointLineDistance(const TFPoint &p, const TFLine &line);
double TriangleArea(const TTriangle &t);
// The signed area of the polygon (shoelace formula): positive when it runs
// counter-clockwise; 0 for fewer than three points.
double PolygonArea(const TFPoints &polygon);
// A->B meets an edge of the polygon; without touching, only at a point
// farther than GeomEpsilon from the edge's ends and from A and B.
bool SegmentCrossesPolygon(const TFPoint &a, const TFPoint &b, const TFPoints &polygon, bool touchingCounts);
// The polygons share area; outlines that only touch do not count.
bool PolygonsOverlap(const TFPoints &p, const TFPoints &q);

// Triangulation and its steps.
TTriangles Triangulate(const TFPoints &polygon);
TTriangles TriangulateConvex(const TFPoints &polygon);
TTriangles StripTriangulate(const TFPoints &convexPolygon);
// Gift wrapping, clockwise from the topmost point.
TFPoints ConvexHull(const TFPoints &points);
void SubtractTriangles(TTriangles &triangles, const TTriangles &cut);
bool TrianglesOverlap(const TTriangle &t1, const TTriangle &t2);
bool SameTriangle(const TTriangle &t1, const TTriangle &t2);
// Drops triangles of area at most MinTriangleArea and, with checkDuplicate,
// triangles already in the list.
void AddTriangle(TTriangles &list, const TTriangle &t, bool checkDuplicate);
void AddUniquePoint(TFPoints &list, const TFPoint &p);
// The vertex of least x first, then clockwise (counter-clockwise with
// ReverseTriangleOrientation).
TTriangle OrientTriangle(const TTriangle &t);

} // namespace ravo
