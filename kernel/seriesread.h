// Cyclic reading of the kernel's text series (named series, air pressure,
// source series, step lengths): one record per call; at the end of the file
// the series starts again at its first record.
#pragma once

#include "errors.h"
#include "listread.h"

namespace v2d {

// Runs read (one record read on r); at the end of the file rewinds r and runs
// it once more.  Returns true when the series started again.  A series that
// ends again right after its start holds no record: a fatal input error
// naming the file (with the message empty), never an endless loop.
template <class Read>
bool readcyclic(ListReader &r, Read read,
                const char *empty = "the series holds no record: it ends again right after its start")
{
    try {
        read();
        return false;
    } catch (const ListEndOfFile &) {
    }
    r.rewind();
    try {
        read();
    } catch (const ListEndOfFile &) {
        throw InputError(r.path(), empty);
    }
    return true;
}

} // namespace v2d
