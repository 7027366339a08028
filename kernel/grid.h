// Grid geometry and the division of the grid among the threads.
#pragma once

#include "state.h"

namespace v2d {

// Turns the coordinate vectors and the per-cell classification (ks, bvx,
// bvy) into the geometry of the balances: derived counts, ioff, the ghost
// lines x(ni) and y(nj), dx, dy, vol, dxer, dyer, fx, fy and, when r0 > 0,
// the radial weights.  All arrays must exist (allocfields).
void gridgeom(grid2d &g);

// cell(s, i, j, c) for every cell of the grid, one after the other: i outer,
// j inner, c = ioff(i) + j.  The serial whole-grid form of a per-cell routine.
template <class Cell>
void eachcell(KernelState &s, Cell cell)
{
    const grid2d &g = s.grid;
    for (int i = 1; i <= g.ni; ++i)
        for (int j = 1; j <= g.nj; ++j)
            cell(s, i, j, g.ioff(i) + j);
}

// Thread blocks (a static split of the grid into at least t parts) and tiles
// of the strongly implicit solver for t threads.  The cell loops of the
// iteration do not use the blocks: their threads take smaller pieces as they
// become free.
void settiles(grid2d &g, int t);
// The same for the threads of the current parallel region; called by one
// thread of the region.
void settiles(grid2d &g);

} // namespace v2d
