// Access files (Jet 3 and Jet 4) read through libmdb.  Read only: this
// platform cannot write Access files.
//
// The connection is made with the workgroup login (user, password, the
// workgroup file beside the database); libmdb reads the tables without
// user-level security, so the login is held with the connection but not
// checked here.
#pragma once

#include "DbBackend.h"
#include "WorkgroupLogin.h"

#include <optional>

#include <string>

namespace ravo::accessdb {

class JetBackend : public DbBackend {
public:
    explicit JetBackend(const std::string &path, const TWorkgroupLogin *login = nullptr);
    ~JetBackend() override;
    JetBackend(const JetBackend &) = delete;
    JetBackend &operator=(const JetBackend &) = delete;

    const char *kind() const override { return "Access"; }
    std::vector<std::string> userTables() override;
    DbTable readTable(const std::string &name) override;

private:
    void *mdb_ = nullptr;  // MdbHandle
    bool jet3_ = false;
    std::string codePage_;
    std::optional<TWorkgroupLogin> login_;
};

} // namespace ravo::accessdb
