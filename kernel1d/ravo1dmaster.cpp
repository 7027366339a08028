/*
 * Entry points with C linkage that take their arguments by pointer and drive the kernel through an
 * instance id. An entry looks up the instance, tests its arguments and the set-up flags, and hands
 * over to a module routine only when nothing is refused; the outcome is an integer code. The flags
 * impose an order: the grid comes before the parameters, both before the sources, and a material's
 * scalar data before its functions. Grid, parameters, surface conditions and scalar material data
 * are accepted once per instance or material. Work that may allocate runs inside a wrapper that
 * turns exhausted memory into a code.
 */
#include "ravo1dmaster.h"

#include "ravo1d.h"

#include <omp.h>

#include <cmath>
#include <cstdio>
#include <new>

using namespace ravo1d;

namespace {

// An int switch as a logical: non-zero is true.
bool itol(const int *b) { return *b != 0; }

// Runs the work of an entry; memory that runs out gives out_of_mem.
template <class Work>
int guarded(Work work) noexcept
{
    // The wrapper keeps std::bad_alloc from crossing the C interface. Since it is noexcept, an
    // exception of another type ends the program.
    try {
        return work();
    } catch (const std::bad_alloc &) {
        return out_of_mem;
    }
}

// The material of an entry: index within 1..nks.
material *getmaterial(data_t &d, int imat)
{
    // Material numbers count from 1. The callers turn the null pointer into no_such_material.
    return imat >= 1 && imat <= d.nks ? &d.mat(imat) : nullptr;
}

// The coordinates of a grid: at least two, strictly ascending (a value that
// is not a number fails the comparison).
bool ascending(int n, const double *x)
{
    for (int i = 1; i < n; ++i)
        if (!(x[i] > x[i - 1]))
            return false;
    // Testing the two ends is enough, because strictly ascending inner values lie between them.
    // x[0] is read in any case, so n must be at least 1; ravosetgrid_ refuses n < 2 before it
    // calls this.
    return std::isfinite(x[0]) && std::isfinite(x[n - 1]);
}

// The refusals of an entry that needs the grid.
int gridcheck(const data_t *d)
{
    if (!d)
        return no_such_instance;
    if (!d->lisgridset)
        return incomplete;
    return success;
}

// Finest division of a step by the adaptive control: a sub-step of stage k
// lasts dt / isteps^k, and below dt / 2^52 the sub-steps no longer add up to
// the step in double precision.
constexpr double kMaxDivision = 4503599627370496.0; // 2^52

// The refusals of the parameter entries.  An adaptive control (lats with
// atn >= 2 and atm >= 1; other values switch it off) whose deepest stage
// divides the step more finely than kMaxDivision is refused as a count that
// does not fit.
int parametercheck(const data_t *d, const int *lats, const int *atn, const int *atm)
{
    if (const int refused = gridcheck(d))
        return refused;
    if (d->lisparamsset)
        return already_defined;
    // The product stops growing once it passes the limit, so a huge atm neither overflows nor
    // loops long: with atn = 2 it ends after 53 factors at the latest. Stage counts up to 52 pass
    // for atn = 2; for atn = 10, 15 stages pass (1e15) and 16 are refused (1e16).
    if (itol(lats) && *atn >= 2 && *atm >= 1) {
        double division = 1.0;
        for (int k = 0; k < *atm && division <= kMaxDivision; ++k)
            division *= *atn;
        if (division > kMaxDivision)
            return index_error;
    }
    return success;
}

// A caller who gives liquid transport tables to an instance whose liquid
// transport is off (caldw = 0 with moisture computed) is told once, through
// a line on standard error that names the instance: the tables are not used.
void noteliquidoff(data_t &d)
{
    // Tables and parameters may arrive in either order, so both the parameter entries and the
    // function entry call this. It stays silent until the parameters are set, and liquidnoted
    // keeps a second line from appearing.
    if (d.liquidnoted || !d.lisparamsset || !d.calfi || d.caldw)
        return;
    for (int k = 1; k <= d.nks; ++k) {
        const material &m = d.mat(k);
        if (m.nfks > 0 || m.nfkr > 0) {
            std::fprintf(stderr,
                         "libravo1d: instance %d: material %d has liquid transport tables, but "
                         "liquid transport is switched off (caldw = 0): they are not used\n",
                         d.id, k);
            std::fflush(stderr);
            d.liquidnoted = true;
            return;
        }
    }
}

// Default limits of a source: temperature [°C] and relative humidity.
constexpr double kMinTe = -270.0;
constexpr double kMaxTe = 1200.0;
constexpr double kMinFi = 1.0e-16;
constexpr double kMaxFi = 1.01;

// Common path of the two source entries; a null clip means that the default limits apply. The id
// is tested first, then the source number and type, then the set-up state.
int sourceentry(int *id, int *isource, int *itype, int *imodel, int *bid, double *xpos,
                double *width, double *value, const double *clip)
{
    data_t *d = getinstance(*id);
    if (!d)
        return no_such_instance;
    if (*isource < 1)
        return no_such_source;
    if (*itype < 0 || *itype > 2)
        return no_such_type;
    if (!d->lisgridset || !d->lisparamsset)
        return incomplete;
    if (!value)
        return index_error;
    // Air exchange reads the air of side bid; the other kinds are tied to a
    // side (1 or 2) or to none (0).
    const bool side = *bid == 1 || *bid == 2;
    // Type 2 needs bid 1 or 2, while types 0 and 1 also accept 0. So bid 0 passes with type 1 and
    // is refused with type 2, and bid 3 is refused for every type.
    if (!side && (*itype == 2 || *bid != 0))
        return no_such_source;
    // The caller's two clip values replace the temperature pair for type 0 or the humidity pair
    // for type 1; the other pair keeps its defaults. For type 2 clip is ignored.
    double limits[4] = {kMinTe, kMaxTe, kMinFi, kMaxFi};
    if (clip && *itype == 0) {
        limits[0] = clip[0];
        limits[1] = clip[1];
    } else if (clip && *itype == 1) {
        limits[2] = clip[0];
        limits[3] = clip[1];
    }
    // Memory that runs out is reported as out_of_mem; a source number that is already defined is
    // the one result of setsource mapped to a refusal.
    return guarded([&] {
        return setsource(*d, *isource, *itype, *imodel, *bid, *xpos, *width, value, limits) == 1
                   ? already_defined
                   : success;
    });
}

} // namespace

