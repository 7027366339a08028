// Attaching and detaching databases on a connection of an instance, and the
// journal mode of an attached database.
#pragma once

#include "MdbInstance.h"

#include <string>

namespace ravodb {

extern const char *const kUserAlias;  // "USERDB"

// Attaches file under alias on conn (the instance's main or user-data
// connection), keyed as its name asks (keyClauseFor).  0; -22 when the alias
// is in use, the file is already attached, or the key of an encrypted file
// is not configured; else the SQLite code, with sqliteMessage set.
int attach(MdbInstance &instance, sqlite3 *conn, const std::string &file, const std::string &alias, void *context,
           std::string *sqliteMessage = nullptr);

// Detaches alias from conn.  -23 for the protected alias (none: no alias is
// protected) or an alias that is not attached; else the SQLite code.
int detach(MdbInstance &instance, sqlite3 *conn, const std::string &alias, const char *protectedAlias);

// Sets the journal mode of alias on conn from the mode code (1 DELETE,
// 2 TRUNCATE, 3 PERSIST, 4 MEMORY, any other WAL).  0 when it was set; 1
// when it was refused and MEMORY was set instead; -21 when neither could be
// set (the alias is not attached).
int setJournalMode(MdbInstance &instance, sqlite3 *conn, const std::string &alias, int mode);

} // namespace ravodb
