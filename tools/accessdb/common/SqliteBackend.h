// The SQLite stand-in of an Access material database: the same tables and
// columns in an SQLite file.  Rows come in their physical (rowid) order;
// columns declared BIT, BOOLEAN or YESNO read as booleans.
#pragma once

#include "DbBackend.h"
#include "SqliteDatabase.h"

namespace ravo::accessdb {

class SqliteBackend : public DbBackend {
public:
    SqliteBackend(const std::string &path, DbOpenMode mode);

    const char *kind() const override { return "SQLite"; }
    std::vector<std::string> userTables() override;
    DbTable readTable(const std::string &name) override;
    SqliteDatabase *writer() override { return db_.readOnly() ? nullptr : &db_; }
    SqliteDatabase &database() { return db_; }

private:
    SqliteDatabase db_;
};

} // namespace ravo::accessdb
