// The readers of outside data as the fuzz targets feed them: one entry per
// reader, which writes the input where the reader expects a file, runs the
// reader (or the kernel over a small model that reads it) in this process
// and answers with the outcome.  The libFuzzer targets and the replay of the
// kept corpora (a normal test) call the same entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ravofuzz {

// Outcomes of the readers outside the kernel.
inline constexpr int kAccepted = 0;
inline constexpr int kRefused = 1; // an error status or an exception of the reader

struct Entry {
    const char *name; // the target's name and the folder of its corpus under testdata/fuzz
    // Feeds one input to the reader; returns kAccepted, kRefused or, for the
    // kernel, the exit code the run would end with.  A broken promise that
    // the outcome cannot show (a refused continuation that changed its files)
    // ends the process through fault().
    int (*run)(const std::uint8_t *data, std::size_t size);
    std::vector<int> outcomes; // what a sound reader may answer
};

const std::vector<Entry> &entries();
const Entry *findentry(std::string_view name);

// True when the outcome is one of the entry's.
bool allowed(const Entry &e, int outcome);

// Reports a fault of the reader under test and ends the process (abort), so
// that the fuzzer keeps the input.
[[noreturn]] void fault(const std::string &what);

} // namespace ravofuzz
