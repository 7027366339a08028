#include "assembly.h"

#include "properties.h"
#include "sources.h"
#include "storage.h"
#include "transport.h"

namespace v2d {

namespace {

// Below this distance of fi from 1.01 the condensation limit adds no term.
constexpr double kLimitGap = 1e-8;

bool inner(const grid2d &g, int i, int j) { return i > 1 && i < g.ni && j > 1 && j < g.nj; }

// Conductances of the four faces of the inner cell c = (i, j): the face
// coefficient times the face length over the node distance, from ax on the
// east faces and ay on the north faces of the cells.
struct FaceConductances {
    double e, w, n, s;
};

inline FaceConductances faceconductances(const grid2d &g, const Array1<double> &ax, const Array1<double> &ay,
                                         int i, int j, int c)
{
    const int w = c - g.nj, so = c - 1;
    const double dxi = g.dx(i), dyj = g.dy(j);
    return {ax(c) * dyj * g.dxer(c), ax(w) * dyj * g.dxer(w), ay(c) * dxi * g.dyer(c), ay(so) * dxi * g.dyer(so)};
}

} // namespace

void calsp(KernelState &s, int, int, int c)
{
    fields2d &f = s.f;
    const double te = f.te(c);
    const bool ice = te < 0.0;
    const double a = ice ? kPsatIceA : kPsatWaterA;
    const double b = ice ? kPsatIceB : kPsatWaterB;
    const double r = 1.0 / (b + te);
    f.hlat(c) = (1.0 - te * r) * r * s.ctl.hevap * a * f.fi(c) * f.ps(c);
}

void assemte(KernelState &s, int i, int j, int c)
{
    const grid2d &g = s.grid;
    fields2d &f = s.f;
    if (inner(g, i, j)) {
        const int e = c + g.nj, w = c - g.nj, n = c + 1, so = c - 1;
        const auto [dve, dvw, dvn, dvs] = faceconductances(g, f.fdx, f.fdy, i, j, c);
        const auto [kte, ktw, ktn, kts] = faceconductances(g, f.ftx, f.fty, i, j, c);

        // Latent couplings; a negative coefficient switches them off and
        // relaxes the heat source instead (a NaN counts as not negative).
        const double h = f.hlat(c);
        double he = 0.0, hw = 0.0, hn = 0.0, hs = 0.0, hp = 0.0, q;
        if (!(h < 0.0)) {
            he = f.hlat(e);
            hw = f.hlat(w);
            hn = f.hlat(n);
            hs = f.hlat(so);
            hp = h;
            q = f.hsrc(c);
        } else {
            const double u = s.ctl.urf(kSlotTemperature);
            q = u * f.hsrc(c) + (1.0 - u) * f.hsrco(c);
            f.hsrc(c) = q;
        }

        const double l = g.ks(c) < 1 ? kVoidStorage : f.rhoc(c) * g.vol(c) * s.ctl.dtr;
        const double sigma = dve + dvw + dvs + dvn;
        f.ae(c) = kte * g.rplus(c) + he * dve;
        f.aw(c) = ktw * g.rminus(c) + hw * dvw;
        f.an(c) = ktn + hn * dvn;
        f.as(c) = kts + hs * dvs;
        f.ap(c) = kte * g.rplus(c) + ktw * g.rminus(c) + ktn + kts + f.radap(c) * g.vol(c) + l +
                  hp * sigma;
        f.su(c) = s.old.teo(c) * l + q * g.vol(c) + f.te(c) * hp * sigma - f.te(e) * he * dve -
                  f.te(w) * hw * dvw - f.te(n) * hn * dvn - f.te(so) * hs * dvs;
    }
    addsourte(s, i, j, c);
    f.teit(c) = f.te(c);
    f.hsrco(c) = f.hsrc(c);
}

void assemfi(KernelState &s, int i, int j, int c)
{
    const grid2d &g = s.grid;
    fields2d &f = s.f;
    const oldfields2d &o = s.old;
    if (inner(g, i, j)) {
        const int e = c + g.nj, w = c - g.nj, n = c + 1, so = c - 1;
        const auto [dve, dvw, dvn, dvs] = faceconductances(g, f.fdx, f.fdy, i, j, c);
        const auto [dle, dlw, dln, dls] = faceconductances(g, f.fkx, f.fky, i, j, c);

        const int ks = g.ks(c);
        double v = kVoidStorage, ea = 0.0;
        if (ks >= 1) {
            v = f.capfi(c) * g.vol(c) * s.ctl.dtr;
            if (!s.ctl.nocal7)
                ea = atleast(s.mat(ks).por - kPerWaterDensity * o.wo(c), 0.0);
        }
        const double ps = f.ps(c);
        f.ae(c) = (f.ps(e) * dve + dle) * g.rplus(c);
        f.aw(c) = (f.ps(w) * dvw + dlw) * g.rminus(c);
        f.an(c) = f.ps(n) * dvn + dln;
        f.as(c) = f.ps(so) * dvs + dls;
        // The pore air gives up or takes up vapour when its saturation
        // density changes with temperature at the old humidity.
        f.su(c) = v * o.fio(c) +
                  upto(o.fio(c), 1.0) * ea *
                      (o.pso(c) / kRv / (o.teo(c) + kKelvin) - ps / kRv / (f.te(c) + kKelvin)) *
                      g.vol(c) * s.ctl.dtr;
        f.ap(c) = (ps * dve + dle) * g.rplus(c) + (ps * dvw + dlw) * g.rminus(c) + ps * dvn + dln +
                  ps * dvs + dls + v;
        if (ks >= 1 && f.w(c) > s.mat(ks).wf)
            limfludif(s, c, dve * g.rplus(c), dvw * g.rminus(c), dvn, dvs);
    }
    addsourfi(s, i, j, c);
    f.fiit(c) = f.fi(c);
}

void limfludif(KernelState &s, int c, double ce, double cw, double cn, double cs)
{
    const grid2d &g = s.grid;
    fields2d &f = s.f;
    const int w = c - g.nj, so = c - 1;
    struct Face {
        bool boundary;
        int nb;
        Array1<double> &a;
        double cond;
    };
    const Face faces[] = {
        {g.bfx(c) >= 1, c + g.nj, f.ae, ce},
        {g.bfx(w) >= 1, w, f.aw, cw},
        {g.bfy(c) >= 1, c + 1, f.an, cn},
        {g.bfy(so) >= 1, so, f.as, cs},
    };
    for (const Face &fc : faces) {
        if (!fc.boundary)
            continue;
        const double x = f.ps(fc.nb) * f.fi(fc.nb) - kFiMax * f.ps(c);
        if (x <= 0.0)
            continue;
        // The excess no longer drives diffusion into the cell; it enters as
        // a term that vanishes as fi reaches 1.01.
        fc.a(c) = fc.a(c) - fc.cond * x / f.fi(fc.nb);
        const double d = kFiMax - f.fi(c);
        if (d > kLimitGap) {
            f.ap(c) = f.ap(c) + fc.cond * x / d;
            f.su(c) = f.su(c) + kFiMax * fc.cond * x / d;
        }
    }
}

} // namespace v2d
