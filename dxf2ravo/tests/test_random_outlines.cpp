// Random rectilinear outlines: the rectangles must be disjoint, cover the
// outline exactly (checked on a fine raster of sample points) and add up to
// the outline's shoelace area.
//
// An outline is the boundary of a random hole-free set of cells on a grid
// with uneven line spacing.  Its boundary is traced independently of the
// converter as an Eulerian circuit of the cells' outer edges, so it may touch
// itself at a corner, as drawn outlines sometimes do.
#include "geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <map>
#include <random>

using namespace dxf2ravo;

namespace {

struct Grid {
    std::vector<double> xs, ys;          // line positions, ascending
    std::vector<std::vector<bool>> cell;  // cell[i][j]: between xs[i..i+1] and ys[j..j+1]
    int w() const { return static_cast<int>(xs.size()) - 1; }
    int h() const { return static_cast<int>(ys.size()) - 1; }
    bool filled(int i, int j) const { return i >= 0 && j >= 0 && i < w() && j < h() && cell[i][j]; }
};

std::vector<double> lines(std::mt19937 &rng, int count)
{
    std::uniform_real_distribution<double> start(-20, 20), gap(0.001, 2.0);
    std::vector<double> v{start(rng)};
    for (int k = 0; k < count; ++k)
        v.push_back(v.back() + gap(rng));
    return v;
}

Grid randomGrid(std::mt19937 &rng)
{
    std::uniform_int_distribution<int> size(1, 9);
    Grid g;
    g.xs = lines(rng, size(rng));
    g.ys = lines(rng, size(rng));
    g.cell.assign(g.w(), std::vector<bool>(g.h(), false));

    // Grow a 4-connected set of cells from a random seed.
    std::uniform_int_distribution<int> ci(0, g.w() - 1), cj(0, g.h() - 1);
    std::vector<std::pair<int, int>> members{{ci(rng), cj(rng)}};
    g.cell[members[0].first][members[0].second] = true;
    const int target = std::uniform_int_distribution<int>(1, g.w() * g.h())(rng);
    for (int tries = 0; static_cast<int>(members.size()) < target && tries < 2000; ++tries) {
        auto [i, j] = members[std::uniform_int_distribution<std::size_t>(0, members.size() - 1)(rng)];
        const int d = std::uniform_int_distribution<int>(0, 3)(rng);
        const int ni = i + (d == 0) - (d == 1), nj = j + (d == 2) - (d == 3);
        if (ni < 0 || nj < 0 || ni >= g.w() || nj >= g.h() || g.cell[ni][nj])
            continue;
        g.cell[ni][nj] = true;
        members.push_back({ni, nj});
    }

    // Fill the holes: empty cells that the outside cannot reach through
    // shared edges.
    std::vector<std::vector<bool>> outside(g.w() + 2, std::vector<bool>(g.h() + 2, false));
    std::vector<std::pair<int, int>> stack{{-1, -1}};
    outside[0][0] = true;
    while (!stack.empty()) {
        auto [i, j] = stack.back();
        stack.pop_back();
        const int di[] = {1, -1, 0, 0}, dj[] = {0, 0, 1, -1};
        for (int d = 0; d < 4; ++d) {
            const int ni = i + di[d], nj = j + dj[d];
            if (ni < -1 || nj < -1 || ni > g.w() || nj > g.h() || outside[ni + 1][nj + 1] || g.filled(ni, nj))
                continue;
            outside[ni + 1][nj + 1] = true;
            stack.push_back({ni, nj});
        }
    }
    for (int i = 0; i < g.w(); ++i)
        for (int j = 0; j < g.h(); ++j)
            if (!outside[i + 1][j + 1])
                g.cell[i][j] = true;
    return g;
}

// The boundary of the cells, counter-clockwise, as grid corner indices.
std::vector<std::pair<int, int>> traceBoundary(const Grid &g)
{
    using Corner = std::pair<int, int>;
    std::map<Corner, std::vector<Corner>> out;  // unused edges leaving each corner
    std::size_t edges = 0;
    auto add = [&](Corner a, Corner b) {
        out[a].push_back(b);
        ++edges;
    };
    for (int i = 0; i < g.w(); ++i)
        for (int j = 0; j < g.h(); ++j) {
            if (!g.cell[i][j])
                continue;
            if (!g.filled(i, j - 1))
                add({i, j}, {i + 1, j});
            if (!g.filled(i + 1, j))
                add({i + 1, j}, {i + 1, j + 1});
            if (!g.filled(i, j + 1))
                add({i + 1, j + 1}, {i, j + 1});
            if (!g.filled(i - 1, j))
                add({i, j + 1}, {i, j});
        }
    // Hierholzer: one closed walk over every edge.
    std::vector<Corner> stack{out.begin()->first}, circuit;
    while (!stack.empty()) {
        std::vector<Corner> &next = out[stack.back()];
        if (next.empty()) {
            circuit.push_back(stack.back());
            stack.pop_back();
        } else {
            stack.push_back(next.back());
            next.pop_back();
        }
    }
    EXPECT_EQ(circuit.size(), edges + 1);
    std::reverse(circuit.begin(), circuit.end());
    circuit.pop_back();  // the walk ends where it began
    return circuit;
}

point_list outline(const Grid &g, std::mt19937 &rng)
{
    std::vector<std::pair<int, int>> corners = traceBoundary(g);
    // Drop corners in the middle of a straight run.
    std::vector<std::pair<int, int>> kept;
    const std::size_t n = corners.size();
    for (std::size_t k = 0; k < n; ++k) {
        auto a = corners[(k + n - 1) % n], b = corners[k], c = corners[(k + 1) % n];
        const bool straight = (a.first == b.first && b.first == c.first) || (a.second == b.second && b.second == c.second);
        if (!straight)
            kept.push_back(b);
    }
    point_list pts;
    for (auto [i, j] : kept)
        pts.push_back({g.xs[i], g.ys[j]});
    std::rotate(pts.begin(), pts.begin() + std::uniform_int_distribution<std::size_t>(0, pts.size() - 1)(rng),
                pts.end());
    if (rng() % 2)
        std::reverse(pts.begin(), pts.end());  // clockwise
    return pts;
}

double shoelace(const point_list &pts)
{
    double twice = 0;
    for (std::size_t k = 0; k < pts.size(); ++k) {
        const point &a = pts[k], &b = pts[(k + 1) % pts.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2;
}

int covering(const rect_list &rects, double x, double y)
{
    int n = 0;
    for (const rect &r : rects)
        if (r.x1 < x && x < r.x2 && r.y1 < y && y < r.y2)
            ++n;
    return n;
}

} // namespace

TEST(DxfRandomOutlines, RectanglesAreDisjointCoverTheOutlineAndKeepItsArea)
{
    std::mt19937 rng(20240611);
    for (int round = 0; round < 400; ++round) {
        const Grid g = randomGrid(rng);
        const point_list pts = outline(g, rng);
        SCOPED_TRACE("outline " + std::to_string(round) + " with " + std::to_string(pts.size()) + " corners");

        std::optional<stripe_list> stripes = breakup_poly_to_bands(pts);
        ASSERT_TRUE(stripes);
        const rect_list rects = reassemble_rects_from_bands(std::move(*stripes));
        ASSERT_FALSE(rects.empty());

        double area = 0;
        for (std::size_t a = 0; a < rects.size(); ++a) {
            const rect &r = rects[a];
            ASSERT_LT(r.x1, r.x2);
            ASSERT_LT(r.y1, r.y2);
            area += (r.x2 - r.x1) * (r.y2 - r.y1);
            for (std::size_t b = a + 1; b < rects.size(); ++b) {
                const rect &s = rects[b];
                const double wx = std::min(r.x2, s.x2) - std::max(r.x1, s.x1);
                const double wy = std::min(r.y2, s.y2) - std::max(r.y1, s.y1);
                ASSERT_FALSE(wx > 1e-9 && wy > 1e-9) << "rectangles " << a << " and " << b << " overlap";
            }
        }
        EXPECT_NEAR(area, shoelace(pts), 1e-9 * std::max(1.0, area));

        // Five by five sample points in every cell and in a margin around
        // the grid: inside the outline exactly one rectangle, outside none.
        for (int i = -1; i <= g.w(); ++i)
            for (int j = -1; j <= g.h(); ++j) {
                const double x0 = i < 0 ? g.xs.front() - 1 : i == g.w() ? g.xs.back() : g.xs[i];
                const double x1 = i < 0 ? g.xs.front() : i == g.w() ? g.xs.back() + 1 : g.xs[i + 1];
                const double y0 = j < 0 ? g.ys.front() - 1 : j == g.h() ? g.ys.back() : g.ys[j];
                const double y1 = j < 0 ? g.ys.front() : j == g.h() ? g.ys.back() + 1 : g.ys[j + 1];
                for (int a = 0; a < 5; ++a)
                    for (int b = 0; b < 5; ++b) {
                        const double x = x0 + (a + 0.5) / 5 * (x1 - x0);
                        const double y = y0 + (b + 0.5) / 5 * (y1 - y0);
                        ASSERT_EQ(covering(rects, x, y), g.filled(i, j) ? 1 : 0)
                            << "at (" << x << ", " << y << ") in cell " << i << ", " << j;
                    }
            }
    }
}
