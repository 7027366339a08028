#include "cmdline.h"

namespace v2d {

namespace {
const char kId[] = "$Id$";
}

void idgrid() { printkeyword(kId); }

} // namespace v2d
