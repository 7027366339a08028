#include "materials.h"

#include "cmdline.h"

namespace v2d {

namespace {
const char kId[] = "$Id$";
}

void idmaterial() { printkeyword(kId); }

void setupmaterial(material2d &m, bool ratc2)
{
    // Placeholder until the storage functions land: only the kind is chosen.
    m.isor = ratc2 ? 5 : 2;
}

} // namespace v2d
