/*
 * Wraps SQLite so that a failure that ends a statement leaves its message, code and SQL in the
 * error text instead of throwing. A Statement is prepared in its constructor, bound, stepped with
 * next, run or runForever, and finalized by its destructor. A failed preparation turns later binds
 * and steps into no-ops, so callers can chain them and check once. The column readers may be
 * called only after next returned true. Transaction statements go through executeFor on the
 * user-data connection.
 */
#include "sqlexec.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <strings.h>
#include <thread>

namespace ravodb {

namespace {

constexpr auto kRetryPause = std::chrono::milliseconds(250);

} // namespace

bool sql_ok(MdbInstance *instance, sqlite3 *conn, std::string_view statement, int rc, int expected)
{
    if (rc == expected)
        return true;
    // Without a connection, the generic text for the code is used. The message is formatted into
    // text at once because SQLite may overwrite its buffer at the next call on conn.
    const char *message = conn ? sqlite3_errmsg(conn) : sqlite3_errstr(rc);
    std::string text = format("SQLite-Error: %s (%d)\n\ttried to execute:\n\t%.*s", message, rc,
                              static_cast<int>(statement.size()), statement.data());
    if (instance)
        instance->setMessage(std::move(text));
    else
        setMessageGlobal(std::move(text));
    return false;
}

Statement::Statement(MdbInstance *instance, sqlite3 *conn, std::string sql)
    : instance_(instance), conn_(conn), sql_(std::move(sql))
{
    rc_ = sqlite3_prepare_v2(conn_, sql_.c_str(), -1, &stmt_, nullptr);
    if (!sql_ok(instance_, conn_, sql_, rc_, SQLITE_OK)) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        failed_ = true;
    }
}

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

Statement &Statement::bind(int index, int32_t value)
{
    if (stmt_)
        sqlite3_bind_int(stmt_, index, value);
    return *this;
}

Statement &Statement::bind(int index, int64_t value)
{
    if (stmt_)
        sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

Statement &Statement::bind(int index, double value)
{
    if (stmt_)
        sqlite3_bind_double(stmt_, index, value);
    return *this;
}

Statement &Statement::bind(int index, std::optional<int32_t> value)
{
    return value ? bind(index, *value) : bindNull(index);
}

// Bindings survive a reset, so a parameter that is not bound again keeps its old value. A
// statement that failed to prepare stays failed.
void Statement::reset()
{
    if (!stmt_)
        return;
    sqlite3_reset(stmt_);
    rc_ = SQLITE_OK;
    failed_ = false;
}

Statement &Statement::bind(int index, const char *text)
{
    if (stmt_) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so text may be a temporary.
        if (text)
            sqlite3_bind_text(stmt_, index, text, -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(stmt_, index);
    }
    return *this;
}

Statement &Statement::bindUncopied(int index, const char *bytes, int size)
{
    if (stmt_)
        sqlite3_bind_text(stmt_, index, bytes, size, SQLITE_STATIC);
    return *this;
}

Statement &Statement::bindNull(int index)
{
    if (stmt_)
        sqlite3_bind_null(stmt_, index);
    return *this;
}

Statement &Statement::bindAll(const std::vector<int32_t> &values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        bind(static_cast<int>(i) + 1, values[i]);
    return *this;
}

// After an error this returns false until reset. After a normal end, another call would make
// SQLite run the statement from the start, so callers stop at the first false.
bool Statement::next()
{
    if (!stmt_ || failed_)
        return false;
    rc_ = sqlite3_step(stmt_);
    if (rc_ == SQLITE_ROW)
        return true;
    if (rc_ != SQLITE_DONE) {
        sql_ok(instance_, conn_, sql_, rc_, SQLITE_DONE);
        failed_ = true;
    }
    return false;
}

int Statement::run()
{
    while (next()) {
    }
    return failed_ ? rc_ : SQLITE_OK;
}

int Statement::runForever()
{
    if (!stmt_)
        return rc_;
    for (;;) {
        // Rows are dropped; the inner loop ends with DONE or with an error code that decides about
        // a retry.
        do
            rc_ = sqlite3_step(stmt_);
        while (rc_ == SQLITE_ROW);
        if (rc_ != SQLITE_BUSY && rc_ != SQLITE_LOCKED)
            break;
        // A wait is reported on standard error only; the error text is set just for the failure
        // that ends the loop.
        std::fprintf(stderr, "sleep in exec (%s) because %s\n", sql_.c_str(), sqlite3_errmsg(conn_));
        std::fflush(stderr);
        std::this_thread::sleep_for(kRetryPause);
        // Rewinds the statement so that the next step starts it over, with its bindings kept.
        sqlite3_reset(stmt_);
    }
    if (rc_ == SQLITE_DONE) {
        rc_ = SQLITE_OK;
        return rc_;
    }
    sql_ok(instance_, conn_, sql_, rc_, SQLITE_DONE);
    failed_ = true;
    return rc_;
}

bool Statement::isNull(int col) const
{
    return sqlite3_column_type(stmt_, col) == SQLITE_NULL;
}

int32_t Statement::int32(int col) const
{
    return sqlite3_column_int(stmt_, col);
}

int64_t Statement::int64(int col) const
{
    return sqlite3_column_int64(stmt_, col);
}

double Statement::real(int col) const
{
    return sqlite3_column_double(stmt_, col);
}

std::string Statement::text(int col) const
{
    // The text is fetched before its size, because this call may convert the value to UTF-8 and
    // the size must count the converted bytes.
    const unsigned char *t = sqlite3_column_text(stmt_, col);
    if (!t)
        return {};
    return std::string(reinterpret_cast<const char *>(t), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)));
}

