// The result grid: cell lists, corners, borders, boundary arrows, point
// blocks, cell sizes and the face search of the views.
#include "TGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace ravo::viewer;

namespace {

struct Map {
    int nx, ny;
    std::vector<std::int16_t> cls;
    std::vector<float> x, y;
    Map(int cols, int rows) : nx(cols), ny(rows), cls(static_cast<std::size_t>(cols * rows), 0)
    {
        for (int i = 0; i < nx; ++i)
            x.push_back(0.5f + 0.1f * static_cast<float>(i * i));
        for (int j = 0; j < ny; ++j)
            y.push_back(0.25f + 0.2f * static_cast<float>(j));
    }
    void set(int i, int j, int c) { cls[static_cast<std::size_t>(i * ny + j)] = static_cast<std::int16_t>(c); }
    TGrid build()
    {
        TGrid g;
        g.Build(nx, ny, cls, 1, y, x);
        return g;
    }
};

std::size_t Corners(const TGrid &g)
{
    return g.LowerLeftOuter.size() + g.UpperLeftOuter.size() + g.LowerRightOuter.size() + g.UpperRightOuter.size();
}

std::size_t InnerCorners(const TGrid &g)
{
    return g.UpperLeftInner.size() + g.UpperRightInner.size() + g.LowerRightInner.size() + g.LowerLeftInner.size();
}

} // namespace

TEST(ResultGrid, FourByFourWithFourMaterialCells)
{
    Map m(4, 4);
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j)
            m.set(i, j, 1);
    const TGrid g = m.build();
    EXPECT_EQ(g.MaterialCells, (std::vector<int>{5, 6, 9, 10}));
    EXPECT_EQ(g.BorderIndexCount, 16); // 8 border edges, two corner points each
    EXPECT_EQ(Corners(g), 4u);
    EXPECT_EQ(g.LowerLeftOuter, std::vector<int>{0});
    EXPECT_EQ(g.UpperRightOuter, std::vector<int>{10});
    EXPECT_EQ(InnerCorners(g), 0u);
    EXPECT_EQ(g.BoundaryArrows.size(), 8u);
    EXPECT_EQ(g.ArrowRangeEnd, (std::array<int, 4>{2, 4, 6, 8}));
    EXPECT_EQ(g.TriangleIndexCount, 4 * 12);
    EXPECT_EQ(g.GridLineIndexCount, 4 * 8);
    EXPECT_EQ(g.PointCount, 64);
    EXPECT_EQ(g.BlockStart, (std::array<int, 4>{0, 16, 32, 48}));
    // The lower-face arrows stand below cells 5 and 9; the right-face arrows
    // start right of 9 and 10.
    EXPECT_EQ(g.BoundaryArrows[0].Cell, 4);
    EXPECT_EQ(g.BoundaryArrows[1].Cell, 8);
    EXPECT_EQ(g.BoundaryArrows[2].Cell, 13);
    EXPECT_EQ(g.BoundaryArrows[3].Cell, 14);
    // Every index of the drawing lists is a point of the grid.
    const auto inRange = [&](const std::vector<std::int32_t> &v) {
        return std::all_of(v.begin(), v.end(), [&](int k) { return k >= 0 && k < g.PointCount; });
    };
    EXPECT_TRUE(inRange(g.TriangleIndices) && inRange(g.GridLineIndices) && inRange(g.BorderIndices));
}

TEST(ResultGrid, UpperLeftInnerCorner)
{
    // A row of three material cells with one more on top of its left cell.
    Map m(6, 5);
    m.set(1, 1, 1);
    m.set(2, 1, 1);
    m.set(3, 1, 1);
    m.set(1, 2, 1);
    const TGrid g = m.build();
    EXPECT_EQ(g.UpperLeftInner, std::vector<int>{2 * 5 + 1 - 5});
    EXPECT_EQ(InnerCorners(g), 1u);
    EXPECT_EQ(g.UpperLeftOuter, std::vector<int>{1 * 5 + 2});
    EXPECT_EQ(g.LowerLeftOuter, std::vector<int>{0});
}

