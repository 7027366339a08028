// The time step: passes of sub-steps, each a fixed-point iteration of the
// heat and the moisture balance inside one parallel region, and the adaptive
// sub-steps after a pass that does not converge.
#include "timestep.h"

#include "coefficients.h"
#include "numerics.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ravo1d {

namespace {

// The larger of a and b; a value that is not a number wins, so that it
// reaches the residual instead of vanishing in the comparison.
double nanmax(double a, double b) { return (a < b || std::isnan(b)) ? b : a; }

double rec(double p) { return std::fabs(p) < 1.0e-25 ? std::copysign(1.0e9, p) : 1.0 / p; }

void solvesystem(data_t &d, View1<double> x)
{
    if (d.pvt)
        solve(d.ni, d.ae, d.ap, d.aw, d.su, x);
    else
        tridia(d.ni, d.ae, d.ap, d.aw, d.su, x);
}

// Under-relaxation of the solved values and the change residuals.
void relax(data_t &d, passdata &p, View1<double> te, View1<double> fi)
{
    const int nim = d.nim;
    const bool relaxing = d.resmode >= 1 && d.resmode <= 3;
#pragma omp for schedule(static)
    for (int i = 2; i <= nim; ++i) {
        p.rte(i) = std::fabs(d.tete(i) - te(i));
        p.rfi(i) = std::fabs(d.fifi(i) - fi(i));
        p.ate(i) = std::fabs(te(i));
        p.afi(i) = std::fabs(fi(i));
        if (relaxing) {
            fi(i) = d.fifi(i) + (fi(i) - d.fifi(i)) * d.urfi;
            te(i) = d.tete(i) + (te(i) - d.tete(i)) * d.urfte;
        }
    }
#pragma omp single
    {
        if (d.resmode == 1) {
            p.reste = 0.0;
            p.resfi = 0.0;
            for (int i = 2; i <= nim; ++i) {
                p.reste = nanmax(p.reste, p.rte(i));
                p.resfi = nanmax(p.resfi, p.rfi(i));
            }
        } else if (d.resmode == 2) {
            p.reste = p.resfi = 0.0;
            p.sumte = p.sumfi = 1.0;
            for (int i = 2; i <= nim; ++i) {
                p.reste += p.rte(i);
                p.resfi += p.rfi(i);
                p.sumte += p.ate(i);
                p.sumfi += p.afi(i);
            }
        }
    }
}

// Residual, stagnation control and iteration count (one thread).
void control(data_t &d, passdata &p)
{
    if (d.calfi)
        p.initdata = false;
    if (d.resmode == 2) {
        p.res = nanmax(p.reste / p.sumte, p.resfi / p.sumfi);
    } else if (d.resmode == 1) {
        if (p.it == 1 && d.calte && d.calfi && p.reste > constants::small && p.resfi > p.reste)
            p.resfac = p.resfi / p.reste;
        p.res = nanmax(p.resfac * p.reste, p.resfi);
    } else {
        p.res = nanmax(p.reste, p.resfi) / (d.nim - 1);
    }
    if (p.it >= d.itstop && p.res >= p.resor - 1.0e-12 && d.urfi > d.urfi2) {
        p.urfio = d.urfi;
        d.urfi = 0.9 * d.urfi;
        p.it = 0;
    } else {
        p.resor = p.res;
        p.res = p.res + p.drw + p.dre;
    }
    p.it = p.it + 1;
}

void iterate(data_t &d, passdata &p, View1<double> te, View1<double> fi, View1<double> w)
{
#pragma omp parallel
    {
        // Every thread reads the shared res and it after the barrier that
        // ends the bookkeeping of the iteration before.
        while (p.res > d.conver && p.it <= p.itmax) {
#pragma omp single
            {
                p.reste = 0.0;
                p.resfi = 0.0;
                p.sumte = 1.0;
                p.sumfi = 1.0;
            }
            if (d.calte) {
                prote(d, p, te, fi, w);
                solvesystem(d, te);
            } else {
                preploop(d, p, te, fi, w);
            }
            if (d.calfi) {
                profi(d, p, te, fi, w);
                solvesystem(d, fi);
            }
            relax(d, p, te, fi);
#pragma omp single
            control(d, p);
        }
    }
}

} // namespace

