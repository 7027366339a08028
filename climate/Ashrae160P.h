// Indoor climate after ASHRAE Standard 160: outdoor temperature plus a rise
// between a heating and a cooling setpoint, outdoor vapour pressure plus an excess.
#pragma once

#include "Indoor.h"

namespace ravoclimate {

class Ashrae160P : public Indoor {
public:
    Ashrae160P(Outer *parent, int mode, double temperatureRise, double heatingSetpoint, double coolingSetpoint,
               double maximumHumidity, double vapourPressureExcess);

    int collectParentSeries() override;
    void getClimateData(double &pressure, double &temperature, double &relHumidity) override;

private:
    // The outdoor design humidity ratio from a year of hourly values [kg/kg].
    double designHumidityRatio(double pressure) const;

    int ashraeMode_;                 // 1 and 2 cap the temperature at the cooling setpoint, 2 also the humidity
    double temperatureRise_;         // [K]
    double heatingSetpoint_;         // [°C]
    double coolingSetpoint_;         // [°C]
    double maximumHumidity_;         // [-]
    double vapourPressureExcess_;    // [Pa]
    double coolingHumidity_ = 0.0;   // [-]
};

} // namespace ravoclimate
