/*
 * Divides a time step into nested sub-steps and keeps the books on them in the atsc part of the
 * kernel state. One counter per stage records how far that stage has got; the stage index says
 * which counter is live. After atscinit, a failed step enters through atscactivate, then
 * atscnextstep hands out each sub-step length and atscnextstage goes finer after a failure.
 * currenttime rebuilds the position within the step from the same counters. Saving and restoring
 * the fields is separate from this bookkeeping: no stage change triggers it.
 */
#include "atsc.h"

#include "cellstate.h"
#include "cmdline.h"
#include "console.h"

#include <algorithm>
#include <cstdint>

namespace v2d {

namespace {
const char kId[] = "$Id$";

constexpr double kSecondsPerHour = 3600.0;

// Sub-step counter of stage st (0 .. maxstage); istep holds stage st at
// element st + 1.
int &istep(atsc2d &a, int st) { return a.istep(st + 1); }
int istep(const atsc2d &a, int st) { return a.istep(st + 1); }

// isteps^st as a real.
double power(int isteps, int st)
{
    // The product is built as a real because an int would overflow soon: 10 steps at stage 10 give
    // 1e10. Stage 0 gives 1.
    double p = 1.0;
    for (int k = 0; k < st; ++k)
        p *= static_cast<double>(isteps);
    return p;
}

// Callers build the line before lreport is tested, so its arguments are evaluated even when
// nothing is printed; they may read istep only where the counters exist.
void report(const atsc2d &a, const FreeLine &line)
{
    if (a.lreport)
        con().err(line);
}

std::int32_t i4(int v) { return static_cast<std::int32_t>(v); }

void releasearrays(atsc2d &a)
{
    a.istep.release();
    a.tesave.release();
    a.fisave.release();
    a.wsave.release();
    a.dwdfisave.release();
}

} // namespace

void idatsc() { printkeyword(kId); }

void atscfree(KernelState &s)
{
    atsc2d &a = s.atsc;
    if (a.enabled)
        releasearrays(a);
}

void atscinit(KernelState &s, int steps, int maxstage, bool report)
{
    atsc2d &a = s.atsc;
    a.active = false;
    a.isteps = steps;
    a.maxstage = maxstage;
    a.lreport = report;
    a.enabled = maxstage > 0 && steps > 1;
    // The parameter report hides the function of that name here, hence the direct call.
    if (a.lreport)
        con().err(FreeLine() << "*** ATSC: steps=" << i4(steps) << "maxstage=" << i4(maxstage));

    // Arrays of an earlier initialisation go first.
    releasearrays(a);
    if (a.enabled) {
        a.istep.allocate(maxstage + 1, 0); // stages 0..maxstage at elements 1..maxstage+1
        for (Array1<double> *f : {&a.tesave, &a.fisave, &a.wsave, &a.dwdfisave})
            f->allocate(s.grid.n, 0.0);
    }
}

bool atscactivate(KernelState &s, double time)
{
    atsc2d &a = s.atsc;
    report(a, FreeLine() << "*** ADAPTING TIMESTEP IF APPLICABLE ***");
    if (!a.enabled) {
        report(a, FreeLine() << "*** Not activated (steps=" << i4(a.isteps) << "; maxstage=" << i4(a.maxstage)
                             << "Abs.Time: " << time / kSecondsPerHour << " h");
        return false;
    }
    a.stage = 1;
    a.active = true;
    // Nothing is handed out yet; the first atscnextstep raises this to 1.
    istep(a, 1) = 0;
    report(a, FreeLine() << "*** Activated (Stage 1) Abs.Time: " << time / kSecondsPerHour << " h");
    return true;
}

bool atscnextstage(KernelState &s)
{
    atsc2d &a = s.atsc;
    if (!a.active) {
        report(a, FreeLine() << "ATSC not Active");
        return false;
    }
    // Going finer only below maxstage also keeps istep within its maxstage + 1 elements.
    if (a.stage < a.maxstage) {
        istep(a, a.stage) -= 1; // the failed sub-step does not count
        a.stage += 1;
        istep(a, a.stage) = 0;
        report(a, FreeLine() << "CONV.ERR. Switch to stage " << i4(a.stage) << " in step "
                             << i4(istep(a, a.stage - 1)));
        return true;
    }
    a.stage = 0;
    a.active = false;
    report(a, FreeLine() << "*** Terminated without succes");
    return false;
}

double atscnextstep(KernelState &s)
{
    atsc2d &a = s.atsc;
    if (!a.active) {
        report(a, FreeLine() << "ATSC not Active");
        return 1.0;
    }
    report(a, FreeLine());

    // The counter includes the piece being tried, so currenttime gives the end of that piece.
    if (istep(a, a.stage) < a.isteps) {
        // The current stage has pieces left.
        istep(a, a.stage) += 1;
        report(a, FreeLine() << "Try Step " << i4(istep(a, a.stage)) << " in Stage " << i4(a.stage)
                             << "; rel. Try-Time=" << currenttime(s));
        return 1.0 / power(a.isteps, a.stage);
    }

    // The current stage is complete: walk up to the first coarser stage with
    // pieces left.  c is the piece of stage st that the finer stage completed.
    int st = a.stage - 1;
    int c = istep(a, st) + 1;
    // With isteps = 2, suppose the first half failed and both quarters then succeeded: istep(1) is
    // 0, so c = 1, the loop does not run, and the second half is tried as piece 2 with length 0.5.
    // Once that succeeds too, st starts at 0 and the step is complete.
    while (c >= a.isteps && st > 0) {
        istep(a, st) = c;
        st -= 1;
        c = istep(a, st) + 1;
    }
    if (st == 0) {
        istep(a, 0) = c;
        report(a, FreeLine() << "*** Terminated SUCCESSFULLY");
        a.stage = 0;
        a.active = false;
        return 1.0;
    }
    // Piece c is done through the finer stage, so the next one to try is c + 1.
    istep(a, st) = c + 1;
    a.stage = st;
    report(a, FreeLine() << "Switch Back; Try Step " << i4(istep(a, st)) << " in Stage " << i4(st)
                         << "; rel. Try-Time=" << currenttime(s));
    return 1.0 / power(a.isteps, st);
}

double currenttime(const KernelState &s)
{
    const atsc2d &a = s.atsc;
    double t = 0.0;
    // With isteps = 2, one finished half and the first quarter of the second half give 1/2 + 1/4 =
    // 0.75.
    for (int st = 1; st <= a.stage; ++st)
        t += static_cast<double>(istep(a, st)) / power(a.isteps, st);
    return t;
}

void atscrestoredata(KernelState &s)
{
    atsc2d &a = s.atsc;
    if (!a.enabled)
        return;
    fields2d &f = s.f;
    std::copy(a.tesave.begin(), a.tesave.end(), f.te.begin());
    std::copy(a.fisave.begin(), a.fisave.end(), f.fi.begin());
    std::copy(a.wsave.begin(), a.wsave.end(), f.w.begin());
    std::copy(a.dwdfisave.begin(), a.dwdfisave.end(), f.dwdfi.begin());
    // Must follow all four copies, so that it works on the restored values.
    evalstate(s);
}

void atscsavedata(KernelState &s)
{
    atsc2d &a = s.atsc;
    if (!a.enabled)
        return;
    const fields2d &f = s.f;
    std::copy(f.te.begin(), f.te.end(), a.tesave.begin());
    std::copy(f.fi.begin(), f.fi.end(), a.fisave.begin());
    std::copy(f.w.begin(), f.w.end(), a.wsave.begin());
    std::copy(f.dwdfi.begin(), f.dwdfi.end(), a.dwdfisave.begin());
}

void atscreset(KernelState &s)
{
    // The counters may keep old values, since a stage's counter is zeroed when atscactivate or
    // atscnextstage enters it.
    s.atsc.stage = 0;
    s.atsc.active = false;
}

} // namespace v2d
