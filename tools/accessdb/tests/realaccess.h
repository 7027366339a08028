// The real Access files of testdata/access/ (Jet 3 and ACE, from the
// Jackcess test data) and what mdb-export (Debian package mdbtools), which
// reads them independently of the tools, prints of them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace accessdbtest {

struct RealAccessFile {
    std::string name;      // in testdata/access/
    std::size_t pageSize;  // 2048 (Jet 3) or 4096
    std::string path() const;
};
const std::vector<RealAccessFile> &realAccessFiles();

// One field as mdb-export prints it: quoted (a text, a date, a binary) or
// not (a number, a boolean; NULL is an empty unquoted field).
struct ExportedField {
    std::string text;
    bool quoted = false;
};

// "mdb-export -b hex" of a table, dates as "yyyy-mm-dd hh:mm:ss": the header
// and the rows.  Throws std::runtime_error when mdb-export fails.
std::vector<std::vector<ExportedField>> mdbExport(const std::string &file, const std::string &table);

// The user tables of a file with their numbers of rows, as mdb-tables and
// mdb-export give them: "Table1 2" and so on.
std::vector<std::string> exportedRowCounts(const std::string &file);

} // namespace accessdbtest
