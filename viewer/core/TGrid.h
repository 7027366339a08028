// The grid of an opened result prepared for drawing: cell sizes and face
// weights, four blocks of points, index lists for cells, grid lines and
// material borders, the cells next to boundaries, the corner cells, the
// boundary-arrow records and the arrow glyph.  Built once when a result is
// opened, read-only afterwards; a frame only supplies colours.
//
// Cell (i, j), i = 0..nx-1 along x, j = 0..ny-1 along y, has the index
// k = i*ny + j and spans x[i-1]..x[i], y[j-1]..y[j]; its neighbours are
// k - ny (left), k + ny (right), k - 1 (lower) and k + 1 (upper).  Point k of
// the first block is the upper right corner of cell k.  Class >= 1 marks a
// material cell.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace ravo::viewer {

struct TGridPoint {
    float x = 0, y = 0, z = 0;
};

// A boundary arrow: the cell it starts from, half the width and height of
// the face it stands on.
struct TArrowRecord {
    std::int32_t Cell = 0;
    float HalfWidth = 0, HalfHeight = 0;
};

class TGrid {
public:
    TGrid();

    // Fills everything from the reader's grid.  Sets x[0] and y[0] of the
    // reader's face arrays to 0 (the construction starts at the origin).
    void Build(int nx, int ny, const std::vector<std::int16_t> &classMap, int materialCount,
               std::vector<float> &yFaces, std::vector<float> &xFaces);

    // The column or row that holds v, by binary search of an ascending face
    // table (face i the upper edge of cell i): the index of the first face
    // at or above v.  A value on a face belongs to the cell below it (or to
    // its left), the same along both axes; below the first face the result
    // is 0, above the last n.
    static int SearchFaceIndex(const float *table, int n, float v);

    int nx = 0, ny = 0;
    float Lmax = 0;           // largest cell width or height
    float W = 0, H = 0;       // construction width and height
    int PointCount = 0;       // 4*nx*ny
    int TriangleIndexCount = 0, GridLineIndexCount = 0, BorderIndexCount = 0;
    std::array<int, 4> BlockSize{}, BlockStart{}; // point blocks: corners, centres, x-edge and y-edge midpoints

    std::vector<int> MaterialCells;
    // Empty cells below material, material cells below empty ones, empty
    // cells left of material, material cells left of empty ones.
    std::vector<int> LowerFaces, UpperFaces, LeftFaces, RightFaces;
    std::vector<int> LowerLeftOuter, UpperLeftOuter, LowerRightOuter, UpperRightOuter;
    std::vector<int> UpperLeftInner, UpperRightInner, LowerRightInner, LowerLeftInner;
    float ArrowScale = 0;     // 1 / sqrt(mean area of the material cells)

    std::vector<TGridPoint> Points;
    std::vector<TArrowRecord> BoundaryArrows;
    std::array<int, 4> ArrowRangeEnd{}; // lower, right, upper, left faces
    std::vector<std::int32_t> GridLineIndices, BorderIndices, TriangleIndices;

    std::vector<float> dx, dy, wx, wy;
    std::vector<std::int32_t> ColumnOffset;

    std::array<std::array<float, 2>, 9> ArrowGlyph{};
    std::array<int, 15> ArrowTriangles{};

private:
    void ClassifyCells();
    void FindCorners();
    void FindMaterialBorders();
    void BuildVertexArrays(const std::vector<float> &xFaces, const std::vector<float> &yFaces);
    void BuildBoundaryArrows();
    void InitArrowGlyph();

    // Class of cell k; cells outside the grid count as empty.
    int Class(long k) const;
    bool InGrid(long k) const { return k >= 0 && k < static_cast<long>(nx) * ny; }

    const std::vector<std::int16_t> *classMap_ = nullptr; // during Build
    double area_ = 0;
    std::vector<int> leftEdges_, rightEdges_, lowerEdges_, upperEdges_; // during Build
};

} // namespace ravo::viewer
