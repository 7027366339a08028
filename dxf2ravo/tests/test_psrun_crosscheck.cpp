// The converter's output run through the construction language: drawings
// written by ezdxf are converted, the rectangle lines run by psrun after the
// project's script header, and the rectangles the path is asked to draw must
// tile the drawing's outlines as ezdxf reads them back: no two overlap, each
// lies inside the outlines, and their areas add up to the outlines' area.
#include "runprocess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using ravotest::runProcess;

namespace {

struct Pt {
    double x = 0;
    double y = 0;
};
using Ring = std::vector<Pt>;

struct Box {
    double left, bottom, right, top;
    double area() const { return (right - left) * (top - bottom); }
};

// The outlines: what lies inside an outer ring and not inside a hole.
struct Region {
    std::vector<Ring> outer;
    std::vector<Ring> holes;
};

double ringArea(const Ring &ring)
{
    double twice = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Pt &a = ring[i], &b = ring[(i + 1) % ring.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2;
}

// The part of a ring inside one side of an axis-parallel line.
Ring clipSide(const Ring &ring, bool alongX, double at, bool keepAbove)
{
    const auto coord = [alongX](const Pt &p) { return alongX ? p.x : p.y; };
    const auto in = [&](const Pt &p) { return keepAbove ? coord(p) >= at : coord(p) <= at; };
    Ring out;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Pt &a = ring[i], &b = ring[(i + 1) % ring.size()];
        if (in(a))
            out.push_back(a);
        if (in(a) != in(b)) {
            const double t = (at - coord(a)) / (coord(b) - coord(a));
            out.push_back(Pt{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
    }
    return out;
}

// Area of a ring inside a box (the box is convex, so clipping by its four
// sides in turn gives the intersection, whatever the ring's shape).
double areaInside(Ring ring, const Box &box)
{
    ring = clipSide(ring, true, box.left, true);
    ring = clipSide(ring, true, box.right, false);
    ring = clipSide(ring, false, box.bottom, true);
    ring = clipSide(ring, false, box.top, false);
    return ring.size() < 3 ? 0 : ringArea(ring);
}

double regionAreaInside(const Region &region, const Box &box)
{
    double area = 0;
    for (const Ring &r : region.outer)
        area += areaInside(r, box);
    for (const Ring &r : region.holes)
        area -= areaInside(r, box);
    return area;
}

double regionArea(const Region &region)
{
    double area = 0;
    for (const Ring &r : region.outer)
        area += ringArea(r);
    for (const Ring &r : region.holes)
        area -= ringArea(r);
    return area;
}

// read_outlines.py's lines, scaled to millimetres and moved so that the
// smallest x and y are 0, as the converter moves its rectangles.
Region parseOutlines(const std::string &text, double toMillimetres)
{
    Region region;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        Ring ring;
        Pt p;
        while (words >> p.x >> p.y)
            ring.push_back(Pt{p.x * toMillimetres, p.y * toMillimetres});
        (kind == "hole" ? region.holes : region.outer).push_back(ring);
    }
    double minX = HUGE_VAL, minY = HUGE_VAL;
    for (const Ring &r : region.outer)
        for (const Pt &p : r) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
        }
    for (std::vector<Ring> *rings : {&region.outer, &region.holes})
        for (Ring &r : *rings)
            for (Pt &p : r) {
                p.x -= minX;
                p.y -= minY;
            }
    return region;
}

// The rectangles of psrun's events: the four points of each stroked path,
// which must be the corners of an axis-parallel rectangle.
std::vector<Box> parseRectangles(const std::string &events, std::string &problem)
{
    std::vector<Box> boxes;
    std::vector<Pt> points;
    std::istringstream lines(events);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("AddPoint (", 0) == 0) {
            Pt p;
            char comma = 0;
            std::istringstream(line.substr(10)) >> p.x >> comma >> p.y;
            points.push_back(p);
        } else if (line == "Stroke") {
            if (points.size() != 4) {
                problem = "a path of " + std::to_string(points.size()) + " points";
                return {};
            }
            Box b{points[0].x, points[0].y, points[0].x, points[0].y};
            for (const Pt &p : points) {
                b.left = std::min(b.left, p.x);
                b.right = std::max(b.right, p.x);
                b.bottom = std::min(b.bottom, p.y);
                b.top = std::max(b.top, p.y);
            }
            for (const Pt &p : points)
                if ((p.x != b.left && p.x != b.right) || (p.y != b.bottom && p.y != b.top))
                    problem = "a path that is no axis-parallel rectangle";
            boxes.push_back(b);
            points.clear();
        } else if (line == "NewPath") {
            points.clear();
        }
    }
    return boxes;
}

