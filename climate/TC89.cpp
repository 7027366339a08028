/*
 * Reads indoor humidity and temperature from two curves at the same outdoor temperature; setCurves
 * replaces both together.
 */
#include "TC89.h"

#include "ClimateException.h"
#include "codes.h"

#include <algorithm>

namespace ravoclimate {

// Sets no points, so a derived class must fill both curves before getClimateData is called.
TC89::TC89(Outer *parent, Unchecked)
    : Indoor(parent)
{
}

TC89::TC89(Outer *parent, int humidityClass)
    : Indoor(parent)
{
    // Class 4 starts with the class 1 curve, which holds until setCurves is called.
    switch (humidityClass) {
    case 1:
    case kUserClass:
        humidityCurve_.setPoints({{-10.0, 0.3}, {20.0, 0.6}});
        break;
    case 2:
        humidityCurve_.setPoints({{-10.0, 0.4}, {20.0, 0.7}});
        break;
    default:
        throw ClimateException{kInvalidMoistureLoad};
    }
    temperatureCurve_.setPoints({{10.0, 20.0}, {20.0, 25.0}});
}

void TC89::setCurves(std::vector<std::pair<double, double>> humidity,
                     std::vector<std::pair<double, double>> temperature)
{
    humidityCurve_.setPoints(std::move(humidity));
    temperatureCurve_.setPoints(std::move(temperature));
}

void TC89::getClimateData(double &pressure, double &temperature, double &relHumidity)
{
    const double outdoor = outdoorTemperature();
    pressure = kIndoorPressure;
    // Class 1 at 5 °C lies halfway between 0.3 and 0.6, which gives 0.45.
    relHumidity = std::clamp(humidityCurve_(outdoor), kMinHumidity, kMaxHumidity);
    temperature = temperatureCurve_(outdoor);
}

} // namespace ravoclimate
