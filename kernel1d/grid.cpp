// Grid, calculation parameters, surfaces and sources of an instance.
#include "ravo1d.h"

#include <algorithm>

namespace ravo1d {

// x_in gives nim element boundaries and ks_in the nim-1 materials of nodes 2..nim; nodes 1 and ni
// = nim+1 are the surfaces and have no volume. Needs nim >= 2 and increasing coordinates, since
// differences of x become divisors. An exception leaves the arrays freed and lisgridset false, so
// cancalc refuses the instance.
void setgrid(data_t &d, int nim, const double *x_in, double r0, const int *ks_in)
{
    // A new grid drops materials, sources and parameters. setparameter has to run again, because
    // it sizes the saved profiles by ni and zeroes the source counts, which dealloc leaves
    // standing.
    dealloc(d);
    d.lisgridset = false;
    d.lisparamsset = false;
    const int ni = nim + 1;
    d.ni = ni;
    d.nim = nim;
    try {
        for (Array1<double> *a : {&d.x, &d.fx, &d.dxer, &d.vol, &d.rplus, &d.rminus})
            a->allocate(ni);
        d.ks.allocate(ni);
        for (int i = 1; i <= nim; ++i)
            d.x(i) = x_in[i - 1];
        d.ks(1) = 0;
        d.ks(ni) = 0;
        for (int i = 2; i <= nim; ++i)
            d.ks(i) = ks_in[i - 2];
        d.r0 = r0;

        // The highest number used fixes how many materials exist, gaps included: with ks = 1 and
        // 3, nks is 3 and cancalc also waits for material 2.
        d.nks = *std::max_element(d.ks.begin(), d.ks.end());
        d.mat.allocate(d.nks);
        d.lismatset.allocate(d.nks, false);
        for (material &m : d.mat)
            deallocmat(m);

        // Repeating the last coordinate lets the loop handle face nim too: the distance there
        // comes out as half the last element and fx as 1. For x = 0, 0.01, 0.03, face 2 gets fx =
        // 0.01/0.03 = 0.33 and dxer = 2/0.03 = 66.7, and face 3 gets fx = 1 and dxer = 2/0.02 =
        // 100.
        d.x(ni) = d.x(nim);
        d.fx(1) = 0.0;
        d.fx(ni) = 0.0;
        d.dxer(1) = 2.0 / (d.x(2) - d.x(1));
        for (int i = 2; i <= nim; ++i) {
            d.fx(i) = (d.x(i) - d.x(i - 1)) / (d.x(i + 1) - d.x(i - 1));
            d.dxer(i) = 2.0 / (d.x(i + 1) - d.x(i - 1));
            d.vol(i) = d.x(i) - d.x(i - 1);
            d.rplus(i) = 1.0;
            d.rminus(i) = 1.0;
        }
        d.rplus(1) = d.rminus(1) = 1.0;
        d.rplus(ni) = d.rminus(ni) = 1.0;
        d.vol(2) = 0.5 * d.vol(2);
        d.vol(nim) = 0.5 * d.vol(nim);
        d.vol(1) = 0.0;
        d.vol(ni) = 0.0;

        for (Array1<double> *a : {&d.ps, &d.rhoc, &d.tete, &d.fifi, &d.sc, &d.wo, &d.teo, &d.fio,
                                  &d.ft, &d.fk, &d.fd, &d.sorp, &d.fludif, &d.aw, &d.ae, &d.ap,
                                  &d.su})
            a->allocate(ni, 0.0);
        d.lsat.allocate(ni, false);
        setr0(d, r0);
    } catch (...) {
        dealloc(d);
        throw;
    }
    d.lisgridset = true;
}

// Radial factors 1 ± width/(2r), where r advances from r0 by the distance between neighbouring
// nodes; node 2 uses width/(4 r0). With x = 0, 0.01, 0.03 and r0 = 0.1, node 2 gets 1 ± 0.025, and
// node 3, at r = 0.115, gets 1 ± 0.02/0.23 = 1 ± 0.087. For r0 <= 0 the factors stay as they are,
// which within setgrid means 1.
void setr0(data_t &d, double r0)
{
    if (r0 <= 0.0)
        return;
    const double a = (d.x(2) - d.x(1)) / (4.0 * r0);
    d.rplus(2) = 1.0 + a;
    d.rminus(2) = 1.0 - a;
    double r = r0;
    for (int i = 3; i <= d.nim; ++i) {
        r = r + 0.5 * (d.x(i) - d.x(i - 2));
        const double dd = (d.x(i) - d.x(i - 1)) / (2.0 * r);
        d.rplus(i) = 1.0 + dd;
        d.rminus(i) = 1.0 - dd;
    }
}

void getgrid(const data_t &d, int nim, double *x)
{
    for (int i = 1; i <= nim; ++i)
        x[i - 1] = d.x(i);
}

// Needs the grid, because iteration limits and saved profiles depend on ni. It also zeroes the
// time and the source counts, so sources are set after the parameters.
void setparameter(data_t &d, bool calte, bool calfi, bool caldw, bool hiac, bool conv,
                  bool srclinb, bool rv0, bool rvt0, bool rs0, bool useatsc, int atscsteps,
                  int atscmaxstage)
{
    d.resmode = 1;
    d.diffmode = 1;
    d.pvt = false;
    d.ratc2 = false;
    d.adjdt = 0.0;
    d.limtone = false;
    d.time = 0.0;
    d.count = 0;
    d.calte = calte;
    d.calfi = calfi;
    d.caldw = caldw && calfi;
    if (useatsc)
        atscinit(d.atsc, atscsteps, atscmaxstage, d.ni, false);
    else
        atscinit(d.atsc, 0, 0, d.ni, false);
    d.nsources = 0;
    d.nsourte = 0;
    d.nsourfi = 0;

    d.rvt = 0.0;
    if (rv0) {
        d.rv = constants::rv;
        if (rvt0)
            d.rvt = constants::rvt;
    } else {
        d.rv = 0.0;
    }
    d.caps = rs0 ? constants::caps : 0.0;
    // Without a moisture balance the latent heats are zero, whatever rv0, rvt0 and rs0 ask for.
    if (!calfi) {
        d.rv = 0.0;
        d.rvt = 0.0;
        d.caps = 0.0;
    }

    d.urfdw = 1.0;
    d.urfi1 = 0.8;
    d.urfi2 = 0.3;
    d.urfte1 = 1.0;
    d.urfte2 = 0.3;
    d.itmin = 2;
    d.itmax = std::min(3 * d.ni, 150);
    d.itstop = std::min(d.ni / 2, 15);
    d.conver = 1.0e-5;
    if (conv) {
        d.urfdw = 0.955;
        d.urfte1 = 1.0;
        d.urfte2 = 0.2;
        d.urfi1 = 0.8;
        d.urfi2 = 0.2;
        d.itmin = 4;
        d.itmax = std::min(4 * d.ni, 200);
        d.itstop = std::min(d.ni / 2, 25);
    }
    // Runs after the conv block so that it triples whichever limits were chosen: for ni = 12 with
    // conv, itmax is 48 and then 144, itstop 6 and then 18.
    if (hiac) {
        d.conver = 1.0e-6;
        d.itmax = 3 * d.itmax;
        d.itstop = 3 * d.itstop;
    }
    d.lsnb = calte && srclinb;
    d.lisparamsset = true;
}

void setparameterext(data_t &d, bool calte, bool calfi, bool caldw, bool hiac, bool conv,
                     bool srclinb, bool rv0, bool rvt0, bool rs0, bool useatsc, int atscsteps,
                     int atscmaxstage, int nurf, const double *urf, double conver, int itstop,
                     int itmax, bool pvt, int resmode, bool ratc2, double adjdt, bool limtone,
                     int diffmode, bool zetazero)
{
    setparameter(d, calte, calfi, caldw, hiac, conv, srclinb, rv0, rvt0, rs0, useatsc, atscsteps,
                 atscmaxstage);
    // itmax <= 0 keeps the standard settings; the other extended arguments are then ignored as
    // well.
    if (itmax <= 0)
        return;
    double *const targets[] = {&d.urfdw, &d.urfte1, &d.urfte2, &d.urfi1, &d.urfi2};
    // urf may be shorter than five: nurf = 2 replaces urfdw and urfte1 and keeps the other three.
    for (int k = 0; k < 5 && k < nurf; ++k)
        *targets[k] = urf[k];
    d.itmax = itmax;
    d.itstop = itstop;
    d.conver = conver;
    d.pvt = pvt;
    d.resmode = resmode;
    d.ratc2 = ratc2;
    d.adjdt = adjdt;
    d.limtone = limtone;
    d.diffmode = diffmode;
    d.zetazero = zetazero;
    if (ratc2)
        for (material &m : d.mat)
            if (m.isor == sortab)
                initsoriso(m, true);
}

bool cancalc(const data_t &d)
{
    if (!d.lisgridset || !d.lissurfset || !d.lisparamsset)
        return false;
    return std::all_of(d.lismatset.begin(), d.lismatset.end(), [](bool set) { return set; });
}

bool cansetinitialcondition(const data_t &d) { return d.lisgridset; }

void setsurfacecondition(data_t &d, double press, double alfaw, double sdw, double rabsw,
                         double remisw, double rainw, double alfaradw, bool uset4w, double alfae,
                         double sde, double rabse, double remise, double raine, double alfarade,
                         bool uset4e)
{
    setsurf(d.bvd(1), press, alfaw, sdw, rabsw, remisw, rainw, alfaradw, uset4w);
    setsurf(d.bvd(2), press, alfae, sde, rabse, remise, raine, alfarade, uset4e);
    // setgrid does not clear this flag, so surface conditions outlive a new grid.
    d.lissurfset = true;
}

void transboundext(data_t &d, double alfaw, double alfaradw, double sdw, double tew, double fiw,
                   double radsw, double radlw, double rainw, double alfae, double alfarade,
                   double sde, double tee, double fie, double radse, double radle, double raine,
                   double press)
{
    d.press = press;
    updatbv(d.bvd(1), press, alfaw, alfaradw, sdw, tew, fiw, radsw, radlw, rainw);
    updatbv(d.bvd(2), press, alfae, alfarade, sde, tee, fie, radse, radle, raine);
    // Follows the surface updates because updatesour is given bvd, which must already hold the new
    // climate.
    for (int i = 1; i <= d.nsources; ++i)
        updatesour(d.source(i), d.bvd, nullptr);
    // Expresses the surface coefficient as a conductivity over the face distance, so that ft *
    // dxer gives alfa again: alfa = 8 and dxer = 100 store 0.08.
    d.ft(1) = d.bvd(1).alfa / d.dxer(1);
    d.ft(d.nim) = d.bvd(2).alfa / d.dxer(d.nim);
}

void transbound(data_t &d, double alfaw, double sdw, double tew, double fiw, double radsw,
                double radlw, double rainw, double alfae, double sde, double tee, double fie,
                double radse, double radle, double raine, double press)
{
    transboundext(d, alfaw, d.bvd(1).alfarad, sdw, tew, fiw, radsw, radlw, rainw, alfae,
                  d.bvd(2).alfarad, sde, tee, fie, radse, radle, raine, press);
}

namespace {

// Appends isource to a list of source numbers of count entries.
void appendsource(Array1<int> &list, int &count, int isource)
{
    Array1<int> grown(count + 1);
    for (int k = 1; k <= count; ++k)
        grown(k) = list(k);
    grown(count + 1) = isource;
    list = std::move(grown);
    ++count;
}

bool listed(const Array1<int> &list, int count, int isource)
{
    // The list may be longer than count, since setparameter zeroes the counts without shrinking
    // the lists.
    for (int k = 1; k <= count; ++k)
        if (list(k) == isource)
            return true;
    return false;
}

} // namespace

// Returns 1 and changes nothing if the number is already listed, else 0. itype 0 acts on heat, 1
// on moisture, 2 on both. Numbers may leave gaps, whose slots hold default sources.
int setsource(data_t &d, int isource, int itype, int imodel, int bid, double xpos, double width,
              const double *value, const double *clip)
{
    if (listed(d.isourte, d.nsourte, isource) || listed(d.isourfi, d.nsourfi, isource))
        return 1;
    // Everything that can run out of memory comes first, so that a failure
    // leaves the sources as they were.
    Array1<sourcesink> grown;
    if (isource > d.nsources) {
        grown.allocate(isource);
        for (int k = 1; k <= d.nsources; ++k)
            grown(k) = d.source(k);
    }
    Array1<int> te = d.isourte;
    Array1<int> fi = d.isourfi;
    int nte = d.nsourte;
    int nfi = d.nsourfi;
    if (itype == 0 || itype == 2)
        appendsource(te, nte, isource);
    if (itype == 1 || itype == 2)
        appendsource(fi, nfi, isource);

    sourcesink s;
    s.valid = imodel == 0 || (imodel == 1 && itype == 1);
    s.atype = itype;
    s.amodel = imodel;
    s.bid = bid;
    // Converts from per hour to per second: 3.6 becomes 0.001. fraction keeps the number as given.
    s.value = value[0] * constants::hps;
    s.fraction = value[0];
    s.isconst = bid == 1 || bid == 2;
    s.xpos = xpos;
    s.width = width;
    s.minte = clip[0];
    s.maxte = clip[1];
    s.minfi = clip[2];
    s.maxfi = clip[3];
    if (imodel == 1)
        setinfiltration(s, value);
    initsour(d.ni, d.x, s);
    // A region beyond the last element boundary covers no node.
    if (s.ix < 1)
        s.valid = false;

    if (isource > d.nsources) {
        d.source = std::move(grown);
        d.nsources = isource;
    }
    d.source(isource) = s;
    d.isourte = std::move(te);
    d.isourfi = std::move(fi);
    d.nsourte = nte;
    d.nsourfi = nfi;
    return 0;
}

void updatesource(data_t &d, int isource, const double *value)
{
    updatesour(d.source(isource), d.bvd, value);
}

} // namespace ravo1d
