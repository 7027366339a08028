// The parameter-file reader.
#pragma once

#include <string>

namespace v2d {

struct KernelState;

// Reads the parameter file at path into the kernel state: control values,
// grid, boundaries, series names and, when the file goes on to the
// calculation part, materials, sources and initial-field names.  calc
// allocates the arrays of a calculation as well and prepares the materials.
// At the end the step-length and repeat-count series are opened (in the
// folder of the parameter file, s.ctl.inputdir) and left open in s.series.
// Every fault of the file is a fatal InputError that names the file.
void readinput(KernelState &s, const std::string &path, bool calc);

} // namespace v2d
