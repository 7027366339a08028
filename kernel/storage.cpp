/*
 * Stops the run by throwing a FatalError that names the material and its unknown storage-function
 * kind number.
 */
#include "storage.h"

#include "errors.h"

#include <string>

namespace v2d {

void sorisokinderror(const material2d &m)
{
    throw FatalError(kExitInternal, "material \"" + m.name + "\": storage-function kind " +
                                        std::to_string(m.isor) +
                                        " unknown (the material was not set up)");
}

} // namespace v2d