extern "C" {

// Clamps the request to 1..thread limit and writes the number used back to the caller's variable.
// A request of 0 or below becomes 1; the OpenMP setting applies to later parallel regions of the
// calling thread.
void setnumthreads_(int *n)
{
    int k = *n;
    const int limit = omp_get_thread_limit();
    if (k > limit)
        k = limit;
    if (k < 1)
        k = 1;
    omp_set_num_threads(k);
    *n = k;
}

int getmaxthreads_(void) { return omp_get_max_threads(); }

// Shows a caller how its logical values arrive here. The result flips just the lowest bit: b = 1
// gives i = 0 and returns 0, b = 0 gives i = 1 and returns 1, but b = -1 gives i = 0 and returns
// -2.
int checkbool_(int *b, int *i, int *btrue, int *bfalse)
{
    *i = *b != 0 ? 0 : 1;
    *btrue = 1;
    *bfalse = 0;
    return *b ^ 1;
}

int dllmain_(int *, int *, int *) { return 1; }

int ravocreatecontext_(void) { return createinstance(); }

int ravodeletecontext_(int *id) { return deleteinstance(*id) ? success : no_such_instance; }

int ravosetgrid_(int *id, int *nim, double *x, double *r0, int *ks)
{
    data_t *d = getinstance(*id);
    if (!d)
        return no_such_instance;
    if (d->lisgridset)
        return already_defined;
    const int n = *nim;
    if (n < 2 || !x || !ks || !ascending(n, x))
        return index_error;
    // There is one material number per element, so ks holds n-1 entries, one fewer than x.
    for (int i = 0; i < n - 1; ++i)
        if (ks[i] < 1)
            return index_error;
    return guarded([&] {
        setgrid(*d, n, x, *r0, ks);
        return success;
    });
}

int ravogetgrid_(int *id, int *nim, double *x)
{
    data_t *d = getinstance(*id);
    if (const int refused = gridcheck(d))
        return refused;
    // A caller may ask for fewer coordinates than the grid has. Asking for none is accepted, even
    // with a null x.
    if (*nim < 0 || *nim > d->nim || (*nim > 0 && !x))
        return index_error;
    getgrid(*d, *nim, x);
    return success;
}

// Short form of ravosetparameter1_ with the lrvt0 switch held at 0; the checks and the work happen
// there.
int ravosetparameter_(int *id, int *lcalte, int *lcalfi, int *lcaldw, int *lhiac, int *lconv,
                      int *lhiconv, int *lrv0, int *lrs0, int *lats, int *atn, int *atm)
{
    int lrvt0 = 0;
    return ravosetparameter1_(id, lcalte, lcalfi, lcaldw, lhiac, lconv, lhiconv, lrv0, &lrvt0,
                              lrs0, lats, atn, atm);
}

int ravosetparameter1_(int *id, int *lcalte, int *lcalfi, int *lcaldw, int *lhiac, int *lconv,
                       int *lhiconv, int *lrv0, int *lrvt0, int *lrs0, int *lats, int *atn,
                       int *atm)
{
    data_t *d = getinstance(*id);
    if (const int refused = parametercheck(d, lats, atn, atm))
        return refused;
    return guarded([&] {
        setparameter(*d, itol(lcalte), itol(lcalfi), itol(lcaldw), itol(lhiac), itol(lconv),
                     itol(lhiconv), itol(lrv0), itol(lrvt0), itol(lrs0), itol(lats), *atn, *atm);
        // Runs after the switches are stored, because the note depends on them.
        noteliquidoff(*d);
        return success;
    });
}

int ravosetparameterext_(int *id, int *lcalte, int *lcalfi, int *lcaldw, int *lhiac, int *lconv,
                         int *lhiconv, int *lrv0, int *lrvt0, int *lrs0, int *lats, int *atn,
                         int *atm, int *nurf, double *urf, double *conver, int *itstop,
                         int *itmax, int *pvt, int *resmode, int *ratc2, double *adjdt,
                         int *limtone, int *diffmode, int *psizero)
{
    data_t *d = getinstance(*id);
    if (const int refused = parametercheck(d, lats, atn, atm))
        return refused;
    // The urf array is required just when both the iteration limit and its length are positive;
    // otherwise a null pointer is accepted.
    if (*itmax > 0 && *nurf > 0 && !urf)
        return index_error;
    return guarded([&] {
        setparameterext(*d, itol(lcalte), itol(lcalfi), itol(lcaldw), itol(lhiac), itol(lconv),
                        itol(lhiconv), itol(lrv0), itol(lrvt0), itol(lrs0), itol(lats), *atn,
                        *atm, *nurf, urf, *conver, *itstop, *itmax, itol(pvt), *resmode,
                        itol(ratc2), *adjdt, itol(limtone), *diffmode, itol(psizero));
        noteliquidoff(*d);
        return success;
    });
}

int ravosetsurfacecondition_(int *id, double *press, double *alfaw, double *sdw, double *rabsw,
                             double *remisw, double *rainw, double *alfaradw, int *lt4w,
                             double *alfae, double *sde, double *rabse, double *remise,
                             double *raine, double *alfarade, int *lt4e)
{
    data_t *d = getinstance(*id);
    if (!d)
        return no_such_instance;
    // The grid is not required here, so surface conditions may be set before or after it, but a
    // second call is refused.
    if (d->lissurfset)
        return already_defined;
    setsurfacecondition(*d, *press, *alfaw, *sdw, *rabsw, *remisw, *rainw, *alfaradw, itol(lt4w),
                        *alfae, *sde, *rabse, *remise, *raine, *alfarade, itol(lt4e));
    return success;
}

int ravosetmaterial_(int *id, int *imat, double *rho, double *por, double *cap, int *nofi)
{
    data_t *d = getinstance(*id);
    if (!d)
        return no_such_instance;
    material *m = getmaterial(*d, *imat);
    if (!m)
        return no_such_material;
    // The storage tables already installed rest on the first porosity.
    if (d->lismatset(*imat))
        return already_defined;
    return guarded([&] {
        setmaterial(*m, *rho, *por, *cap, itol(nofi));
        // The flag is raised after setmaterial has returned, so a call that ran out of memory can
        // be repeated instead of meeting already_defined.
        d->lismatset(*imat) = true;
        return success;
    });
}

int ravosetmaterialfunction_(int *id, int *imat, int *itype, int *mode, int *n, double *x,
                             double *y)
{
    data_t *d = getinstance(*id);
    if (!d)
        return no_such_instance;
    material *m = getmaterial(*d, *imat);
    if (!m)
        return no_such_material;
    const int kind = *itype;
    const int count = *n;
    if (count < 0)
        return too_little_entries;
    // The accepted range ends at fent, so the additional enthalpy of evaporation (fhb) cannot be
    // installed through this entry.
    if (kind < fsor || kind > fent)
        return no_such_function;
    // A single point is refused for the storage function and the enthalpy, yet a count of 0 passes
    // for them. Thermal conductivity over water content needs at least one point.
    if (((kind == fsor || kind == fent) && count == 1) || (kind == flamw && count == 0))
        return too_little_entries;
    // Kinds fsor to flamt can be tabulated (0) or generated (1); the vapour resistance factor and
    // the enthalpy take tables only.
    if ((kind <= flamt && *mode != 0 && *mode != 1) || (kind >= fmu && *mode != 0))
        return invalid_interpolation;
    if (count > 0 && (!x || !y))
        return index_error;
    // The functions rest on the material's density and porosity.
    if (!d->lismatset(*imat))
        return incomplete;
    // Generated liquid transport reads the storage function.
    if ((kind == ffks || kind == ffkd) && *mode == 1 && count >= 1 && !hassoriso(*m))
        return too_little_entries;
    // This is the case in which setmaterialfunction installs nothing and returns -1. Refusing it
    // here lets the call below disregard that result.
    if (kind == flamt && count == 0 && m->nlmb <= 0)
        return too_little_entries;
    return guarded([&] {
        // The ratc2 switch is read at this moment, so the value held by the instance when the
        // function is installed is the one passed on.
        setmaterialfunction(*m, kind, *mode, count, x, y, d->ratc2);
        noteliquidoff(*d);
        return success;
    });
}

int ravotransboundext_(int *id, double *alfaw, double *alfaradw, double *sdw, double *tew,
                       double *fiw, double *radsw, double *radlw, double *rainw, double *alfae,
                       double *alfarade, double *sde, double *tee, double *fie, double *radse,
                       double *radle, double *raine, double *press)
{
    data_t *d = getinstance(*id);
    // Boundary values need the grid but not the parameters, and they may be given repeatedly,
    // unlike the set-up data.
    if (const int refused = gridcheck(d))
        return refused;
    transboundext(*d, *alfaw, *alfaradw, *sdw, *tew, *fiw, *radsw, *radlw, *rainw, *alfae,
                  *alfarade, *sde, *tee, *fie, *radse, *radle, *raine, *press);
    return success;
}

int ravotransbound_(int *id, double *alfaw, double *sdw, double *tew, double *fiw, double *radsw,
                    double *radlw, double *rainw, double *alfae, double *sde, double *tee,
                    double *fie, double *radse, double *radle, double *raine, double *press)
{
    data_t *d = getinstance(*id);
    if (const int refused = gridcheck(d))
        return refused;
    transbound(*d, *alfaw, *sdw, *tew, *fiw, *radsw, *radlw, *rainw, *alfae, *sde, *tee, *fie,
               *radse, *radle, *raine, *press);
    return success;
}

int ravosetsource_(int *id, int *isource, int *itype, int *imodel, int *bid, double *xpos,
                   double *width, double *value)
{
    return sourceentry(id, isource, itype, imodel, bid, xpos, width, value, nullptr);
}

int ravosetsourceext_(int *id, int *isource, int *itype, int *imodel, int *bid, double *xpos,
                      double *width, double *value, double *clip)
{
    // sourceentry would take a null clip as a request for the default limits, so it is refused
    // here. An unknown id is still reported first.
    if (!clip)
        return getinstance(*id) ? index_error : no_such_instance;
    return sourceentry(id, isource, itype, imodel, bid, xpos, width, value, clip);
}

int ravoupdatesource_(int *id, int *isource, double *value)
{
    data_t *d = getinstance(*id);
    if (!d)
        return no_such_instance;
    // Source numbers run from 1 to nsources; a number beyond that has no record to update.
    if (*isource < 1 || *isource > d->nsources)
        return no_such_source;
    if (!value)
        return index_error;
    updatesource(*d, *isource, value);
    return success;
}

int ravosoriso_(int *id, int *imat, double *fi, double *w, double *dwdfi)
{
    data_t *d = getinstance(*id);
    if (!d)
        return no_such_instance;
    const material *m = getmaterial(*d, *imat);
    if (!m)
        return no_such_material;
    // Without this test a material lacking a storage function could not be told apart from a dry
    // one.
    if (!hassoriso(*m))
        return too_little_entries;
    soriso(*fi, *m, *w, dwdfi);
    return success;
}

int ravosorinv_(int *id, int *imat, double *w, double *fi)
{
    data_t *d = getinstance(*id);
    if (!d)
        return no_such_instance;
    const material *m = getmaterial(*d, *imat);
    if (!m)
        return no_such_material;
    // Dry or negative water content is answered before the storage function is looked for, so w =
    // 0 succeeds even on a material without one. A positive w on such a material also sets fi to 0
    // but returns too_little_entries.
    if (*w <= 0.0) {
        *fi = 0.0;
        return success;
    }
    if (!hassoriso(*m)) {
        *fi = 0.0;
        return too_little_entries;
    }
    *fi = sorinv(*w, *m);
    return success;
}

} // extern "C"
