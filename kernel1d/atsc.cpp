// Adaptive time-step control: the stage and sub-step counters of a step that
// is covered in shorter tries, and the profiles saved around the tries.
#include "timestep.h"

#include <cstdio>

namespace ravo1d {

namespace {

// Counter of stage k (entry k+1 of istep).
int &counter(atsc_data &a, int k) { return a.istep(k + 1); }

// Repeated multiplication keeps small powers exact, and e = 0 gives 1.0, so stage 0 stands for the
// undivided step.
double ipow(int base, int e)
{
    double r = 1.0;
    for (int i = 0; i < e; ++i)
        r *= base;
    return r;
}

} // namespace

// Only sets up stage 1 with no try counted; atscnextstep must follow to count the first try and
// give its length. When control is disabled the state stays untouched.
bool atscactivate(atsc_data &a, double atime)
{
    if (a.lreport)
        std::printf(" *** ADAPTING TIME step IF APPLICABLE ***\n");
    if (!a.enabled) {
        if (a.lreport)
            std::printf(" *** Not activated (steps=%d; maxstage=%d Abs.Time: %g h\n", a.isteps,
                        a.maxstage, atime / 3600.0);
        return false;
    }
    a.stage = 1;
    counter(a, 1) = 0;
    a.active = true;
    if (a.lreport)
        std::printf(" *** Activated (Stage 1) Abs.Time: %g h\n", atime / 3600.0);
    return true;
}

// Takes the try before as converged and returns the length of the next one as a fraction of the
// full step. After a failed try atscnextstage has to come first. With isteps = 2 and a failure in
// the first half, the tries are 1/4, 1/4, 1/2, and the call after them returns 1.0 with control
// inactive.
double atscnextstep(atsc_data &a)
{
    if (!a.active) {
        if (a.lreport)
            std::printf(" ATSC not Active\n");
        return 1.0;
    }
    if (a.lreport)
        std::printf("\n");
    if (counter(a, a.stage) == a.isteps) {
        do {
            // The finished stage covers one step of the stage above, which atscnextstage had taken
            // off the count. Adding it may complete that stage too, hence the loop.
            a.stage = a.stage - 1;
            counter(a, a.stage) = counter(a, a.stage) + 1;
        } while (!(counter(a, a.stage) < a.isteps || a.stage == 0));
        if (a.stage == 0) {
            if (a.lreport)
                std::printf(" *** Terminated SUCCESSFULLY\n");
            atscreset(a);
        } else {
            counter(a, a.stage) = counter(a, a.stage) + 1;
            if (a.lreport)
                std::printf(" Switch Back; Try step %d in Stage %d; rel. Try-Time=%g\n",
                            counter(a, a.stage), a.stage, currenttime(a));
        }
    } else {
        counter(a, a.stage) = counter(a, a.stage) + 1;
        if (a.lreport)
            std::printf(" Try step %d in Stage %d; rel. Try-Time=%g\n", counter(a, a.stage),
                        a.stage, currenttime(a));
    }
    return 1.0 / ipow(a.isteps, a.stage);
}

// On false at the last stage the counters stay as they are and control remains active, so ending
// it is left to the caller.
bool atscnextstage(atsc_data &a)
{
    if (!a.active) {
        if (a.lreport)
            std::printf(" ATSC not Active\n");
        return false;
    }
    if (a.stage < a.maxstage) {
        // The failed try covered no time, so it is taken off before its interval is divided
        // further.
        counter(a, a.stage) = counter(a, a.stage) - 1;
        a.stage = a.stage + 1;
        counter(a, a.stage) = 0;
        if (a.lreport)
            std::printf(" CONV.ERR. Switch to stage %d in step %d\n", a.stage,
                        counter(a, a.stage - 1));
        return true;
    }
    if (a.lreport)
        std::printf(" *** Terminated without succes\n");
    return false;
}

void atscreset(atsc_data &a)
{
    a.stage = 0;
    a.active = false;
    for (int k = 1; k <= a.maxstage && a.istep.allocated(); ++k)
        counter(a, k) = 0;
}

// End of the current try as a fraction of the full step: isteps = 4 with counters 1 and 2 gives
// 1/4 + 2/16 = 0.375.
double currenttime(const atsc_data &a)
{
    double t = 0.0;
    for (int i = 1; i <= a.stage; ++i)
        t += static_cast<double>(a.istep(i + 1)) / ipow(a.isteps, i);
    return t;
}

void atscsavedata(atsc_data &a, int nij, View1<const double> teta, View1<const double> rh)
{
    if (!a.enabled)
        return;
    for (int i = 1; i <= nij; ++i) {
        a.teta(i) = teta(i);
        a.rh(i) = rh(i);
    }
}

// Puts back the profiles of the last atscsavedata; nij must not exceed the count saved then.
void atscrestoredata(atsc_data &a, int nij, View1<double> teta, View1<double> rh)
{
    if (!a.enabled)
        return;
    for (int i = 1; i <= nij; ++i) {
        teta(i) = a.teta(i);
        rh(i) = a.rh(i);
    }
}

} // namespace ravo1d
