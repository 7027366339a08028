// Reading a whole Access (Jet 3, Jet 4, ACE) file through libmdb, with the
// checks that keep a damaged or cut-off file from leading libmdb astray.
//
// libmdb trusts what a file says: a page number beyond the end, a page map
// that names no page, a long value whose chain of pages loops, a table whose
// rows sit on a page that its map leaves out.  It then stops a table early
// as if it had ended, reads stale page contents or never returns.  Here the
// file is checked before and while libmdb walks it, and every table is
// compared with its own row count, so that a reading either delivers every
// table whole or ends with an EDatabaseError that names the file and the
// cause (the table and the page where there is one).
//
// The catalogue is read here as well (the table MSysObjects, without the
// property records, which no tool needs), so libmdb never parses them.
//
// The reading runs in the calling process; JetBackend runs it in a child
// process that bounds its time and memory.
#pragma once

#include "DbBackend.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ravo::accessdb {

// The page layout of an Access file as its header gives it.
struct JetLayout {
    bool jet3 = false;          // Jet 3 (Access 97): 2 KB pages, texts in a code page
    std::size_t pageSize = 0;   // 2048 or 4096
    std::size_t pages = 0;      // whole pages in the file
};

// Checks the header (the Jet or ACE signature, a format code libmdb
// reads) and that the file is a whole, non-zero number of pages.  Throws
// EDatabaseError naming the file ("... is cut off: 150,937 bytes is not a
// whole number of 4,096-byte pages").
JetLayout checkJetLayout(const std::string &path, std::string_view bytes);

// Where the tables of a reading go, one whole table at a time.
class JetTableSink {
public:
    virtual ~JetTableSink() = default;
    virtual void table(DbTable table) = 0;
    // Called often while the reading goes on (at least once per row).
    virtual void progress() {}
};

enum class JetTableSet {
    User,  // the tables of the database's own data
    All,   // with the system tables (MSys...)
};

// Reads every table of the set from the file whose content is bytes (path
// names it in messages and in the tables), in the order of the catalogue.
// Throws EDatabaseError naming the file and the cause.  Writes nothing to
// the standard streams itself; libmdb may.
void readJetTables(const std::string &path, std::string &bytes, JetTableSink &sink,
                   JetTableSet set = JetTableSet::User);

// "150,937": the thousands grouped with commas, whatever the locale.
std::string groupedNumber(unsigned long long value);

} // namespace ravo::accessdb
