// The version of the material database as the material database library
// (libravodb.so) reports it, for the about box.  The library is loaded when
// it is first asked for, from beside the program, else by the system's
// search for shared libraries; it opens the database without the user's
// own database and closes it again.
#pragma once

#include <QString>

namespace ravo {

// "Major.Minor" of the database at databasePath (empty: the database that
// the library's own ini file names); empty when the library, the database
// or its version cannot be had.
QString DatabaseLibraryVersion(const QString &databasePath, int languageIndex);

} // namespace ravo
