// Stand-ins of the Access material databases for the tests: SQLite files
// built from the checked-in SQL under standins/ (the tables of each version
// and a few rows chosen to show the readers' and writers' cases).
#pragma once

#include "SqliteDatabase.h"

#include <string>
#include <vector>

namespace accessdbtest {

// A fresh folder below the test's temporary folder, removed with its
// content when the object goes.
class TempFolder {
public:
    explicit TempFolder(const std::string &tag);
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Loads the SQL files (names under standins/) and then the extra SQL into a
// new SQLite file.
void buildStandIn(const std::string &path, const std::vector<std::string> &files, const std::string &extra = {});

// The tables of a version (9 and 12 share theirs), without rows.
std::vector<std::string> layoutOf(int version);

// source.sql (and more_users.sql) in the tables of the version, AA_Info
// holding the version and the stock number.
void buildSource(const std::string &path, int version, int stock, bool moreUsers = false,
                 const std::string &extra = {});
// destination.sql likewise.
void buildDestination(const std::string &path, int version, int stock, const std::string &extra = {});
// old_data.sql in the tables of versions 9 and 12.
void buildOld(const std::string &path, int version, const std::string &extra = {});

// The rows of a query on a database file.
ravo::accessdb::SqlRows query(const std::string &path, const std::string &sql);
// Integers of the first column.
std::vector<long long> integers(const std::string &path, const std::string &sql);
// The text of the first column of the first row.
std::string text(const std::string &path, const std::string &sql);

// "construction/position/material" (English names) of the layers of the
// constructions "Outer wall" and "Inner wall".
std::vector<std::string> layerNames(const std::string &path);

// "sqlite3 path .dump" and ".schema".
std::string dump(const std::string &path);
std::string schema(const std::string &path);

std::string readFile(const std::string &path);
bool exists(const std::string &path);
// File names in a folder, sorted.
std::vector<std::string> listFolder(const std::string &folder);

} // namespace accessdbtest
