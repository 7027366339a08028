/*
 * Derives what the balances need at a surface from its properties and climate. setsurf and updatbv
 * store the raw alfa and sd before calling calsd, which replaces both in place. modbound then adds
 * the stored gain to a node's source su and, with uset4, to its coefficient ap.
 */
#include "surfaces.h"

#include "numerics.h"

#include <cmath>

namespace ravo1d {

namespace {
// Vapour transfer coefficient per convective heat transfer coefficient.
constexpr double kBetaPerAlfa = 7e-9;
// Stefan-Boltzmann constant and four times it [W/(m² K⁴)].
constexpr double kSigma = 5.67e-8;
constexpr double kSigma4 = 2.268e-7;
} // namespace

void calsd(bv &s, double sd, double press)
{
    // Read before alfa is overwritten: with uset4, repeating calsd on its own result would
    // subtract alfarad twice.
    const double alfac = s.alfa - s.alfarad;
    if (s.uset4)
        s.alfa = alfac > 0.0 ? alfac : 0.0;
    if (sd < 0.0) {
        // A negative sd gives the whole resistance, without the convective layer: -0.5 becomes
        // 0.5.
        s.sd = std::max(std::fabs(sd), kSdMin);
    } else {
        const double beta = kBetaPerAlfa * std::max(alfamin, alfac);
        s.sd = del(10.0, press) / beta + sd;
    }
}

void calrad(bv &s, double rads, double radl)
{
    if (s.uset4)
        s.rad = s.rabs * rads + s.remis * radl;
    else
        s.rad = rads >= 0.0 ? rads * s.rabs : rads * s.remis;
}

void setsurf(bv &s, double press, double alfa, double sd, double rabs, double remis, double rainf,
             double alfarad, bool uset4)
{
    s.alfa = alfa;
    s.alfarad = alfarad;
    s.sd = sd;
    s.uset4 = uset4;
    calsd(s, sd, press);
    s.rabs = rabs;
    s.remis = remis;
    s.rainf = rainf;
}

void updatbv(bv &s, double press, double alfa, double alfarad, double sd, double te, double fi,
             double rads, double radl, double rain)
{
    s.alfa = alfa;
    s.alfarad = alfarad;
    s.sd = sd;
    s.rads = rads;
    calsd(s, sd, press);
    calrad(s, rads, radl);
    s.te = te;
    s.fi = fi;
    s.drain = rain;
    s.rain = s.rainf * rain;
}

void modbound(const bv &s, double te, double &su, double &ap)
{
    if (s.uset4) {
        const double t = te + constants::t0;
        // Emission linearised about te: the constant part goes to su, the slope 4 t³ to ap.
        su = su + s.rad - kSigma * s.remis * t * t * (t * t - 4.0 * te * t);
        ap = ap + kSigma4 * s.remis * t * t * t;
    } else {
        su = su + s.rad;
    }
}

} // namespace ravo1d
