// The Access reader of the material database tools: the file's checks and
// libmdb's walk through its catalogue and every user table, in this process
// (the tools run the same reading in a child process that bounds its time
// and memory; here a loop or a runaway allocation is a finding).  A file is
// read with every table whole, or refused with an error.
#include "Entries.h"

#include "Exceptions.h"
#include "JetReading.h"

#include <string>

namespace ravofuzz {

namespace {

using namespace ravo::accessdb;

class CheckedTables : public JetTableSink {
public:
    void table(DbTable t) override
    {
        for (const auto &row : t.rows)
            if (row.size() != t.columns.size())
                fault("a row of the table " + t.name + " has " + std::to_string(row.size()) + " values for " +
                      std::to_string(t.columns.size()) + " columns");
    }
};

int accessfile(const std::uint8_t *data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char *>(data), size);
    CheckedTables tables;
    try {
        readJetTables("input.mdb", bytes, tables);
    } catch (const ravo::Exception &) {
        return kRefused;
    }
    return kAccepted;
}

} // namespace

void addaccessentries(std::vector<Entry> &e)
{
    e.push_back({"access", accessfile, {kAccepted, kRefused}});
}

} // namespace ravofuzz
