// TEMPORARY: stand-ins for the boundary, rain, source, initial-field,
// cell-state, transport, heat and assembly modules until they are merged.
// Each system is the identity (ap = 1, su = the current value), so a step
// converges in its first iteration.  Removed when the real modules land.
#include "assembly.h"
#include "boundary.h"
#include "cellstate.h"
#include "heat.h"
#include "initfield.h"
#include "rain.h"
#include "sources.h"
#include "transport.h"

namespace v2d {

namespace {
void identity(KernelState &s, int c, const Array1<double> &u)
{
    fields2d &f = s.f;
    f.ap(c) = 1.0;
    f.aw(c) = f.ae(c) = f.as(c) = f.an(c) = 0.0;
    f.su(c) = u(c);
}
} // namespace

void boundcells(KernelState &, int, int, int, bool, bool, int) {}
void boundpsat(KernelState &, int, int, int, bool, bool) {}
void calps(KernelState &) {}
void calwc(KernelState &) {}
void evalstate(KernelState &) {}
void wc2fi(KernelState &) {}
void initfields(KernelState &) {}
void coeffi(KernelState &, int, int, int, bool, bool) {}
void fluxfi(KernelState &, int, int, int, bool, bool) {}
void fluxfiall(KernelState &) {}
void coefte(KernelState &, int, int, int, bool, bool) {}
void assemte(KernelState &s, int, int, int c, bool, bool)
{
    identity(s, c, s.f.te);
    s.f.teit(c) = s.f.te(c);
}
void assemfi(KernelState &s, int, int, int c)
{
    identity(s, c, s.f.fi);
    s.f.fiit(c) = s.f.fi(c);
}

} // namespace v2d
