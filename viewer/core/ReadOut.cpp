#include "ReadOut.h"

#include "TGrid.h"

#include <algorithm>

namespace ravo::viewer {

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
        for (int d = std::max(-i, -2); d <= std::min(2, nx - i - 1); ++d) {
            if (d == 0 || cls(i + d, j) < 1)
                continue;
            if (d < 0) {
                vi = i + d + 1;
            } else {
                vi = i + d - 1;
                break;
            }
        }
        for (int d = std::max(-j, -2); d <= std::min(2, ny - j - 1); ++d) {
            if (d == 0 || cls(vi, j + d) < 1)
                continue;
            if (d < 0) {
                vj = j + d + 1;
            } else {
                vj = j + d - 1;
                break;
            }
        }
    }
    r.ValueI = vi;
    r.ValueJ = vj;
    if (values)
        r.Value = values[static_cast<std::size_t>(vi * ny + vj)];
    return r;
}

} // namespace ravo::viewer
