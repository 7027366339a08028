// Column text files (.RAC): a short header with the station, the location
// and channel-coded column names, then one record per line. Base of all
// other text readers.
#pragma once

#include "RBClimate.h"

namespace ravoclimate {

class RAClimate : public RBClimate {
public:
    explicit RAClimate(std::string fileName);

    bool readHeader(ClimateFile &file) override;
    void readData(ClimateFile &file) override;
};

} // namespace ravoclimate
