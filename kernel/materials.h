// Material records: set-up of the storage function and the table slopes, and
// the table lookups of the transport and heat coefficients.
//
// A lookup takes the points of its table as the table holds them: the
// parameter-file reader allocates every two-column table and the enthalpy
// table with exactly its point count.  The storage table is allocated with
// one point of room for the closing point; the storage functions read its
// first nsor points.  The lookups run for every cell face in every
// iteration: they are inline and allocate nothing.
#pragma once

#include "properties.h"
#include "state.h"
#include "storage.h"

#include "kernelphysics/tables.h"

#include <cmath>

namespace v2d {

// Water content of pores full of water per unit porosity [kg/m³].
inline constexpr double kWaterDensity = 1000.0;

// Prepares a material record once after it was read: maximum water content,
// storage function and its kind, the initial humidity of a record given as a
// water content, free water saturation, maximum rain uptake and the slopes of
// the enthalpy table.  ratc2 chooses the rational interpolation of storage
// tables (kind 5) over the linear one (kind 2).
void setupmaterial(material2d &m, bool ratc2);

// Closes the storage table at phi = 1.01 with wmax when it ends below, sets
// its point slopes and kind 2.
void initsortab(material2d &m);

// Refines the storage table for the rational interpolation: inserts points
// into intervals whose slope drops sharply against their neighbours.
void inspts(material2d &m);

// Two tables with the same points bit for bit, for which every lookup gives
// the same value.
bool sametable(const Array1<tab> &a, const Array1<tab> &b);

// Releases every material record.
void freematerials(KernelState &s);

// The table lookups of the transport and heat coefficients, shared with the
// one-dimensional kernel.
using kernelphysics::calent;
using kernelphysics::calent2;
using kernelphysics::callam;
using kernelphysics::calmy;
using kernelphysics::intertab;
using kernelphysics::intlin;
using kernelphysics::kapi;

} // namespace v2d
