#include "cmdline.h"

namespace v2d {

namespace {
const char kId[] = "$Id$";
}

void idsources() { printkeyword(kId); }

} // namespace v2d
