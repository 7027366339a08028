// The kernel's shared parameter-file fixtures, described in code.
//
// testdata/kernel/heatonly and testdata/kernel/allbranches hold the files
// these functions write; kernel_fixture_writer writes them again after a
// change here:  build/kernel/tests/kernel_fixture_writer testdata/kernel
#pragma once

#include "paramwriter.h"

#include <string>

namespace kfix {

// 3 x 1 cells of brick, 0.3 m thick: a climate boundary west ("west.bcli"),
// a closed boundary east, one monitor cell; only the temperature is solved.
ravotest::ParamModel heatOnlyModel();

// 4 x 3 cells with a void cell, two materials, climate, closed and mirrored
// boundaries, an air-pressure series, step-length and count series, named
// series, three sources, initial-field files, the adaptive time-step control
// and a rotationally symmetric geometry.
ravotest::ParamModel allBranchesModel();

// Solid brick with capillary suction and redistribution and a storage
// function that rises steeply towards saturation.
ravotest::ParamMaterial solidBrick();

// Write input.dat and every file it names into dir (which must exist).
void writeHeatOnly(const std::string &dir);
void writeAllBranches(const std::string &dir);

} // namespace kfix
