#include "boundary.h"

#include "cmdline.h"
#include "properties.h"

#include <algorithm>
#include <cmath>

namespace v2d {

namespace {
const char kId[] = "$Id$";

// Long-wave part of a heat transfer coefficient that contains it [W/(m²K)].
constexpr double kLongWave45 = 4.5;
constexpr double kLongWave65 = 6.5;
// Least convective coefficient taken for the vapour transfer [W/(m²K)].
constexpr double kMinConvective = 3.5;
// Turns a convective heat transfer coefficient into a vapour transfer
// coefficient [s/m].
constexpr double kVapourPerHeat = 7e-9;
// Temperature of the still-air permeability of the surface resistance [°C].
constexpr double kSurfaceTemperature = 10.0;
} // namespace

void idboundary() { printkeyword(kId); }

void setsurfcoef(boundary2d &b, int ib, double a, double p)
{
    const double aplus = a > 0.0 ? a : 0.0; // a value that is not a number gives 0 as well
    double ac = aplus;
    if (b.htclw(ib)) {
        ac = aplus - (b.lw45(ib) ? kLongWave45 : kLongWave65);
        b.alfa(ib) = b.uset4(ib) ? std::max(ac, 0.0) : aplus;
    } else {
        b.alfa(ib) = aplus;
    }
    const double delta = del(kSurfaceTemperature, p);
    if (b.sd0(ib) >= 0.0)
        b.sd(ib) = delta / (kVapourPerHeat * std::max(kMinConvective, ac)) + b.sd0(ib);
    else
        b.sd(ib) = delta / std::fabs(b.sd0(ib));
}

} // namespace v2d
