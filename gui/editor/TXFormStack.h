// The zoom history of a paint box: the transforms of the earlier views,
// never fewer than the start view.
#pragma once

#include "Graphics2D.h"

#include <vector>

namespace ravo {

class TXFormStack {
public:
    explicit TXFormStack(const TXForm &start) : entries_{start} {}

    void Push(const TXForm &m) { entries_.push_back(m); }
    // Drops the last entry unless it is the only one; returns the entry
    // that is last afterwards.
    TXForm Pop();

    std::size_t Count() const { return entries_.size(); }
    TXForm &First() { return entries_.front(); }
    const TXForm &Last() const { return entries_.back(); }

private:
    std::vector<TXForm> entries_;
};

} // namespace ravo
