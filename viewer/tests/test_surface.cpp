// The smooth field surface, computed by hand on small grids, and the
// read-out under the mouse.
#include "ReadOut.h"
#include "Surface.h"
#include "TGrid.h"
#include "TLegend.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ravo::viewer;

namespace {

// A grid of nx x ny cells (border rows included) with the given faces and
// the material cells of classes.
struct TSurfaceCase {
    TGrid grid;
    std::vector<std::int16_t> classes;
    std::vector<float> x, y, values;
    std::vector<TGridPoint> points;
    std::vector<std::uint8_t> colors;
    TLegend legend;
    long n;

    TSurfaceCase(std::vector<float> xf, std::vector<float> yf, std::vector<std::int16_t> c, std::vector<float> v)
        : classes(std::move(c)), x(std::move(xf)), y(std::move(yf)), values(std::move(v))
    {
        grid.Build(static_cast<int>(x.size()), static_cast<int>(y.size()), classes, 1, y, x);
        points = grid.Points;
        n = static_cast<long>(x.size() * y.size());
        legend.SetBoxCount(10);
        legend.SetMinVal(0);
        legend.SetMaxVal(30);
        legend.SetColorsLinear(true);
        legend.SetBoxColorAt(1, clNavy);
        legend.SetBoxColorAt(10, clRed);
    }
    void Update() { UpdateSurface(grid, values.data(), legend, points, colors); }
    float P(long k) const { return points[static_cast<std::size_t>(k)].z; }
    float M(long k) const { return points[static_cast<std::size_t>(n + k)].z; }
    float X(long k) const { return points[static_cast<std::size_t>(2 * n + k)].z; }
    float Y(long k) const { return points[static_cast<std::size_t>(3 * n + k)].z; }
    TColor ColorOfM(long k) const
    {
        const std::size_t i = 3 * static_cast<std::size_t>(n + k);
        return RGBColor(colors[i], colors[i + 1], colors[i + 2]);
    }
};

} // namespace

TEST(Surface, SingleMaterialCellByHand)
{
    // 3 x 3 cells, cell 4 = (1, 1) material.  Faces x 0, 0.1, 0.3 and
    // y 0, 0.2, 0.3: wx_1 = 0.2/0.3 = 2/3, wy_1 = 0.1/0.3 = 1/3.
    TSurfaceCase s({0, 0.1f, 0.3f}, {0, 0.2f, 0.3f}, {0, 0, 0, 0, 1, 0, 0, 0, 0},
                   {10, 11, 12, 13, 20, 15, 16, 17, 18});
    // Stale heights of an earlier step must not matter.
    for (TGridPoint &p : s.points)
        p.z = -100;
    s.Update();
    // Lower left corner: the cell's own value (step 2).
    EXPECT_FLOAT_EQ(s.P(0), 20);
    // Upper left: between the centre and the cell above, which the upper
    // left outer corner gave the cell's value (steps 5 and 8).
    EXPECT_FLOAT_EQ(s.P(1), 20);
    // Lower right: 2/3 of the centre and 1/3 of the right cell (step 9).
    EXPECT_FLOAT_EQ(s.P(3), 2.0f / 3 * 20 + 1.0f / 3 * 17);
    // Upper right: last set by the upper face, towards the right cell (12).
    EXPECT_FLOAT_EQ(s.P(4), 2.0f / 3 * 20 + 1.0f / 3 * 17);
    // The centre: the mean of its four corners.
    EXPECT_FLOAT_EQ(s.M(4), (s.P(0) + s.P(1) + s.P(3) + s.P(4)) / 4);
    // The empty cells beside it end with their own (boundary) values.
    EXPECT_FLOAT_EQ(s.M(1), 11);
    EXPECT_FLOAT_EQ(s.M(3), 13);
    EXPECT_FLOAT_EQ(s.M(5), 15);
    EXPECT_FLOAT_EQ(s.M(7), 17);
    EXPECT_FLOAT_EQ(s.X(3), 20);
    EXPECT_FLOAT_EQ(s.Y(1), 20);
    EXPECT_EQ(s.ColorOfM(4), s.legend.InterpolatedColor(s.M(4)));
    EXPECT_EQ(s.ColorOfM(7), s.legend.InterpolatedColor(17));

    // A second run of the same step gives the same surface.
    const std::vector<TGridPoint> first = s.points;
    s.Update();
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(s.points[i].z, first[i].z) << i;
}

