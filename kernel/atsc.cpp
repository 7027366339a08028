#include "atsc.h"

#include "cmdline.h"
#include "console.h"

namespace v2d {

namespace {
const char kId[] = "$Id$";
} // namespace

void idatsc() { printkeyword(kId); }

void atscfree(KernelState &s)
{
    atsc2d &a = s.atsc;
    if (!a.enabled)
        return;
    a.istep.release();
    a.tesave.release();
    a.fisave.release();
    a.wsave.release();
    a.dwdfisave.release();
}

void atscinit(KernelState &s, int steps, int maxstage, bool report)
{
    atsc2d &a = s.atsc;
    a.active = false;
    a.isteps = steps;
    a.maxstage = maxstage;
    a.lreport = report;
    a.enabled = maxstage > 0 && steps > 1;
    if (a.lreport)
        con().err(FreeLine() << "*** ATSC: steps=" << static_cast<std::int32_t>(steps) << "maxstage="
                             << static_cast<std::int32_t>(maxstage));

    // Arrays of an earlier initialisation go first.
    a.istep.release();
    a.tesave.release();
    a.fisave.release();
    a.wsave.release();
    a.dwdfisave.release();
    if (a.enabled) {
        a.istep.allocate(maxstage + 1, 0); // stages 0..maxstage at elements 1..maxstage+1
        for (Array1<double> *f : {&a.tesave, &a.fisave, &a.wsave, &a.dwdfisave})
            f->allocate(s.grid.n, 0.0);
    }
}

} // namespace v2d
