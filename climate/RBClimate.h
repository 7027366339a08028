// Binary climate files (.RBC) and the default behaviour of every outdoor
// climate: the record walk with holding and averaging, the current values,
// the value codes and the surface terms.
#pragma once

#include "Outer.h"

#include <vector>

namespace ravoclimate {

// The largest TIME value that a file may hold [h], about 1100 years: far
// beyond any climate, far within what the seconds of the record walk can
// count.
inline constexpr double kMaxTimeHours = 1e7;
// The longest data step that a file header may give [h]: one year.
inline constexpr double kMaxDataStepHours = 8760.0;

class RBClimate : public Outer {
public:
    explicit RBClimate(std::string fileName);

    int load() override;
    bool channelAvailable(int channel) const override;
    bool getValue(int code, double &value) override;
    int startCalc(int year, int month, int day, double hour) override;
    int getNumberOfTimeSteps() override { return recordCount_; }
    int nextTimeStep(double hours, bool averageOverStep) override;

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

    bool readHeader(ClimateFile &file) override;
    void readData(ClimateFile &file) override;
    int checkDataOuter() override;

    int seekRecord(long long count, int mode) override;
    void readRecord(bool fromSumRow) override;

    // The record index at the start of the period, counted from reference,
    // and the seconds the record stays valid; 0 or an error status.
    virtual int hoursBetween(std::int64_t reference, long long &index);
    // Station pressure [Pa] from a pressure at sea level [hPa].
    virtual double stationPressure(double seaLevelHpa);

protected:
    // Sky counter radiation from the temperature, humidity and cloud index.
    double computedSkyRadiation(double cloudIndex, double skyView, double temperature) const;
    // Fills sumRow with the means over the window of dt hours that begins at
    // the current time; false when there is nothing to average.
    bool averageStep(double dtHours);
    bool hasDiffuseInformation() const;
    // The value of column col of record index, with the XOR word applied.
    float recordValue(int index, int col) const;
    int currentRecordIndex() const;
    // The data step and the TIME column are turned into seconds in 64-bit
    // integers while the records are stepped: kTimeOutOfRange when one of
    // them is not finite or its magnitude exceeds kMaxDataStepHours or
    // kMaxTimeHours.  A load
    // that fails this check keeps no data, so that nothing steps through them.
    int checkTimes() const;

    double recordStepHours_ = 1.0;           // [h] data step of the file
    std::vector<double> recordEnds_;         // [h] end of each record's interval from the data start
};

} // namespace ravoclimate