void tridia(int n, View1<double> ae, View1<double> ap, View1<double> aw, View1<double> su,
            View1<double> x)
{
#pragma omp barrier
#pragma omp single
    {
        ap(1) = 1.0;
        ae(1) = 0.0;
        su(1) = x(1);
        aw(n) = 0.0;
        ap(n) = 1.0;
        su(n) = x(n);
        double t = rec(ap(1));
        su(1) = su(1) * t;
        ae(1) = ae(1) * t;
        for (int i = 2; i <= n; ++i) {
            t = rec(ap(i) - aw(i) * ae(i - 1));
            su(i) = (su(i) + aw(i) * su(i - 1)) * t;
            ae(i) = ae(i) * t;
        }
        x(n) = su(n);
        for (int i = n - 1; i >= 1; --i)
            x(i) = su(i) + ae(i) * x(i + 1);
    }
}

bool step_int(data_t &d, double dt, View1<double> te, View1<double> fi, View1<double> w, int &it,
              double &resfi, double &reste, int &flag, progresscb cb, void *pd)
{
    d.count = d.count + 1;
    const int n = d.ni, nim = n - 1;
    d.dt = dt;
    d.dtr = 1.0 / dt;
    d.dth = dt * constants::hps;

    passdata p(n);
    p.gamw = nodemat(d, 2).gamma;
    p.game = nodemat(d, nim).gamma;
    const double rainw = d.bvd(1).rain, raine = d.bvd(2).rain;
    p.irw = rainw > constants::rainmin && d.caldw && p.gamw > 0.0 && d.bvd(1).te > 0.0;
    p.ire = raine > constants::rainmin && d.caldw && p.game > 0.0 && d.bvd(2).te > 0.0;
    p.frrainw = d.dth * rainw;
    p.frraine = d.dth * raine;
    p.dxptw = d.dxer(1) * dt;
    p.dxpte = d.dxer(nim) * dt;

    fi(1) = d.bvd(1).fi;
    fi(n) = d.bvd(2).fi;
    te(1) = d.bvd(1).te;
    te(n) = d.bvd(2).te;
    if (p.irw) {
        fi(1) = 1.0;
        d.fk(1) = 1.0e-4;
    } else {
        d.fk(1) = 0.0;
    }
    if (p.ire) {
        fi(n) = 1.0;
        d.fk(nim) = 1.0e-4;
    } else {
        d.fk(nim) = 0.0;
    }

    p.drw = 0.0;
    p.dre = 0.0;
    double teapot = dt;
    while (teapot > 0.0) {
        for (int i = 2; i <= nim; ++i) {
            const material &m = nodemat(d, i);
            soriso(calfiice(te(i), fi(i)), m, p.wiceo(i));
            if (m.nent != 0)
                p.calenteo(i) = calent(te(i), m.enttab);
            soriso(fi(i), m, d.wo(i), &p.dwdfi(i));
            p.dwdfit(i) = p.dwdfi(i);
        }
        p.initdata = true;
        p.resfac = 0.02;
        p.res = 1.0e9;
        p.resor = p.res;
        d.urfte = d.urfte1;
        d.urfi = d.urfi1;
        p.urfio = d.urfi;
        for (int i = 1; i <= n; ++i) {
            d.teo(i) = te(i);
            d.fio(i) = fi(i);
        }
        p.dtr = 1.0 / teapot;
        p.it = 1;
        p.itmax = d.itmax;

        iterate(d, p, te, fi, w);

        teapot = teapot - 1.0 / p.dtr;
        if (cb) {
            int abort = 0;
            cb(pd, &abort);
        }
        if (teapot > 0.0 && cb) {
            int abort = 0;
            cb(pd, &abort);
            if (abort != 0)
                return false;
        }
    }

    p.it = p.it - 1;
    if (d.calfi) {
        w(1) = 0.0;
        w(n) = 0.0;
        for (int i = 2; i <= nim; ++i) {
            fi(i) = d.fifi(i) + (fi(i) - d.fifi(i)) / p.urfio;
            te(i) = d.tete(i) + (te(i) - d.tete(i)) / d.urfte;
            d.ps(i) = calcpsat(te(i));
            soriso(fi(i), nodemat(d, i), w(i));
        }
        for (int i = 1; i <= nim; ++i) {
            const material &k = nodemat(d, i == 1 ? 2 : i);
            const material &kp = i == nim ? k : nodemat(d, i + 1);
            d.fludif(i) = calfludif(i, nim, k.nofi, kp.nofi, fi(i), fi(i + 1), d.ps(i),
                                    d.ps(i + 1), d.fd(i), d.dxer(i), d.limtone);
        }
    }
    it = p.it;
    resfi = p.resfi;
    reste = p.reste;

    // A rain balance missed on either wet side while its surface node is not
    // saturated.
    flag = 0;
    const bool missw = p.irw && te(1) > 0.0 && p.drw > 0.1 && std::fabs(fi(1) - fi(2)) > 1.0e-4;
    const bool misse = p.ire && te(n) > 0.0 && p.dre > 0.1 && std::fabs(fi(n) - fi(nim)) > 1.0e-4;
    if (missw || misse)
        flag = flagrain;
    if (p.res > constants::resierr)
        flag |= flagnotconv;
    if (p.res > constants::resimax)
        flag |= flagdiverged;
    // A residual that is not a number is divergence, never convergence.
    if (std::isnan(p.res))
        flag |= flagnotconv | flagdiverged;
    return true;
}

