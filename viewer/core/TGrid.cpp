/*
 * Derives the drawing data of a grid from its class map and face positions. Build runs the steps
 * in a fixed order: sizes and weights, then the cell, corner and border lists, then points and
 * index lists, then the boundary arrows. Later steps read what earlier ones left: the index lists
 * need the material cells and edge lists, and the arrows measure faces from the finished points.
 * The class map is borrowed during Build only, so classes cannot be looked up afterwards.
 */
#include "TGrid.h"

#include <algorithm>
#include <cmath>

namespace ravo::viewer {

namespace {

// Face weight of a column or row whose neighbours coincide (zero width on
// both sides): no preference between them.
constexpr float kEvenWeight = 0.5f;

// Fills the widths d and face weights w of one axis and raises lmax, which carries on from the x
// call to the y call. The weight of cell i at its upper face is the next cell's share of both
// widths, so the narrower cell counts more. Faces 0, 1, 4 give widths 0, 1, 3 and weights 1, 0.75,
// 0.
void Sizes(const std::vector<float> &f, int n, std::vector<float> &d, std::vector<float> &w, float &lmax)
{
    d.assign(static_cast<std::size_t>(n), 0.0f);
    w.assign(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        // The neighbours are clamped to the table, which makes the first width 0 and, unless its
        // width is 0, the last weight 0.
        const float lo = f[static_cast<std::size_t>(std::max(i - 1, 0))];
        const float hi = f[static_cast<std::size_t>(std::min(i + 1, n - 1))];
        const float di = f[static_cast<std::size_t>(i)] - lo;
        d[static_cast<std::size_t>(i)] = di;
        w[static_cast<std::size_t>(i)] = hi - lo != 0.0f ? 1.0f - di / (hi - lo) : kEvenWeight;
        lmax = std::max(lmax, di);
    }
}

} // namespace

TGrid::TGrid() { InitArrowGlyph(); }

// The range test comes first, so neighbour lookups beyond the first or last index give 0 without
// touching the map.
int TGrid::Class(long k) const { return InGrid(k) ? (*classMap_)[static_cast<std::size_t>(k)] : 0; }

// Starts from a fresh object, so nothing of an earlier grid survives. The caller's face arrays are
// changed: their first entries become 0.
void TGrid::Build(int nxCells, int nyCells, const std::vector<std::int16_t> &classMap, int /*materialCount*/,
                  std::vector<float> &yFaces, std::vector<float> &xFaces)
{
    *this = TGrid();
    nx = nxCells;
    ny = nyCells;
    // Arrays too short for the cell counts leave an empty grid with nx = ny = 0; the caller's
    // faces are then still untouched.
    if (nx < 1 || ny < 1 || classMap.size() < static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) ||
        xFaces.size() < static_cast<std::size_t>(nx) || yFaces.size() < static_cast<std::size_t>(ny)) {
        nx = ny = 0;
        return;
    }
    classMap_ = &classMap;
    xFaces[0] = 0.0f;
    yFaces[0] = 0.0f;
    W = xFaces[static_cast<std::size_t>(nx - 1)];
    H = yFaces[static_cast<std::size_t>(ny - 1)];

    Sizes(xFaces, nx, dx, wx, Lmax);
    Sizes(yFaces, ny, dy, wy, Lmax);
    ColumnOffset.resize(static_cast<std::size_t>(nx));
    for (int i = 0; i < nx; ++i)
        ColumnOffset[static_cast<std::size_t>(i)] = i * ny;

    const int n = nx * ny;
    PointCount = 4 * n;
    for (int b = 0; b < 4; ++b) {
        BlockSize[static_cast<std::size_t>(b)] = n;
        BlockStart[static_cast<std::size_t>(b)] = b * n;
    }

    ClassifyCells();
    BuildVertexArrays(xFaces, yFaces);
    BuildBoundaryArrows();
    // The map belongs to the caller and may go away after this call, so the pointer is not kept.
    classMap_ = nullptr;
}

