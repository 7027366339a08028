// 1-based arrays of the kernel state: the array type that both kernels share.
#pragma once

#include "kernelphysics/array1.h"

namespace v2d {

using kernelphysics::Array1;
using kernelphysics::arrayIndexError;
using kernelphysics::Fixed1;

} // namespace v2d
