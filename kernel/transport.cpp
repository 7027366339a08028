#include "transport.h"

#include "cmdline.h"
#include "grid.h"
#include "materials.h"
#include "properties.h"
#include "storage.h"

#include <cstdio>
#include <cstdlib>

namespace v2d {

namespace {
const char kId[] = "$Id$";

// The quantities of one face direction: x faces (east) or y faces (north).
struct MoistureDir {
    const Array1<double> &f;     // interpolation factor of the face (fx, fy)
    const Array1<double> &er;    // reciprocal node distance (dxer, dyer)
    const Array1<double> &dw;    // liquid transport coefficient of the cells (dwx, dwy)
    const Array1<double> &dl;    // vapour permeability of the cells (delx, dely)
    const Array1<int> &bf;       // boundary number of the face (bfx, bfy)
    const Array1<int> &bv;       // boundary number a cell presents (bvx, bvy)
    Array1<double> &fd;          // vapour permeability of the face (fdx, fdy)
    Array1<double> &fk;          // liquid conduction coefficient of the face (fkx, fky)
    bool material2d::*nofi;      // no moisture transport in this direction
};

MoistureDir xdir(KernelState &s)
{
    return {s.grid.fx, s.grid.dxer, s.f.dwx, s.f.delx, s.grid.bfx, s.grid.bvx,
            s.f.fdx, s.f.fkx, &material2d::nofix};
}
MoistureDir ydir(KernelState &s)
{
    return {s.grid.fy, s.grid.dyer, s.f.dwy, s.f.dely, s.grid.bfy, s.grid.bvy,
            s.f.fdy, s.f.fky, &material2d::nofiy};
}

// Interior face coefficients of the face between L (west or south) and R
// (east or north), stored at L.
void interiorface(KernelState &s, const MoistureDir &d, int L, int R)
{
    const grid2d &g = s.grid;
    fields2d &f = s.f;
    const int mL = g.ks(L), mR = g.ks(R);
    const bool coupled = mL >= 1 && mR >= 1 && !(s.mat(mL).*d.nofi) && !(s.mat(mR).*d.nofi);
    if (!coupled) {
        d.fd(L) = 0.0;
        if (d.bf(L) < 1)
            d.fk(L) = 0.0; // a boundary face keeps its liquid coefficient
        return;
    }
    const double fw = d.f(L);
    const bool arithmetic = !s.ctl.lharm && mL == mR;

    // Liquid: the west or south cell with its relaxed dw/dfi, the east or
    // north cell with the value before the relaxation.
    const double dpl = d.dw(L) * f.dwdfi(L);
    const double dpr = d.dw(R) * f.dwdfiu(R);
    if (arithmetic) {
        const double slope =
            f.fi(R) != f.fi(L) ? (f.w(R) - f.w(L)) / (f.fi(R) - f.fi(L)) : f.dwdfiu(R);
        d.fk(L) = (fw * d.dw(L) + (1.0 - fw) * d.dw(R)) * slope;
    } else if (!s.ctl.lharm) {
        d.fk(L) = fw * dpl + (1.0 - fw) * dpr;
    } else {
        d.fk(L) = harmonicmean(fw, dpl, dpr);
    }

    // Vapour: a wet cell that receives vapour passes its reduced permeability.
    const double dp = f.fi(L) * f.ps(L) - f.fi(R) * f.ps(R);
    if (f.wetf(L) != 0 && dp < 0.0)
        d.fd(L) = d.dl(L);
    else if (f.wetf(R) != 0 && dp > 0.0)
        d.fd(L) = d.dl(R);
    else if (arithmetic)
        d.fd(L) = fw * d.dl(L) + (1.0 - fw) * d.dl(R);
    else
        d.fd(L) = harmonicmean(fw, d.dl(L), d.dl(R));
}

// Boundary coefficients of a face that carries boundary bf(L) >= 1.  The air
// temperature of the face is that of the cell that presents the boundary.
void boundaryface(KernelState &s, const MoistureDir &d, int L, int R)
{
    const boundary2d &b = s.bnd;
    const int nb = d.bf(L);
    switch (b.bctype(nb)) {
    case kBcClimate: {
        const double t = d.bv(L) > 0 ? s.f.te(L) : s.f.te(R);
        const double r = d.er(L);
        // Divided by the reciprocal distance, so that the balance, which
        // multiplies by it, forms the surface permeance del/sd itself.
        d.fd(L) = r > 0.0 ? del(t, s.ctl.press) / r / b.sd(nb) : 0.0;
        break;
    }
    case kBcClosed:
    case kBcMirrored:
        d.fd(L) = 0.0;
        break;
    default:
        unknownboundarykind(nb, b.bctype(nb));
    }
    if (!s.ctl.rainon)
        d.fk(L) = 0.0;
}

void face(KernelState &s, const MoistureDir &d, int L, int R)
{
    interiorface(s, d, L, R);
    if (d.bf(L) >= 1)
        boundaryface(s, d, L, R);
}

} // namespace

void idtransport() { printkeyword(kId); }

void unknownboundarykind(int nb, int kind)
{
    std::fprintf(stderr, " internal error: boundary %d has the unknown kind %d\n", nb, kind);
    std::abort();
}

double calsorp(double te, double teo, double fi, double fio, double w, double wo, double &dwdfi,
               double ps, double pso, double ea, double urf)
{
    const double fi1 = upto(fi, kFiMax);
    const double fi0 = upto(fio, kFiMax);
    if (fi1 != fi0)
        dwdfi = urf * (w - wo) / (fi1 - fi0) + (1.0 - urf) * dwdfi;
    double cap = dwdfi;
    if (ea > 0.0) {
        const double fim = upto(0.5 * (fi + fio), 1.0);
        cap = cap * (1.0 - fim * pso / kRv / (teo + kKelvin) * kPerWaterDensity) +
              ea * ps / kRv / (te + kKelvin);
    }
    return cap;
}

void calfdp(KernelState &s, int k, const material2d &m)
{
    fields2d &f = s.f;
    const double da = del(f.te(k), s.ctl.press);
    double mux = 0.0, muy = 0.0;
    calmy(f.fi(k), m.bmytabx, mux, m.myrises ? &f.myat(k) : nullptr);
    if (m.samemy)
        muy = mux; // the same table gives the same value
    else
        calmy(f.fi(k), m.bmytaby, muy);
    const double dx = m.nofix ? 0.0 : da / mux;
    const double dy = m.nofiy ? 0.0 : da / muy;
    if (f.w(k) > m.wf) {
        const double r = (m.wmax - f.w(k)) / (m.wmax - m.wf);
        f.delx(k) = atleast(dx * r, kTiny);
        f.dely(k) = atleast(dy * r, kTiny);
        f.wetf(k) = -1;
    } else {
        f.delx(k) = dx;
        f.dely(k) = dy;
        f.wetf(k) = 0;
    }
}

void calfkp(KernelState &s, int k, bool rain, const material2d &m)
{
    fields2d &f = s.f;
    const Array1<tab> &tx = rain ? m.fktabsx : m.fktabrx;
    const Array1<tab> &ty = rain ? m.fktabsy : m.fktabry;
    const double t = f.te(k);
    double wl = f.w(k);
    if (!(t >= 0.0)) {
        if (m.nofix && m.nofiy) {
            f.dwx(k) = 0.0;
            f.dwy(k) = 0.0;
            return;
        }
        // Frozen: only the water below the reduced humidity moves.
        soriso(frozenfi(f.fi(k), t), m, wl);
    }
    const double vf = visfac(t);
    // The same table in both directions gives the same value: one lookup.
    const bool same = rain ? m.samefks : m.samefkr;
    const double kx = m.nofix ? 0.0 : kapi(wl, tx, m.fkrises ? &f.fkat(k) : nullptr);
    const double ky = m.nofiy ? 0.0 : (same && !m.nofix) ? kx : kapi(wl, ty);
    f.dwx(k) = m.nofix ? 0.0 : kx * vf;
    f.dwy(k) = m.nofiy ? 0.0 : ky * vf;
}

void coeficell(KernelState &s, int, int, int c)
{
    fields2d &f = s.f;
    const oldfields2d &o = s.old;
    const control2d &ctl = s.ctl;
    f.dwdfiu(c) = f.dwdfi(c);
    const int ks = s.grid.ks(c);
    if (ks < 1)
        return;
    const material2d &m = s.mat(ks);
    const double ea = ctl.nocal7 ? 0.0 : atleast(m.por - kPerWaterDensity * f.w(c), 0.0);
    f.capfi(c) = calsorp(f.te(c), o.teo(c), f.fi(c), o.fio(c), f.w(c), o.wo(c), f.dwdfi(c),
                         f.ps(c), o.pso(c), ea, ctl.urfdw);
    if (ctl.lvapd)
        calfdp(s, c, m);
    if (ctl.lcap)
        calfkp(s, c, ctl.rainon, m);
}

void coefiface(KernelState &s, int i, int j, int c)
{
    const grid2d &g = s.grid;
    if (i < g.ni)
        face(s, xdir(s), c, c + g.nj);
    if (j < g.nj)
        face(s, ydir(s), c, c + 1);
}

void coeffiall(KernelState &s)
{
    eachcell(s, coeficell);
    eachcell(s, coefiface);
}

void fluxficell(KernelState &s, int i, int j, int c)
{
    const grid2d &g = s.grid;
    fields2d &f = s.f;
    if (i < g.ni) {
        const int e = c + g.nj;
        const double r = g.dxer(c);
        f.dfx(c) = (f.fi(c) * f.ps(c) - f.fi(e) * f.ps(e)) * f.fdx(c) * r;
        f.cfx(c) = (f.fi(c) - f.fi(e)) * r * f.fkx(c);
    }
    if (j < g.nj) {
        const int n = c + 1;
        const double r = g.dyer(c);
        f.dfy(c) = (f.fi(c) * f.ps(c) - f.fi(n) * f.ps(n)) * f.fdy(c) * r;
        f.cfy(c) = (f.fi(c) - f.fi(n)) * r * f.fky(c);
    }
}

void fluxfiall(KernelState &s) { eachcell(s, fluxficell); }

} // namespace v2d
