/*
 * Wraps one SQLite connection: it opens and checks the file, runs statements with bound values and
 * turns result rows into DbValue objects. The single-statement calls, from exec and scalar to the
 * transaction and savepoint methods, all go through query, which prepares, binds, steps and
 * finalizes in one pass. Scripts, and rollbacks that must not throw, use sqlite3_exec directly.
 * After close the handle is null, and query and execScript then throw instead of touching it.
 */
#include "SqliteDatabase.h"

#include "AccessText.h"
#include "MatPumpExceptions.h"

#include <QString>

#include <sqlite3.h>

#include <cctype>
#include <memory>

namespace ravo::accessdb {

namespace {

// SQLite passes texts with a length and no promise of a closing zero, so the views must be built
// from both.
int accessCollation(void *, int lenA, const void *a, int lenB, const void *b)
{
    return compareAccessText(std::string_view(static_cast<const char *>(a), static_cast<std::size_t>(lenA)),
                             std::string_view(static_cast<const char *>(b), static_cast<std::size_t>(lenB)));
}

// A declared type that Access would show as a Yes/No field.
bool isBooleanType(const char *declared)
{
    // SQLite reports no declared type for an expression such as count(*), so its integers stay
    // integers.
    if (!declared)
        return false;
    std::string t(declared);
    for (char &c : t)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The whole declaration must match: "bit" counts, "BIT(1)" does not.
    return t == "BIT" || t == "BOOLEAN" || t == "BOOL" || t == "YESNO" || t == "LOGICAL";
}

// Finalizes the statement on every way out of query, exceptions included; one left open would make
// sqlite3_close refuse.
struct StatementCloser {
    void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

QString q(const std::string &s) { return QString::fromStdString(s); }

} // namespace


SqliteDatabase::SqliteDatabase(std::string path, OpenMode mode) : path_(std::move(path)), mode_(mode)
{
    int flags = SQLITE_OPEN_FULLMUTEX;
    switch (mode) {
    case OpenMode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    case OpenMode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case OpenMode::Create: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    }
    const int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed;
        // it is null only when SQLite could not allocate one.
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw EDatabaseError(QStringLiteral("Cannot open the database \"%1\": %2").arg(q(path_), q(message)));
    }
    sqlite3_extended_result_codes(db_, 1);
    // A lock held by another connection is retried for up to 5000 ms before the statement fails as
    // busy.
    sqlite3_busy_timeout(db_, 5000);
    // Collations belong to the connection, not the file, so this is needed on each open before a
    // statement names ACCESSTEXT.
    sqlite3_create_collation(db_, "ACCESSTEXT", SQLITE_UTF8, nullptr, accessCollation);
    // A file that is no SQLite database shows it at the first read.
    try {
        query("SELECT count(*) FROM sqlite_master");
    } catch (...) {
        // The destructor does not run when a constructor throws, so the handle has to be closed
        // here.
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteDatabase::~SqliteDatabase()
{
    close();
}

bool SqliteDatabase::close()
{
    if (!db_)
        return true;
    // Autocommit is off while a transaction is open; work not committed by now is given up.
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    const bool ok = sqlite3_close(db_) == SQLITE_OK;
    // sqlite3_close refuses while statements are unfinished and keeps the connection open. The v2
    // call lets SQLite free it once the last of them is finalized.
    if (!ok)
        sqlite3_close_v2(db_);
    db_ = nullptr;
    return ok;
}

void SqliteDatabase::fail(const std::string &what, const std::string &sql)
{
    // The message is copied at once, because later calls on the connection can replace it.
    const std::string message = db_ ? sqlite3_errmsg(db_) : "the database is closed";
    QString text = QStringLiteral("%1 \"%2\": %3").arg(q(what), q(path_), q(message));
    if (!sql.empty())
        text += QStringLiteral("\n\ttried to execute:\n\t%1").arg(q(sql));
    throw EDatabaseError(text);
}

SqlRows SqliteDatabase::query(const std::string &sql, const std::vector<DbValue> &params)
{
    if (!db_)
        fail("Cannot use the database", sql);
    sqlite3_stmt *raw = nullptr;
    // Only the first statement of the text is compiled and run; several statements belong in
    // execScript.
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK)
        fail("Database error in", sql);
    Statement stmt(raw);
    // An empty text or a mere comment compiles without error to no statement, which gives an empty
    // result.
    if (!stmt)
        return {};
    for (std::size_t i = 0; i < params.size(); ++i) {
        // SQLite counts parameters from 1, so params[0] fills the first one. A surplus value fails
        // to bind and throws; a parameter without a value stays NULL.
        const int index = static_cast<int>(i + 1);
        const DbValue &p = params[i];
        int rc = SQLITE_OK;
        if (p.isNull())
            rc = sqlite3_bind_null(raw, index);
        else if (p.isInteger())
            rc = sqlite3_bind_int64(raw, index, p.asInteger());
        else if (p.isReal())
            rc = sqlite3_bind_double(raw, index, p.asReal());
        else if (p.isBool())
            rc = sqlite3_bind_int(raw, index, p.asBool() ? 1 : 0);
        else if (p.isBlob())
            rc = sqlite3_bind_blob64(raw, index, p.blobBytes().data(), p.blobBytes().size(), SQLITE_TRANSIENT);
        else {
            // The text lives only to the end of this block, so SQLITE_TRANSIENT makes SQLite take
            // its own copy before the statement runs.
            const std::string text = p.asText();
            rc = sqlite3_bind_text64(raw, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        if (rc != SQLITE_OK)
            fail("Cannot bind a value in", sql);
    }
    SqlRows out;
    const int n = sqlite3_column_count(raw);
    for (int c = 0; c < n; ++c)
        out.columns.emplace_back(sqlite3_column_name(raw, c));
    std::vector<bool> booleans(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c)
        booleans[static_cast<std::size_t>(c)] = isBooleanType(sqlite3_column_decltype(raw, c));
    for (;;) {
        const int rc = sqlite3_step(raw);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            fail("Database error in", sql);
        std::vector<DbValue> row;
        row.reserve(static_cast<std::size_t>(n));
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(raw, c)) {
            case SQLITE_NULL: row.emplace_back(); break;
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(raw, c);
                // In a column declared YESNO, 0 reads as false and both 1 and -1 as true; in an
                // INTEGER column -1 stays -1.
                row.push_back(booleans[static_cast<std::size_t>(c)] ? DbValue::boolean(v != 0) : DbValue::integer(v));
                break;
            }
            case SQLITE_FLOAT: row.push_back(DbValue::real(sqlite3_column_double(raw, c))); break;
            case SQLITE_BLOB: {
                // SQLite returns a null pointer for a blob of zero length, which becomes an empty
                // blob and not NULL.
                const auto *data = static_cast<const char *>(sqlite3_column_blob(raw, c));
                row.push_back(DbValue::blob(std::string(data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(raw, c)))));
                break;
            }
            default: {
                const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(raw, c));
                // The byte count is asked for after the text, so that it measures the UTF-8 form;
                // using it also keeps zeros inside the text.
                row.push_back(DbValue::text(std::string(data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(raw, c)))));
                break;
            }
            }
        }
        out.rows.push_back(std::move(row));
    }
    return out;
}

