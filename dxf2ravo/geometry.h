// Closed outlines to axis-parallel rectangles, and the rectangle lines of the
// construction language.
//
// An outline is cut into horizontal bands at the y of every vertical edge
// end; each band holds the x positions where the inside begins and ends
// (even-odd rule, so doubled edges cancel).  Runs of bands that hold the same
// interval become one rectangle.  Hatch pieces with slanted edges are kept
// pending until neighbouring pieces that share those edges make them
// rectilinear.  All coordinates are in metres.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace dxf2ravo {

// Tolerance for classifying and matching edges and for SOLID corners [m].
inline constexpr double kEdgeTolerance = 1e-7;
// Tolerance for stripe levels and band positions [m].
inline constexpr double kBandTolerance = 1e-6;

struct point {
    double x = 0;
    double y = 0;
};

// Points in drawing order; the last one joins the first.
using point_list = std::vector<point>;

struct polygon {
    std::optional<std::string> layer;
    std::optional<std::string> pattern;  // set only by HATCH
    point_list points;
};

using polygon_list = std::vector<polygon>;

struct rect {
    double x1 = 0, y1 = 0;  // lower left corner [m]
    double x2 = 0, y2 = 0;  // upper right corner [m]
    std::optional<std::string> label;
};

using rect_list = std::vector<rect>;

// One horizontal level: the band from y up to the next stripe's y, with the
// ascending x positions at which the inside begins and ends.
struct stripe {
    double y = 0;
    std::vector<double> bands;
};

using stripe_list = std::vector<stripe>;

// 1 when some edge, the closing edge included, is slanted; else 0.
int is_non_rectilinear(const point_list &points);

// Merges the new piece p into the pending piece q along their shared slanted
// edges: 0 when merged (q then holds the union), -1 otherwise.
int merge_non_rectilinear_poly(polygon &q, polygon &p);

// Merges p with the pending pieces until it is rectilinear: the rectilinear
// outline (taken out of the pending list), or nothing when p stays pending.
std::optional<polygon> merge_non_rectilinear_to_list(polygon_list &pending, polygon p);

// The stripes of a rectilinear outline, or nothing (one point, a slanted edge).
std::optional<stripe_list> breakup_poly_to_bands(const point_list &points);

// The rectangles of the stripes (bottom band first, left to right), without
// labels; empty when a band holds an odd number of crossings.
rect_list reassemble_rects_from_bands(stripe_list stripes);

// Moves the rectangles so that the smallest x1 and the smallest y1 become 0.
void translate_origin(rect_list &rects);

// 1 when a overlaps one of the listed rectangles in whole millimetres.
int cuts_rectangle_in_list(const rect &a, const std::vector<const rect *> &list);

// Whole millimetres of a length in metres, halves to even.
long long to_millimetres(double metres);

// Rectangles whose corners lie further than this from the lower left corner
// of the drawing cannot be written in whole millimetres [mm].
inline constexpr double kMaxMillimetres = 1e15;
// True when every corner of the rectangles lies within kMaxMillimetres of the
// origin: only then can they be written.
bool in_millimetre_range(const rect_list &rects);

// The construction-language line of a rectangle: width, height, left and
// bottom in whole millimetres, its label; a comment when comment is set.
std::string rectangle_line(const rect &r, bool comment);
// Writes that line; 0, or -1 when the write failed.
int write_rectangle(std::FILE *out, const rect &r, bool comment);

// A sliver: the rectangle's width or height is 0 in whole millimetres, so
// its line would draw a rectangle without area.
bool rounds_to_nothing(const rect &r);
// Why a sliver is left out, as a comment line of the construction language
// (so that it is harmless where standard error and output are one stream):
// "% dxf2ravo: <label> is left out: its width of 0.3 mm rounds to 0 mm".
std::string sliver_report(const rect &r);

// Writes the rectangles in their order, slivers left out; one that overlaps
// a rectangle written before (not as a comment) becomes a comment line.
// False when a write failed.
bool write_rectangles(std::FILE *out, const rect_list &rects);

} // namespace dxf2ravo
