/*
 * Places a source on the grid, turns the caller's values and the climate of a side into an
 * intensity per volume, and adds it to the heat and moisture balances. initsour must run first,
 * because updatesour scales by the volr it finds; updatesour then has to follow each change of
 * climate for sources tied to a side. The mod routines add linearised terms to su and ap during
 * the iteration, where the balance gains su - ap times the unknown. The get routines report the
 * same sources afterwards, without the limits.
 */
#include "sources.h"

#include "numerics.h"

#include <algorithm>

namespace ravo1d {

using namespace constants;

namespace {

// Closeness to a limit at which a source switches off.
constexpr double eps = 1.0e-8;
// Air density times gravity [kg/(m² s²)], halved in c1.
constexpr double kRhoG = 12.753;

// With ix = 3 and nx = 2 the source covers nodes 4 and 5; an invalid source covers none.
bool covers(const sourcesink &s, int i) { return s.valid && i > s.ix && i <= s.ix + s.nx; }

// Heat source sc with the temperature limits: the term sp (limit - T) that
// equals sc at the current temperature and fades to 0 at the limit.
void limitsource(double sc, double t, double lo, double hi, double &su, double &ap)
{
    double sp = 0.0;
    if (sc < 0.0) {
        if (t > lo + eps) {
            sp = -sc / (t - lo);
            sc = lo * sp;
        } else {
            sc = 0.0;
        }
    } else {
        if (hi - eps > t) {
            // With sc = 100, t = 20 and hi = 30, sp is 10 and sc becomes 300: the balance gains
            // 300 - 10 · 20 = 100 now and 0 at 30 degrees. A negative source does the same towards
            // lo.
            sp = sc / (hi - t);
            sc = hi * sp;
        } else {
            // At or beyond the limit the source is off, which also keeps the division away from a
            // zero difference.
            sc = 0.0;
        }
    }
    su = su + sc;
    ap = ap + sp;
}

// Air density [kg/m³] at the temperature of side b.
double airdensity(double press, const bv &b) { return press / rair / (b.te + t0); }

// The infiltration model's intensity: condensation of the e-side air at the
// coldest point of the layer, 0 without an inflow or without condensation.
double infiltration(const sourcesink &s, int n, View1<const double> te)
{
    if (s.dp <= 0.0)
        return 0.0;
    // The search includes the node just after the covered ones, but never goes past n.
    const int last = std::min(s.ix + s.nx + 1, n);
    double t = te(s.ix + 1);
    for (int j = s.ix + 2; j <= last; ++j)
        t = std::min(t, te(j));
    const double xs = xsat(t);
    // Air that holds no more vapour than saturation at the coldest point leaves nothing behind.
    if (s.xi <= xs)
        return 0.0;
    return s.volr * s.dp * s.q * (s.xi - xs);
}

} // namespace

// Reads three entries of value. dp and xi are left alone; updatesour derives them from the
// climate.
void setinfiltration(sourcesink &s, const double *value)
{
    s.q = value[0] / 15.0 / 50.0 / 3600.0;
    s.c1 = value[1] * kRhoG / 2.0;
    s.op = value[2];
}

void initsour(int n, View1<const double> x, sourcesink &s)
{
    if (!s.valid)
        return;
    s.ix = 0;
    s.nx = 0;
    for (int i = 2; i <= n - 1; ++i) {
        // With x = 0, 0.01, 0.02 and so on, xpos = 0.02 and width = 0.025, node 3 starts the
        // source (ix = 2), nodes 4 and 5 extend it, and node 6 at 0.05 ends it. The first node
        // reached counts however small the width is.
        if (x(i) >= s.xpos) {
            if (s.ix < 1) {
                s.ix = i - 1;
                s.nx = 1;
            } else if (x(i) >= s.xpos + s.width) {
                break;
            } else {
                s.nx = s.nx + 1;
            }
        }
    }
    // No inner node lies at or beyond xpos; volr = 0 then turns values scaled by it into 0.
    if (s.ix < 1) {
        s.volr = 0.0;
        return;
    }
    double sdx = x(s.ix + s.nx) - x(s.ix);
    if (s.ix == 1)
        sdx = sdx - 0.5 * (x(2) - x(1));
    if (s.ix + s.nx == n - 1)
        sdx = sdx - 0.5 * (x(n - 1) - x(n - 2));
    s.volr = 1.0 / sdx;
}

void updatesour(sourcesink &s, const SurfacePair &bvd, const double *value)
{
    if (!s.valid)
        return;
    // A null value keeps the caller's earlier numbers and only renews the tie to the climate
    // below.
    if (value) {
        if (s.atype == 2) {
            s.fraction = value[0];
            s.value = value[0] * hps;
        } else if (s.amodel == 1) {
            setinfiltration(s, value);
        } else {
            s.fraction = value[0];
            s.value = s.volr * value[0];
        }
    }
    if (!s.isconst)
        return;
    if (s.atype == 0) {
        s.value = bvd(s.bid).rads * s.fraction * s.volr;
    } else if (s.atype == 1 && s.amodel == 1) {
        const double tee = bvd(2).te;
        const double fie = bvd(2).fi;
        const double tew = bvd(1).te;
        // Overpressure plus a buoyancy term that grows with the temperature difference between the
        // sides. An infiltration source without the tie never gets here, so its dp stays 0 and it
        // yields nothing.
        s.dp = s.op + (tee - tew) * s.c1 / (tee + t0);
        s.xi = xsat(tee) * fie;
    } else if (s.atype == 1) {
        s.value = s.fraction * s.volr * bvd(s.bid).drain * hps;
    }
}

void modsourite(const sourcesink &s, int i, double press, int, const SurfacePair &bvd, double vol,
                double te, double &su, double &ap)
{
    if (!covers(s, i))
        return;
    if (s.atype == 2) {
        const bv &b = bvd(s.bid);
        // c acts as a conductance: with su and ap together the node gains c (b.te - te), which
        // vanishes when both temperatures agree.
        const double c = s.value * vol * airdensity(press, b) * cpair;
        su = su + b.te * c;
        ap = ap + c;
        return;
    }
    limitsource(s.value * vol, te, s.minte, s.maxte, su, ap);
}

void modsourifi(sourcesink &s, int i, int, const SurfacePair &bvd, int n, double vol,
                View1<const double> te, double fi, double ps, double &su, double &ap)
{
    if (!covers(s, i))
        return;
    if (s.atype == 2) {
        const bv &b = bvd(s.bid);
        // Dividing by rw and the absolute temperature turns vapour pressure into vapour density,
        // so the exchange is driven by the difference in density between side and node.
        const double c = vol * s.value / rw;
        su = su + c * calcpsat(b.te) * b.fi / (b.te + t0);
        ap = ap + ps * c / (te(i) + t0);
        return;
    }
    if (s.amodel == 1) {
        const double v = infiltration(s, n, te);
        // Every covered node computes the same value; one store at a time.
#pragma omp atomic write
        s.value = v;
        if (v == 0.0)
            return;
    }
    limitsource(vol * s.value, fi, s.minfi, s.maxfi, su, ap);
}

void modsourte(const sourcesink &s, double press, int k, const SurfacePair &bvd, int,
               View1<const double> vol, View1<const double> te, View1<double> su, View1<double> ap)
{
    for (int j = s.ix + 1; j <= s.ix + s.nx; ++j)
        modsourite(s, j, press, k, bvd, vol(j), te(j), su(j), ap(j));
}

void modsourfi(sourcesink &s, int k, const SurfacePair &bvd, int n, View1<const double> vol,
               View1<const double> te, View1<const double> fi, View1<const double> ps,
               View1<double> su, View1<double> ap)
{
    for (int j = s.ix + 1; j <= s.ix + s.nx; ++j)
        modsourifi(s, j, k, bvd, n, vol(j), te, fi(j), ps(j), su(j), ap(j));
}

void getsourte(const sourcesink &s, double press, int, const SurfacePair &bvd, int n,
               View1<const double> vol, View1<const double> te, View1<double> hs)
{
    if (!s.valid || s.ix < 1)
        return;
    const int last = std::min(s.ix + s.nx + 1, n);
    for (int i = s.ix + 1; i <= last; ++i) {
        if (s.atype == 2) {
            const bv &b = bvd(s.bid);
            hs(i) = (b.te - te(i)) * s.value * vol(i) * airdensity(press, b) * cpair;
        } else {
            hs(i) = s.value * vol(i);
        }
    }
}

void getsourfi(const sourcesink &s, int, const SurfacePair &bvd, int n, View1<const double> vol,
               View1<const double> te, View1<const double> fi, View1<double> ms)
{
    if (!s.valid || s.ix < 1)
        return;
    const int last = std::min(s.ix + s.nx + 1, n);
    // The infiltration intensity is worked out afresh from the te passed in, not taken from
    // s.value, which holds the result of the last iteration.
    const double v = s.atype != 2 && s.amodel == 1 ? infiltration(s, n, te) : s.value;
    for (int i = s.ix + 1; i <= last; ++i) {
        if (s.atype == 2) {
            const bv &b = bvd(s.bid);
            ms(i) = (xsat(b.te) * b.fi - xsat(te(i)) * fi(i)) * vol(i) * s.value;
        } else {
            ms(i) = vol(i) * v;
        }
    }
}

} // namespace ravo1d
