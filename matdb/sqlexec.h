// Running SQL for the library: the result check that records the SQLite
// error in the instance's error text, prepared statements that finalize
// themselves, the busy retry of ATTACH and encryption steps, the bounded
// retries of the transaction statements, and the one routine that quotes
// identifiers.
#pragma once

#include "MdbInstance.h"
#include "SqlText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ravodb {

// True when rc equals expected; otherwise sets the error text of instance
// (the global one without an instance) to the SQLite message, the code and
// the statement, and returns false.
bool sql_ok(MdbInstance *instance, sqlite3 *conn, std::string_view statement, int rc, int expected);

// Every alias that reaches a statement goes through quoteIdentifier; paths
// and other values are bound as parameters.
using ravo::platform::quoteIdentifier;

// A statement prepared on a connection, checked with sql_ok and finalized
// when it goes out of scope.
class Statement {
public:
    Statement(MdbInstance *instance, sqlite3 *conn, std::string sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    explicit operator bool() const { return stmt_ != nullptr; }
    const std::string &sql() const { return sql_; }

    // Bind by 1-based index.  A null text or an empty optional binds NULL.
    Statement &bind(int index, int32_t value);
    Statement &bind(int index, int64_t value);
    Statement &bind(int index, double value);
    Statement &bind(int index, std::optional<int32_t> value);
    Statement &bind(int index, const char *text);
    Statement &bind(int index, const std::string &text) { return bind(index, text.c_str()); }
    // Binds bytes that must stay alive until the statement is finalized
    // (used for the database key, which is not copied).
    Statement &bindUncopied(int index, const char *bytes, int size);
    Statement &bindNull(int index);
    // Binds values to the parameters 1, 2, ... in order.
    Statement &bindAll(const std::vector<int32_t> &values);

    // Makes the statement ready to run again with new bindings.
    void reset();

    // Steps once: true for a row, false at the end or on an error, which is
    // recorded with sql_ok.
    bool next();
    // Runs the statement to its end: 0, or the SQLite result code of the
    // failed step, recorded with sql_ok.
    int run();
    // Runs the statement to its end, retrying while the database is busy or
    // locked, without limit (ATTACH and the encryption steps).  Returns the
    // SQLite result code: 0 on success.
    int runForever();
    // True when a step failed.
    bool failed() const { return failed_; }
    int resultCode() const { return rc_; }

    bool isNull(int col) const;
    int32_t int32(int col) const;
    int64_t int64(int col) const;
    double real(int col) const;
    std::string text(int col) const;  // empty for NULL
    const unsigned char *bytes(int col, int &size) const;

private:
    MdbInstance *instance_;
    sqlite3 *conn_;
    std::string sql_;
    sqlite3_stmt *stmt_ = nullptr;
    int rc_ = 0;
    bool failed_ = false;
};

// Runs statement on the instance's user-data connection, up to attempts
// times 250 ms apart; after the last failure writes a line to standard error
// naming operation.  0 or the last SQLite result code.
int executeFor(MdbInstance &instance, const char *statement, int attempts, const char *operation);
// BEGIN IMMEDIATE: the write lock of every attached database is taken at
// once, so that a transaction never fails later because another process
// writes.
int begin(MdbInstance &instance, const char *operation);
// A COMMIT that fails for good is followed by a ROLLBACK; the result is the
// COMMIT's code.
int commit(MdbInstance &instance, const char *operation);
int rollback(MdbInstance &instance, const char *operation);

// Whether table (in schema, none for the main schema) has column, compared
// without regard to ASCII case; false when the table does not exist.
bool hasColumn(sqlite3 *conn, const char *schema, const char *table, const char *column);

// text with every occurrence of pattern replaced by replacement.
std::string repl_str(std::string text, std::string_view pattern, std::string_view replacement);

} // namespace ravodb
