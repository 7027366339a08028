/*
 * Turns the kernel's cell arrays into float planes and back, and keeps the running value ranges. A
 * pack function fills a whole plane, interiorPlane gives a view into it without copying, and the
 * range functions reduce such views to two extremes. These end in widen, which changes the pair in
 * fieldminmax and the dataset's attribute together.
 */
#include "resultfields.h"

#include <cmath>
#include <limits>

namespace v2d {

namespace {

// Column of the sym flag in the boundary value table.
constexpr int kSymColumn = 5;

// The strict comparisons leave the file untouched when a bound does not move: a pair 2..5 met by
// 3..7 rewrites only "max".
void widen(minmax2d &pair, float lo, float hi, hid_t dset, h5::Status &st)
{
    if (pair.min > lo) {
        pair.min = lo;
        h5::rewriterealattr(dset, "min", lo, st);
    }
    if (hi > pair.max) {
        pair.max = hi;
        h5::rewriterealattr(dset, "max", hi, st);
    }
}

// The extremes of the plane; with a grid, over the cells with material only.
void scan(const h5::Plane &plane, float &lo, float &hi, const grid2d *cells)
{
    // If no cell is counted these infinities remain, and widen then changes nothing.
    lo = std::numeric_limits<float>::infinity();
    hi = -std::numeric_limits<float>::infinity();
    if (plane.a <= 0 || plane.b <= 0) {
        lo = std::numeric_limits<float>::max();
        hi = -std::numeric_limits<float>::max();
        return;
    }
    for (int q = 0; q < plane.b; ++q)
        for (int p = 0; p < plane.a; ++p) {
            if (cells && !hasmaterial(*cells, p, q))
                continue;
            // A NaN fails both comparisons below and so drops out.
            const float v = plane.data[p * plane.sa + q * plane.sb];
            if (v < lo)
                lo = v;
            if (v > hi)
                hi = v;
        }
}

} // namespace

// The view points into plane, which must neither be resized nor destroyed while it is used. For ni
// = 5, nj = 4 it starts at index 6 with 3 x 2 elements, and sb = 5 steps over the border cells.
h5::Plane interiorPlane(const grid2d &g, const std::vector<float> &plane)
{
    h5::Plane p;
    p.data = plane.data() + planeIndex(g, 2, 2);
    p.a = g.ni - 2;
    p.b = g.nj - 2;
    p.sa = 1;
    p.sb = g.ni;
    return p;
}

void packcellfield(const grid2d &g, const Array1<double> &field, std::vector<float> &out)
{
    out.resize(static_cast<std::size_t>(g.ni) * static_cast<std::size_t>(g.nj));
    for (int i = 1; i <= g.ni; ++i)
        for (int j = 1; j <= g.nj; ++j) {
            const int m = g.ioff(i) + j;
            out[planeIndex(g, i, j)] = g.ks(m) < 1 ? 0.0f : static_cast<float>(field(m));
        }
}

// The field must already have its full size; digits lost in the narrowing to float do not come
// back.
void unpackcellfield(const grid2d &g, const std::vector<float> &plane, Array1<double> &field)
{
    for (int i = 1; i <= g.ni; ++i)
        for (int j = 1; j <= g.nj; ++j)
            field(g.ioff(i) + j) = static_cast<double>(plane[planeIndex(g, i, j)]);
}

void packfacefield(const grid2d &g, const Array1<double> &field, int offset, std::vector<float> &out)
{
    out.resize(static_cast<std::size_t>(g.ni) * static_cast<std::size_t>(g.nj));
    if (g.ni < 3 || g.nj < 3)
        return;
    // Starting at 2 keeps m - offset inside the grid for both offsets.
    for (int i = 2; i <= g.ni - 1; ++i)
        for (int j = 2; j <= g.nj - 1; ++j) {
            const int m = g.ioff(i) + j;
            out[planeIndex(g, i, j)] =
                g.ks(m) < 1 ? 0.0f : static_cast<float>(0.5 * (field(m) + field(m - offset)));
        }
}

void minmaxfield(KernelState &s, int f, hid_t dset, const h5::Plane &plane, h5::Status &st, const grid2d *cells)
{
    float lo, hi;
    scan(plane, lo, hi, cells);
    widen(s.fieldminmax(f), lo, hi, dset, st);
}

void minmaxbounds(KernelState &s, int f, hid_t dset, const h5::Plane &plane, const std::vector<float> &table,
                  h5::Status &st, const grid2d *cells)
{
    float lo, hi;
    scan(plane, lo, hi, cells);
    const int nb = s.bnd.nb > 0 ? s.bnd.nb : 0;
    for (int b = 1; b <= nb; ++b) {
        const std::size_t row = static_cast<std::size_t>(b - 1);
        // The table is stored column by column: with nb = 3, boundary 2 has its flag at 1 + 4*3 =
        // 13 and its value for f = 2 at 1 + 1*3 = 4.
        if (table[row + static_cast<std::size_t>(kSymColumn - 1) * static_cast<std::size_t>(nb)] != 0.0f)
            continue;
        const float v = table[row + static_cast<std::size_t>(f - 1) * static_cast<std::size_t>(nb)];
        if (v < lo)
            lo = v;
        if (v > hi)
            hi = v;
    }
    widen(s.fieldminmax(f), lo, hi, dset, st);
}

void minmaxmagnitude(KernelState &s, int f, hid_t xdset, const std::vector<float> &X, const std::vector<float> &Y,
                     h5::Status &st)
{
    const grid2d &g = s.grid;
    float lo, hi;
    // Without a counted cell there is no magnitude to widen the range by.
    if (g.ni < 3 || g.nj < 3 || !magnituderange(g, interiorPlane(g, X), interiorPlane(g, Y), lo, hi))
        return;
    widen(s.fieldminmax(f), lo, hi, xdset, st);
}

// Compares squares and takes the root only of the two extremes, which gives the same order: (3, 4)
// enters as 25 and comes out as 5.
bool magnituderange(const grid2d &g, const h5::Plane &X, const h5::Plane &Y, float &lo, float &hi)
{
    lo = std::numeric_limits<float>::infinity();
    hi = -std::numeric_limits<float>::infinity();
    int counted = 0;
    for (int q = 0; q < X.b; ++q)
        for (int p = 0; p < X.a; ++p) {
            if (!hasmaterial(g, p, q))
                continue;
            const float x = X.data[p * X.sa + q * X.sb];
            const float y = Y.data[p * Y.sa + q * Y.sb];
            const float sq = x * x + y * y;
            // Skipped before the count, so a plane of NaN alone returns false.
            if (std::isnan(sq))
                continue;
            ++counted;
            if (sq < lo)
                lo = sq;
            if (sq > hi)
                hi = sq;
        }
    if (counted == 0)
        return false;
    lo = std::sqrt(lo);
    hi = std::sqrt(hi);
    return true;
}

} // namespace v2d
