// Initial fields from files.
#pragma once

#include "state.h"

#include <string>

namespace v2d {

// Reads the initial-field file name (joined to the input directory) into
// field (n cells), interpolating when its grid differs from the model's.
void readinitfield(KernelState &s, const std::string &name, Array1<double> &field);

} // namespace v2d
