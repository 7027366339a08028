// Heat and moisture balances of the interior nodes: the tridiagonal systems
// ap(i) x(i) = aw(i) x(i-1) + ae(i) x(i+1) + su(i), i = 2..nim.
//
// Each sweep runs in phases separated by the team's barriers: node values,
// then face values, then the rows of the nodes.  A node thus never reads a
// value that another thread is writing, and the work can be shared among any
// number of threads with the same result.  Sources and the residual sums run
// on one thread in node order.
#include "timestep.h"

#include "coefficients.h"
#include "numerics.h"

#include <algorithm>
#include <cmath>

namespace ravo1d {

namespace {

// On the surface faces profi divides fd by dxer, so the factor cancels here and leaves del/sd.
double facefd(const data_t &d, int f) { return d.dxer(f) * d.fd(f); }
double facefk(const data_t &d, int f) { return d.dxer(f) * d.fk(f); }

// Rain on the wet sides: the liquid conductances of the surface faces follow
// the rain offered.  fi is the iterate before the moisture solve.
void adaptrain(data_t &d, passdata &p, View1<const double> fi)
{
    if (p.irw)
        adaptfkdr(p.frrainw, p.dxptw, p.gamw, fi(2), d.fk(1), p.drw);
    if (p.ire)
        adaptfkdr(p.frraine, p.dxpte, p.game, fi(d.nim), d.fk(d.nim), p.dre);
}

// Sum of r(i)/|x(i)| (r(i) where x(i) = 0) over the interior nodes, in order.
double residualsum(const data_t &d, View1<const double> r, View1<const double> x)
{
    double s = 0.0;
    for (int i = 2; i <= d.nim; ++i)
        s += x(i) == 0.0 ? r(i) : r(i) / std::fabs(x(i));
    return s;
}

// Imbalance of row i for the iterate x that built it, before any solve. Rows 2 and nim read the
// surface nodes 1 and n.
double rowresidual(const data_t &d, int i, View1<const double> x)
{
    return std::fabs(d.aw(i) * x(i - 1) + d.su(i) + d.ae(i) * x(i + 1) - x(i) * d.ap(i));
}

} // namespace

passdata::passdata(int ni)
{
    for (Array1<double> *a : {&dwdfi, &dwdfit, &wiceo, &calenteo, &pso, &hv, &cs, &lam, &g, &fdp,
                              &fkp, &rte, &rfi, &ate, &afi})
        a->allocate(ni, 0.0);
}

// Builds the heat rows from the current iterates and leaves their scaled residual in reste. It
// also rewrites w and dwdfi and adapts the rain faces, all of which profi reads afterwards. On the
// initialising pass it computes ps itself and takes the vapour flow as zero.
void prote(data_t &d, passdata &p, View1<double> te, View1<double> fi, View1<double> w,
           const Team &t)
{
    const int n = d.ni, nim = d.nim;

    t.loop(1, n, [&](int j) {
        const material &m = nodemat(d, j);
        if (p.initdata)
            d.ps(j) = calcpsat(te(j));
        // Surface nodes have no storage, so they skip the sorption and conductivity steps and need
        // only the latent heat and its slope.
        if (j == 1 || j == n) {
            p.hv(j) = calrvt(d.rv, d.rvt, te(j));
        } else {
            d.tete(j) = te(j);
            d.fifi(j) = fi(j);
            // The latent heat takes the water content of the last storage
            // evaluation, before this sweep rewrites it.
            p.hv(j) = calrv(d.rv, d.rvt, te(j), w(j), m.hbtab);
            soriso(fi(j), m, w(j), &p.dwdfi(j));
            p.lam(j) = callam(m, w(j), te(j));
        }
        p.cs(j) = calsp(te(j), fi(j), d.ps(j), p.hv(j));
    });

    // Only faces between two interior nodes get ft here; ft(1) and ft(nim) must already be set,
    // since rows 2 and nim read them. g is positive from node f to node f + 1.
    t.loop(1, nim, [&](int f) {
        if (f >= 2 && f <= nim - 1)
            d.ft(f) = calft(d.ks(f), d.ks(f + 1), p.lam(f), p.lam(f + 1), d.fx(f));
        p.g(f) = p.initdata ? 0.0
                            : calfludif(f, nim, nodemat(d, f).nofi, nodemat(d, f + 1).nofi, fi(f),
                                        fi(f + 1), d.ps(f), d.ps(f + 1), d.fd(f), d.dxer(f),
                                        d.limtone);
    });

    t.loop(2, nim, [&](int i) {
        const material &m = nodemat(d, i);
        // Vapour crossing a face carries the latent heat of its left node.
        d.sc(i) = d.rminus(i) * p.g(i - 1) * p.hv(i - 1) - d.rplus(i) * p.g(i) * p.hv(i);
        // The latent heat flow depends on temperature through the vapour pressure. sp carries this
        // slope for the node itself, sw and se for its neighbours.
        const double sp = -p.cs(i) * (facefd(d, i - 1) + facefd(d, i));
        const double sw = p.cs(i - 1) * facefd(d, i - 1);
        const double se = p.cs(i + 1) * facefd(d, i);
        const double rhoc =
            calrhoc(te(i), d.teo(i), fi(i), w(i), p.calenteo(i), p.wiceo(i), d.caps, m);
        d.aw(i) = d.rminus(i) * d.dxer(i - 1) * d.ft(i - 1);
        d.ae(i) = d.rplus(i) * d.dxer(i) * d.ft(i);
        const double apo = p.dtr * d.vol(i) * rhoc;
        // The sp term enters su with the iterate te(i) and ap with the unknown, so it strengthens
        // the diagonal and cancels at convergence. With sp = -3 and te = 20, su gains 60 and ap
        // gains 3, which balance at x = 20.
        d.su(i) = d.teo(i) * apo + d.sc(i) - te(i) * sp;
        d.ap(i) = d.ae(i) + d.aw(i) + apo - sp;
        if (d.lsnb) {
            // The neighbour slopes cancel in the same way once the iteration has converged: what
            // aw and ae gain is taken from su at the iterate.
            d.su(i) = d.su(i) - te(i - 1) * sw - te(i + 1) * se;
            d.aw(i) += sw;
            d.ae(i) += se;
        }
    });

    t.one([&] {
        adaptrain(d, p, fi);
        // Each residual is taken after the sources and the boundary have changed the row. The two
        // boundary tests are independent because with nim = 2 one node meets both surfaces.
        for (int i = 2; i <= nim; ++i) {
            for (int s = 1; s <= d.nsourte; ++s)
                modsourite(d.source(d.isourte(s)), i, d.press, d.ks(i), d.bvd, d.vol(i), te(i),
                           d.su(i), d.ap(i));
            if (i == 2)
                modbound(d.bvd(1), te(2), d.su(2), d.ap(2));
            if (i == nim)
                modbound(d.bvd(2), te(nim), d.su(nim), d.ap(nim));
            p.rte(i) = rowresidual(d, i, te);
        }
        p.reste = residualsum(d, p.rte, te);
    });
}

// Does the part of prote that profi depends on, without building heat rows: ps on the initialising
// pass, the saved iterates, w with its slope, and the rain conductances.
void preploop(data_t &d, passdata &p, View1<double> te, View1<double> fi, View1<double> w,
              const Team &t)
{
    const int n = d.ni;
    t.loop(1, n, [&](int j) {
        if (p.initdata)
            d.ps(j) = calcpsat(te(j));
        // Leaves only this node's turn of the loop; ps has been set for the surface nodes by then.
        if (j == 1 || j == n)
            return;
        d.tete(j) = te(j);
        d.fifi(j) = fi(j);
        soriso(fi(j), nodemat(d, j), w(j), &p.dwdfi(j));
    });
    t.one([&] { adaptrain(d, p, fi); });
}

// Builds the moisture rows and leaves their scaled residual in resfi. Either prote or preploop
// must have run for the same iterate, because w, dwdfi and the liquid conductances of the surface
// faces come from there.
void profi(data_t &d, passdata &p, View1<double> te, View1<double> fi, View1<double> w,
           const Team &t)
{
    const int n = d.ni, nim = d.nim;
    // While rain is absorbed at the w surface every node takes the suction
    // table of its liquid coefficient.
    const bool suc = d.fk(1) > 0.0;

    t.loop(1, n, [&](int j) {
        if (d.calte)
            d.ps(j) = calcpsat(te(j));
        if (j == 1 || j == n)
            return;
        const material &m = nodemat(d, j);
        bool lsat = false;
        p.fdp(j) = calfdp(te(j), fi(j), w(j), d.press, m, lsat);
        d.lsat(j) = lsat;
        p.fkp(j) = d.caldw ? calfkp(te(j), fi(j), w(j), suc, m) : 0.0;
    });

    t.loop(1, nim, [&](int f) {
        if (f == 1) {
            // On the surface faces only fd is set; fk keeps the value that adaptrain gave it.
            d.fd(1) = del(te(1), d.press) / (d.dxer(1) * d.bvd(1).sd);
        } else if (f == nim) {
            d.fd(nim) = del(te(n), d.press) / (d.dxer(nim) * d.bvd(2).sd);
        } else {
            const int k = d.ks(f), kp = d.ks(f + 1);
            d.fk(f) = d.caldw ? calfk(k, kp, fi(f), fi(f + 1), w(f), w(f + 1), p.dwdfi(f),
                                      p.dwdfi(f + 1), p.fkp(f), p.fkp(f + 1), d.fx(f))
                              : 0.0;
            d.fd(f) = calfd(k, kp, fi(f), fi(f + 1), d.ps(f), d.ps(f + 1), d.lsat(f),
                            d.lsat(f + 1), p.fdp(f), p.fdp(f + 1), d.fx(f));
        }
    });

    auto row = [&](int i) {
        const material &m = nodemat(d, i);
        double dw = facefd(d, i - 1), cw = facefk(d, i - 1);
        // A material with nofi lets no moisture through, so its faces are closed from both sides.
        // The test skips i = 2, whose left neighbour is the surface and not a layer.
        if (i > 2 && (nodemat(d, i - 1).nofi || m.nofi))
            dw = cw = 0.0;
        // Pore volume not filled with water: por = 0.3 and w = 100 leave 0.2, and overfilled pores
        // count as zero.
        double zeta = std::max(m.por - 0.001 * w(i), 0.0);
        double zetao = std::max(m.por - 0.001 * d.wo(i), 0.0);
        if (d.zetazero)
            zeta = zetao = 0.0;
        const double pso = p.pso(i);
        // This call also updates dwdfit(i) with relaxation, so it may run only once per node and
        // sweep.
        const double sorp = calsorp(te(i), d.teo(i), fi(i), d.fio(i), w(i), d.wo(i), p.dwdfit(i),
                                    d.ps(i), pso, zeta, zetao, d.urfdw);
        // The row becomes x = fio, which keeps the old humidity and cuts the node off from its
        // neighbours.
        if (m.nofi) {
            d.aw(i) = 0.0;
            d.ae(i) = 0.0;
            d.su(i) = d.fio(i);
            d.ap(i) = 1.0;
            return;
        }
        double de = facefd(d, i), ce = facefk(d, i);
        if (i < nim && nodemat(d, i + 1).nofi)
            de = ce = 0.0;
        // Outflow coefficients, weighted with the node's own ps. Inflow is weighted with the
        // neighbour's ps, so with a warmer neighbour the inflow coefficient can exceed these and
        // weaken the diagonal; the modes differ in how they deal with that.
        const double bw0 = d.rminus(i) * (d.ps(i) * dw + cw);
        const double be0 = d.rplus(i) * (d.ps(i) * de + ce);
        double apo = p.dtr * d.vol(i) * sorp;
        switch (d.diffmode) {
        case 1: {
            d.aw(i) = d.rminus(i) * (d.ps(i - 1) * dw + cw);
            d.ae(i) = d.rplus(i) * (d.ps(i + 1) * de + ce);
            // Raises dtr until the diagonal reaches the larger neighbour coefficient. With aw = 5,
            // ae = 3, bw0 + be0 = 4, vol * sorp = 2 and adjdt = 1, q is 0.5, apo becomes 1 and ap
            // becomes 5. The raised dtr holds for the rows that follow as well.
            const double q = (std::max(d.ae(i), d.aw(i)) - be0 - bw0) * d.adjdt / (d.vol(i) * sorp);
            if (q > p.dtr)
                p.dtr = q;
            apo = p.dtr * d.vol(i) * sorp;
            d.ap(i) = be0 + bw0 + apo;
            d.su(i) = d.fio(i) * apo;
            break;
        }
        case 2: {
            // Both neighbours are weighted with the node's own ps, and the flow due to the ps
            // differences is added from the iterate as bw and be.
            d.aw(i) = bw0;
            d.ae(i) = be0;
            d.ap(i) = d.aw(i) + d.ae(i) + apo;
            d.su(i) = d.fio(i) * apo;
            double bw = d.rminus(i) * dw * fi(i - 1) * (d.ps(i - 1) - d.ps(i));
            const double be = d.rplus(i) * de * fi(i + 1) * (d.ps(i + 1) - d.ps(i));
            const double phi = std::max(fi(i), 1.0e-25);
            // Negative parts are divided by the iterate and put on the diagonal, with the net flow
            // unchanged. For be = -3 and bw = -1 the diagonal takes 6 / phi and su takes 2, which
            // is -4 at the iterate.
            if (be < 0.0 && be < bw) {
                d.ap(i) -= be / phi;
                if (bw < 0.0) {
                    bw = bw - be;
                    d.ap(i) -= be / phi;
                }
                d.su(i) += bw;
            } else if (bw < 0.0) {
                d.ap(i) -= bw / phi;
                d.su(i) += be;
            } else {
                d.su(i) += bw + be;
            }
            break;
        }
        case 4:
            d.aw(i) = d.rminus(i) * (d.ps(i - 1) * dw + cw);
            d.ae(i) = d.rplus(i) * (d.ps(i + 1) * de + ce);
            d.ap(i) = apo;
            d.su(i) = d.fio(i) * apo;
            // The diagonal takes the larger of the two sums. If that is the inflow sum, the
            // surplus returns through su at the iterate: sums of 5 and 4 with fi = 0.5 add 5 to ap
            // and 0.5 to su, which equals 4 * 0.5.
            if (bw0 + be0 >= d.aw(i) + d.ae(i)) {
                d.ap(i) += bw0 + be0;
            } else {
                d.su(i) += d.rminus(i) * dw * fi(i) * (d.ps(i - 1) - d.ps(i)) +
                           d.rplus(i) * de * fi(i) * (d.ps(i + 1) - d.ps(i));
                d.ap(i) += d.aw(i) + d.ae(i);
            }
            break;
        default: {
            d.aw(i) = d.rminus(i) * (d.ps(i - 1) * dw + cw);
            d.ae(i) = d.rplus(i) * (d.ps(i + 1) * de + ce);
            d.ap(i) = apo;
            d.su(i) = d.fio(i) * apo;
            // Decided for each face separately. Where inflow dominates, aw is reduced to bw0 and
            // the flow due to the ps difference moves to su and ap, so the diagonal gains at least
            // as much as aw holds.
            if (bw0 >= d.aw(i)) {
                d.ap(i) += bw0;
            } else {
                d.aw(i) = bw0;
                const double t = d.rminus(i) * dw * fi(i - 1);
                d.su(i) += d.ps(i - 1) * t;
                d.ap(i) += d.aw(i) + d.ps(i) * t / (fi(i) + 1.0e-25);
            }
            if (be0 >= d.ae(i)) {
                d.ap(i) += be0;
            } else {
                d.ae(i) = be0;
                const double t = d.rplus(i) * de * fi(i + 1);
                d.su(i) += d.ps(i + 1) * t;
                d.ap(i) += d.ae(i) + d.ps(i) * t / (fi(i) + 1.0e-25);
            }
            break;
        }
        }
        // Pore air.
        d.su(i) += p.dtr * (calzetacsdt(fi(i), d.fio(i), te(i), d.teo(i), d.ps(i), pso, zeta,
                                        zetao) *
                            d.vol(i));
        // Wet surface nodes take no more vapour than saturation allows.
        if (i == 2 && w(2) > m.wf)
            limfludif(n, 2, 1, d.rminus(2) * dw, fi, d.ps, d.aw, d.su, d.ap);
        if (i == nim && w(nim) > m.wf)
            limfludif(n, nim, n, d.rplus(nim) * de, fi, d.ps, d.ae, d.su, d.ap);
    };

    // A sub-step that the rows may shorten (adjdt) depends on the nodes
    // before: those rows run in node order on one thread.
    if (d.diffmode == 1 && d.adjdt != 0.0) {
        t.one([&] {
            for (int i = 2; i <= nim; ++i)
                row(i);
        });
    } else {
        // With adjdt zero q is zero too, so no row raises dtr and each row writes only its own
        // node's entries.
        t.loop(2, nim, row);
    }

    t.one([&] {
        for (int i = 2; i <= nim; ++i) {
            for (int s = 1; s <= d.nsourfi; ++s)
                modsourifi(d.source(d.isourfi(s)), i, d.ks(i), d.bvd, n, d.vol(i), te, fi(i),
                           d.ps(i), d.su(i), d.ap(i));
            // Taken after the sources have changed su and ap, and still with the humidities from
            // before the solve.
            p.rfi(i) = rowresidual(d, i, fi);
        }
        double s = 0.0;
        for (int i = 2; i <= nim; ++i)
            s += fi(i) == 0.0 ? p.rfi(i) : p.rfi(i) / fi(i);
        p.resfi = s;
    });
}

} // namespace ravo1d
