// Heat transport coefficients and heat fluxes.
#pragma once

#include "state.h"

namespace v2d {

void coefte(KernelState &s, int i, int j, int c, bool firstrow, bool firstcol);

} // namespace v2d
