// The data access beneath the material database classes, in place of the
// Jet connection of the old programs.
//
// A material database file is read table by table: the rows of a table in
// their physical order, each as the list of its field values.  Access files
// are read through libmdb; Linux cannot write them, so every database that a
// tool writes is an SQLite file with the same tables and columns (the
// stand-in), and the SQLite backend also offers the SQL connection that the
// writers use.  Which backend opens a file is decided by its content (the
// Jet or the SQLite signature), never by its extension.
#pragma once

#include "DbValue.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ravo::accessdb {

class SqliteDatabase;
class TWorkgroupLogin;

struct DbTable {
    std::string name;
    std::string file;
    std::vector<std::string> columns;
    std::vector<std::vector<DbValue>> rows;

    // Index of the column (names compared without regard to case), -1 when
    // the table has no such column.
    int find(std::string_view column) const;
    bool has(std::string_view column) const { return find(column) >= 0; }
    // As find, but a missing column throws EDatabaseError naming the
    // column, the table and the file.
    int column(std::string_view column) const;
};

class DbBackend {
public:
    explicit DbBackend(std::string path) : path_(std::move(path)) {}
    virtual ~DbBackend() = default;

    const std::string &path() const { return path_; }
    // "Access" or "SQLite".
    virtual const char *kind() const = 0;

    // Names of the user tables (no system tables), in the file's order.
    virtual std::vector<std::string> userTables() = 0;
    // The whole table.  A table that does not exist (names compared without
    // regard to case) throws EDatabaseError naming the table and the file.
    virtual DbTable readTable(const std::string &name) = 0;

    bool hasTable(std::string_view name);

    // The SQL connection of a file that this platform can write; null for an
    // Access file.
    virtual SqliteDatabase *writer() { return nullptr; }

private:
    std::string path_;
};

enum class DbFileKind { Access, SQLite, Unknown };

// The kind by the file's first bytes.  Throws EDatabaseError naming the file
// when it cannot be opened or read.
DbFileKind detectFileKind(const std::string &path);

enum class DbOpenMode { ReadOnly, ReadWrite };

// Opens a material database by its content.  An Access file is always read
// only; an SQLite file opened ReadWrite can be written.  Throws
// EDatabaseError naming the file and the cause.
// An Access file is connected with the login (the user "Ravo" of its
// workgroup file when none is given).
std::unique_ptr<DbBackend> openDatabase(const std::string &path, DbOpenMode mode = DbOpenMode::ReadOnly,
                                        const TWorkgroupLogin *login = nullptr);

// The refusal of a write into an Access file.
[[noreturn]] void refuseAccessWrite(const std::string &path);

} // namespace ravo::accessdb
