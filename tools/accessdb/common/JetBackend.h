// Access files (Jet 3 and Jet 4) read through libmdb.  Read only: this
// platform cannot write Access files.
//
// libmdb needs no workgroup login to read the tables, so the workgroup
// file and its password play no part here.
#pragma once

#include "DbBackend.h"

#include <string>

namespace ravo::accessdb {

class JetBackend : public DbBackend {
public:
    explicit JetBackend(const std::string &path);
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
};

} // namespace ravo::accessdb
