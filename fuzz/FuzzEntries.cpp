/*
 * Builds the table of fuzz entries from the add functions on first use, finds an entry by name,
 * checks an outcome against the entry's list and aborts on a fault.
 */
#include "FuzzEntries.h"

#include "Entries.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace ravofuzz {

const std::vector<Entry> &entries()
{
    static const std::vector<Entry> all = [] {
        std::vector<Entry> e;
        addkernelentries(e);
        addclimateentries(e);
        addfoundationentries(e);
        addmaterialentries(e);
        adddxfentries(e);
        addviewerentries(e);
        addklientries(e);
        addprojectentries(e);
        addaccessentries(e);
        return e;
    }();
    return all;
}

const Entry *findentry(std::string_view name)
{
    // The pointer stays good for later calls, as the static table never changes once built. Of two
    // entries with one name the first wins.
    for (const Entry &e : entries())
        if (name == e.name)
            return &e;
    return nullptr;
}

bool allowed(const Entry &e, int outcome)
{
    return std::find(e.outcomes.begin(), e.outcomes.end(), outcome) != e.outcomes.end();
}

void fault(const std::string &what)
{
    std::fprintf(stderr, "\n*** fault of the reader under test: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace ravofuzz
