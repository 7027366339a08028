// Assembly of the five-point heat and moisture systems.
#pragma once

#include "state.h"

namespace v2d {

void assemfi(KernelState &s, int i, int j, int c);
void assemte(KernelState &s, int i, int j, int c, bool firstrow, bool firstcol);
// Condensation limit of the moisture system of cell c with its neighbours.
void limfludif(KernelState &s, int c, int ce, int cw, int cn, int cs);

} // namespace v2d
