// An outdoor climate read from a file: location, model parameters, the data
// buffer with its record walk, the current values and the sun position.
#pragma once

#include "Climate.h"
#include "codes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ravoclimate {

class ClimateFile;

class Outer : public Climate {
public:
    explicit Outer(std::string fileName);
    ~Outer() override;

    bool isOutdoor() const override { return true; }
    int load() override;
    int checkData() override { return checkDataOuter(); }
    int setParameters(const ParameterSet &params) override;
    void getClimateData(double &pressure, double &temperature, double &relHumidity) override;
    void getClimateDataExt(int mode, double azimuth, double inclination, double rain1, double rain2, int count,
                           const int *numbers, double *values) override;
    void getOrientedClimateData(int mode, double azimuth, double inclination, double rain1, double rain2,
                                OrientedOutputs &out) override;
    double getHeight() const override { return height_; }
    double getLongitude() const override { return longitude_; }
    double getLatitude() const override { return latitude_; }
    const std::string &getFileName() const override { return fileName_; }

    // Surface operations (one per term of getOrientedClimateData).
    virtual double windFactor(double azimuth, double windDirection) = 0;
    virtual double getTemperature() = 0;
    virtual double getRelativeHumidity() = 0;
    virtual double shortWaveOnSurface(double azimuth, double sinInclination, double cosInclination,
                                      double skyView, int mode) = 0;
    virtual double diffuseSkyPart(double skyView) = 0;
    virtual double groundReflected(double albedo, double skyView) = 0;
    virtual double atmosphericLongWave(double cloudIndex, double skyView, double temperature) = 0;
    virtual double longWaveEmission(double emissivity, double skyView, double temperature) = 0;
    virtual double reflectedLongWave(double cloudIndex, double reflectivity, double skyView, double temperature) = 0;
    virtual double drivingRain(double rain1, double rain2, double windFactor) = 0;
    virtual double heatTransferCoefficient(double azimuth, double windFactor, double sinInclination) = 0;

    // Reader of the format: the header (false refuses the file) and the records.
    virtual bool readHeader(ClimateFile &file) = 0;
    virtual void readData(ClimateFile &file) = 0;
    virtual int checkDataOuter();

    // Record walk: mode 0 absolute, 1 relative (wraps around), 2 from the end.
    virtual int seekRecord(long long count, int mode) = 0;
    virtual void readRecord(bool fromSumRow) = 0;
    void refreshRecord(bool fromSumRow);
    // Cosine of the sun's angle of incidence on a surface.
    double cosIncidence(double azimuth, double sinInclination, double cosInclination) const;
    // Tangent of the sun height; a fixed large value when the sun stands near the zenith.
    double tanSunHeight() const;

    // Location setters; a value that is not finite raises -32 .. -35.
    void setLatitude(double degrees);
    void setLongitude(double degrees);
    void setTimeZone(double hours);
    void setHeight(double metres);

    int recordCount() const { return recordCount_; }
    double temperatureOffset() const { return temperatureOffset_; }
    void setTemperatureOffset(double v) { temperatureOffset_ = v; }
    double designHumidityRatio() const { return designHumidityRatio_; }
    void setDesignHumidityRatio(double v) { designHumidityRatio_ = v; }
    double pressure() const { return pressure_; }
    double timeZone() const { return timeZone_; }
    bool hasChannel(int channel) const
    {
        return channel >= 0 && channel < kChannelCount && columnOf_[channel] >= 0;
    }

    // Everything the record walk and the clock change, so that an indoor
    // model can walk its parent's data and put it back as it was.
    struct WalkState;
    WalkState saveWalk() const;
    void restoreWalk(const WalkState &state);
    // Moves to the first record and reads it.
    int rewindToFirstRecord();

protected:
    void updateSunPosition();
    // Current value of a channel from the current record (the channel must exist).
    double channelValue(int channel) const;

    // Text readers: records of recordLength floats appended to the buffer.
    void beginRecords(int columns);
    void appendRecord(const std::vector<float> &row);
    void finishRecords();
    void clearChannels();
    void discardData();

    std::string fileName_;

    // Location
    double height_ = 0.0;                   // [m] above sea level
    double latitude_ = 0.0;                 // [°] north positive
    double sinLatitude_ = 0.0, cosLatitude_ = 1.0;
    double longitude_ = 0.0;                // [°] east positive
    double timeZone_ = 0.0;                 // [h] east of UTC
    double pressure_ = kStandardPressure;   // [Pa]

    // Sun
    double sinSunHeight_ = 0.0, cosSunHeight_ = 1.0;
    double sunAzimuth_ = 0.0;               // [rad] 0 south, positive west
    double sinDeclination_ = 0.0, cosDeclination_ = 1.0;
    double timeCorrectionHours_ = 0.0;      // [h]
    int declinationDay_ = -1;

    // Model parameters 0 to 5
    double cloudIndex_ = 0.0;               // [-] 0..1, replaced by the CI channel
    double groundEmissivity_ = 0.0;         // [-]
    double albedo_ = 0.0;                   // [-]
    double groundLongWaveReflectivity_ = 0.0;   // [-]
    double designHumidityRatio_ = 0.0;      // [kg/kg]
    double temperatureOffset_ = 0.0;        // [K]

    // Data
    bool loaded_ = false;
    std::vector<unsigned char> dataBuffer_;
    int recordLength_ = 0;                  // floats per record
    int recordCount_ = 0;
    std::int64_t firstOffset_ = 0;          // [byte]
    std::int64_t endOffset_ = 0;            // [byte]
    std::int64_t currentOffset_ = 0;        // [byte]
    bool lastRecord_ = false;
    std::array<int, kChannelCount> columnOf_;
    std::vector<float> currentRow_, sumRow_;
    std::int64_t countdownSeconds_ = 0;     // [s] validity left for the current record
    float lastTimeValue_ = 0.0f;            // [h]
    std::uint32_t xorWord_ = 0;

    // Current values
    double airTemperature_ = 20.0;          // [°C]
    double relativeHumidity_ = 0.0;         // [-]
    double directHorizontal_ = 0.0;         // [W/m²]
    double diffuseHorizontal_ = 0.0;        // [W/m²]
    double measuredSurfaceSolar_ = 0.0;     // [W/m²]
    double atmosphericCounterRadiation_ = 0.0;  // [W/m²]
    double terrestrialLongWave_ = 0.0;      // [W/m²]
    double measuredSurfaceLongWave_ = 0.0;  // [W/m²]
    double normalRain_ = 0.0;               // [as in the file]
    double measuredSurfaceRain_ = 0.0;
    double windDirection_ = 0.0;            // [rad] from north, where the wind comes from
    double windSpeed_ = 0.0;                // [m/s]
    double windVelocity_ = 0.0;             // [m/s]
};

struct Outer::WalkState {
    bool firstStep;
    int day, month, year;
    double hour;
    std::int64_t currentSeconds, startSeconds, cycleEndSeconds;
    int dayOfYear;
    double dataStepHours, hourOfYear;
    std::int64_t currentOffset;
    bool lastRecord;
    std::vector<float> currentRow;
    std::int64_t countdownSeconds;
    float lastTimeValue;
    double values[13];
    double pressure, cloudIndex;
    double sun[6];
    int declinationDay;
};

} // namespace ravoclimate
