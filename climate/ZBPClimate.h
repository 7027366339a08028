// Hourly weather files (.WET) with a fixed column layout and 16 wind-sector
// values per record. The file carries no location: defaults and parameters give it.
#pragma once

#include "RAClimate.h"

#include <array>
#include <cstdint>

namespace ravoclimate {

class ZBPClimate : public RAClimate {
public:
    explicit ZBPClimate(std::string fileName);

    int setParameters(const ParameterSet &params) override;
    bool getValue(int code, double &value) override;
    bool readHeader(ClimateFile &file) override;
    void readData(ClimateFile &file) override;

    double windFactor(double azimuth, double windDirection) override;
    double getTemperature() override;
    double getRelativeHumidity() override;
    double shortWaveOnSurface(double azimuth, double sinInclination, double cosInclination, double skyView,
                              int mode) override;
    double diffuseSkyPart(double skyView) override;
    double groundReflected(double albedo, double skyView) override;
    double atmosphericLongWave(double cloudIndex, double skyView, double temperature) override;
    double longWaveEmission(double emissivity, double skyView, double temperature) override;
    double reflectedLongWave(double cloudIndex, double reflectivity, double skyView, double temperature) override;
    double drivingRain(double rain1, double rain2, double windFactor) override;
    double heatTransferCoefficient(double azimuth, double windFactor, double sinInclination) override;

    // Surface kinds
    static constexpr int kOutdoorSurface = 0;
    static constexpr int kMeasuredSurface = 1;
    static constexpr int kSurfaceWithoutRadiation = 2;

private:
    // The 17 sector values of the current record (16 sectors of 22.5° and one more).
    std::array<std::int8_t, 17> sectors() const;
    double columnTemperature() const;   // TA column plus the temperature shift

    int surfaceKind_ = kOutdoorSurface;
    int temperatureSelector_ = 0;   // 0 TA, 1 TBS, 2 TWS, 3 TGS, 4 TG05, 5 TG1
    bool convertHumidity_ = false;
    double fixedHumidity_ = 0.0;    // [-]
};

} // namespace ravoclimate
