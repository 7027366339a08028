// Failures of the Java bridge: a JVM library that cannot be loaded, and the
// grid generator's error message.
#pragma once

#include "Exceptions.h"

namespace ravo {

class EJavaError : public Exception {
public:
    using Exception::Exception;
};

} // namespace ravo
