// The result-file services the main program calls: open, create or reopen,
// one row per output step, close.
#pragma once

#include <memory>
#include <string>

namespace v2d {

class ResultFile {
public:
    virtual ~ResultFile() = default;

    // name: the result path without extension; status "replace" for a new run,
    // "old" to continue one.  Prints the "OUTPUTFILE: " lines.
    virtual void openresults(const std::string &name, const std::string &status) = 0;
    // Writes the layout of a new result file.
    virtual void createresults() = 0;
    // Checks the reopened file, cuts it back to the continuation step and
    // restores the state of that step; sets kstart.
    virtual void reopenresults(int &kstart) = 0;
    // Appends one output row.
    virtual void writeresultstep() = 0;
    virtual void closeresults() = 0;
};

struct KernelState;

// A result file that announces itself on the console and stores nothing.
std::unique_ptr<ResultFile> makeNullResultFile();

// The HDF5 result file "<name>.kvd" with its XDMF description "<name>.xmf",
// written from the model state s (which must outlive it).
std::unique_ptr<ResultFile> makeHdf5ResultFile(KernelState &s);

// Prints the "OUTPUTFILE: " announcement of a result path (without extension).
void announceResultFile(const std::string &name);

} // namespace v2d
