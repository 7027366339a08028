// Outlines to rectangles: bands, reassembly, merging of hatch pieces, the
// move to the origin, the overlap test and the output lines.
#include "dxftestfile.h"
#include "geometry.h"

#include <gtest/gtest.h>

#include <array>

using namespace dxf2ravo;
using dxf2ravo::test::CapturedStream;

namespace {

using Box = std::array<double, 4>;  // x1, y1, x2, y2

// The labels are left out, and the coordinates are compared exactly, without a tolerance.
std::vector<Box> boxes(const rect_list &rects)
{
    std::vector<Box> out;
    for (const rect &r : rects)
        out.push_back({r.x1, r.y1, r.x2, r.y2});
    return out;
}

rect_list rectangles(const point_list &outline)
{
    // An outline that cannot be cut into bands also ends as an empty list here; tests that must
    // tell the two apart call breakup_poly_to_bands themselves.
    std::optional<stripe_list> stripes = breakup_poly_to_bands(outline);
    if (!stripes)
        return {};
    return reassemble_rects_from_bands(std::move(*stripes));
}

// The pattern is set because pieces without one are not merged.
polygon hatchPiece(point_list points, std::optional<std::string> layer = "0")
{
    polygon p;
    p.layer = std::move(layer);
    p.pattern = "SOLID";
    p.points = std::move(points);
    return p;
}

rect make(double x1, double y1, double x2, double y2, std::optional<std::string> label = std::nullopt)
{
    return rect{x1, y1, x2, y2, std::move(label)};
}

} // namespace

TEST(DxfBands, LShapeAndUShape)
{
    // The vertical edges end at y 0, 1 and 2. The band from 0 to 1 holds the interval 0 to 2, the
    // one above it 0 to 1; as they differ, each becomes a rectangle.
    EXPECT_EQ(boxes(rectangles({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}})),
              (std::vector<Box>{{0, 0, 2, 1}, {0, 1, 1, 2}}));
    // The same L clockwise gives the same rectangles.
    EXPECT_EQ(boxes(rectangles({{0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}, {0, 0}})),
              (std::vector<Box>{{0, 0, 2, 1}, {0, 1, 1, 2}}));
    // The upper band holds two intervals, 0 to 1 and 2 to 3, which come out from left to right
    // after the bottom rectangle.
    EXPECT_EQ(boxes(rectangles({{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}})),
              (std::vector<Box>{{0, 0, 3, 1}, {0, 1, 1, 2}, {2, 1, 3, 2}}));
    // A tall rectangle spans several stripes made by a neighbour.
    EXPECT_EQ(boxes(rectangles({{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 3}, {0, 3}})),
              (std::vector<Box>{{0, 0, 1, 1}, {0, 1, 2, 2}, {0, 2, 1, 3}}));
}

TEST(DxfBands, NearbyLevelsShareAStripeWithinAMicrometre)
{
    // Two islands joined along y = 1; the second one's lower end lies d above 0.
    auto islands = [](double d) {
        // The levels are 0, d and 1. With d = 0.5e-6, below kBandTolerance, 0 and d fall together
        // and two stripes remain; with 2e-6 there are three. The left island then has the interval
        // 0 to 1 in both bands and still becomes one rectangle.
        return point_list{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, d}, {3, d}, {3, 1}, {0, 1}};
    };
    std::optional<stripe_list> close = breakup_poly_to_bands(islands(0.5e-6));
    ASSERT_TRUE(close);
    EXPECT_EQ(close->size(), 2u);
    std::optional<stripe_list> apart = breakup_poly_to_bands(islands(2e-6));
    ASSERT_TRUE(apart);
    EXPECT_EQ(apart->size(), 3u);
    EXPECT_EQ(boxes(reassemble_rects_from_bands(std::move(*apart))),
              (std::vector<Box>{{0, 0, 1, 1}, {2, 2e-6, 3, 1}}));
}

TEST(DxfBands, SlantedEdgesAndMalformedBandsGiveNothing)
{
    EXPECT_FALSE(breakup_poly_to_bands({{0, 0}, {1, 0}, {1, 1}, {0.5, 1.5}, {0, 1}}));
    EXPECT_FALSE(breakup_poly_to_bands({{1, 1}}));
    // Levels come from the ends of vertical edges, so without such an edge there is no stripe.
    EXPECT_FALSE(breakup_poly_to_bands({{0, 0}, {1, 0}}));  // horizontal edges only
    EXPECT_TRUE(reassemble_rects_from_bands({{0, {0, 1, 2}}, {1, {}}}).empty());  // odd crossings
    // The upper edge of a band is the y of the next stripe, so a last stripe with crossings has no
    // height.
    EXPECT_TRUE(reassemble_rects_from_bands({{0, {0, 1}}}).empty());             // no band above
    // One malformed band discards the whole outline, the good band below it included.
    EXPECT_TRUE(reassemble_rects_from_bands({{0, {0, 1}}, {1, {0, 1, 3}}, {2, {}}}).empty());
}