TEST(Surface, ConstantFieldIsFlat)
{
    // An L-shaped construction on 6 x 5 cells with uneven faces.
    const std::vector<std::int16_t> c = {
        0, 0, 0, 0, 0, //
        0, 1, 1, 1, 0, //
        0, 1, 0, 0, 0, //
        0, 2, 2, 0, 0, //
        0, 2, 2, 2, 0, //
        0, 0, 0, 0, 0,
    };
    TSurfaceCase s({0, 0.1f, 0.15f, 0.4f, 0.45f, 0.6f}, {0, 0.05f, 0.3f, 0.32f, 0.5f}, c,
                   std::vector<float>(30, 7.5f));
    s.Update();
    for (long k : s.grid.MaterialCells) {
        for (long p : {k, k - 1, k - 5, k - 6})
            EXPECT_FLOAT_EQ(s.P(p), 7.5f) << p;
        EXPECT_FLOAT_EQ(s.M(k), 7.5f) << k;
        EXPECT_FLOAT_EQ(s.X(k), 7.5f) << k;
        EXPECT_FLOAT_EQ(s.Y(k), 7.5f) << k;
        EXPECT_EQ(s.ColorOfM(k), s.legend.InterpolatedColor(7.5f));
    }
}

TEST(Surface, UniformWidthsGivePlainMeansInside)
{
    // 5 x 5 cells, the 3 x 3 interior material, unit widths: every face
    // weight 0.5, an interior corner the mean of the four centres around it.
    std::vector<std::int16_t> c(25, 0);
    std::vector<float> v(25);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            c[static_cast<std::size_t>(i * 5 + j)] = i >= 1 && i <= 3 && j >= 1 && j <= 3 ? 1 : 0;
            v[static_cast<std::size_t>(i * 5 + j)] = static_cast<float>(i * i + 3 * j);
        }
    TSurfaceCase s({0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, c, v);
    s.Update();
    const auto V = [&](long k) { return v[static_cast<std::size_t>(k)]; };
    for (long k : {6L, 7L, 11L, 12L})
        EXPECT_FLOAT_EQ(s.P(k), (V(k) + V(k + 1) + V(k + 5) + V(k + 6)) / 4) << k;
    // Edge corners: between the two material centres along the edge.
    EXPECT_FLOAT_EQ(s.P(16), 0.5f * V(16) + 0.5f * V(17)); // right face
    EXPECT_FLOAT_EQ(s.P(5), 0.5f * V(6) + 0.5f * V(11));   // lower face
}

TEST(ReadOut, CellAndValueUnderThePoint)
{
    // 7 x 3 cells: material in columns 3 and 4 of row 1; faces 1 m apart.
    const std::vector<float> x = {0, 1, 2, 3, 4, 5, 6}, y = {0, 1, 2};
    std::vector<std::int16_t> c(21, 0);
    c[3 * 3 + 1] = 1;
    c[4 * 3 + 1] = 2;
    std::vector<float> v(21);
    for (std::size_t k = 0; k < v.size(); ++k)
        v[k] = static_cast<float>(k);
    struct Case {
        float cx, cy;
        int i, j, cls, vi, vj;
    };
    const Case cases[] = {
        {2.5f, 0.5f, 3, 1, 1, 3, 1},  // material: its own value
        {3.2f, 0.9f, 4, 1, 2, 4, 1},
        {1.5f, 0.5f, 2, 1, 0, 2, 1},  // empty, right beside the material
        {0.5f, 0.5f, 1, 1, 0, 2, 1},  // two cells away: the cell beside it
        {5.5f, 0.5f, 6, 1, 0, 5, 1},  // right of the material
        {2.5f, 1.5f, 3, 2, 0, 3, 2},  // above: the cell itself
        {3.0f, 1.0f, 3, 1, 1, 3, 1},  // on two faces: the cell below and left of them
        {2.0f, 2.0f, 2, 2, 0, 2, 2},
        {99.0f, 99.0f, 6, 2, 0, 6, 2},// beyond the grid: the last cell
    };
    for (const Case &t : cases) {
        const TReadOut r = ReadOut(x, y, 7, 3, c, v.data(), t.cx, t.cy);
        EXPECT_EQ(r.i, t.i) << t.cx;
        EXPECT_EQ(r.j, t.j) << t.cy;
        EXPECT_EQ(r.Class, t.cls) << t.cx;
        EXPECT_EQ(r.ValueI, t.vi) << t.cx;
        EXPECT_EQ(r.ValueJ, t.vj) << t.cy;
        EXPECT_EQ(r.Value, v[static_cast<std::size_t>(t.vi * 3 + t.vj)]) << t.cx;
    }
}

TEST(Surface, ArrowLengthNeedsAPositiveRange)
{
    EXPECT_DOUBLE_EQ(*ArrowLengthFactor(2, 1, 3), 1.1);
    for (const auto &[min, max] : {std::pair{0.0, 0.0}, {-3.0, 1.0}, {2147483648.0, -2147483648.0},
                                   {1e308, 1e308}, {std::nan(""), 1.0}})
        EXPECT_FALSE(ArrowLengthFactor(1, min, max)) << min << " " << max;
}
