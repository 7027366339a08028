// The user's own rows of the whole-building edition's tables, from the
// database of an older installation into a newly installed one.
//
// A table takes part when its name begins with "RP_" or "Climate" (exact
// case) and the destination has a table of that name (any case).  A user row
// is one whose first field is negative; it is copied as it stands, with the
// fields that the destination's table also has (names compared without
// regard to case).  All rows go in one transaction: a row the destination
// refuses (a duplicate key) leaves the destination as it was.
#pragma once

#include <functional>
#include <string>

namespace ravo::accessdb {

class DbBackend;

struct TCopyResult {
    int Tables = 0;  // tables with user rows
    int Rows = 0;    // rows copied
};

// Progress: one step per copied row, up to 100; then 100.
TCopyResult CopyUserRows(DbBackend &Source, DbBackend &Destination, const std::function<void(int)> &Progress);

} // namespace ravo::accessdb
