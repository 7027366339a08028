// The smooth field surface of a scalar view: a height and a colour for every
// point of the view's mesh (corners, centres, edge midpoints of the cells),
// from the cell values of the current step.  Corner heights are
// interpolated from the surrounding centres with the grid's face weights;
// where the material ends the surface runs out to the values of the empty
// cells beside it, which hold the boundary values; the centre of a material
// cell is the mean of its four corners.
#pragma once

#include "TGrid.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ravo::viewer {

class TLegend;

// Writes the heights (z) of points, a copy of the grid's points, and their
// colours (R, G, B per point, the legend's blended colour of the height).
// values holds one value per cell.  Every height that depends on the step
// is computed from this step's values alone.
void UpdateSurface(const TGrid &grid, const float *values, const TLegend &legend, std::vector<TGridPoint> &points,
                   std::vector<std::uint8_t> &colors);

// The length factor of a flux view's arrows: 2.2 Lmax / (min + max) of the
// quantity's range; nothing when min + max is not positive and finite (no
// arrow can be given a length then).
std::optional<double> ArrowLengthFactor(double lmax, double min, double max);

// R, G and B bytes of a legend colour (system colours resolved).
void PutColor(std::uint8_t *rgb, std::uint32_t color);

} // namespace ravo::viewer
