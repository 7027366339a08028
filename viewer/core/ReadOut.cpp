#include "ReadOut.h"

#include "TGrid.h"

#include <algorithm>
#include <functional>

namespace ravo::viewer {

namespace {

// Along one axis of n cells, from the empty cell at pos: the empty cell
// beside material within two cells (the first material above wins, else
// the nearest below), or pos itself.
int Snap(int pos, int n, const std::function<bool(int)> &material)
{
    int at = pos;
    for (int d = std::max(-pos, -2); d <= std::min(2, n - pos - 1); ++d) {
        if (d == 0 || !material(pos + d))
            continue;
        if (d < 0) {
            at = pos + d + 1;
        } else {
            at = pos + d - 1;
            break;
        }
    }
    return at;
}

} // namespace

TReadOut ReadOut(const std::vector<float> &xFaces, const std::vector<float> &yFaces, int nx, int ny,
                 const std::vector<std::int16_t> &classMap, const float *values, float cx, float cy)
{
    TReadOut r;
    if (nx < 1 || ny < 1 || static_cast<int>(xFaces.size()) < nx || static_cast<int>(yFaces.size()) < ny ||
        classMap.size() < static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny))
        return r;
    const auto cls = [&](int i, int j) { return classMap[static_cast<std::size_t>(i * ny + j)]; };
    const int i = std::clamp(TGrid::SearchFaceIndex(xFaces.data(), nx, cx), 0, nx - 1);
    const int j = std::clamp(TGrid::SearchFaceIndex(yFaces.data(), ny, cy), 0, ny - 1);
    r.i = i;
    r.j = j;
    r.Class = cls(i, j);
    int vi = i, vj = j;
    if (r.Class <= 0) {
        // Towards material within two cells: the empty cell beside it.
        vi = Snap(i, nx, [&](int c) { return cls(c, j) >= 1; });
        vj = Snap(j, ny, [&](int c) { return cls(vi, c) >= 1; });
    }
    r.ValueI = vi;
    r.ValueJ = vj;
    if (values)
        r.Value = values[static_cast<std::size_t>(vi * ny + vj)];
    return r;
}

} // namespace ravo::viewer
