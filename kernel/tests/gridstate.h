// Kernel grids laid out by hand for the tests and the benchmarks.
#pragma once

#include "state.h"

namespace v2dtest {

// A grid of ni x nj positions: its derived counts, ioff and the arrays of
// allocfields (the calculation arrays too when calc); coordinates 0.
inline void sizeGrid(v2d::KernelState &s, int ni, int nj, bool calc)
{
    v2d::grid2d &g = s.grid;
    g.ni = ni;
    g.nj = nj;
    g.n = ni * nj;
    g.nim = ni - 1;
    g.njm = nj - 1;
    g.nim2 = ni - 2;
    g.njm2 = nj - 2;
    v2d::allocfields(s, calc);
    for (int i = 1; i <= ni; ++i)
        g.ioff(i) = (i - 1) * nj;
}

} // namespace v2dtest
