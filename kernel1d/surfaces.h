// The two surfaces of a one-dimensional construction: constant surface
// properties, the climate of the coming step and the quantities derived from
// them for the balances.
#pragma once

namespace ravo1d {

struct bv {
    double te = 0.0;      // air temperature in front of the surface [°C]
    double fi = 0.0;      // relative humidity of that air [-]
    double rads = 0.0;    // short-wave (or net) radiation, as given [W/m²]
    double drain = 0.0;   // rain on the surface, as given [kg/(m² h)]
    double alfa = 0.0;    // heat transfer coefficient (convective part with uset4) [W/(m² K)]
    double sd = 0.0;      // vapour resistance as an equivalent air layer [m]
    double rabs = 0.0;    // short-wave absorptivity [-]
    double remis = 0.0;   // long-wave emissivity [-]
    double rainf = 0.0;   // rain absorption factor [-]
    double rain = 0.0;    // absorbed rain [kg/(m² h)]
    double rad = 0.0;     // radiation heat gain [W/m²]
    double alfarad = 0.0; // radiative part of the heat transfer coefficient [W/(m² K)]
    bool uset4 = false;   // long-wave exchange from the surface temperature
};

// Smallest convective coefficient used for the vapour transfer [W/(m² K)].
inline constexpr double alfamin = 3.5;
// Air layer of the convective vapour transfer at alfamin, 10 °C, 101300 Pa [m].
inline constexpr double kSdMin = 0.007680384859255765;

void setsurf(bv &s, double press, double alfa, double sd, double rabs, double remis, double rainf,
             double alfarad, bool uset4);
void updatbv(bv &s, double press, double alfa, double alfarad, double sd, double te, double fi,
             double rads, double radl, double rain);
void calsd(bv &s, double sd, double press);
void calrad(bv &s, double rads, double radl);

// Radiation terms of the heat balance of the interior node next to the
// surface (te its temperature [°C]).
void modbound(const bv &s, double te, double &su, double &ap);

} // namespace ravo1d
