/*
 * Derives the indoor temperature and humidity from the outdoor climate of a parent. The work has
 * two stages: collectParentSeries walks the parent once and prepares the data, then getClimateData
 * evaluates the current hour. The first stage turns the stored outdoor relative humidities into
 * vapour pressures and fixes the humidity used at the cooling setpoint, so it must succeed before
 * the second is called. The outdoor design humidity ratio comes from the parent or, if marked as
 * to be computed, from the first 8760 collected hours.
 */
#include "Ashrae160P.h"

#include "Outer.h"
#include "codes.h"
#include "textutil.h"

#include <algorithm>
#include <cmath>

namespace ravoclimate {

namespace {

constexpr double kMinHumidity = 0.1;
constexpr double kMaxHumidity = 0.7;
constexpr double kMolarMassRatio = 0.6219800221013629;   // water vapour / dry air
constexpr int kYearHours = 8760;
// The 1 % warmest hour of a year lies between these two sorted places.
constexpr std::size_t kWarmHourLow = 8671, kWarmHourHigh = 8672;
constexpr int kMinHoursNearDesign = 10;
constexpr double kFirstBand = 0.1, kLastBand = 5.0;   // [K]
constexpr double kHumidityWithoutHours = 0.4;

// The marker is the value -1, compared with a small tolerance.
bool isComputeMarker(double v)
{
    return std::fabs(v + 1.0) < 1e-10;
}

} // namespace

Ashrae160P::Ashrae160P(Outer *parent, int mode, double temperatureRise, double heatingSetpoint,
                       double coolingSetpoint, double maximumHumidity, double vapourPressureExcess)
    : Indoor(parent), ashraeMode_(mode), temperatureRise_(temperatureRise), heatingSetpoint_(heatingSetpoint),
      coolingSetpoint_(coolingSetpoint), maximumHumidity_(maximumHumidity),
      vapourPressureExcess_(vapourPressureExcess)
{
    if (parent_)
        parent_->setTemperatureOffset(0.0);
}

// Averages the humidity of the hours close to the design temperature. Needs at least 8760
// collected hours, which the caller checks, and humidities that are still relative, not yet
// pressures.
double Ashrae160P::designHumidityRatio(double pressure) const
{
    std::vector<double> sorted(outdoorTemperatures_.begin(), outdoorTemperatures_.begin() + kYearHours);
    std::sort(sorted.begin(), sorted.end());
    // In ascending order 88 of the 8760 hours lie above the lower place and 87 above the upper
    // one, about 1 %.
    const double design = (sorted[kWarmHourLow] + sorted[kWarmHourHigh]) / 2.0;
    double mean = kHumidityWithoutHours;
    // The band doubles from 0.1 K until it holds more than 10 hours. The last one tried is 6.4 K,
    // the first above 5 K; its mean is taken however few hours it has, or 0.4 if it has none.
    for (double band = kFirstBand;; band *= 2.0) {
        int hours = 0;
        double sum = 0.0;
        for (int i = 0; i < kYearHours; ++i) {
            if (std::fabs(outdoorTemperatures_[std::size_t(i)] - design) < band) {
                sum += outdoorHumidities_[std::size_t(i)];
                ++hours;
            }
        }
        mean = hours > 0 ? sum / hours : kHumidityWithoutHours;
        if (hours > kMinHoursNearDesign || band > kLastBand)
            break;
    }
    const double pv = saturationPressure(design) * mean;
    return kMolarMassRatio * pv / (pressure - pv);
}

int Ashrae160P::collectParentSeries()
{
    // The walk must see the outdoor temperatures without the parent's offset, which is put back
    // before any return.
    const double offset = parent_->temperatureOffset();
    parent_->setTemperatureOffset(0.0);
    walkParent();
    parent_->setTemperatureOffset(offset);

    const double pressure = parent_->pressure();
    double ratio = parent_->designHumidityRatio();
    if (isComputeMarker(ratio)) {
        // The design ratio needs a year of hourly values.
        if (seriesLength() < kYearHours)
            return kInvalidParameter;
        ratio = designHumidityRatio(pressure);
        parent_->setDesignHumidityRatio(ratio);
    }
    coolingHumidity_ = 0.0;
    if (ashraeMode_ == 1 || ashraeMode_ == 2) {
        const double w = 0.4 * ratio + 0.004;
        // Inverse of the ratio formula in designHumidityRatio. With a ratio of 0.015, w is 0.01,
        // and at 100000 Pa the vapour pressure is about 1582 Pa. The test on w avoids dividing by
        // zero.
        const double pv = w > 0.0 ? pressure / (kMolarMassRatio / w + 1.0) : 0.0;
        coolingHumidity_ = pv / saturationPressure(coolingSetpoint_);
    }
    // This must come last, since the search for the design ratio averages relative humidities.
    for (int i = 0; i < seriesLength(); ++i)
        outdoorHumidities_[std::size_t(i)] *= saturationPressure(outdoorTemperatures_[std::size_t(i)]);
    return kOk;
}

void Ashrae160P::getClimateData(double &pressure, double &temperature, double &relHumidity)
{
    const double to = outdoorTemperature();
    const double pvo = outdoorHumidity();   // [Pa]
    double t = std::max(to + temperatureRise_, heatingSetpoint_);
    double rh;
    // In modes 1 and 2 a room above the cooling setpoint takes the prepared humidity, and the
    // current outdoor vapour pressure plays no part.
    if (t > coolingSetpoint_ && (ashraeMode_ == 1 || ashraeMode_ == 2)) {
        t = coolingSetpoint_;
        rh = coolingHumidity_;
    } else {
        rh = (pvo + vapourPressureExcess_) / saturationPressure(t);
    }
    // The final clamp to 0.1..0.7 holds in every mode, so a maximum above 0.7 has no further
    // effect.
    if (ashraeMode_ == 2)
        rh = std::min(rh, maximumHumidity_);
    pressure = kIndoorPressure;
    temperature = t;
    relHumidity = std::clamp(rh, kMinHumidity, kMaxHumidity);
}

} // namespace ravoclimate