void SqliteDatabase::exec(const std::string &sql, const std::vector<DbValue> &params)
{
    query(sql, params);
}

DbValue SqliteDatabase::scalar(const std::string &sql, const std::vector<DbValue> &params)
{
    SqlRows rows = query(sql, params);
    // A stored NULL and a missing row look the same to the caller.
    if (rows.rows.empty() || rows.rows.front().empty())
        return {};
    return rows.rows.front().front();
}

void SqliteDatabase::execScript(const std::string &sql)
{
    if (!db_)
        fail("Cannot use the database", sql);
    char *message = nullptr;
    // Execution stops at the first failing statement; those before it keep their effect unless the
    // caller has opened a transaction.
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw EDatabaseError(QStringLiteral("Database error in \"%1\": %2").arg(q(path_), q(text)));
    }
}

std::vector<std::string> SqliteDatabase::tables()
{
    std::vector<std::string> out;
    // An underscore is a wildcard in LIKE; escaped, it leaves out SQLite's own "sqlite_" tables
    // but keeps one named "sqlite2".
    for (const auto &row :
         query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
               "ORDER BY rowid")
             .rows)
        out.push_back(row.front().asText());
    return out;
}

std::vector<std::string> SqliteDatabase::columnsOf(const std::string &table)
{
    std::vector<std::string> out;
    // Field 1 of each row is the column name. An unknown table gives no rows, so the list is empty
    // and nothing is thrown.
    for (const auto &row : query("PRAGMA table_info(" + quoteIdentifier(table) + ")").rows)
        out.push_back(row.at(1).asText());
    return out;
}

// IMMEDIATE takes the write lock at the start, so a competing writer is met here and not in the
// middle of the work.
void SqliteDatabase::begin() { exec("BEGIN IMMEDIATE"); }
void SqliteDatabase::commit() { exec("COMMIT"); }

void SqliteDatabase::rollback()
{
    // SQLite ends a transaction by itself after some errors, hence the check; the result is
    // ignored so that destructors can call this.
    if (db_ && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool SqliteDatabase::inTransaction() const
{
    return db_ && !sqlite3_get_autocommit(db_);
}

void SqliteDatabase::savepoint(const std::string &name) { exec("SAVEPOINT " + quoteIdentifier(name)); }
void SqliteDatabase::release(const std::string &name) { exec("RELEASE " + quoteIdentifier(name)); }

void SqliteDatabase::rollbackTo(const std::string &name)
{
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so it must be released as
    // well.
    exec("ROLLBACK TO " + quoteIdentifier(name));
    exec("RELEASE " + quoteIdentifier(name));
}

} // namespace ravo::accessdb
