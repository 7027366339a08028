// Adaptive time-step control: retries a failed step in finer sub-steps.
//
// Stage s divides the step into isteps^s equal sub-steps.  A sub-step that
// fails sends the control one stage finer (its piece is retried in isteps
// smaller pieces); once all pieces of a finer stage have succeeded it returns
// to the coarser stage; a failure at maxstage gives up.  The iteration region
// drives it, the main program restores the saved state when it gives up.  The
// control's own lines go to standard error, only when lreport is set.
#pragma once

#include "state.h"

namespace v2d {

// Sets the control's state: steps sub-steps per stage division, at most
// maxstage stages, report prints its console lines.  Enabled when maxstage > 0
// and steps > 1; then istep and the four saved fields (n cells each) exist.
void atscinit(KernelState &s, int steps, int maxstage, bool report);

// Starts adaptive stepping at a failed step that ended at time [s]; false
// when the control is not enabled.
bool atscactivate(KernelState &s, double time);

// After a failed sub-step: one stage finer (true), or gives up (false).
bool atscnextstage(KernelState &s);

// After a converged sub-step or a change of stage: the fraction of the step
// length that the next sub-step takes; 1.0 when adaptive stepping has ended.
double atscnextstep(KernelState &s);

// When enabled: te, fi, w, dwdfi of every cell back from the saved fields,
// then evalstate.
void atscrestoredata(KernelState &s);
// When enabled: te, fi, w, dwdfi of every cell into the saved fields.
void atscsavedata(KernelState &s);

// Releases the arrays of an enabled control.
void atscfree(KernelState &s);
// Back to normal stepping: stage 0, not active.
void atscreset(KernelState &s);
// Relative time reached within the step: the sum over the stages s = 1 ..
// stage of istep(s) / isteps^s; 0 below stage 1.
double currenttime(const KernelState &s);

} // namespace v2d
