#include "heat.h"

#include "console.h"
#include "errors.h"
#include "grid.h"
#include "materials.h"
#include "properties.h"
#include "storage.h"
#include "transport.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace v2d {

namespace {

// A cell width below the smallest normal double in an inner material cell:
// one line with the process rank, the cell index and the whole width vector,
// then the process ends.  Several threads may get here; the first ends it.
[[noreturn]] void widtherror(const KernelState &s, const char *what, int index,
                             const Array1<double> &widths)
{
#pragma omp critical(v2d_widtherror)
    {
        FreeLine line;
        line << static_cast<std::int32_t>(s.run.rank) << what << static_cast<std::int32_t>(index)
             << widths(index);
        for (int k = 1; k <= widths.size(); ++k)
            line << widths(k);
        con().err(line);
        con().flushErr();
        // The width comes from the grid of the parameter file; end as an input fault.
        std::_Exit(kExitInputError);
    }
    std::abort(); // not reached
}

// Conductivity of a face between L (west or south) and R (east or north),
// both holding material.
double facelambda(const KernelState &s, double f, int L, int R, double lL, double lR)
{
    if (!s.ctl.lharm && s.grid.ks(L) == s.grid.ks(R))
        return f * lL + (1.0 - f) * lR;
    return harmonicmean(f, lL, lR);
}

// Conductivity of a face that carries boundary nb.  S is the material cell
// whose conductivity a mirrored boundary uses; blocked: a cell of the face
// presents a boundary across this direction, so a mirrored face conducts
// nothing.
double boundarylambda(const KernelState &s, int nb, double r, double lS, bool blocked)
{
    const boundary2d &b = s.bnd;
    switch (b.bctype(nb)) {
    case kBcClimate:
        // The balance multiplies by r again: the face carries alfa itself.
        return r > 0.0 ? b.alfa(nb) / r : 0.0;
    case kBcClosed:
        return 0.0;
    case kBcMirrored:
        return blocked ? 0.0 : lS;
    default:
        unknownboundarykind(nb, b.bctype(nb));
    }
}

} // namespace

void coeftecell(KernelState &s, int, int, int c)
{
    const int ks = s.grid.ks(c);
    if (ks < 1)
        return;
    fields2d &f = s.f;
    const oldfields2d &o = s.old;
    const material2d &m = s.mat(ks);
    const double te = f.te(c), teo = o.teo(c);

    double dry;
    if (m.nent <= 0)
        dry = m.rho * m.cap;
    else if (te != teo)
        dry = (calent(te, m.enttab) - calent(teo, m.enttab)) * m.rho / (te - teo);
    else
        dry = calent2(te, m.enttab) * m.rho;
    f.rhoc(c) = f.w(c) * kCapWater + dry;

    if ((te < 0.0 || teo < 0.0) && te != teo) {
        const double t1 = upto(te, 0.0), t0 = upto(teo, 0.0);
        double w1 = 0.0, w0 = 0.0;
        soriso(frozenfi(f.fi(c), t1), m, w1);
        soriso(frozenfi(o.fio(c), t0), m, w0);
        f.rhoc(c) += std::fabs((w1 - w0) / (te - teo)) * s.ctl.hfus;
    }

    f.lamx(c) = callam(f.w(c), te, m.bltabx, m.bltabtx);
    // The same tables in both directions give the same value: one lookup.
    f.lamy(c) = m.samelam ? f.lamx(c) : callam(f.w(c), te, m.bltaby, m.bltabty);
}

