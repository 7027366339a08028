// Properties of humid air and liquid water, and the index search of sorted
// tables.
//
// Temperatures in °C, pressures in Pa, relative humidities as fractions
// (1 = saturation).  The formulas are those that the one-dimensional kernel
// uses as well; both kernels take them from kernelphysics.
#pragma once

#include "array1.h"

#include "kernelphysics/moistair.h"
#include "kernelphysics/tables.h"

namespace v2d {

using kernelphysics::kKelvin;
using kernelphysics::kPsatFloor;
using kernelphysics::kPsatFloorBelow;
using kernelphysics::kPsatIce0;
using kernelphysics::kPsatIceA;
using kernelphysics::kPsatIceB;
using kernelphysics::kPsatLineFrom;
using kernelphysics::kPsatLineOffset;
using kernelphysics::kPsatLineSlope;
using kernelphysics::kPsatWater0;
using kernelphysics::kPsatWaterA;
using kernelphysics::kPsatWaterB;
using kernelphysics::kRv;

using kernelphysics::calcpsat;
using kernelphysics::calrvt;
using kernelphysics::del;
using kernelphysics::dewpoint;
using kernelphysics::visfac;
using kernelphysics::xsat;

using kernelphysics::bisect;
using kernelphysics::bisectby;
using kernelphysics::bisecttab;
using kernelphysics::bisecttabfrom;
using kernelphysics::tablerises;
using kernelphysics::flushdenormal;

void idproc();

} // namespace v2d
