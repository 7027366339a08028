// A small synthetic model for the result-file tests, the result-writer driver
// and the benchmark: grid, materials with tables of different lengths,
// boundaries, control values, and a state that changes from step to step.
#pragma once

#include "state.h"

namespace v2d::test {

struct FixtureOptions {
    int ni = 5, nj = 4;          // cells including the outer ring
    int nb = 3;                  // boundaries; the last one has no climate series
    unsigned outsel = 0xFFu;     // bit q-1 selects output quantity q (OutSel)
};

// Fills s with the model: every cell array allocated and set, materials,
// boundaries, control values, start date "1.10.2020_7.00".
void makeResultFixture(KernelState &s, const FixtureOptions &opt = {});

// Sets the state of output step k (from 1): time (k-1) * 5400 s, fields,
// face fluxes, boundary values and residuals, all depending on k.
void setFixtureStep(KernelState &s, int k);

} // namespace v2d::test