// The pointer belongs to SQLite and is valid only until the next step, reset or finalize.
const unsigned char *Statement::bytes(int col, int &size) const
{
    const auto *b = static_cast<const unsigned char *>(sqlite3_column_blob(stmt_, col));
    size = sqlite3_column_bytes(stmt_, col);
    return b;
}

int executeFor(MdbInstance &instance, const char *statement, int attempts, const char *operation)
{
    int rc = SQLITE_OK;
    // Any error is retried, not just a busy database. With 19 attempts, begin pauses for 19 * 250
    // ms = 4.75 s in total before it gives up.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        rc = sqlite3_exec(instance.userDb, statement, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return 0;
        sql_ok(&instance, instance.userDb, statement, rc, SQLITE_OK);
        std::this_thread::sleep_for(kRetryPause);
    }
    std::fprintf(stderr, "ERROR (%d - %s) %s (%s)\n", rc, sqlite3_errmsg(instance.userDb), statement, operation);
    std::fflush(stderr);
    return rc;
}

int begin(MdbInstance &instance, const char *operation)
{
    return executeFor(instance, "BEGIN IMMEDIATE TRANSACTION", 19, operation);
}

int commit(MdbInstance &instance, const char *operation)
{
    const int rc = executeFor(instance, "COMMIT TRANSACTION", 9, operation);
    // A failed COMMIT can leave the transaction open, which would block the next BEGIN on this
    // connection.
    if (rc != 0)
        rollback(instance, operation);
    return rc;
}

int rollback(MdbInstance &instance, const char *operation)
{
    return executeFor(instance, "ROLLBACK TRANSACTION", 9, operation);
}

bool hasColumn(sqlite3 *conn, const char *schema, const char *table, const char *column)
{
    std::string sql = "pragma ";
    if (schema)
        sql += quoteIdentifier(schema) + ".";
    sql += "table_info(" + quoteIdentifier(table) + ")";
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(conn, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false;
    }
    bool found = false;
    while (!found && sqlite3_step(stmt) == SQLITE_ROW) {
        // Column 1 of table_info is the column name.
        const auto *name = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1));
        found = name && ::strcasecmp(name, column) == 0;
    }
    sqlite3_finalize(stmt);
    return found;
}

std::string repl_str(std::string text, std::string_view pattern, std::string_view replacement)
{
    // An empty pattern matches at every position and would keep the loop below from ending.
    if (pattern.empty())
        return text;
    std::size_t at = 0;
    // The search resumes behind the inserted text, so replacing "a" by "aa" turns "aba" into
    // "aabaa" and stops.
    while ((at = text.find(pattern, at)) != std::string::npos) {
        text.replace(at, pattern.size(), replacement);
        at += replacement.size();
    }
    return text;
}

} // namespace ravodb