TEST(DxfMerge, TwoTrianglesMakeASquareInEitherDirection)
{
    for (bool opposite : {true, false}) {
        polygon_list pending;
        EXPECT_FALSE(merge_non_rectilinear_to_list(pending, hatchPiece({{0, 0}, {1, 0}, {1, 1}})));
        EXPECT_EQ(pending.size(), 1u);
        // The first triangle closes along its diagonal from (1, 1) to (0, 0). The second one runs
        // along it the other way in the first round and the same way in the second; both must
        // merge, since pieces may be drawn in either direction.
        point_list second = opposite ? point_list{{0, 0}, {1, 1}, {0, 1}} : point_list{{1, 1}, {0, 0}, {0, 1}};
        std::optional<polygon> square = merge_non_rectilinear_to_list(pending, hatchPiece(second));
        ASSERT_TRUE(square) << opposite;
        EXPECT_TRUE(pending.empty());
        EXPECT_EQ(square->layer, "0");
        EXPECT_EQ(boxes(rectangles(square->points)), (std::vector<Box>{{0, 0, 1, 1}})) << opposite;
    }
}

TEST(DxfMerge, FourTrianglesAroundTheCentreFillTheSquare)
{
    // The last triangle fills the notch left by the first three.
    polygon_list pending;
    const point c{0.5, 0.5};
    EXPECT_FALSE(merge_non_rectilinear_to_list(pending, hatchPiece({{0, 0}, {1, 0}, c})));
    EXPECT_FALSE(merge_non_rectilinear_to_list(pending, hatchPiece({{1, 0}, {1, 1}, c})));
    EXPECT_FALSE(merge_non_rectilinear_to_list(pending, hatchPiece({{1, 1}, {0, 1}, c})));
    // Each new triangle was merged into the waiting piece, so there is one pending outline and not
    // three.
    EXPECT_EQ(pending.size(), 1u);
    std::optional<polygon> square = merge_non_rectilinear_to_list(pending, hatchPiece({{0, 1}, {0, 0}, c}));
    ASSERT_TRUE(square);
    // Both slanted edges of the last triangle are shared, so the centre drops out and the four
    // corners of the square remain.
    EXPECT_EQ(square->points.size(), 4u);
    EXPECT_EQ(boxes(rectangles(square->points)), (std::vector<Box>{{0, 0, 1, 1}}));
}

TEST(DxfMerge, TwoPiecesThatCloseARingKeepItsHoleEmpty)
{
    // Each piece is one half of a square frame, cut along the diagonals at (0, 0) and (4, 4). Both
    // cuts must vanish in the merge, while the hole from 1 to 3 stays out of the rectangles.
    polygon_list pending;
    EXPECT_FALSE(merge_non_rectilinear_to_list(
        pending, hatchPiece({{0, 0}, {4, 0}, {4, 4}, {3, 3}, {3, 1}, {1, 1}})));
    std::optional<polygon> ring = merge_non_rectilinear_to_list(
        pending, hatchPiece({{0, 0}, {1, 1}, {1, 3}, {3, 3}, {4, 4}, {0, 4}}));
    ASSERT_TRUE(ring);
    EXPECT_EQ(boxes(rectangles(ring->points)),
              (std::vector<Box>{{0, 0, 4, 1}, {0, 1, 1, 3}, {3, 1, 4, 3}, {0, 3, 4, 4}}));
}

TEST(DxfMerge, PiecesOfDifferentLayersOrWithoutSharedEdgeStayApart)
{
    polygon q = hatchPiece({{0, 0}, {1, 0}, {1, 1}});
    polygon other = hatchPiece({{0, 0}, {1, 1}, {0, 1}}, "1");
    EXPECT_EQ(merge_non_rectilinear_poly(q, other), -1);
    polygon noPattern = hatchPiece({{0, 0}, {1, 1}, {0, 1}});
    noPattern.pattern.reset();
    EXPECT_EQ(merge_non_rectilinear_poly(q, noPattern), -1);

    // No shared edge: the new piece keeps its points, starting one later.
    polygon far = hatchPiece({{5, 5}, {6, 6}, {5, 6}});
    EXPECT_EQ(merge_non_rectilinear_poly(q, far), -1);
    // A failed merge may still turn the point list of p: (5, 5), (6, 6), (5, 6) becomes (6, 6),
    // (5, 6), (5, 5). As the last point joins the first, the outline is the same, but callers must
    // not rely on its starting point.
    ASSERT_EQ(far.points.size(), 3u);
    EXPECT_EQ(far.points[0].x, 6);
    EXPECT_EQ(far.points[2].x, 5);
    EXPECT_EQ(far.points[2].y, 5);
    EXPECT_EQ(q.points.size(), 3u);
}

