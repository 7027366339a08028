// Adaptive time-step control: retries a failed step in finer sub-steps.
#pragma once

#include "state.h"

namespace v2d {

// Sets the control's state: steps sub-steps per stage division, at most
// maxstage stages, report prints its console lines.  Enabled when maxstage > 0
// and steps > 1; then istep and the four saved fields (n cells each) exist.
void atscinit(KernelState &s, int steps, int maxstage, bool report);

// Releases the arrays of an enabled control.
void atscfree(KernelState &s);

} // namespace v2d
