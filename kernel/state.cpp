/*
 * Sizes and releases the arrays of KernelState and writes a small speed file. allocfields takes
 * its lengths from s.grid, so ni, nj and n must be set before it runs; allocbound and allocseries
 * get their counts as arguments and leave nb and nser untouched. Release is split differently from
 * allocation: freefields undoes allocfields, while freebound undoes both allocbound and
 * allocseries. An array added to an allocation list therefore needs its entry in the matching
 * release list.
 */
#include "state.h"

#include "cmdline.h"
#include "console.h"

#include <cstdio>
#include <limits>

namespace v2d {

namespace {
const char kIdData[] = "$Id$";
}

void iddata() { printkeyword(kIdData); }

void allocfields(KernelState &s, bool calc)
{
    grid2d &g = s.grid;
    fields2d &f = s.f;
    oldfields2d &o = s.old;
    const int n = g.n;

    // Without calc these arrays are not sized here, so code that indexes them belongs only in a
    // run that computes.
    if (calc) {
        for (Array1<double> *a : {&f.fkx, &f.fky, &f.delx, &f.dely, &f.dwx, &f.dwy, &f.lamx,
                                  &f.lamy, &f.capfi, &f.rhoc, &f.hsrc, &f.hsrco, &f.radap,
                                  &f.teit, &f.fiit, &f.rainchg, &f.aw, &f.ae, &f.as, &f.an,
                                  &f.ap, &f.su, &o.teo, &o.fio, &o.wo, &o.dwdfio, &o.pso, &o.teoo, &o.fioo})
            a->allocate(n, 0.0);
        f.dwdfiu.allocate(n, 0.0); // work array of the moisture sweep
        f.wetf.allocate(n, 0);
        // Lookup positions start at 1, the first element of a table, because the arrays count from
        // 1; a 0 would lie before it.
        f.myat.allocate(n, 1);
        f.fkat.allocate(n, 1);
        f.sorat.allocate(n, 1);
    }

    // The zeros are only placeholders: k = ioff(i) + j holds once ioff has been filled with
    // (i-1)*nj, which does not happen here.
    g.ioff.allocate(g.ni, 0);
    g.x.allocate(g.ni, 0.0);
    g.dx.allocate(g.ni, 0.0);
    g.y.allocate(g.nj, 0.0);
    g.dy.allocate(g.nj, 0.0);
    for (Array1<double> *a : {&g.vol, &g.dxer, &g.dyer, &g.fx, &g.fy})
        a->allocate(n, 0.0);
    // A radial weight of 1 is the plane-geometry value, so a plane grid can keep it.
    g.rplus.allocate(n, 1.0);
    g.rminus.allocate(n, 1.0);
    for (Array1<int> *a : {&g.ks, &g.bvx, &g.bvy, &g.bfx, &g.bfy})
        a->allocate(n, 0);

    for (Array1<double> *a : {&f.te, &f.fi, &f.w, &f.dwdfi, &f.ps, &f.hfx, &f.hfy, &f.dfx, &f.dfy,
                              &f.cfx, &f.cfy, &f.ftx, &f.fty, &f.fdx, &f.fdy, &f.hlat})
        a->allocate(n, 0.0);
    // NaN compares unequal to every temperature, so no te can match before ps has been computed
    // for the cell.
    f.psfor.allocate(n, std::numeric_limits<double>::quiet_NaN());
}

void allocbound(KernelState &s, std::int16_t nb)
{
    boundary2d &b = s.bnd;
    // A negative count is treated as no boundaries.
    const int m = nb > 0 ? nb : 0;
    b.climname.allocate(m);
    b.bctype.allocate(m, 0);
    for (Array1<bool> *a : {&b.lw45, &b.uset4, &b.htclw, &b.alfaclim})
        a->allocate(m, false);
    for (Array1<int> *a : {&b.surfacetype, &b.ser1, &b.ser2, &b.ser3})
        a->allocate(m, 0);
    for (Array1<double> *a : {&b.alfa, &b.sd0, &b.sd, &b.rabs, &b.remis, &b.rainf, &b.rad, &b.emis4})
        a->allocate(m, 0.0);
    // Each record starts from the member defaults, so pa begins at 101300 Pa rather than 0.
    b.bvrec.allocate(m, bvrec2d{});
}

void allocseries(KernelState &s, std::int16_t nser)
{
    s.bnd.sername.allocate(nser);
    s.bnd.serval.allocate(nser, 0.0);
}

// Takes in the calc arrays as well, whichever way allocfields was called.
void freefields(KernelState &s)
{
    grid2d &g = s.grid;
    fields2d &f = s.f;
    oldfields2d &o = s.old;
    for (Array1<double> *a :
         {&f.fkx, &f.fky, &f.delx, &f.dely, &f.dwx, &f.dwy, &f.lamx, &f.lamy, &f.capfi, &f.rhoc,
          &f.hsrc, &f.hsrco, &f.radap, &f.teit, &f.fiit, &f.rainchg, &f.aw, &f.ae, &f.as, &f.an,
          &f.ap, &f.su, &o.teo, &o.fio, &o.wo, &o.dwdfio, &o.pso, &o.teoo, &o.fioo, &g.x, &g.dx, &g.y, &g.dy,
          &g.vol, &g.dxer, &g.dyer, &g.fx, &g.fy, &g.rplus, &g.rminus, &f.te, &f.fi, &f.w,
          &f.dwdfi, &f.ps, &f.hfx, &f.hfy, &f.dfx, &f.dfy, &f.cfx, &f.cfy, &f.ftx, &f.fty,
          &f.fdx, &f.fdy, &f.hlat, &f.dwdfiu, &f.psfor})
        a->release();
    for (Array1<int> *a : {&f.wetf, &f.myat, &f.fkat, &f.sorat, &g.ioff, &g.ks, &g.bvx, &g.bvy, &g.bfx, &g.bfy})
        a->release();
}

void freebound(KernelState &s)
{
    boundary2d &b = s.bnd;
    b.sername.release();
    b.climname.release();
    b.serval.release();
    b.bctype.release();
    for (Array1<bool> *a : {&b.lw45, &b.uset4, &b.htclw, &b.alfaclim})
        a->release();
    for (Array1<int> *a : {&b.surfacetype, &b.ser1, &b.ser2, &b.ser3})
        a->release();
    for (Array1<double> *a : {&b.alfa, &b.sd0, &b.sd, &b.rabs, &b.remis, &b.rainf, &b.rad, &b.emis4})
        a->release();
    b.bvrec.release();
}

// Grid distribution over several processes is not part of this system; the
// call points stay so that the time loop reads as designed.
void parbegin() {}
void pardistribute(const std::string &) {}
void parstepend() {}
void parsync1() {}
void parsync2() {}
void parend() {}

// A file that cannot be opened costs only a console message; the run goes on.
void writespeedfile(double ms)
{
    const char *name = "slavespeed.txt";
    std::FILE *f = std::fopen(name, "w");
    if (!f) {
        con().out(FreeLine() << "Can not write speedfile: " << name);
        return;
    }
    // A duration below 1 ms is outside the domain; it writes 0 instead of dividing by 0.
    const auto per = static_cast<std::int32_t>(ms);
    // Both steps truncate: 7.9 ms becomes 7, and 3600000 / 7 gives 514285 steps per hour.
    const std::string line = FreeLine() << static_cast<std::int32_t>(per > 0 ? 3600000 / per : 0);
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
}

} // namespace v2d
