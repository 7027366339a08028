#include "stepentries.h"

#include "libravo1dkernel.h"
#include "ravo1d.h"
#include "timestep.h"

#include <algorithm>
#include <cmath>
#include <new>

using namespace ravo1d;

namespace {

// The material functions that the balances cannot do without.  With the
// heat balance, both conductivity tables (without them a material conducts
// nothing).  With the moisture balance, the diffusion resistance of every
// material, and the storage function of every material that takes up
// moisture (without them the balances divide by 0).
bool functionsset(const data_t &d)
{
    return std::all_of(d.mat.begin(), d.mat.end(), [&d](const material &m) {
        if (d.calte && (m.nlmb < 1 || m.nlmbt < 1))
            return false;
        return !d.calfi || (m.nmy >= 1 && (m.nofi || hassoriso(m)));
    });
}

// The refusals of a step: an unknown id, an instance not fully set up, a
// profile of another length than the grid's, a step length that is not a
// positive number.
int stepcheck(const data_t *d, double dt, int n)
{
    if (!d)
        return no_such_instance;
    if (!cancalc(*d) || !functionsset(*d))
        return incomplete;
    if (n != d->ni || !(dt > 0.0) || !std::isfinite(dt))
        return index_error;
    return success;
}

int runstep(data_t &d, double dt, double *te, double *fi, double *w, int *it, double *resfi,
            double *reste, int *flag, ravostepcb cb, void *pd)
{
    try {
        const int n = d.ni;
        if (!step(d, dt, View1<double>(te, n), View1<double>(fi, n), View1<double>(w, n), *it,
                  *resfi, *reste, *flag, cb, pd))
            return convergence_failure;
    } catch (const std::bad_alloc &) {
        return out_of_mem;
    }
    return (*flag & flagdiverged) ? convergence_failure_diverged : success;
}

} // namespace

extern "C" {

int ravostep_(int *id, double *dt, int *n, double *te, double *fi, double *w, int *it,
              double *resfi, double *reste, int *flag, ravostepcb cb, void *pd)
{
    data_t *d = getinstance(*id);
    if (const int rc = stepcheck(d, *dt, *n); rc != success)
        return rc;
    return runstep(*d, *dt, te, fi, w, it, resfi, reste, flag, cb, pd);
}

int ravostep2_(int *id, double *alfaw, double *sdw, double *tew, double *fiw, double *radsw,
               double *radlw, double *rainw, double *alfae, double *sde, double *tee, double *fie,
               double *radse, double *radle, double *raine, double *press, double *dt, int *n,
               double *te, double *fi, double *w, int *it, double *resfi, double *reste,
               int *flag, ravostepcb cb, void *pd)
{
    data_t *d = getinstance(*id);
    if (const int rc = stepcheck(d, *dt, *n); rc != success)
        return rc;
    transbound(*d, *alfaw, *sdw, *tew, *fiw, *radsw, *radlw, *rainw, *alfae, *sde, *tee, *fie,
               *radse, *radle, *raine, *press);
    return runstep(*d, *dt, te, fi, w, it, resfi, reste, flag, cb, pd);
}

int ravoStep(int id, double dt, int n, dref te, dref fi, dref w, iref it, dref resfi, dref reste,
             iref flag, pcb cb, void *pd)
{
    return ravostep_(&id, &dt, &n, te, fi, w, it, resfi, reste, flag, cb, pd);
}

} // extern "C"