void coefteface(KernelState &s, int i, int j, int c)
{
    const grid2d &g = s.grid;
    fields2d &f = s.f;
    const bool material = g.ks(c) >= 1;

    // East face.
    if (i < g.ni) {
        const int e = c + g.nj;
        if (material && g.ks(e) >= 1)
            f.ftx(c) = facelambda(s, g.fx(c), c, e, f.lamx(c), f.lamx(e));
    }
    if (g.bfx(c) >= 1) {
        if (i < g.ni) {
            const int e = c + g.nj;
            const int sc = g.bvx(e) > 0 ? c : e;
            f.ftx(c) = boundarylambda(s, g.bfx(c), g.dxer(c), f.lamx(sc),
                                      g.bvy(c) >= 1 || g.bvy(e) >= 1);
        } else {
            f.ftx(c) = boundarylambda(s, g.bfx(c), g.dxer(c), f.lamx(c), g.bvy(c) >= 1);
        }
    }

    // North face.
    if (j < g.nj) {
        const int n = c + 1;
        if (material && g.ks(n) >= 1)
            f.fty(c) = facelambda(s, g.fy(c), c, n, f.lamy(c), f.lamy(n));
    }
    if (g.bfy(c) >= 1) {
        if (j < g.nj) {
            const int n = c + 1;
            const int sc = g.bvy(n) > 0 ? c : n;
            f.fty(c) = boundarylambda(s, g.bfy(c), g.dyer(c), f.lamy(sc),
                                      g.bvx(c) >= 1 || g.bvx(n) >= 1);
        } else {
            f.fty(c) = boundarylambda(s, g.bfy(c), g.dyer(c), f.lamy(c), g.bvx(c) >= 1);
        }
    }
}

void coeftesrc(KernelState &s, int i, int j, int c)
{
    const grid2d &g = s.grid;
    fields2d &f = s.f;
    const control2d &ctl = s.ctl;
    const boundary2d &b = s.bnd;

    // Vapour that diffuses into the cell and stays there condenses.
    double q = 0.0;
    if (ctl.levap && g.ks(c) >= 1 && i > 1 && i < g.ni && j > 1 && j < g.nj) {
        if (g.dx(i) < kTiny)
            widtherror(s, "ERROR: dx ", i, g.dx);
        if (g.dy(j) < kTiny)
            widtherror(s, "ERROR: dy ", j, g.dy);
        q = ctl.hevap * (g.rminus(c) * f.dfx(c - g.nj) - g.rplus(c) * f.dfx(c)) / g.dx(i) +
            ctl.hevap * (f.dfy(c - 1) - f.dfy(c)) / g.dy(j);
    }

    // Long-wave exchange with each boundary next to the cell: the emission
    // linearised about the current temperature, minus the absorbed radiation,
    // spread over the cell width.
    const double te = f.te(c);
    const double theta = te + kKelvin;
    const double sb = theta * theta * kStefanBoltzmann * theta;
    double a = 0.0, bsum = 0.0;
    auto exchange = [&](int nb, double h) {
        const double e = b.emis4(nb) * sb;
        a += 4.0 * e / h;
        bsum += ((4.0 * te - theta) * e + b.rad(nb)) / h;
    };
    if (i > 1 && g.bvx(c - g.nj) > 0 && g.bfx(c - g.nj) >= 1)
        exchange(g.bfx(c - g.nj), g.dx(i));
    if (i < g.ni && g.bvx(c + g.nj) > 0 && g.bfx(c) >= 1)
        exchange(g.bfx(c), g.dx(i));
    if (j > 1 && g.bvy(c - 1) > 0 && g.bfy(c - 1) >= 1)
        exchange(g.bfy(c - 1), g.dy(j));
    if (j < g.nj && g.bvy(c + 1) > 0 && g.bfy(c) >= 1)
        exchange(g.bfy(c), g.dy(j));
    f.radap(c) = a;
    f.hsrc(c) = q + bsum;
}

void coefteall(KernelState &s)
{
    eachcell(s, coeftecell);
    eachcell(s, coefteface);
    eachcell(s, coeftesrc);
}

void heatflux(KernelState &s)
{
    const grid2d &g = s.grid;
    fields2d &f = s.f;
    for (int i = 1; i <= g.ni; ++i)
        for (int j = 1; j <= g.nj; ++j) {
            const int c = g.ioff(i) + j;
            if (i < g.ni)
                f.hfx(c) = (f.te(c) - f.te(c + g.nj)) * f.ftx(c) * g.dxer(c);
            if (j < g.nj)
                f.hfy(c) = (f.te(c) - f.te(c + 1)) * f.fty(c) * g.dyer(c);
        }
}

} // namespace v2d