// Each face entry is the cell whose upper or right edge is the face. With ny = 10 and material
// cell 25, empty neighbours 24, 26, 15 and 35 enter 24 in LowerFaces, 25 in UpperFaces, 15 in
// LeftFaces and 25 in RightFaces.
void TGrid::ClassifyCells()
{
    area_ = 0;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const int k = i * ny + j;
            if (Class(k) >= 1) {
                MaterialCells.push_back(k);
                area_ += static_cast<double>(dx[static_cast<std::size_t>(i)]) * dy[static_cast<std::size_t>(j)];
                continue;
            }
            const bool upper = j + 1 < ny && Class(k + 1) >= 1;
            const bool lower = j > 0 && Class(k - 1) >= 1;
            const bool right = i + 1 < nx && Class(k + ny) >= 1;
            const bool left = i > 0 && Class(k - ny) >= 1;
            // Cells on the rim look only inward, at the one neighbour across from their side of
            // the grid.
            if (j == 0) {
                if (upper)
                    LowerFaces.push_back(k);
            } else if (j == ny - 1) {
                if (lower)
                    UpperFaces.push_back(k - 1);
            } else if (i == 0) {
                if (right)
                    LeftFaces.push_back(k);
            } else if (i == nx - 1) {
                if (left)
                    RightFaces.push_back(k - ny);
            } else {
                // An empty cell gives at most one vertical and one horizontal face; material above
                // goes before material below, and material to the right before material to the
                // left.
                if (upper)
                    LowerFaces.push_back(k);
                else if (lower)
                    UpperFaces.push_back(k - 1);
                if (right)
                    LeftFaces.push_back(k);
                else if (left)
                    RightFaces.push_back(k - ny);
            }
        }
    // Without material (or of zero area) there are no arrows to scale.
    ArrowScale = !MaterialCells.empty() && area_ > 0
                     ? static_cast<float>(1.0 / std::sqrt(area_ / static_cast<double>(MaterialCells.size())))
                     : 0.0f;
    FindCorners();
    FindMaterialBorders();
}

// Visits inner cells only, so all eight neighbours exist. An outer corner has two adjoining sides
// empty; one cell can give two of them, as at the end of a strip.
void TGrid::FindCorners()
{
    const auto empty = [this](long k) { return Class(k) <= 0; };
    for (int i = 1; i < nx - 1; ++i)
        for (int j = 1; j < ny - 1; ++j) {
            const long k = static_cast<long>(i) * ny + j;
            if (Class(k) <= 0)
                continue;
            const int ki = static_cast<int>(k);
            if (empty(k - ny)) {
                if (empty(k - 1))
                    LowerLeftOuter.push_back(ki - ny - 1);
                if (empty(k + 1))
                    UpperLeftOuter.push_back(ki);
            } else if (empty(k + ny)) {
                if (empty(k - 1))
                    LowerRightOuter.push_back(ki - 1);
                if (empty(k + 1))
                    UpperRightOuter.push_back(ki);
            } else if (empty(k + 1)) {
                if (!empty(k - ny + 1))
                    UpperLeftInner.push_back(ki - ny);
                else if (!empty(k + ny + 1))
                    UpperRightInner.push_back(ki);
            } else if (empty(k - 1)) {
                if (!empty(k + ny - 1))
                    LowerRightInner.push_back(ki - 1);
                else if (!empty(k - ny - 1))
                    LowerLeftInner.push_back(ki - ny - 1);
            }
        }
}

// A change of class counts as a border, whether to empty or to another material. Between two
// materials both cells record the shared edge, so that segment is drawn twice.
void TGrid::FindMaterialBorders()
{
    for (int i = 1; i < nx - 1; ++i)
        for (int j = 1; j < ny - 1; ++j) {
            const int k = i * ny + j;
            const int d = Class(k);
            if (d <= 0)
                continue;
            if (Class(k - ny) != d)
                leftEdges_.push_back(k);
            if (Class(k - 1) != d)
                lowerEdges_.push_back(k);
            if (Class(k + 1) != d)
                upperEdges_.push_back(k);
            if (Class(k + ny) != d)
                rightEdges_.push_back(k);
        }
}

// Writes the four point blocks with the same cell order, so a cell's points lie n apart: k, k + n,
// k + 2n and k + 3n. Heights stay 0 here.
void TGrid::BuildVertexArrays(const std::vector<float> &x, const std::vector<float> &y)
{
    const int n = nx * ny;
    Points.resize(static_cast<std::size_t>(PointCount));
    const auto X = [&](int i) { return x[static_cast<std::size_t>(i)]; };
    const auto Y = [&](int j) { return y[static_cast<std::size_t>(j)]; };
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const std::size_t k = static_cast<std::size_t>(i * ny + j);
            const int il = std::max(i - 1, 0), jl = std::max(j - 1, 0);
            // The upper limit places the edge midpoints of the last column and row on the inner
            // face; the outer max keeps the index valid for a grid one cell wide.
            const int ih = std::min(i, std::max(nx - 2, 0)), jh = std::min(j, std::max(ny - 2, 0));
            Points[k] = {X(i), Y(j), 0.0f};
            Points[k + static_cast<std::size_t>(n)] = {(X(il) + X(i)) / 2, (Y(jl) + Y(j)) / 2, 0.0f};
            Points[k + 2 * static_cast<std::size_t>(n)] = {(X(il) + X(ih)) / 2, Y(j), 0.0f};
            Points[k + 3 * static_cast<std::size_t>(n)] = {X(i), (Y(jl) + Y(jh)) / 2, 0.0f};
        }

    // A material cell in the first column or row has zero width (x[0] = y[0]
    // = 0) and no corner points to its left or below: nothing to draw.
    for (int m : MaterialCells) {
        if (m < ny || m % ny == 0)
            continue;
        GridLineIndices.insert(GridLineIndices.end(), {m - ny - 1, m - 1, m - 1, m, m, m - ny, m - ny, m - ny - 1});
        // Four triangles fan out around the centre point, all counter-clockwise. For m = 25 and ny
        // = 10 the corners are 14, 24, 25 and 15, starting at the lower left.
        const int u = m + n;
        TriangleIndices.insert(TriangleIndices.end(),
                               {u, m - 1, m, m - ny, u, m, u, m - ny, m - ny - 1, m - 1, u, m - ny - 1});
    }
    for (int m : leftEdges_)
        BorderIndices.insert(BorderIndices.end(), {m - ny, m - ny - 1});
    for (int m : rightEdges_)
        BorderIndices.insert(BorderIndices.end(), {m - 1, m});
    for (int m : lowerEdges_)
        BorderIndices.insert(BorderIndices.end(), {m - ny - 1, m - 1});
    for (int m : upperEdges_)
        BorderIndices.insert(BorderIndices.end(), {m, m - ny});
    // These lists serve only the border indices and are emptied once used.
    leftEdges_.clear();
    rightEdges_.clear();
    lowerEdges_.clear();
    upperEdges_.clear();
    GridLineIndexCount = static_cast<int>(GridLineIndices.size());
    TriangleIndexCount = static_cast<int>(TriangleIndices.size());
    BorderIndexCount = static_cast<int>(BorderIndices.size());
}

