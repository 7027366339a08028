// The parameter-file reader.
#pragma once

#include <string>

namespace v2d {

struct KernelState;

// Reads the parameter file at path into the kernel state; calc allocates the
// arrays of a calculation as well.
void readinput(KernelState &s, const std::string &path, bool calc);

} // namespace v2d
