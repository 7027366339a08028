/*
 * Serves the tables of an SQLite file through the backend interface, reading a whole table into
 * memory with one query.
 */
#include "SqliteBackend.h"

#include "AccessText.h"
#include "MatPumpExceptions.h"

#include <QString>

namespace ravo::accessdb {

// Every mode but ReadOnly opens for reading and writing without creating, so a missing file throws
// here.
SqliteBackend::SqliteBackend(const std::string &path, DbOpenMode mode)
    : DbBackend(path),
      db_(path, mode == DbOpenMode::ReadOnly ? SqliteDatabase::OpenMode::ReadOnly : SqliteDatabase::OpenMode::ReadWrite)
{
}

std::vector<std::string> SqliteBackend::userTables()
{
    return db_.tables();
}

DbTable SqliteBackend::readTable(const std::string &name)
{
    std::string stored;
    // The name is matched by Access comparison; the query and the returned table then carry the
    // stored spelling, not the requested one.
    for (const std::string &table : db_.tables())
        if (sameAccessText(table, name)) {
            stored = table;
            break;
        }
    if (stored.empty())
        throw EDatabaseError(QStringLiteral("The database \"%1\" has no table %2")
                                 .arg(QString::fromStdString(path()), QString::fromStdString(name)));
    SqlRows rows = db_.query("SELECT * FROM " + quoteIdentifier(stored));
    DbTable table;
    table.name = stored;
    table.file = path();
    table.columns = std::move(rows.columns);
    table.rows = std::move(rows.rows);
    return table;
}

} // namespace ravo::accessdb
