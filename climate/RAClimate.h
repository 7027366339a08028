// Column text files (.RAC): a short header with the station, the location
// and channel-coded column names, then one record per line. Base of all
// other text readers.
#pragma once

#include "RBClimate.h"

#include <initializer_list>
#include <utility>

namespace ravoclimate {

class RAClimate : public RBClimate {
public:
    explicit RAClimate(std::string fileName);

    bool readHeader(ClimateFile &file) override;
    void readData(ClimateFile &file) override;

protected:
    // The layout every text header ends with: records of recordLength floats
    // from the first byte of the buffer, without an XOR word.
    void setTextLayout(int recordLength);
    // The same for hourly records, with the channels in the given columns
    // (pairs of channel and column).
    void setHourlyLayout(int recordLength, std::initializer_list<std::pair<int, int>> channelColumns);
    // The model parameters 0 to 5 and a location given as parameters 6 to 9
    // (height, latitude, longitude, time zone), for files that name none.
    void setParametersWithLocation(const ParameterSet &params);
};

} // namespace ravoclimate
