// Test reference years of 2004: one record per line, fields at fixed character positions.
#pragma once

#include "TRYClimate.h"

namespace ravoclimate {

class TRY2004Climate : public TRYClimate {
public:
    explicit TRY2004Climate(std::string fileName);

    bool readHeader(ClimateFile &file) override;
    void readData(ClimateFile &file) override;
    double longWaveEmission(double emissivity, double skyView, double temperature) override;
    double heatTransferCoefficient(double azimuth, double windFactor, double sinInclination) override;
    double drivingRain(double, double, double) override { return 0.0; }

protected:
    // The cloud index [-] of a cover in eighths, at most 1.
    static float cloudIndexOfEighths(float eighths);
};

} // namespace ravoclimate
