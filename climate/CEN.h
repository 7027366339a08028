// Indoor humidity from the outdoor vapour content plus a moisture excess over
// the smoothed (monthly) outdoor temperature; constant indoor temperature.
#pragma once

#include "TC89.h"

namespace ravoclimate {

class CEN : public TC89 {
public:
    // Humidity classes 0..4 (4 behaves as 0 until a user curve replaces the excess); others raise -13.
    CEN(Outer *parent, int humidityClass, double indoorTemperature);

    int averagingWindow() const override { return 730; }
    void getClimateData(double &pressure, double &temperature, double &relHumidity) override;
    void setExcessCurve(std::vector<std::pair<double, double>> points);
};

} // namespace ravoclimate
