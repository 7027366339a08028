/*
 * Passes a constant keyword string to printkeyword when idproc is called.
 */
#include "properties.h"

#include "cmdline.h"

namespace v2d {

namespace {
const char kId[] = "$Id$";
}

void idproc() { printkeyword(kId); }

} // namespace v2d