std::string describe(const Box &b)
{
    std::ostringstream s;
    s << "(" << b.left << ", " << b.bottom << ") to (" << b.right << ", " << b.top << ")";
    return s.str();
}

class ConverterThroughInterpreter : public ::testing::Test {
protected:
    void SetUp() override { dir_ = ravotest::makeTempDir("dxf2ravo-psrun"); }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string python(const std::string &script, const std::vector<std::string> &args)
    {
        std::vector<std::string> all{script};
        all.insert(all.end(), args.begin(), args.end());
        const auto r = runProcess(SYSTEM_PYTHON, all, dir_, {"TMPDIR=" + dir_});
        EXPECT_EQ(r.exitCode, 0) << script << ": " << r.err;
        return r.out;
    }

    std::string dir_;
};

TEST_F(ConverterThroughInterpreter, RectanglesTileTheDrawingsOutlines)
{
    struct Case {
        const char *drawing;
        std::vector<std::string> switches;
        double toMillimetres;
        std::size_t rectangles;
    };
    const Case cases[] = {
        {"l-shape", {}, 1000, 2},
        {"lw-rectangle", {}, 1000, 1},
        {"lw-small", {"-u", "cm"}, 10, 1},
        {"solid-z-order", {}, 1000, 1},
        {"hatch-with-hole", {}, 1000, 4},
        {"two-triangles", {}, 1000, 1},
        {"wall-and-slab", {}, 1000, 11},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.drawing);
        const std::string dxf = dir_ + "/" + c.drawing + ".dxf";
        python(MAKE_DRAWING_PY, {c.drawing, dxf});
        const Region region = parseOutlines(python(READ_OUTLINES_PY, {dxf}), c.toMillimetres);
        ASSERT_FALSE(region.outer.empty());

        std::vector<std::string> args = c.switches;
        args.push_back(dxf);
        const auto converted = runProcess(DXF2RAVO_PATH, args, dir_);
        ASSERT_EQ(converted.exitCode, 0) << converted.err;
        const std::string text = dir_ + "/" + c.drawing + ".txt";
        ravotest::writeFile(text, converted.out);
        const auto run = runProcess(PSRUN_PATH, {"--header", text}, dir_, {"TMPDIR=" + dir_});
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        ASSERT_NE(run.out.find("Stack: empty\n"), std::string::npos) << run.out;

        std::string problem;
        const std::vector<Box> boxes = parseRectangles(run.out, problem);
        ASSERT_EQ(problem, "");
        ASSERT_EQ(boxes.size(), c.rectangles) << converted.out;

        double total = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Box &b = boxes[i];
            EXPECT_GT(b.area(), 0) << describe(b);
            total += b.area();
            // Inside the outlines: the outlines cover all of it.
            EXPECT_NEAR(regionAreaInside(region, b), b.area(), 1e-6 * b.area()) << describe(b);
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const Box &o = boxes[j];
                const double w = std::min(b.right, o.right) - std::max(b.left, o.left);
                const double h = std::min(b.top, o.top) - std::max(b.bottom, o.bottom);
                EXPECT_FALSE(w > 0 && h > 0) << describe(b) << " overlaps " << describe(o);
            }
        }
        // Disjoint, inside, and as much area: together they cover the outlines.
        EXPECT_NEAR(total, regionArea(region), 1e-6 * total);
    }
}

} // namespace