void step(data_t &d, double dt, View1<double> te, View1<double> fi, View1<double> w, int &it,
          double &resfi, double &reste, int &flag, progresscb cb, void *pd)
{
    const int n = d.ni;
    std::vector<double> te0(te.data(), te.data() + n), fi0(fi.data(), fi.data() + n);
    auto restorestart = [&] {
        std::copy(te0.begin(), te0.end(), te.data());
        std::copy(fi0.begin(), fi0.end(), fi.data());
    };
    int status = 0;
    int f = 0;
    step_int(d, dt, te, fi, w, it, resfi, reste, f, cb, pd);

    atsc_data &a = d.atsc;
    if ((f & flagnotconv) && atscactivate(a, d.time)) {
        status = flagadaptive;
        restorestart();
        atscsavedata(a, n, te, fi);
        double r = atscnextstep(a);
        while (r < 1.0) {
            const double dttry = r * dt;
            d.time = d.time + dttry;
            if (cb) {
                int abort = 0;
                cb(pd, &abort);
                if (abort != 0) {
                    flag = f | status;
                    return;
                }
            }
            step_int(d, dttry, te, fi, w, it, resfi, reste, f, cb, pd);
            if (!(f & flagnotconv)) {
                atscsavedata(a, n, te, fi);
            } else if (atscnextstage(a)) {
                atscrestoredata(a, n, te, fi);
                d.time = d.time - dttry;
            } else {
                // Given up at the deepest stage: the try is forced from the
                // last accepted sub-step, so that the step still covers its
                // whole length, and its result stands.
                atscrestoredata(a, n, te, fi);
                status = flaggivenup;
                step_int(d, dttry, te, fi, w, it, resfi, reste, f, cb, pd);
                atscsavedata(a, n, te, fi);
            }
            r = atscnextstep(a);
        }
    }
    flag = f | status;
}

} // namespace ravo1d
