// A libFuzzer target over one entry, named by RAVO_FUZZ_ENTRY: an outcome
// that a sound reader cannot give is a fault.
#include "FuzzEntries.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const ravofuzz::Entry *entry = ravofuzz::findentry(RAVO_FUZZ_ENTRY);
    if (!entry)
        ravofuzz::fault(std::string("no entry ") + RAVO_FUZZ_ENTRY);
    const int outcome = entry->run(data, size);
    if (!ravofuzz::allowed(*entry, outcome))
        ravofuzz::fault(std::string(entry->name) + ": outcome " + std::to_string(outcome));
    return 0;
}
