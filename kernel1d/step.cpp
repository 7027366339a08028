// The time step: passes of sub-steps, each a fixed-point iteration of the
// heat and the moisture balance inside one parallel region, and the adaptive
// sub-steps after a pass that does not converge.
#include "timestep.h"

#include "coefficients.h"
#include "numerics.h"
#include "team.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace ravo1d {

namespace {

// The larger of a and b; a value that is not a number wins, so that it
// reaches the residual instead of vanishing in the comparison.
double nanmax(double a, double b) { return (a < b || std::isnan(b)) ? b : a; }

double rec(double p) { return std::fabs(p) < 1.0e-25 ? std::copysign(1.0e9, p) : 1.0 / p; }

void solvesystem(data_t &d, View1<double> x, const Team &t)
{
    if (d.pvt)
        solve(d.ni, d.ae, d.ap, d.aw, d.su, x, t);
    else
        tridia(d.ni, d.ae, d.ap, d.aw, d.su, x, t);
}

// Under-relaxation of the solved values and the change residuals (the
// residuals are combined by sums()).
void relax(data_t &d, passdata &p, View1<double> te, View1<double> fi, const Team &t)
{
    const int nim = d.nim;
    const bool relaxing = d.resmode >= 1 && d.resmode <= 3;
    t.loop(2, nim, [&](int i) {
        p.rte(i) = std::fabs(d.tete(i) - te(i));
        p.rfi(i) = std::fabs(d.fifi(i) - fi(i));
        p.ate(i) = std::fabs(te(i));
        p.afi(i) = std::fabs(fi(i));
        if (relaxing) {
            fi(i) = d.fifi(i) + (fi(i) - d.fifi(i)) * d.urfi;
            te(i) = d.tete(i) + (te(i) - d.tete(i)) * d.urfte;
        }
    });
}

// The change residuals of relax() in node order (one thread).
void sums(data_t &d, passdata &p)
{
    const int nim = d.nim;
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

// The iteration of one sub-step, run by every thread of the team.
void iterations(data_t &d, passdata &p, View1<double> te, View1<double> fi, View1<double> w,
                const Team &t)
{
    // Every thread reads the shared res and it after the barrier that ends
    // the bookkeeping of the iteration before.
    while (p.res > d.conver && p.it <= p.itmax) {
        // Nothing reads the sums before the barrier that ends the first
        // sweep, and nothing reads last iteration's after the barrier above.
        if (t.tid == 0) {
            p.reste = 0.0;
            p.resfi = 0.0;
            p.sumte = 1.0;
            p.sumfi = 1.0;
        }
        if (d.calte) {
            prote(d, p, te, fi, w, t);
            solvesystem(d, te, t);
        } else {
            preploop(d, p, te, fi, w, t);
        }
        if (d.calfi) {
            profi(d, p, te, fi, w, t);
            solvesystem(d, fi, t);
        }
        relax(d, p, te, fi, t);
        t.one([&] {
            sums(d, p);
            control(d, p);
        });
    }
}

// Spins of a thread that waits for its team, as the user's OpenMP settings
// or our default give them.
std::int64_t teamspins()
{
    static const std::int64_t spins =
        waitspins(std::getenv("OMP_WAIT_POLICY"), std::getenv("GOMP_SPINCOUNT"));
    return spins;
}

void iterate(data_t &d, passdata &p, View1<double> te, View1<double> fi, View1<double> w)
{
    const int team = d.team;
    if (team <= 1) {
        iterations(d, p, te, fi, w, kAlone);
        return;
    }
    TeamBarrier barrier(teamspins());
#pragma omp parallel num_threads(team)
    {
        // The runtime may give fewer threads than asked for (inside another
        // region, or with dynamic adjustment): the team is what it gave.
        const Team t{omp_get_thread_num(), omp_get_num_threads(), &barrier};
        iterations(d, p, te, fi, w, t);
    }
}

} // namespace

void tridia(int n, View1<double> ae, View1<double> ap, View1<double> aw, View1<double> su,
            View1<double> x, const Team &t)
{
    t.one([&] {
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
    });
}

void tridian(int n, View1<const double> ae, View1<const double> ap, View1<const double> aw,
             View1<const double> su, View1<double> x)
{
    const int nim = n - 1;
    if (nim < 2)
        return;
    Array1<double> a(n, 0.0), c(n, 0.0);
    a(1) = 0.0;
    c(1) = x(1);
    for (int i = 2; i <= nim; ++i) {
        const double t = rec(ap(i) - a(i - 1) * aw(i));
        a(i) = ae(i) * t;
        c(i) = (c(i - 1) * aw(i) + su(i)) * t;
    }
    for (int i = nim; i >= 2; --i)
        x(i) = c(i) + a(i) * x(i + 1);
}

passend step_int(data_t &d, double dt, View1<double> te, View1<double> fi, View1<double> w,
                 int &it, double &resfi, double &reste, int &flag, progresscb cb, void *pd,
                 long &budget)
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
        if (budget <= 0)
            return passend::exhausted;
        --budget;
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
            p.pso(i) = calcpsat(te(i));
        }
        p.dtr = 1.0 / teapot;
        p.it = 1;
        p.itmax = d.itmax;

        iterate(d, p, te, fi, w);

        // A sub-step too short to shorten what is left would repeat for ever.
        const double left = teapot - 1.0 / p.dtr;
        if (left == teapot) {
            budget = 0;
            return passend::exhausted;
        }
        teapot = left;
        if (cb) {
            int abort = 0;
            cb(pd, &abort);
        }
        if (teapot > 0.0 && cb) {
            int abort = 0;
            cb(pd, &abort);
            if (abort != 0)
                return passend::aborted;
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
    it = static_cast<int>(p.it);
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
    return passend::done;
}

bool step(data_t &d, double dt, View1<double> te, View1<double> fi, View1<double> w, int &it,
          double &resfi, double &reste, int &flag, progresscb cb, void *pd)
{
    const int n = d.ni;
    std::vector<double> te0(te.data(), te.data() + n), fi0(fi.data(), fi.data() + n),
        w0(w.data(), w.data() + n);
    auto restorestart = [&] {
        std::copy(te0.begin(), te0.end(), te.data());
        std::copy(fi0.begin(), fi0.end(), fi.data());
    };
    // Given up: the caller gets the profiles back as they came.
    auto exhausted = [&] {
        restorestart();
        std::copy(w0.begin(), w0.end(), w.data());
        flag = flagnotconv;
        return false;
    };
    d.team = currentteam(n);
    long budget = kMaxSubsteps;
    int status = 0;
    int f = 0;
    if (step_int(d, dt, te, fi, w, it, resfi, reste, f, cb, pd, budget) == passend::exhausted)
        return exhausted();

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
                    return true;
                }
            }
            if (step_int(d, dttry, te, fi, w, it, resfi, reste, f, cb, pd, budget) ==
                passend::exhausted) {
                atscreset(a);
                return exhausted();
            }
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
                if (step_int(d, dttry, te, fi, w, it, resfi, reste, f, cb, pd, budget) ==
                    passend::exhausted) {
                    atscreset(a);
                    return exhausted();
                }
                atscsavedata(a, n, te, fi);
            }
            r = atscnextstep(a);
        }
    }
    flag = f | status;
    return true;
}

} // namespace ravo1d
