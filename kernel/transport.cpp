#include "cmdline.h"

namespace v2d {

namespace {
const char kId[] = "$Id$";
}

void idtransport() { printkeyword(kId); }

} // namespace v2d
