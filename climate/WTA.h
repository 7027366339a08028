// Indoor climate after sinusoidal annual curves of temperature and humidity
// by moisture load class (0 to 3, or 4 with the user's six values).
#pragma once

#include "Indoor.h"

namespace ravoclimate {

class WTA : public Indoor {
public:
    // Classes 0..4; any other raises -14.
    WTA(Outer *parent, int moistureClass);

    int startCalc(int year, int month, int day, double hour) override;
    int getNumberOfTimeSteps() override;
    int nextTimeStep(double hours, bool averageOverStep) override;
    void getClimateData(double &pressure, double &temperature, double &relHumidity) override;

    // Class 4: humidityMean, humidityAmplitude, humidityMaxDay, temperatureMean,
    // temperatureAmplitude, temperatureMaxDay.
    void setUserValues(const double values[6]);

    static constexpr int kUserClass = 4;

private:
    double temperatureMean_, temperatureAmplitude_, temperatureMaxDay_;   // [°C], [K], [d]
    double humidityMean_, humidityAmplitude_, humidityMaxDay_;            // [-], [-], [d]
};

} // namespace ravoclimate
