/*
 * Steps a view back through its zoom history.
 */
#include "TXFormStack.h"

namespace ravo {

TXForm TXFormStack::Pop()
{
    // The guard keeps entries_.back() valid.
    if (entries_.size() > 1)
        entries_.pop_back();
    return entries_.back();
}

} // namespace ravo
