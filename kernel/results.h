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
    // Checks the reopened file and restores the state of the continuation
    // step into the model; sets kstart.  In: the record n to continue from
    // (the /r switch); out: the record n' kept, n or the last stored one when
    // n lies beyond it.  Changes no file: a refused continuation throws
    // FatalError (kExitResultFile) with the files as they were, and so may
    // the caller until it calls cutresults.
    virtual void checkcontinuation(int &kstart) = 0;
    // After checkcontinuation: cuts the file back to the kept record and
    // rewrites its description.
    virtual void cutresults() = 0;
    // Both in one: check, restore and cut.
    void reopenresults(int &kstart)
    {
        checkcontinuation(kstart);
        cutresults();
    }
    // The record a continuation kept (after reopenresults): its number n'
    // (counted from 0, record 0 holds the initial state) and its output
    // time as the file stores it [h].
    struct KeptRecord {
        int record = 0;
        float hours = 0.0f;
    };
    virtual KeptRecord keptrecord() const { return {}; }
    // After checkcontinuation and the catch-up, before cutresults: the first
    // step of the continued run starts its iteration as the uninterrupted
    // run started it, from the kept state moved on by the change of the step
    // that ended at the kept record.  secondsbefore: the model time at the
    // end of the step before that one.  Sets teoo and fioo to the state that
    // step began with, and returns whether its iteration converged (only
    // then does the change count).  False, with nothing set, where the file
    // holds neither that change nor the state before it.
    virtual bool restorestepchange(double secondsbefore)
    {
        (void)secondsbefore;
        return false;
    }
    // Appends one output row.
    virtual void writeresultstep() = 0;
    // Closes the files; a close that fails throws FatalError (kExitResultFile).
    virtual void closeresults() = 0;
};

struct KernelState;

// The output time [h] that the result file stores for a model time [s]: the
// time axis holds 4-byte floats.  A continued run replays its time steps
// until resulthours(time) reaches KeptRecord::hours.
inline float resulthours(double seconds) { return static_cast<float>(seconds / 3600.0); }

// A result file that announces itself on the console and stores nothing.
std::unique_ptr<ResultFile> makeNullResultFile();

// The HDF5 result file "<name>.kvd" with its XDMF description "<name>.xmf",
// written from the model state s (which must outlive it).
std::unique_ptr<ResultFile> makeHdf5ResultFile(KernelState &s);

// Prints the "OUTPUTFILE: " announcement of a result path (without extension).
void announceResultFile(const std::string &name);

} // namespace v2d
