// Root of every climate: the clock on the day-number time scale, the model
// coefficients of the surface heat transfer and the operations that the C
// interface calls on a climate by id.
#pragma once

#include "ParameterSet.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ravoclimate {

// Outputs of getOrientedClimateData, 1-based: [1] direct short-wave,
// [2] diffuse sky, [3] ground-reflected, [4] atmospheric long-wave,
// [5] long-wave emission, [6] reflected long-wave, [7] driving rain,
// [8] heat-transfer coefficient, [9] cosine of incidence, [10] wind factor,
// [11] tangent of the sun height, [12] tangent of (azimuth - sun azimuth).
using OrientedOutputs = std::array<double, 13>;

class Climate {
public:
    Climate();
    virtual ~Climate();
    Climate(const Climate &) = delete;
    Climate &operator=(const Climate &) = delete;

    virtual bool channelAvailable(int channel) const;
    // Value of a channel or value code; value carries an index in for the
    // ground-temperature codes. False leaves value untouched.
    virtual bool getValue(int code, double &value) = 0;
    virtual bool isOutdoor() const = 0;
    virtual int startCalc(int year, int month, int day, double hour);
    virtual int getNumberOfTimeSteps();
    virtual int nextTimeStep(double hours, bool averageOverStep);
    virtual int setParameters(const ParameterSet &params);
    virtual void getClimateData(double &pressure, double &temperature, double &relHumidity) = 0;
    // One value per requested climate-data number; unknown numbers leave their value.
    virtual void getClimateDataExt(int mode, double azimuth, double inclination, double rain1, double rain2,
                                   int count, const int *numbers, double *values) = 0;
    virtual void getOrientedClimateData(int mode, double azimuth, double inclination, double rain1,
                                        double rain2, OrientedOutputs &out) = 0;
    virtual int checkData() = 0;
    virtual int load() = 0;
    virtual double getHeight() const { return 0.0; }
    virtual double getLongitude() const { return 0.0; }
    virtual double getLatitude() const { return 0.0; }
    virtual const std::string &getFileName() const;
    // A climate derived from parent stops using it (the parent is going away).
    virtual void forgetParent(const Climate *) {}

    std::array<double, 4> getModelCoefficients() const
    {
        return {alphaBase_, alphaRadiative_, windwardFactor_, leewardFactor_};
    }
    void setModelCoefficients(const std::array<double, 4> &c)
    {
        alphaBase_ = c[0];
        alphaRadiative_ = c[1];
        windwardFactor_ = c[2];
        leewardFactor_ = c[3];
    }

    void setManualMonth(int month) { manualMonth_ = month; }
    int faultyLineNumber() const { return faultyLine_; }
    const std::string &stationName() const { return stationName_; }
    bool hasStationName() const { return hasStationName_; }

protected:
    // The common part of nextTimeStep: moves the clock (not on the first step
    // after a start); 0 or the status of the date conversion.
    int moveClock(double dtHours);
    void setStationName(const std::string &name);
    // The station name from text without its trailing TAB, LF and CR; a text
    // that leaves no name sets none.
    void setStationNameIfAny(std::string_view text);

    // Clock
    bool firstStep_ = false;
    int day_ = 1, month_ = 1, year_ = 0;
    double hour_ = 0.0;                      // hour of the day [h], 0 <= hour < 24
    std::int64_t currentSeconds_ = 0;        // [s] on the time scale
    std::int64_t startSeconds_ = 0;          // [s]
    std::int64_t cycleEndSeconds_ = 0;       // [s] end of the calculation year
    std::int64_t dataStartSeconds_;          // [s] start of the data
    int dayOfYear_ = 1;
    double dataStepHours_ = 1.0;             // [h] length of the current record
    double hourOfYear_ = 1.0;                // [h] 1.0 at 1 January 0:00
    int manualMonth_ = 0;
    int faultyLine_ = 0;

    // Surface heat transfer [W/m²K] and wind factors [W s/m³K]
    double alphaBase_ = 4.5;
    double alphaRadiative_ = 6.5;
    double windwardFactor_ = 1.6;
    double leewardFactor_ = 0.33;

    std::string stationName_;
    bool hasStationName_ = false;
};

} // namespace ravoclimate
