// Material records: storage functions, tables and lookups.
#pragma once

#include "state.h"

namespace v2d {

// Prepares a material record once after it was read: storage-function kind,
// derived values and table slopes.
void setupmaterial(material2d &m, bool ratc2);

} // namespace v2d