TEST(ResultGrid, SizesWeightsAndPoints)
{
    Map m(5, 4);
    m.set(2, 2, 3);
    // The HDF5 reader's faces: the last two are equal.
    m.x.back() = m.x[m.x.size() - 2];
    TGrid g = m.build();
    EXPECT_EQ(m.x[0], 0.0f); // the construction starts at the origin
    EXPECT_EQ(m.y[0], 0.0f);
    EXPECT_EQ(g.dx[0], 0.0f);
    EXPECT_EQ(g.dy[0], 0.0f);
    EXPECT_EQ(g.dx[4], 0.0f);
    EXPECT_FLOAT_EQ(g.dx[2], m.x[2] - m.x[1]);
    EXPECT_FLOAT_EQ(g.wx[2], 1.0f - (m.x[2] - m.x[1]) / (m.x[3] - m.x[1]));
    EXPECT_FALSE(std::isnan(g.wx[4])); // zero-width last column
    EXPECT_FLOAT_EQ(g.W, m.x[4]);
    EXPECT_FLOAT_EQ(g.H, m.y[3]);
    EXPECT_FLOAT_EQ(g.Lmax, m.x[1]); // the first column reaches from 0 to x[1]
    // Cell 10 = (2, 2): corner point, centre point and the edge midpoints.
    EXPECT_FLOAT_EQ(g.Points[10].x, m.x[2]);
    EXPECT_FLOAT_EQ(g.Points[10 + 20].x, (m.x[1] + m.x[2]) / 2);
    EXPECT_FLOAT_EQ(g.Points[10 + 20].y, (m.y[1] + m.y[2]) / 2);
    EXPECT_FLOAT_EQ(g.Points[10 + 40].y, m.y[2]);
    EXPECT_FLOAT_EQ(g.Points[10 + 60].y, (m.y[1] + m.y[2]) / 2);
    EXPECT_FLOAT_EQ(g.ArrowScale, 1.0f / std::sqrt((m.x[2] - m.x[1]) * (m.y[2] - m.y[1])));
    // The glyph: an arrow of length 1 along +x.
    EXPECT_EQ(g.ArrowGlyph[0], (std::array<float, 2>{1.0f, 0.0f}));
    EXPECT_EQ(g.ArrowTriangles[14], 8);
}

TEST(ResultGrid, MaterialInTheOuterRingDrawsNothingOutsideTheGrid)
{
    // A class map that a foreign file may hold: material on the border ring.
    Map m(4, 4);
    std::fill(m.cls.begin(), m.cls.end(), 1);
    const TGrid g = m.build();
    EXPECT_EQ(g.MaterialCells.size(), 16u);
    for (const auto *v : {&g.TriangleIndices, &g.GridLineIndices, &g.BorderIndices})
        for (int k : *v)
            ASSERT_TRUE(k >= 0 && k < g.PointCount) << k;
    for (const TArrowRecord &a : g.BoundaryArrows)
        ASSERT_TRUE(a.Cell >= 0 && a.Cell < 16);
}

TEST(ResultGrid, SearchFaceIndexGivesTheCellThatHoldsTheValue)
{
    // Face i is the upper edge of cell i.  Every face, the middle of every
    // cell, below the first and above the last face; a table whose last two
    // faces are equal (the HDF5 reader's last column of zero width).
    const std::vector<std::vector<float>> tables = {{0.0f, 1.0f, 2.0f, 3.0f, 4.0f},
                                                    {0.0f, 0.0125f, 0.025f, 0.1f, 0.2f, 0.2f},
                                                    {0.5f}};
    for (const std::vector<float> &faces : tables) {
        const int n = static_cast<int>(faces.size());
        SCOPED_TRACE(n);
        const auto at = [&](float v) { return TGrid::SearchFaceIndex(faces.data(), n, v); };
        for (int k = 0; k < n; ++k) {
            // On a face: the cell below it, the first of equal faces.
            const int first = static_cast<int>(std::find(faces.begin(), faces.end(), faces[k]) - faces.begin());
            EXPECT_EQ(at(faces[k]), first) << faces[k];
            if (k > 0 && faces[k] > faces[k - 1]) {
                EXPECT_EQ(at((faces[k - 1] + faces[k]) / 2), k) << faces[k];
            }
        }
        EXPECT_EQ(at(faces.front() - 1), 0);
        EXPECT_EQ(at(faces.back() + 1), n);
    }
    EXPECT_EQ(TGrid::SearchFaceIndex(nullptr, 0, 1.0f), 0);
}
