// Test reference years of the German weather service in the 1990 and 1991
// layouts (.TRY/.DAT); base of the 2004 and 2011 generations.
#pragma once

#include "RAClimate.h"

namespace ravoclimate {

class TRYClimate : public RAClimate {
public:
    explicit TRYClimate(std::string fileName);

    int setParameters(const ParameterSet &params) override;
    bool readHeader(ClimateFile &file) override;
    void readData(ClimateFile &file) override;
    double longWaveEmission(double emissivity, double skyView, double temperature) override;

protected:
    int layout_ = 0;   // 0 for the 1990 layout, 1 when the header was read the 1991 way
};

} // namespace ravoclimate
