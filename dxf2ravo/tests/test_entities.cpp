// The entity handlers on small hand-written DXF texts: each text starts
// after the entity's type line and ends with the next entity.
#include "dxftestfile.h"
#include "entities.h"

#include <gtest/gtest.h>

using namespace dxf2ravo;
using dxf2ravo::test::CapturedStream;
using dxf2ravo::test::DxfText;
using dxf2ravo::test::dxfLines;

namespace {

// point has no equality operator, so outlines are compared as pairs, exactly and with the order
// and starting point included.
std::vector<std::pair<double, double>> pairs(const point_list &points)
{
    std::vector<std::pair<double, double>> out;
    for (const point &p : points)
        out.emplace_back(p.x, p.y);
    return out;
}

using Pairs = std::vector<std::pair<double, double>>;

} // namespace

TEST(DxfEntities, LightweightPolylineInMillimetres)
{
    // The order of 10 and 20 within a pair does not matter.
    DxfText f(dxfLines({"8", "A", "90", "4", "70", "1", "10", "0", "20", "0", "20", "0", "10", "2", "10", "2",
                        "20", "1", "10", "0", "20", "1", "0", "ENDSEC"}));
    // Both factors are 0.001, so the drawing value 2 becomes 0.002 m.
    std::optional<polygon> p = process_lwpolyline(f.reader, 0.001, 0.001);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->layer, "A");
    EXPECT_EQ(pairs(p->points), (Pairs{{0, 0}, {0.002, 0}, {0.002, 0.001}, {0, 0.001}}));
    // A handler stops after reading the next entity's type line, whose value is still in the
    // reader. The caller goes on from there, so a handler that read too far or too little would
    // make the section lose its place.
    EXPECT_EQ(get_value_string(f.reader), "ENDSEC");
}

TEST(DxfEntities, OpenOutlinesAndPolylinesWithoutVerticesFollowAddNothing)
{
    // Code 70 is 0, so the outline is not closed. It is dropped without touching the status, which
    // tells it apart from an outline with an unusable value.
    DxfText open(dxfLines({"70", "0", "10", "0", "20", "0", "10", "1", "20", "0", "10", "1", "20", "1", "0", "ENDSEC"}));
    EXPECT_FALSE(process_lwpolyline(open.reader, 1, 1));
    EXPECT_EQ(open.reader.status, read_status::ok);
    EXPECT_EQ(get_value_string(open.reader), "ENDSEC");

    // Without code 66 no vertices are announced, so the handler stops at the first VERTEX and
    // leaves it to the caller as an entity of its own.
    DxfText no66(dxfLines({"8", "0", "70", "1", "0", "VERTEX", "10", "0", "20", "0", "0", "SEQEND"}));
    EXPECT_FALSE(process_polyline(no66.reader, 1, 1));
    EXPECT_EQ(get_value_string(no66.reader), "VERTEX");
}

TEST(DxfEntities, PolylineTakesItsVerticesUpToSeqend)
{
    // The point 9, 9 belongs to the POLYLINE itself and must not become a vertex. The second
    // vertex has y before x and a bulge of 0.5, which does not make this handler drop the outline.
    // The codes 70 and 66 after SEQEND must not change the result either.
    DxfText f(dxfLines({"8",  "Wall", "66", "1",      "10", "9",      "20", "9",     "70",     "1",  "0",
                        "VERTEX", "10", "0",   "20",     "0",  "0",      "VERTEX", "20", "0",  "10",     "2", "42",
                        "0.5", "0",   "VERTEX", "10", "2",      "20", "2",      "0",  "SEQEND", "8",  "Other", "70",
                        "0",  "66",   "1",      "0",  "LINE"}));
    std::optional<polygon> p = process_polyline(f.reader, 1, 1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->layer, "Wall");  // the layer of SEQEND does not count
    EXPECT_EQ(pairs(p->points), (Pairs{{0, 0}, {2, 0}, {2, 2}}));
    EXPECT_EQ(get_value_string(f.reader), "LINE");
}

TEST(DxfEntities, AnUnusableCoordinateFailsTheVertexWithTheStatusSet)
{
    // x0 does not start with a number, so the vertex fails. The caller sees no outline, and the
    // status gives the reason.
    DxfText f(dxfLines({"66", "1", "70", "1", "0", "VERTEX", "10", "x0", "20", "0", "0", "SEQEND", "0", "ENDSEC"}));
    EXPECT_FALSE(process_polyline(f.reader, 1, 1));
    EXPECT_EQ(f.reader.status, read_status::invalid_argument);
}

