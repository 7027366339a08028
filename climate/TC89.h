// Indoor temperature and humidity as piecewise-linear functions of the
// smoothed outdoor temperature, by humidity class (1, 2, or 4 with user curves).
#pragma once

#include "Indoor.h"
#include "PointCurve.h"

namespace ravoclimate {

class TC89 : public Indoor {
public:
    // Classes 1, 2 and 4; any other raises -14.
    TC89(Outer *parent, int humidityClass);

    void getClimateData(double &pressure, double &temperature, double &relHumidity) override;
    void setCurves(std::vector<std::pair<double, double>> humidity,
                   std::vector<std::pair<double, double>> temperature);

    static constexpr int kUserClass = 4;

protected:
    // Bounds of the indoor relative humidity [-].
    static constexpr double kMinHumidity = 0.1;
    static constexpr double kMaxHumidity = 0.9;

    struct Unchecked {};
    TC89(Outer *parent, Unchecked);

    PointCurve humidityCurve_;      // [-] over the outdoor temperature [°C]; CEN: excess [g/m³]
    PointCurve temperatureCurve_;   // [°C] over the outdoor temperature [°C]
};

} // namespace ravoclimate
