// The process-wide registry of climates by id. The library owns every
// registered climate until it is finalised.
#pragma once

#include "Climate.h"

#include <map>
#include <memory>

namespace ravoclimate {

class ClimateRegistry {
public:
    static ClimateRegistry &instance();

    // Registers climate under ownNumber when that is positive and free, else
    // under the first free of up to 1001 numbers rand() % 1000 + 1; -1 (and
    // the climate deleted) when none is free.
    int insert(std::unique_ptr<Climate> climate, long long ownNumber);
    Climate *find(int id) const;
    // Deletes the climate; climates derived from it forget their parent.
    bool remove(int id);
    void clear();
    std::size_t size() const { return climates_.size(); }
    const std::map<int, std::unique_ptr<Climate>> &climates() const { return climates_; }

private:
    std::map<int, std::unique_ptr<Climate>> climates_;
};

} // namespace ravoclimate
