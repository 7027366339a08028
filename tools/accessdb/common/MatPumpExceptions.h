// The errors of the material database tools.  All derive from the programs'
// base exception, whose message the pump procedure puts into its report.
#pragma once

#include "Exceptions.h"

namespace ravo::accessdb {

// A step that cannot go on (a registry key that does not exist, a material
// name that is taken, a material without bulk density).
class EFailed : public ravo::Exception {
public:
    using Exception::Exception;
};

// Something this database cannot do (writing into an old version, a
// shipped record without a name in one of the destination's languages).
class ENotSupported : public ravo::Exception {
public:
    using Exception::Exception;
};

// The data access error: a file that cannot be opened or read, a missing
// table or column, a statement the database refuses.  The message names the
// file and the cause.
class EDatabaseError : public ravo::Exception {
public:
    using Exception::Exception;
};

} // namespace ravo::accessdb
