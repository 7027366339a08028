// Material input: the material sections of the parameter file.
#pragma once

#include "state.h"

#include <string>

namespace v2d {

class ListReader;

// Creates nmat default material records and reads the section of each from
// in, positioned at the first section.  calc prepares every record for the
// calculation (setupmaterial with ratc2).
void initmaterials(KernelState &s, ListReader &in, int nmat, bool calc, bool ratc2);

// Resets m to the default record and reads one material section; label names
// the material in messages ("material 2").  Leaves in at the line after the
// section.
void readmaterial(ListReader &in, material2d &m, bool calc, bool ratc2, const std::string &label);

} // namespace v2d
