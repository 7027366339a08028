/*
 * Holds the one process-wide settings object and makes a default one when none is set.
 */
#include "TGlobals.h"

namespace ravo {

namespace {

IPtr<IGlobals> &globals()
{
    static IPtr<IGlobals> g;
    return g;
}

} // namespace

IGlobals *Globals()
{
    if (!globals())
        globals() = MakeObj<TGlobals>();
    return globals().get();
}

void SetGlobals(IGlobals *g)
{
    globals() = g;
}

} // namespace ravo
