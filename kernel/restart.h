// Taking the state of a run back from the older binary result stream.
//
// readrestart checks the stream's header against the model, takes over the
// start date, output selection, min/max table, grid vectors, material map and
// materials stored there, and loads w, fi and te and the time of one step
// record.  The stream file is opened by the caller (StreamFile::openRead).
#pragma once

#include "state.h"
#include "streamfile.h"

#include <cstdint>

namespace v2d {

// Exit code of a stream whose grid does not match the model.
inline constexpr int kExitRestartMismatch = 1;

// The restart reader's stream state.
struct restart2d {
    StreamFile stream;            // the open stream
    std::int64_t streampos = 1;   // 1-based position of the next item
    int datelength = 0;           // length byte of the stored start date
    std::int64_t minmaxpos = 0;   // position of the header's min/max table (151)
    std::int32_t steppos = 0;     // position of the header's step-number field (41)
};

// Checks the header, then loads record min(step, last stored step) (counted
// from 0) into w, fi, te and ctl.time, and sets run.kstart to that number;
// a step below 1 sets run.kstart to 0 and reads no record.
void readrestart(KernelState &s, restart2d &r, int step);
// Reads and checks the header and the materials; sets streampos to the first
// record and run.kstart to the stored number of the last step.  A stream of
// another cell count prints "number of elements differs!!!. aborting" and
// ends the run with kExitRestartMismatch.
void checkrestartheader(KernelState &s, restart2d &r);
// The scalar fields of the record at streampos: 1 to w, 2 to fi, 3 to te,
// 4 skipped.
void readrestartfields(KernelState &s, restart2d &r);
// Skips the vector arrays of the record at streampos.
void readrestartvectors(KernelState &s, restart2d &r);
// Reads the record at streampos: time, scalar fields, vector arrays.
void readrestartstep(KernelState &s, restart2d &r);

} // namespace v2d
