// Material records of the one-dimensional kernel, their function tables and
// the property functions that read them.
//
// The storage functions, the table lookups and the preparation of a storage
// table are those of the 2D kernel (kernelphysics); this file adds the
// record, the generated storage kinds 3 and 4 and the installation of the
// material functions.
#pragma once

#include "constants.h"

#include "kernelphysics/array1.h"
#include "kernelphysics/storagefunctions.h"
#include "kernelphysics/tables.h"

#include <cstdint>

namespace ravo1d {

using kernelphysics::Array1;

// A point of a two-column table.
struct tab {
    double x = 0.0;
    double y = 0.0;
};

// A point of a table with slopes (or the parameters of a generated kind).
struct tabd {
    double x = 0.0;
    double y = 0.0;
    double dy = 0.0;
};

// Moisture-storage kinds (isor).
inline constexpr int sorgen = kernelphysics::kSorGen;
inline constexpr int sortab = kernelphysics::kSorTab;
inline constexpr int sorgen1 = kernelphysics::kSorGen1;
inline constexpr int sorgen2 = kernelphysics::kSorGen2;
inline constexpr int sorrat = kernelphysics::kSorIntRat;
inline constexpr int nsorfun = kernelphysics::kSorKinds;

// Material function kinds.
inline constexpr int fsor = 1;  // moisture storage function
inline constexpr int ffks = 2;  // liquid transport coefficient, suction
inline constexpr int ffkd = 3;  // liquid transport coefficient, redistribution
inline constexpr int flamw = 4; // thermal conductivity over water content
inline constexpr int flamt = 5; // thermal conductivity over temperature
inline constexpr int fmu = 6;   // vapour diffusion resistance factor
inline constexpr int fent = 7;  // enthalpy of the dry material
inline constexpr int fhb = 8;   // additional enthalpy of evaporation

struct material {
    bool ladiab = false;
    std::int32_t nlmb = 0;  // entries of bltab
    std::int32_t nmy = 0;   // entries of bmytab
    std::int32_t nfks = 0;  // entries of fktabs
    std::int32_t nfkr = 0;  // entries of fktabr
    std::int32_t nsor = 0;  // entries of sortab in use
    std::int32_t nlmbt = 0; // entries of bltabt
    std::int32_t nent = 0;  // entries of enttab
    std::int32_t nhb = 0;   // entries of hbtab
    double rho = 0.0;       // bulk density [kg/m³]
    double cap = 0.0;       // specific heat of the dry material [J/(kg K)]
    double por = 0.0;       // porosity [m³/m³]
    double wf = 0.0;        // free water saturation [kg/m³]
    double wmax = 0.0;      // maximum water content [kg/m³]
    double gamma = 0.0;     // limiting liquid conductivity of rain uptake [kg/(m s)]
    Array1<tab> bltab;      // thermal conductivity [W/(m K)] over water content [kg/m³]
    Array1<tab> bmytab;     // vapour diffusion resistance factor [-] over relative humidity
    Array1<tab> fktabs;     // liquid transport coefficient, suction [m²/s] over water content
    Array1<tab> fktabr;     // the same for redistribution
    Array1<tab> bltabt;     // thermal conductivity [W/(m K)] over temperature [°C]
    Array1<tab> hbtab;      // additional enthalpy of evaporation [J/kg] over water content
    Array1<tabd> sortab;    // storage function: phi, w [kg/m³], dw/dphi (or parameters)
    Array1<tabd> enttab;    // specific enthalpy [J/kg] over temperature [°C], with slopes
    bool nofi = false;      // moisture-tight material
    bool initrat = false;
    std::int32_t isor = 0;  // storage kind 1..5, 0 = none installed
};

// The guard added to the denominators of the generated storage kinds.
inline double sorguard(const material &) { return constants::small; }

// A material without a storage function holds no water.  The entries refuse
// such a material before they evaluate it; this keeps a stray call harmless.
inline void sorisokinderror(const material &, double &w, double *dwdfi)
{
    w = 0.0;
    if (dwdfi)
        *dwdfi = 0.0;
}

// True when a storage function is installed.
inline bool hassoriso(const material &m) { return m.isor >= 1 && m.isor <= nsorfun && m.nsor >= 1; }

using kernelphysics::epolwm;
using kernelphysics::sorintrat;
using kernelphysics::sorinv;
using kernelphysics::soriso;
using kernelphysics::sorisogen;
using kernelphysics::sorisogen1;
using kernelphysics::sorisogen2;
using kernelphysics::sorisoint1;
using kernelphysics::sorisotab;

using kernelphysics::calent;
using kernelphysics::calent2;
using kernelphysics::calmy;
using kernelphysics::intexp;
using kernelphysics::intlin;
using kernelphysics::kapi;

// Thermal conductivity at water content w and temperature t: the temperature
// table carries the dry value, the water-content table its rise.
inline double callam(const material &m, double w, double t)
{
    return kernelphysics::callam(w, t, m.bltab, m.bltabt);
}

inline double callamt(double x, const Array1<tab> &t) { return intlin(x, t); }

// Latent heat of evaporation at te and water content w: the temperature law
// plus the material's additional enthalpy table when it has entries.
inline double calrv(double rv, double rvt, double te, double w, const Array1<tab> &t)
{
    const double r = kernelphysics::calrvt(rv, rvt, te);
    return t.size() > 0 ? r + intlin(w, t) : r;
}

// Preparation of a storage function on installation.
void initsoriso(material &m, bool ratc2);
void initsoriso2(material &m, const double *x, const double *y, int n);
void initsorgen1(material &m, const double *x, const double *y);
void initsorgen2(material &m, const double *x, const double *y);
void initintrat(material &m);
void initgamma(material &m);
void initenthalpy(material &m);

// dw/dphi from the table slopes, and by a central difference.
double caldwdfitab(double afi, const material &m);
double caldwdfitab1(double afi, const material &m);

// Frees the eight tables of m and zeroes their counts and the kind; the
// scalar values stay.
void deallocmat(material &m);

// Scalar data of a material.
void setmaterial(material &m, double rho, double por, double cap, bool nofi);

// Installs function kind itype from the n points (x(i), y(i)), as a table
// (imode 0) or generated (imode 1).  Returns 0, or -1 for flamt without points
// on a material without a conductivity table (nothing installed).  Throws
// std::bad_alloc when memory runs out; the kind's table is then empty.
int setmaterialfunction(material &m, int itype, int imode, int n, const double *x, const double *y,
                        bool ratc2);

} // namespace ravo1d
