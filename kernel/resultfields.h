// Cell fields of the kernel as the result file stores them, and the running
// value ranges of the stored quantities.
//
// The kernel holds a per-cell quantity as doubles over the whole grid, cell
// (i, j) at ioff(i) + j (j fastest).  An output plane holds ni*nj 4-byte
// floats with x fastest: element (i, j) at (i-1) + (j-1)*ni (0-based); the
// result file stores its interior, i = 2..ni-1, j = 2..nj-1.
#pragma once

#include "h5writers.h"
#include "state.h"

#include <vector>

namespace v2d {

// Field numbers of the running ranges in fieldminmax (8 and 12 are kept for
// the older result stream).
enum ResultField : int {
    kFieldWc = 1,
    kFieldRh = 2,
    kFieldTeta = 3,
    kFieldPvap = 4,
    kFieldCfMagnitude = 5,
    kFieldDfMagnitude = 6,
    kFieldHfMagnitude = 7,
    kFieldCfY = 9,
    kFieldDfY = 10,
    kFieldHfY = 11,
};

// Index of element (i, j) of an output plane.
inline std::size_t planeIndex(const grid2d &g, int i, int j)
{
    return static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(g.ni);
}

// The interior of an output plane as the result datasets take it.
h5::Plane interiorPlane(const grid2d &g, const std::vector<float> &plane);

// Every element from the field; cells without material (ks < 1) give 0.
void packcellfield(const grid2d &g, const Array1<double> &field, std::vector<float> &out);
// Every cell of the field from the plane, widened to doubles; no mask.
void unpackcellfield(const grid2d &g, const std::vector<float> &plane, Array1<double> &field);
// Interior elements: the mean of the face value of the cell and of the cell
// `offset` positions before it (nj: the neighbour at i-1, 1: at j-1); cells
// without material give 0.  The outer ring of the plane keeps what it held;
// grids under 3 cells in a direction leave the plane untouched.
void packfacefield(const grid2d &g, const Array1<double> &field, int offset, std::vector<float> &out);

// Running ranges (field numbers 1..12 of fieldminmax).  Each widens the pair
// of field f and rewrites the attributes "min" and "max" of the dataset where
// they changed; a missing attribute is left alone.
//
// minmaxfield: by the values of the plane (values that are not numbers are
// skipped).  With a grid the plane is a view over the interior (element
// (p, q) belongs to cell (p + 2, q + 2)) and only the cells with material
// count: the zeros stored for the others are no values of the quantity.
void minmaxfield(KernelState &s, int f, hid_t dset, const h5::Plane &plane, h5::Status &st,
                 const grid2d *cells = nullptr);
// minmaxbounds: as minmaxfield, with column f of the boundary value table
// (nb x 5, boundary fastest) folded in for every boundary whose column 5
// (the sym flag) is 0.
void minmaxbounds(KernelState &s, int f, hid_t dset, const h5::Plane &plane, const std::vector<float> &table,
                  h5::Status &st, const grid2d *cells = nullptr);
// minmaxmagnitude: by the magnitudes of the vector (X, Y) over the interior
// cells with material; whole planes.  Without any counted cell the range is
// left as it is.
void minmaxmagnitude(KernelState &s, int f, hid_t xdset, const std::vector<float> &X, const std::vector<float> &Y,
                     h5::Status &st);

// True when the cell of element (p, q) of an interior view, cell (p + 2,
// q + 2), has material.
inline bool hasmaterial(const grid2d &g, int p, int q) { return g.ks(g.ioff(p + 2) + q + 2) >= 1; }

// The range lo..hi of the magnitudes of the vector (X, Y) over the cells
// with material, both views over the interior (element (p, q) belongs to
// cell (p + 2, q + 2)); magnitudes that are not numbers are skipped.  False,
// with lo and hi undefined, when no cell was counted.
bool magnituderange(const grid2d &g, const h5::Plane &X, const h5::Plane &Y, float &lo, float &hi);

} // namespace v2d
