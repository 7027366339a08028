// Moisture storage functions: water content w [kg/m³] of a material for a
// relative humidity phi [-] and, on request, dw/dphi [kg/m³].
//
// Every kind covers phi from 0 to 1.01; above 1 the curve runs on from the
// value at phi = 1 (the record's wf) to the maximum water content wmax, reached
// at 1.01, through the shared extension epolwm.  soriso picks the kind by the
// record's isor.  The functions are those of the one-dimensional kernel as
// well (kernelphysics); this kernel guards the denominators of the fitted
// kinds with the smallest normal double and stops on a kind it does not know.
#pragma once

#include "properties.h"
#include "state.h"

#include "kernelphysics/storagefunctions.h"

namespace v2d {

using kernelphysics::kFiMax;
using kernelphysics::kLnSorGen2High;
using kernelphysics::kPi;
using kernelphysics::kPiHalf;
using kernelphysics::kSorGen2High;
using kernelphysics::kSorGen2Low;
using kernelphysics::kSorKinds;
using kernelphysics::StorageKind;
using enum kernelphysics::StorageKind;

using kernelphysics::clampfi;
using kernelphysics::epolwm;
using kernelphysics::sorintrat;
using kernelphysics::soriso;
using kernelphysics::sorisogen;
using kernelphysics::sorisogen1;
using kernelphysics::sorisogen2;
using kernelphysics::sorisoint1;
using kernelphysics::sorisotab;
using kernelphysics::sorinv;

// The guard added to the denominators of storage kinds 3 and 4.
inline double sorguard(const material2d &) { return kTiny; }

// A material whose kind is not 1..5 (not set up): ends the run with a message.
[[noreturn]] void sorisokinderror(const material2d &m);
[[noreturn]] inline void sorisokinderror(const material2d &m, double &, double *)
{
    sorisokinderror(m);
}

} // namespace v2d
