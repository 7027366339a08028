// IWEC weather files (.IWC): a fixed-column header line with the station and
// location, then one fixed-column line per hour; 29 February is dropped.
#pragma once

#include "RAClimate.h"

namespace ravoclimate {

class IWECClimate : public RAClimate {
public:
    explicit IWECClimate(std::string fileName);

    bool readHeader(ClimateFile &file) override;
    void readData(ClimateFile &file) override;
    double drivingRain(double, double, double) override { return 0.0; }
};

} // namespace ravoclimate
