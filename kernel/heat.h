// Heat transport coefficients and heat fluxes.
//
// Computed in three phases, each value with one writer, so that the result
// does not depend on how the grid is split among threads:
//
//   cell phase    coeftecell(c) for every cell: rhoc(c), lamx(c), lamy(c);
//   (barrier)
//   face phase    coefteface(c) for every cell: the conductivities of the
//                 east and north faces of c (ftx(c), fty(c));
//   (barrier, and the vapour fluxes dfx, dfy of every face are current)
//   source phase  coeftesrc(c) for every cell: hsrc(c), radap(c).
//
// Units: rhoc [J/(m³ K)]; lamx, lamy, ftx, fty [W/(m K)]; hsrc [W/m³];
// radap [W/(m³ K)]; hfx, hfy [W/m²].
#pragma once

#include "state.h"

namespace v2d {

// Heat capacity of liquid water [J/(kg K)].
inline constexpr double kCapWater = 4180.0;
// Radiation constant [W/(m² K⁴)].
inline constexpr double kStefanBoltzmann = 5.67e-8;

// Cell phase: volumetric heat capacity of material cell c (dry part from
// rho*cap or the enthalpy table, the water it holds, and the heat of melting
// of the water that freezes or thaws between teo and te), and its thermal
// conductivities.
void coeftecell(KernelState &s, int i, int j, int c);
// Face phase: conductivities of the east and north faces of cell c between
// two material cells, and of those faces that carry a boundary.
void coefteface(KernelState &s, int i, int j, int c);
// Source phase: latent heat of the vapour-flux divergence of an inner
// material cell (when the heat of evaporation is on) plus the linearised
// long-wave exchange with the boundaries next to cell c.  A cell width below
// the smallest normal double ends the process.
void coeftesrc(KernelState &s, int i, int j, int c);
// The three phases over the whole grid, one thread.
void coefteall(KernelState &s);
// Conductive heat fluxes hfx, hfy of the east and north face of every cell.
void heatflux(KernelState &s);

} // namespace v2d
