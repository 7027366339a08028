/*
 * Computes indoor temperature and humidity from two yearly cosine curves, each given by a mean, an
 * amplitude and the day of its maximum. A parent lends its number of time steps, but its weather
 * does not enter the curves. getClimateData evaluates them at hourOfYear_, so the clock must be
 * set and moved first.
 */
#include "WTA.h"

#include "ClimateException.h"
#include "Outer.h"
#include "codes.h"

#include <algorithm>
#include <cmath>

namespace ravoclimate {

namespace {

constexpr double kDayAngle = 0.01721420632103996;   // 2 pi / 365 [1/d]

struct Curves {
    double temperatureMean, temperatureAmplitude, temperatureMaxDay;
    double humidityMean, humidityAmplitude, humidityMaxDay;
};

const Curves kClasses[4] = {
    {21.0, 1.0, 154.0, 0.45, 0.15, 228.0},
    {21.0, 1.0, 154.0, 0.50, 0.10, 228.0},
    {21.0, 1.0, 154.0, 0.55, 0.05, 228.0},
    {9.0, 9.0, 196.0, 0.80, 0.08, 349.0},
};

} // namespace

WTA::WTA(Outer *parent, int moistureClass)
    : Indoor(parent)
{
    if (moistureClass < 0 || moistureClass > kUserClass)
        throw ClimateException{kInvalidMoistureLoad};
    // Class 4 has no row in the table and starts with the values of class 0 until setUserValues
    // replaces them.
    const Curves &c = kClasses[moistureClass == kUserClass ? 0 : moistureClass];
    temperatureMean_ = c.temperatureMean;
    temperatureAmplitude_ = c.temperatureAmplitude;
    temperatureMaxDay_ = c.temperatureMaxDay;
    humidityMean_ = c.humidityMean;
    humidityAmplitude_ = c.humidityAmplitude;
    humidityMaxDay_ = c.humidityMaxDay;
}

void WTA::setUserValues(const double values[6])
{
    // Humidity comes first in this array, while Curves has temperature first.
    humidityMean_ = values[0];
    humidityAmplitude_ = values[1];
    humidityMaxDay_ = values[2];
    temperatureMean_ = values[3];
    temperatureAmplitude_ = values[4];
    temperatureMaxDay_ = values[5];
}

int WTA::startCalc(int year, int month, int day, double hour)
{
    if (parent_) {
        try {
            // A parent that fails to start must not stop the curves, which do not need it.
            parent_->startCalc(year, month, day, hour);
        } catch (...) {
            // the parent's result is not used
        }
    }
    return Climate::startCalc(year, month, day, hour);
}

int WTA::getNumberOfTimeSteps()
{
    const int parentSteps = parent_ ? parent_->getNumberOfTimeSteps() : 0;
    return parentSteps > 0 ? parentSteps : Climate::getNumberOfTimeSteps();
}

int WTA::nextTimeStep(double hours, bool)
{
    // Only this object's clock moves; the parent is not stepped.
    return moveClock(hours);
}

void WTA::getClimateData(double &pressure, double &temperature, double &relHumidity)
{
    const double t = hourOfYear_ / 24.0;   // [d]
    pressure = kIndoorPressure;
    // Class 0 gives 22 °C on day 154 and 20 °C half a year later.
    temperature = temperatureAmplitude_ * std::cos((t - temperatureMaxDay_) * kDayAngle) + temperatureMean_;
    // The table classes stay between 0.30 and 0.88, so the clamp matters only for user values.
    relHumidity =
        std::clamp(humidityAmplitude_ * std::cos((t - humidityMaxDay_) * kDayAngle) + humidityMean_, 0.0, 1.0);
}

} // namespace ravoclimate