TEST(DxfOutput, MoveToTheOrigin)
{
    // The smallest x1 is 12.5 and the smallest y1 is -3, so the first corner moves from (14, -1)
    // to (1.5, 2).
    rect_list rects{make(14, -1, 15, 0), make(12.5, -3, 13, -2)};
    translate_origin(rects);
    EXPECT_EQ(boxes(rects), (std::vector<Box>{{1.5, 2, 2.5, 3}, {0, 0, 0.5, 1}}));
}

// Edges are rounded before they are subtracted: 0.0004 and 0.0016 m become 0 and 2 mm, a width of
// 2 mm, although 1.2 mm alone would round to 1. Rectangles that share an edge thus still meet
// without a gap.
TEST(DxfOutput, LinesInWholeMillimetres)
{
    EXPECT_EQ(rectangle_line(make(0, 0.2, 0.365, 1.2, "layer0-poly1"), false),
              "365 mm 1000 mm 0 mm 200 mm (layer0-poly1) r stroke\n");
    EXPECT_EQ(rectangle_line(make(0, 0, 1, 1), true), "% 1000 mm 1000 mm 0 mm 0 mm (none) r stroke\n");
    // Width and height are differences of rounded edges.
    EXPECT_EQ(rectangle_line(make(0.0004, 0, 0.0016, 0.001), false), "2 mm 1 mm 0 mm 0 mm (none) r stroke\n");
    // Halves go to the even millimetre.
    EXPECT_EQ(to_millimetres(0.0025), 2);
    EXPECT_EQ(to_millimetres(0.0035), 4);
    EXPECT_EQ(to_millimetres(-0.0025), -2);
}

TEST(DxfOutput, SliversAreLeftOutAndNamed)
{
    // The rounded edges decide, not the true width: thin is 0.3 mm wide, but both its edges round
    // to 1000 mm, while the last one is 0.2 mm wide with edges at 1000 and 1001 mm and is written.
    const rect_list rects{make(0, 0, 1, 1, "a"), make(1.0001, 0, 1.0004, 1, "thin"),
                          make(0, 1.0002, 1, 1.0004, "low"), make(2, 2, 2.0003, 2.0002, "speck"),
                          make(1.0004, 0, 1.0006, 1, "rounds-to-1mm")};
    CapturedStream out;
    EXPECT_TRUE(write_rectangles(out.stream(), rects));
    EXPECT_EQ(out.text(), "1000 mm 1000 mm 0 mm 0 mm (a) r stroke\n"
                          "1 mm 1000 mm 1000 mm 0 mm (rounds-to-1mm) r stroke\n");
    EXPECT_EQ(sliver_report(rects[1]), "% dxf2ravo: thin is left out: its width of 0.3 mm rounds to 0 mm\n");
    EXPECT_EQ(sliver_report(rects[2]), "% dxf2ravo: low is left out: its height of 0.2 mm rounds to 0 mm\n");
    EXPECT_EQ(sliver_report(rects[3]),
              "% dxf2ravo: speck is left out: its width of 0.3 mm and its height of 0.2 mm round to 0 mm\n");
}

TEST(DxfOutput, OverlappingRectanglesBecomeComments)
{
    // Touching is no overlap: touches-a starts at 1000 mm, where a ends, while 999 mm is already 1
    // mm inside. The edge at 1.0004 m rounds to 1000 mm and so only touches c. The last rectangle
    // meets overlaps-b, which was written as a comment and does not count, and touches b at 1500
    // mm, so it is written as a normal line.
    const rect_list rects{
        make(0, 0, 1, 1, "a"),
        make(1, 0, 2, 1, "touches-a"),
        make(0.999, 1, 1.5, 1.5, "above"),
        make(0.999, 0, 1.5, 0.5, "overlaps-a-by-1mm"),
        make(1, 4, 2, 5, "c"),
        make(0, 4, 1.0004, 5, "right-edge-rounds-onto-c"),
        make(0.5, 2, 1.5, 3, "b"),
        make(1, 2, 2, 3, "overlaps-b"),
        make(1.5, 2.5, 2.5, 3, "overlaps-only-the-comment"),
    };
    CapturedStream out;
    EXPECT_TRUE(write_rectangles(out.stream(), rects));
    EXPECT_EQ(out.text(),
              "1000 mm 1000 mm 0 mm 0 mm (a) r stroke\n"
              "1000 mm 1000 mm 1000 mm 0 mm (touches-a) r stroke\n"
              "501 mm 500 mm 999 mm 1000 mm (above) r stroke\n"
              "% 501 mm 500 mm 999 mm 0 mm (overlaps-a-by-1mm) r stroke\n"
              "1000 mm 1000 mm 1000 mm 4000 mm (c) r stroke\n"
              "1000 mm 1000 mm 0 mm 4000 mm (right-edge-rounds-onto-c) r stroke\n"
              "1000 mm 1000 mm 500 mm 2000 mm (b) r stroke\n"
              "% 1000 mm 1000 mm 1000 mm 2000 mm (overlaps-b) r stroke\n"
              "1000 mm 500 mm 1500 mm 2500 mm (overlaps-only-the-comment) r stroke\n");
}