// The four face lists follow one another in BoundaryArrows, and ArrowRangeEnd holds the exclusive
// end of each range: counts 3, 2, 3, 2 give 3, 5, 8, 10. A record names the empty cell but
// measures the material cell across the face.
void TGrid::BuildBoundaryArrows()
{
    const auto X = [&](long k) { return Points[static_cast<std::size_t>(k)].x; };
    const auto Y = [&](long k) { return Points[static_cast<std::size_t>(k)].y; };
    // A record only where every corner point it measures lies in the grid.
    const auto add = [&](long cell, long a, long b, long c, long d) {
        if (!InGrid(cell) || !InGrid(a) || !InGrid(b) || !InGrid(c) || !InGrid(d))
            return;
        BoundaryArrows.push_back(
            {static_cast<std::int32_t>(cell), std::fabs(X(a) - X(b)) / 2, std::fabs(Y(c) - Y(d)) / 2});
    };
    // An arrow is placed only if the cells on both sides of the empty cell, along the face, are
    // empty as well; this leaves out faces in inner corners.
    for (long c : LowerFaces)
        if (Class(c - ny) < 1 && Class(c + ny) < 1)
            add(c, c, c - ny, c, c + 1);
    ArrowRangeEnd[0] = static_cast<int>(BoundaryArrows.size());
    for (long m : RightFaces)
        if (Class(m + ny + 1) < 1 && Class(m + ny - 1) < 1)
            add(m + ny, m, m - ny, m, m - 1);
    ArrowRangeEnd[1] = static_cast<int>(BoundaryArrows.size());
    // Upper and left faces are taken backwards, so that around a rectangle the records run
    // counter-clockwise.
    for (auto it = UpperFaces.rbegin(); it != UpperFaces.rend(); ++it) {
        const long m = *it;
        if (Class(m + ny + 1) < 1 && Class(m - ny + 1) < 1)
            add(m + 1, m, m - ny, m, m - 1);
    }
    ArrowRangeEnd[2] = static_cast<int>(BoundaryArrows.size());
    for (auto it = LeftFaces.rbegin(); it != LeftFaces.rend(); ++it) {
        const long c = *it;
        if (Class(c - 1) <= 0 && Class(c + 1) <= 0)
            add(c, c, c + ny, c, c - 1);
    }
    ArrowRangeEnd[3] = static_cast<int>(BoundaryArrows.size());
}

// An arrow of length 1 pointing along x, with its tail at the origin. The first triangle is the
// tip, the next two the shaft, the last two the barbs.
void TGrid::InitArrowGlyph()
{
    ArrowGlyph = {{{1.0f, 0.0f},
                   {0.8f, 0.05f},
                   {0.8f, -0.05f},
                   {0.0f, 0.05f},
                   {0.0f, -0.05f},
                   {0.5f, 0.15f},
                   {0.55f, 0.05f},
                   {0.55f, -0.05f},
                   {0.5f, -0.15f}}};
    ArrowTriangles = {0, 1, 2, 2, 1, 3, 2, 3, 4, 1, 5, 6, 2, 7, 8};
}

// The table must be ascending. With faces 0, 1, 4 the value 1 gives 1, 2.5 gives 2 and 5 gives 3;
// that last result equals n and is no cell, so callers must check for it.
int TGrid::SearchFaceIndex(const float *table, int n, float v)
{
    if (n <= 0)
        return 0;
    // No early stop on a face that equals v: with equal or repeated faces
    // that would give a lower cell than the one that holds v.
    return static_cast<int>(std::lower_bound(table, table + n, v) - table);
}

} // namespace ravo::viewer
