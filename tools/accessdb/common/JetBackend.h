// Access files (Jet 3, Jet 4 and ACE) read through libmdb.  Read only: this
// platform cannot write Access files.
//
// The whole file is read when the backend is made, in a child process
// bounded in time and memory (libmdb may loop or allocate without end on a
// damaged file, and it prints on the standard streams): either every user
// table arrives whole, checked against its own row count, or the
// constructor throws EDatabaseError with one message that names the file
// and the cause.  The tables are then served from memory.
//
// The connection is made with the workgroup login (user, password, the
// workgroup file beside the database); libmdb reads the tables without
// user-level security, so the login is held with the connection but not
// checked here.
//
// RAVO_ACCESS_READ_LOG names a file that receives a line per table read
// (the database, the table and its number of rows, separated by tabs): a
// test hook.
#pragma once

#include "DbBackend.h"
#include "WorkgroupLogin.h"

#include <optional>
#include <string>
#include <vector>

namespace ravo::accessdb {

class JetBackend : public DbBackend {
public:
    explicit JetBackend(const std::string &path, const TWorkgroupLogin *login = nullptr);

    const char *kind() const override { return "Access"; }
    std::vector<std::string> userTables() override;
    DbTable readTable(const std::string &name) override;

private:
    std::vector<DbTable> tables_;
    std::optional<TWorkgroupLogin> login_;
};

} // namespace ravo::accessdb
