// Test reference years of 2011: named columns after a "***" line, with a
// month, day and hour time stamp.
#pragma once

#include "TRY2004Climate.h"

namespace ravoclimate {

class TRY2011Climate : public TRY2004Climate {
public:
    explicit TRY2011Climate(std::string fileName);

    bool readHeader(ClimateFile &file) override;
    void readData(ClimateFile &file) override;
};

} // namespace ravoclimate
