// A connection to a plain SQLite file (never SQLCipher: a process of the
// tools loads only plain SQLite).  Values go into statements as bound
// parameters; names read from a database go in as quoted identifiers.
// Every failure throws EDatabaseError with the file, SQLite's message and
// the statement.
//
// Each connection knows the collation ACCESSTEXT, which compares texts
// without regard to letter case as Access does.
#pragma once

#include "DbValue.h"
#include "SqlText.h"

#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace ravo::accessdb {

struct SqlRows {
    std::vector<std::string> columns;
    std::vector<std::vector<DbValue>> rows;
};

class SqliteDatabase {
public:
    enum class OpenMode { ReadOnly, ReadWrite, Create };

    SqliteDatabase(std::string path, OpenMode mode);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    const std::string &path() const { return path_; }
    bool readOnly() const { return mode_ == OpenMode::ReadOnly; }

    void exec(const std::string &sql, const std::vector<DbValue> &params = {});
    SqlRows query(const std::string &sql, const std::vector<DbValue> &params = {});
    // The first column of the first row; NULL when there is no row.
    DbValue scalar(const std::string &sql, const std::vector<DbValue> &params = {});
    // Several statements without parameters (a schema).
    void execScript(const std::string &sql);

    // Names of the tables, in the order they were created.
    std::vector<std::string> tables();
    // Declared column names of a table, in field order.
    std::vector<std::string> columnsOf(const std::string &table);

    void begin();
    void commit();
    void rollback();  // never throws; does nothing outside a transaction
    bool inTransaction() const;
    void savepoint(const std::string &name);
    void release(const std::string &name);
    void rollbackTo(const std::string &name);  // rolls back and releases

    // Closes the connection; true when SQLite closed it cleanly.
    bool close();

private:
    [[noreturn]] void fail(const std::string &what, const std::string &sql);

    std::string path_;
    OpenMode mode_;
    sqlite3 *db_ = nullptr;
};

using ravo::platform::quoteIdentifier;

// Runs a list of statements: rolls back when it leaves by an exception.
class SqlTransaction {
public:
    explicit SqlTransaction(SqliteDatabase &db) : db_(db) { db_.begin(); }
    ~SqlTransaction()
    {
        if (!done_)
            db_.rollback();
    }
    void commit()
    {
        db_.commit();
        done_ = true;
    }

private:
    SqliteDatabase &db_;
    bool done_ = false;
};

} // namespace ravo::accessdb
