/*
 * Chooses the backend for a database file from its first bytes and provides the name lookups
 * shared by the backends. openDatabase asks detectFileKind for the signature and constructs the
 * matching reader; an unknown signature ends in an exception. Table and column names are matched
 * through sameAccessText, so letter case does not matter.
 */
#include "DbBackend.h"

#include "AccessText.h"
#include "JetBackend.h"
#include "MatPumpExceptions.h"
#include "SqliteBackend.h"

#include <QString>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace ravo::accessdb {

namespace {
QString q(const std::string &s) { return QString::fromStdString(s); }
} // namespace

// Scans in column order, so the first of several equal names wins.
int DbTable::find(std::string_view name) const
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (sameAccessText(columns[i], name))
            return static_cast<int>(i);
    return -1;
}

int DbTable::column(std::string_view name) const
{
    const int index = find(name);
    if (index < 0)
        throw EDatabaseError(QStringLiteral("The table %1 of \"%2\" has no column %3")
                                 .arg(q(this->name), q(file), q(std::string(name))));
    return index;
}

bool DbBackend::hasTable(std::string_view name)
{
    for (const std::string &table : userTables())
        if (sameAccessText(table, name))
            return true;
    return false;
}

DbFileKind detectFileKind(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw EDatabaseError(QStringLiteral("Cannot open the database \"%1\": %2")
                                 .arg(q(path), QString::fromLocal8Bit(std::strerror(errno))));
    char head[32] = {};
    in.read(head, sizeof head);
    // Only the bytes really read are kept, so a short or empty file fails the size tests below and
    // ends as Unknown.
    const std::string bytes(head, static_cast<std::size_t>(in.gcount()));
    // The length 16 is given explicitly because the signature includes its closing zero byte,
    // which a plain C string would drop.
    if (bytes.size() >= 16 && bytes.compare(0, 16, std::string("SQLite format 3\0", 16)) == 0)
        return DbFileKind::SQLite;
    // A Jet page header: the page type 0 and the engine's name from byte 4.
    if (bytes.size() >= 19 && (bytes.compare(4, 15, "Standard Jet DB") == 0 ||
                               bytes.compare(4, 15, "Standard ACE DB") == 0))
        return DbFileKind::Access;
    return DbFileKind::Unknown;
}

// The mode reaches only the SQLite backend and the login only the Access one. Without a login, one
// for "Ravo" is built from the path.
std::unique_ptr<DbBackend> openDatabase(const std::string &path, DbOpenMode mode, const TWorkgroupLogin *login)
{
    switch (detectFileKind(path)) {
    case DbFileKind::SQLite: return std::make_unique<SqliteBackend>(path, mode);
    case DbFileKind::Access: {
        const TWorkgroupLogin ravo(path, "Ravo");
        return std::make_unique<JetBackend>(path, login ? login : &ravo);
    }
    case DbFileKind::Unknown: break;
    }
    throw EDatabaseError(
        QStringLiteral("Cannot open the database \"%1\": it is neither an Access nor an SQLite database").arg(q(path)));
}

void refuseAccessWrite(const std::string &path)
{
    throw EDatabaseError(QStringLiteral("Writing Access databases is not supported on this platform: \"%1\"").arg(q(path)));
}

} // namespace ravo::accessdb
