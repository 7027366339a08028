// Monthly climate files (.KLI): (time, value) points of an outdoor and an
// indoor pair of temperature and humidity; the side flag selects the pair.
#pragma once

#include "RAClimate.h"

namespace ravoclimate {

class RavoClimate : public RAClimate {
public:
    explicit RavoClimate(std::string fileName);

    bool isOutdoor() const override { return false; }
    int setParameters(const ParameterSet &params) override;
    bool readHeader(ClimateFile &file) override;
    void readData(ClimateFile &file) override;

    double shortWaveOnSurface(double azimuth, double sinInclination, double cosInclination, double skyView,
                              int mode) override;
    double diffuseSkyPart(double) override { return 0.0; }
    double groundReflected(double, double) override { return 0.0; }
    double atmosphericLongWave(double, double, double) override { return 0.0; }
    double longWaveEmission(double, double, double) override { return 0.0; }
    double reflectedLongWave(double, double, double, double) override { return 0.0; }

private:
    int side_ = 0;   // 0 the outdoor pair, else the indoor pair
};

} // namespace ravoclimate
