// The moisture-uptake benchmark of EN 15026:2007, Annex A: a semi-infinite
// homogeneous wall, initially at 20 °C and 50 % relative humidity, whose
// surface meets air of 30 °C and 95 % from time 0 on.
//
// The material functions are those the standard publishes for its benchmark
// material (also printed in the open validation reports of hygrothermal
// programs that cite it), written here from their formulas:
//
//   moisture storage     w(s) = 146 / (1 + (8e-8 s)^1.6)^0.375        [kg/m³]
//                        with the suction s = -rho_w R_v T ln(phi)       [Pa]
//   liquid conductivity  K_l(w) = exp(-39.2619 + 0.0704 (w-73) - 1.7420e-4 (w-73)^2
//                                     - 2.7953e-6 (w-73)^3 - 1.1566e-7 (w-73)^4
//                                     + 2.5969e-9 (w-73)^5)               [s]
//   vapour permeability  delta_p(w, T) = 1/(R_v T) 26.1e-6/5.6
//                                     (1 - w/146) / (0.503 (1 - w/146)^2 + 0.497)  [s]
//   thermal conductivity lambda(w) = 1.5 + 15.8e-3 w                     [W/(m K)]
//   heat capacity        rho0 c0 = 1.824e6 J/(m³ K), plus that of the water
//
// The surface has no transfer resistance: it takes the air's temperature and
// vapour pressure (here through transfer coefficients so large that the
// difference stays far below what the profiles show).  Temperatures in °C.
#pragma once

#include "paramwriter.h"

#include <string>
#include <vector>

namespace valid::en15026 {

inline constexpr double kAirTemperature = 30.0;   // [°C] from time 0 on
inline constexpr double kAirHumidity = 0.95;      // [-]
inline constexpr double kInitialTemperature = 20.0;
inline constexpr double kInitialHumidity = 0.5;
inline constexpr double kHeatTransfer = 1e4;      // surface [W/(m² K)]
inline constexpr double kVapourTransfer = 1e-5;   // surface [kg/(m² s Pa)]
inline constexpr double kAirPressure = 101300.0;  // [Pa]

// The material functions above.
double suction(double fi, double te);             // [Pa]
double waterContent(double s);                    // [kg/m³] of the suction
double liquidConductivity(double w);              // [s]
double vapourPermeability(double w, double te);   // [kg/(m s Pa)]
double thermalConductivity(double w);             // [W/(m K)]
double heatCapacity(double w);                    // [J/(m³ K)] with the water held
double saturationPressure(double te);             // [Pa], the kernel's Magnus form over water
// Water content at the start (20 °C, 50 %) [kg/m³].
double initialWaterContent();

// The wall as one row of cells for the kernel: `cells` cells growing
// geometrically from 0.5 mm at the surface to a depth of 20 m (closed there),
// hourly steps for a year with the monitor records every day, and the
// numerical parameters that the main program writes by default (relaxation
// of the humidity urf9, criterion 1e-6, 1500 iterations at most).  The
// material functions enter as the kernel's tables: the storage function at
// 30 °C, where the wet zone lies after the first hours, the liquid transport
// coefficient over the water content and the vapour diffusion resistance over
// the humidity, both at 30 °C.
ravotest::ParamModel model(int cells = 264, double urf9 = 0.3);
// The climate file the model names ("air.bcli"), in dir.
void writeClimate(const std::string &dir);
// The faces of the model's row [m].
std::vector<double> faces(int cells);

} // namespace valid::en15026
