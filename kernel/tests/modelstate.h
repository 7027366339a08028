// Kernel states for the tests of the boundary, source, rain and initial-field
// routines: read from a parameter file written from a description, or laid
// out by hand on a small grid.
#pragma once

#include "consolecapture.h"
#include "grid.h"
#include "gridstate.h"
#include "input.h"
#include "paramwriter.h"
#include "runprocess.h"
#include "state.h"

#include <cstdio>
#include <string>
#include <vector>

namespace modelstate {

using v2dtest::consoleErr;

// Writes the model's parameter file into dir (which holds every file it
// names) and reads it as the kernel does.
inline void readModel(v2d::KernelState &s, const std::string &dir, const ravotest::ParamModel &m)
{
    ravotest::writeParamFile(dir + "/input.dat", m);
    s.ctl.inputdir = dir + "/";
    s.ctl.tiny = v2d::kTiny;
    consoleErr([&] { v2d::readinput(s, dir + "/input.dat", true); });
}

// A state on the grid lines x(1..ni), y(1..nj) (the last of each is replaced
// by the ghost line), all calculation arrays, nb boundaries and no material.
inline void handGrid(v2d::KernelState &s, const std::vector<double> &x, const std::vector<double> &y, int nb)
{
    s.ctl.tiny = v2d::kTiny;
    v2dtest::sizeGrid(s, static_cast<int>(x.size()), static_cast<int>(y.size()), true);
    v2d::grid2d &g = s.grid;
    for (int i = 1; i <= g.ni; ++i)
        g.x(i) = x[static_cast<std::size_t>(i - 1)];
    for (int j = 1; j <= g.nj; ++j)
        g.y(j) = y[static_cast<std::size_t>(j - 1)];
    v2d::gridgeom(g);
    s.bnd.nb = static_cast<std::int16_t>(nb);
    v2d::allocbound(s, s.bnd.nb);
}

// Cell index of (i, j).
inline int cell(const v2d::KernelState &s, int i, int j) { return s.grid.ioff(i) + j; }

} // namespace modelstate