namespace {

// A HATCH of two square polyline paths with the given path flags, closed
// flags and bulge, an elevation point before them and a seed point after.
std::string hatch(const char *flags, const char *closed, const char *bulge = "0")
{
    // The outer square runs from 0 to 4, the inner one from 1 to 3. The flags go to both paths,
    // closed and bulge to the first path alone, and the bulge to its first vertex. The elevation
    // and seed points use codes 10 and 20 like the vertices, so a handler that took them by code
    // alone would add false corners.
    return dxfLines({"8",  "3",    "10", "0",    "20", "0",    "2",  "SOLID", "91", "2",   "92", flags,
                     "72", "1",    "73", closed, "93", "4",    "10", "0",     "20", "0",   "42", bulge,
                     "10", "4",    "20", "0",    "42", "0",    "10", "4",     "20", "4",   "10", "0",
                     "20", "4",    "97", "0",    "92", flags,  "72", "0",     "73", "1",   "93", "4",
                     "10", "1",    "20", "1",    "10", "3",    "20", "1",     "10", "3",   "20", "3",
                     "10", "1",    "20", "3",    "97", "0",    "98", "1",     "10", "2",   "20", "2",
                     "0",  "ENDSEC"});
}

} // namespace

TEST(DxfEntities, HatchJoinsItsPathsWithABridge)
{
    DxfText f(hatch("2", "1"));
    std::optional<polygon> p = process_hatch(f.reader, 1, 1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->layer, "3");
    EXPECT_EQ(p->pattern, "SOLID");
    // The bridge runs from (1, 1) over (1, 0) to (0, 0), then comes the outer square, then the
    // same way back and the inner square. The extra corner (1, 0) keeps the bridge axis-parallel.
    // Its edges occur twice and cancel under the even-odd rule, so the inner square stays a hole.
    EXPECT_EQ(pairs(p->points), (Pairs{{1, 1}, {1, 0}, {0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {1, 0}, {1, 1},
                                       {3, 1}, {3, 3}, {1, 3}}));
    EXPECT_EQ(get_value_string(f.reader), "ENDSEC");
}

TEST(DxfEntities, HatchTakesPolylinePathsOnly)
{
    struct Case {
        const char *flags;
        const char *closed;
        const char *bulge;
        bool taken;
    };
    // The flags are bits, and the one with value 2 marks a polyline path: it is set in 2, 3 and 7,
    // but not in 0 and 1. Comparing the whole number with 2 would lose the external paths.
    const Case cases[] = {
        {"2", "1", "0", true},
        {"3", "1", "0", true},   // external polyline path
        {"7", "1", "0", true},   // external, polyline, derived
        {"1", "1", "0", false},  // edge path
        {"0", "1", "0", false},
        {"2", "0", "0", false},  // open path
        {"2", "1", "0.4142", false},  // an arc segment
    };
    for (const Case &c : cases) {
        DxfText f(hatch(c.flags, c.closed, c.bulge));
        EXPECT_EQ(process_hatch(f.reader, 1, 1).has_value(), c.taken) << c.flags << " " << c.closed << " " << c.bulge;
        // A rejected hatch must be read to its end too, or its remaining pairs would be left to
        // the section loop.
        EXPECT_EQ(get_value_string(f.reader), "ENDSEC");
    }
}

TEST(DxfEntities, SolidCornersInRingOrZOrder)
{
    struct Case {
        const char *name;
        std::vector<const char *> corners;  // x1 y1 .. x4 y4, "" for a missing one
        std::optional<std::array<double, 4>> rectangle;
    };
    using R = std::array<double, 4>;
    // The z order lists the corners row by row, (0, 0), (1, 0), (0, 1), (1, 1), so joining them in
    // file order would cross. A fourth corner that is missing or repeats the third still gives the
    // full rectangle. The offset of 5e-8 lies below kEdgeTolerance (1e-7) and is accepted, but it
    // is not smoothed away: y1 is expected to be 5e-8.
    const Case cases[] = {
        {"ring", {"0", "0", "1", "0", "1", "1", "0", "1"}, R{0, 0, 1, 1}},
        {"z order", {"0", "0", "1", "0", "0", "1", "1", "1"}, R{0, 0, 1, 1}},
        {"z order from the top", {"2", "3", "0", "3", "2", "1", "0", "1"}, R{0, 1, 2, 3}},
        {"three corners", {"0", "0", "1", "0", "1", "1", "1", "1"}, R{0, 0, 1, 1}},
        {"fourth corner missing", {"0", "0", "1", "0", "1", "1", "", ""}, R{0, 0, 1, 1}},
        {"vertical first edge", {"0", "0", "0", "2", "1", "2", "1", "0"}, R{0, 0, 1, 2}},
        {"within tolerance", {"0", "0", "1", "0.00000005", "1", "1", "0", "1"}, R{0, 5e-8, 1, 1}},
        {"slanted", {"0", "0", "1", "0.5", "1", "1", "0", "1"}, std::nullopt},
        {"x1 missing", {"", "0", "1", "0", "1", "1", "0", "1"}, std::nullopt},
        {"no corner", {"", "", "", "", "", "", "", ""}, std::nullopt},
    };
    for (const Case &c : cases) {
        std::string text = dxfLines({"8", "Layer"});
        const char *codes[] = {"10", "20", "11", "21", "12", "22", "13", "23"};
        // An empty string leaves out the whole code/value pair, so the handler sees a missing code
        // and not an empty value.
        for (std::size_t i = 0; i < 8; ++i)
            if (*c.corners[i])
                text += dxfLines({codes[i], c.corners[i]});
        text += dxfLines({"0", "ENDSEC"});
        DxfText f(text);
        // A new registry for each case; a shared one would go on counting and give Layer-poly2 for
        // the second rectangle.
        label_registry labels;
        std::optional<rect> r = process_solid_or_trace(f.reader, 1, 1, labels);
        // An ASSERT, because the comparison below reads c.rectangle, which has a value only if
        // both sides agree.
        ASSERT_EQ(r.has_value(), c.rectangle.has_value()) << c.name;
        if (r) {
            EXPECT_EQ((R{r->x1, r->y1, r->x2, r->y2}), *c.rectangle) << c.name;
            EXPECT_EQ(r->label, "Layer-poly1") << c.name;
        }
        EXPECT_EQ(get_value_string(f.reader), "ENDSEC") << c.name;
    }
}

TEST(DxfLabels, BaseLabelsFromLayerAndPattern)
{
    struct Case {
        std::optional<std::string> layer;
        std::optional<std::string> pattern;
        const char *label;
    };
    // Digits, also after a plus sign, become a number: 007 gives layer7, and 99999999999 is held
    // at 4294967295. An empty name counts as 0, a missing one as null. In other names a hyphen
    // becomes an underscore, while the pattern keeps its hyphens.
    const Case cases[] = {
        {"3", "SOLID", "layer3-SOLID-poly1"},
        {"3", "SOLID", "layer3-SOLID-poly2"},
        {"3", std::nullopt, "layer3-poly1"},
        {"Wall (new)", std::nullopt, "Wall__new_-poly1"},
        {"a-b\\c\td", "ANSI-31 x", "a_b_c_d-ANSI-31_x-poly1"},
        {std::nullopt, std::nullopt, "null-poly1"},
        {"", std::nullopt, "layer0-poly1"},
        {"007", std::nullopt, "layer7-poly1"},
        {"+5", std::nullopt, "layer5-poly1"},
        {"99999999999", std::nullopt, "layer4294967295-poly1"},
        {"-5", std::nullopt, "_5-poly1"},
        {"12a", std::nullopt, "12a-poly1"},
        {"W\x7f(1)", std::nullopt, "W__1_-poly1"},
    };
    // One registry serves the whole table, so the order of the cases matters: the second 3/SOLID
    // gets poly2, while layer 3 without a pattern is a different base and starts at poly1.
    label_registry labels;
    for (const Case &c : cases) {
        rect_list rects(1);
        auto layer = c.layer;
        auto pattern = c.pattern;
        label_rectangles(layer, pattern, rects, 0, labels);
        EXPECT_EQ(rects[0].label, c.label);
    }
}

TEST(DxfLabels, SeveralRectanglesOfOneOutlineAreNumbered)
{
    label_registry labels;
    rect_list rects(4);
    std::optional<std::string> layer = "L", pattern;
    // The 1 is the index of the outline's first rectangle: rects[0] stays without a label, and the
    // rect numbers start at 1 from there. With a single rectangle, as in the table above, the rect
    // part is left out.
    label_rectangles(layer, pattern, rects, 1, labels);
    EXPECT_FALSE(rects[0].label);
    EXPECT_EQ(rects[1].label, "L-poly1-rect1");
    EXPECT_EQ(rects[2].label, "L-poly1-rect2");
    EXPECT_EQ(rects[3].label, "L-poly1-rect3");
}

TEST(DxfComments, UnsupportedEntityIsCopiedAsComments)
{
    const std::string longValue(300, 'v');
    DxfText f(" 10\r\n1.0\r\n  1\r\n" + longValue + "\r\n  0\r\nLINE\r\n");
    CapturedStream out;
    ASSERT_EQ(process_unsupported(f.reader, "POINT", out.stream()), 0);
    // The type pair comes first although the text does not contain it: the caller has already read
    // it. Code lines keep their blanks, "\r\n" becomes "\n", and the long value is cut to kMaxLine
    // characters.
    EXPECT_EQ(out.text(), "%   0\n% POINT\n%  10\n% 1.0\n%   1\n% " + std::string(kMaxLine, 'v') + "\n");
    EXPECT_EQ(get_value_string(f.reader), "LINE");

    DxfText cut(" 10\n1.0\n");
    CapturedStream out2;
    // The text ends before another code 0, so the entity has no end and the copy fails.
    EXPECT_EQ(process_unsupported(cut.reader, "POINT", out2.stream()), -1);
}

TEST(DxfSection, EntitiesInReadingOrderWithUnsupportedOnesSkipped)
{
    // The lower-case lwpolyline adds no rectangle, while the type with a blank after it is still
    // taken as LWPOLYLINE. That leaves two, and their poly numbers run on from the SOLID to the
    // polyline because both have the same base label.
    DxfText f(dxfLines({"  0", "SOLID", "10", "5", "20", "5", "11", "6", "21", "5", "12", "6", "22", "6", "13", "5",
                        "23", "6", "0", "lwpolyline", "70", "1", "10", "0", "20", "0", "0", "LWPOLYLINE ", "70",
                        "1", "10", "0", "20", "0", "10", "1", "20", "0", "10", "1", "20", "1", "10", "0", "20",
                        "1", "0", "ENDSEC", "0", "EOF"}));
    label_registry labels;
    std::optional<rect_list> rects = process_entities(f.reader, 1, 1, {stdout, false}, labels);
    ASSERT_TRUE(rects);
    ASSERT_EQ(rects->size(), 2u);
    EXPECT_EQ((*rects)[0].label, "null-poly1");
    EXPECT_EQ((*rects)[0].x1, 5);
    EXPECT_EQ((*rects)[1].label, "null-poly2");
    EXPECT_EQ((*rects)[1].x2, 1);
}

TEST(DxfSection, AnUnusableValueFailsTheSectionOnlyWhenItsEntityIsDropped)
{
    // The outline is kept (the second x replaces the unusable one), so the
    // section goes on although the status is set.
    DxfText kept(dxfLines({"0", "LWPOLYLINE", "70", "1", "10", "bad", "10", "0", "20", "0", "10", "1", "20", "0",
                           "10", "1", "20", "1", "10", "0", "20", "1", "0", "ENDSEC"}));
    label_registry labels;
    std::optional<rect_list> ok = process_entities(kept.reader, 1, 1, {stdout, false}, labels);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->size(), 1u);

    // An open outline is dropped; with the status set the section fails.
    DxfText open(dxfLines({"0", "LWPOLYLINE", "70", "0", "10", "x", "20", "0", "0", "ENDSEC"}));
    EXPECT_FALSE(process_entities(open.reader, 1, 1, {stdout, false}, labels));
    EXPECT_EQ(open.reader.status, read_status::invalid_argument);

    // Without an unusable value the dropped outline is simply skipped.
    DxfText skipped(dxfLines({"0", "LWPOLYLINE", "70", "0", "10", "0", "20", "0", "0", "ENDSEC"}));
    std::optional<rect_list> none = process_entities(skipped.reader, 1, 1, {stdout, false}, labels);
    // An empty list means a section without rectangles; no list at all means that the section
    // failed.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}
