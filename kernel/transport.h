// Moisture transport coefficients on cell faces and the moisture fluxes.
//
// The coefficients are computed in two phases so that every value has one
// writer and the result does not depend on how the grid is split among
// threads:
//
//   cell phase  coeficell(c) for every cell: the capacity capfi(c) and the
//               relaxed dwdfi(c) (the value before the relaxation is kept in
//               dwdfiu(c)), the vapour permeabilities delx, dely, wetf and
//               the liquid transport coefficients dwx, dwy of c;
//   (barrier)
//   face phase  coefiface(c) for every cell: the east and north faces of c
//               (fdx, fkx at element c; fdy, fky at element c).
//
// A face reads the relaxed dwdfi of its west or south cell and the value
// before the relaxation of its east or north cell, as one sweep over the
// whole grid does.  ps must be current for every cell before the cell phase.
//
// Units: capfi, dwdfi [kg/m³]; delx, dely, fdx, fdy [kg/(m s Pa)];
// dwx, dwy [m²/s]; fkx, fky [kg/(m s)]; fluxes [kg/(m² s)].
#pragma once

#include "properties.h"
#include "state.h"

namespace v2d {

// Limits that let a value that is not a number pass: a NaN in the state is
// carried on to the change measures of the iteration, which stop the run,
// instead of being hidden behind a plausible bound.
inline double upto(double v, double hi) { return v > hi ? hi : v; }
inline double atleast(double v, double lo) { return v < lo ? lo : v; }

// Below 0 °C only the water below the relative humidity 1 + kFrozenSlope*te
// is liquid.
inline constexpr double kFrozenSlope = 0.01;
// The humidity of the liquid water at fi [-] and te [°C] below 0 °C.
inline double frozenfi(double fi, double te) { return upto(fi, 1.0 + kFrozenSlope * te); }

// Weighted harmonic mean a*b/(f*b + (1-f)*a) of two face-side values, 0 when
// their product is 0.  The product is taken as the kernel computes it with
// denormals flushed, so the test for 0 does not depend on that setting.
inline double harmonicmean(double f, double a, double b)
{
    const double p = flushdenormal(a * b);
    return p == 0.0 ? 0.0 : p / (f * b + (1.0 - f) * a);
}

// A boundary kind other than climate, closed or mirrored: the parameter-file
// reader refuses it, so meeting one inside the iteration is a broken state.
// Ends the process with a message (no exception may leave the parallel
// region).
[[noreturn]] void unknownboundarykind(int nb, int kind);

// Water density as the factor that turns a water content into a volume
// fraction [m³/kg].
inline constexpr double kPerWaterDensity = 0.001;

// Moisture capacity of a cell's balance per unit relative humidity [kg/m³]:
// relaxes dwdfi towards the secant (w - wo)/(fi - fio) with factor urf (both
// humidities limited to 1.01; no change when they are equal) and, when the
// air-filled porosity ea is positive, removes the pore volume of the vapour
// at the old state and adds the vapour storage of the pores.
double calsorp(double te, double teo, double fi, double fio, double w, double wo, double &dwdfi,
               double ps, double pso, double ea, double urf);

// Vapour permeabilities delx(k), dely(k) and wetf(k) of material cell k
// (the wet reduction above wf), and the liquid transport coefficients
// dwx(k), dwy(k) (suction tables when rain is true, redistribution tables
// otherwise; below 0 °C at the water content of the frozen-reduced humidity).
void calfdp(KernelState &s, int k, const material2d &m);
void calfkp(KernelState &s, int k, bool rain, const material2d &m);

// Cell phase of cell c = ioff(i) + j (see above).
void coeficell(KernelState &s, int i, int j, int c);
// Face phase: the east (i < ni) and north (j < nj) faces of cell c,
// including their boundary coefficients.
void coefiface(KernelState &s, int i, int j, int c);
// Both phases over the whole grid, one thread.
void coeffiall(KernelState &s);

// Vapour (dfx, dfy) and liquid (cfx, cfy) fluxes of the east (i < ni) and
// north (j < nj) faces of cell c.
void fluxficell(KernelState &s, int i, int j, int c);
// fluxficell for every cell.
void fluxfiall(KernelState &s);

void idtransport();

} // namespace v2d
