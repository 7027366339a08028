// The cell and value under the mouse in a result view.
#pragma once

#include <cstdint>
#include <vector>

namespace ravo::viewer {

struct TReadOut {
    int i = 0, j = 0;         // the cell under the point
    int Class = 0;            // its material class (below 1: no material)
    int ValueI = 0, ValueJ = 0; // the cell whose value is shown
    float Value = 0;
};

// The cell that holds the construction point (cx, cy) [m], with the faces
// of the result (xFaces[i] the upper x of column i).  On material the value
// is the cell's own; on an empty cell within two cells of material the
// value is that of the empty cell beside the material (the boundary value);
// farther away the empty cell's own.  values may be null (Value 0).
TReadOut ReadOut(const std::vector<float> &xFaces, const std::vector<float> &yFaces, int nx, int ny,
                 const std::vector<std::int16_t> &classMap, const float *values, float cx, float cy);

} // namespace ravo::viewer
