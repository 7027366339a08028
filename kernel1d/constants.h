// Named physical and numerical constants of the one-dimensional kernel.
#pragma once

#include "kernelphysics/moistair.h"
#include "kernelphysics/storagefunctions.h"

namespace ravo1d::constants {

inline constexpr double zero = 0.0;
inline constexpr double haf = 0.5;
inline constexpr double one = 1.0;
inline constexpr double two = 2.0;
inline constexpr double great = 1.0e9;                // large value (capped reciprocals)
inline constexpr double small = 1.0e-25;              // guard added to denominators
inline constexpr double rsmall = 9.999999999999999e24; // 1/small
inline constexpr double rtiny = 2.2250738585072014e-308; // smallest normal double
inline constexpr double pi = kernelphysics::kPi;
inline constexpr double rhow = 1000.0;                // density of liquid water [kg/m³]
inline constexpr double rhowr = 0.001;                // 1/rhow [m³/kg]
inline constexpr double rainmin = 0.1;                // rain threshold [kg/(m² h)]
inline constexpr double fimax = kernelphysics::kFiMax; // upper bound of the relative humidity
inline constexpr double dwdfimax = 10000.0;           // cap of dw/dphi [kg/m³]
inline constexpr double dfimaxr = 99.99999999999991;  // 1/(fimax - 1)
inline constexpr double capw = 4180.0;                // specific heat of liquid water [J/(kg K)]
inline constexpr double cape = 2100.0;                // specific heat of ice [J/(kg K)]
inline constexpr double caps = 333000.0;              // latent heat of fusion [J/kg]
inline constexpr double rw = kernelphysics::kRv;      // gas constant of water vapour [J/(kg K)]
inline constexpr double rair = 286.6896551724138;     // gas constant of dry air [J/(kg K)]
inline constexpr double cpair = 1003.4137931034483;   // specific heat of dry air [J/(kg K)]
inline constexpr int maxrainiter = 10;
inline constexpr int minrainiter = 4;
inline constexpr double t0 = kernelphysics::kKelvin;  // 0 °C [K]
inline constexpr double rv = 2500000.0;               // latent heat of evaporation at 0 °C [J/kg]
inline constexpr double rvt = 2440.0;                 // its decrease per K [J/(kg K)]
inline constexpr double a1 = kernelphysics::kPsatIce0; // Magnus constants over ice
inline constexpr double b1 = kernelphysics::kPsatIceA;
inline constexpr double c1 = kernelphysics::kPsatIceB;
inline constexpr double a2 = kernelphysics::kPsatWater0; // Magnus constants over water
inline constexpr double b2 = kernelphysics::kPsatWaterA;
inline constexpr double c2 = kernelphysics::kPsatWaterB;
inline constexpr double erain = 0.1;
inline constexpr double resimax = 1.0e20;             // residual limits of a time step
inline constexpr double resierr = 0.001;
inline constexpr double hps = 0.0002777777777777778;  // 1/3600 [h/s]
inline constexpr int iteta = 1;                       // selector: temperature
inline constexpr int irh = 2;                         // selector: relative humidity

} // namespace ravo1d::constants
