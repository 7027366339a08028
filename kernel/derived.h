// Further parameters derived from the values of the parameter file.  The
// time loop sets the values it needs itself; this routine completes the
// module and is not called by the main program.
#pragma once

#include "state.h"

namespace v2d {

inline constexpr int kDerivedFactors = 9;
inline constexpr int kDerivedMaxBlocks = 24;

// The routine's constants, results and block bounds.  A fresh object holds
// the initial values; prepparams changes k1, pra and prb in place.
struct derived2d {
    double k1 = 5.2, k2 = 0.41, k3 = 1.92, k4 = 1.44, k5 = 0.09;
    Fixed1<double, kDerivedFactors> pra;      // all 0; element 4 is parm(3)
    Fixed1<double, kDerivedFactors> prb = initialPrb();
    double d1 = 0.0, d2 = 0.0, d3 = 0.0, d4 = 0.0, d5 = 0.0;
    int kref1 = 0, kref2 = 0;                 // cell indices of the reference cells
    int nblocks = 0;                          // blocks with fixed face factors (none in this system)
    Fixed1<int, kDerivedMaxBlocks> ib1, ib2, jb1, jb2;

    static Fixed1<double, kDerivedFactors> initialPrb()
    {
        Fixed1<double, kDerivedFactors> p;
        const double v[kDerivedFactors] = {1, 1, 1, 0.86, 1, 1.3, 1, 1, 1};
        for (int i = 1; i <= kDerivedFactors; ++i)
            p(i) = v[i - 1];
        return p;
    }
};

// Sets tiny, run.kend, dtr, the constants of d, the reference-cell indices,
// the face factors of d's blocks and parm(12).
void prepparams(KernelState &s, derived2d &d);

void idprep();

} // namespace v2d
