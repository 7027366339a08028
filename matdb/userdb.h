// The user database: its current tables, the shapes it had in earlier
// versions, the time-stamped backup and the chain of scripts that brings an
// older file to the current shape.
#pragma once

#include "MdbInstance.h"

#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <string>

struct sqlite3;

namespace ravodb {

// Creates the current tables under alias on the user-data connection, with
// the root row -1 of both catalog trees.  The code of the last CREATE.  The
// caller holds userLock.
int createUserTables(MdbInstance &instance, const std::string &alias);

// The tables of a database (names in lower case) with their columns (in
// lower case).
using Schema = std::map<std::string, std::set<std::string>>;
// None when the schema cannot be read (no database, encrypted, locked).
std::optional<Schema> readSchema(sqlite3 *conn);
bool hasTable(const Schema &schema, const std::string &table);
bool hasColumn(const Schema &schema, const std::string &table, const std::string &column);

// The shape of a user database: 1 (the oldest, without Deleted in the
// catalogs), 2, 3, 5, 6 (each a later version), 4 (current without History)
// or 0 (current).
int schemaState(const Schema &schema);

// What the examination of an existing file found and did.
enum class UserDbFile {
    absent,           // not there, or not readable
    unusable,         // no database, encrypted, or its schema cannot be read
    empty,            // no tables (but History): receives the tables as a new file
    notUserDatabase,  // tables, but none of a user database
    current,          // state 0: left as it is
    migrated,         // backed up and the scripts run
    backupFailed,     // the backup failed, so no script ran
};

// Examines the file at path on a connection of its own and migrates it when
// it is not current (Algorithms of the user database): a backup beside it
// made with SQLite's online backup, then the scripts of its state.  With
// progress on, the steps are printed on standard output.
UserDbFile updateUserDB(const std::string &path, bool progress);

// Runs the scripts of a state one after the other; the result of the last.
// In the oldest shape a named catalogue numbered -1 (the root's number) is
// first moved to a free number, so that the root does not take its place.
int checkAndUpdate(sqlite3 *conn, int state, bool progress);

// Runs one script: statements separated by ';'.  A failure inside a
// transaction skips the rest of it and turns its COMMIT into a ROLLBACK.
// The running result after the last statement.
int updateDB(sqlite3 *conn, const char *script, bool progress);

// The backup name of path at time when: the path without its extension,
// "_", the local date and time "%Y-%m-%d_%H-%M-%S", ".db".
std::string getBackupFileName(const std::string &path, std::time_t when);

// The five migration scripts, in chain order.
extern const char *const kMigrationScripts[5];

} // namespace ravodb
