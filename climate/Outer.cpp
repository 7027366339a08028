/*
 * Loads an outdoor climate once and turns its current record into outputs for oriented surfaces.
 * load runs the format's readHeader and then readData, which fill the buffer, the column table and
 * the offsets that seekRecord and readRecord walk. refreshRecord sets the current values and the
 * sun angles, so the surface outputs describe the weather only after a record has been read.
 * saveWalk and restoreWalk let another model borrow the walk and put it back.
 */
#include "Outer.h"

#include "ClimateException.h"
#include "ClimateFile.h"
#include "textutil.h"

#include <cmath>
#include <cstring>

namespace ravoclimate {

namespace {
// Height coefficient of the barometric pressure [1/m].
constexpr double kPressureHeightCoefficient = 0.00012;
// Magnitude of the cosine of the sun height below which its tangent is given as a fixed large value.
constexpr double kHorizonCosine = 1e-5;
// At the limiting cosine the sine is practically 1, so the tangent is 1 / 1e-5 = 100000 and the
// fixed value joins on without a jump.
constexpr double kHorizonTangent = 100000.0;

// A location value that is not finite raises its code.
void requireFinite(double value, int notFiniteCode)
{
    if (!std::isfinite(value))
        throw ClimateException{notFiniteCode};
}

// Sets a location value; true when it changed.
bool changeFinite(double &target, double value, int notFiniteCode)
{
    requireFinite(value, notFiniteCode);
    if (value == target)
        return false;
    target = value;
    return true;
}

// Share of the sky that a surface of the inclination [rad] sees.
double skyViewOf(double inclination)
{
    // Gives 1 for a surface facing straight up, cos²(45°) = 0.5 for a vertical wall and 0 for one
    // facing down.
    return std::pow(std::cos(inclination / 2.0), 2);
}
} // namespace

Outer::Outer(std::string fileName)
    : fileName_(std::move(fileName))
{
    // -1 marks a channel without a column. The array has no initialiser of its own, so hasChannel
    // would read indeterminate values without this fill.
    columnOf_.fill(-1);
}

Outer::~Outer() = default;

// Once loaded, further calls only repeat the checks, whose result can change with the parameters.
// A failed check leaves the data loaded, whereas a failed read discards them, so that the next
// call tries the file again.
int Outer::load()
{
    if (loaded_)
        return checkDataOuter();
    std::optional<ClimateFile> file = ClimateFile::open(fileName_);
    if (!file)
        return kFileNotFound;
    try {
        if (!readHeader(*file)) {
            discardData();
            return kUnspecified;
        }
        readData(*file);
        loaded_ = true;
    } catch (const ClimateException &e) {
        discardData();
        return e.code;
    } catch (...) {
        discardData();
        return kUnspecified;
    }
    return checkDataOuter();
}

int Outer::checkDataOuter()
{
    if (!(height_ > kUnknownBelow))
        pressure_ = kStandardPressure;
    return kOk;
}

// Parameters that were not given arrive as 0, the fallback of ParameterSet::get, and overwrite
// earlier values.
int Outer::setParameters(const ParameterSet &params)
{
    cloudIndex_ = params.get(0);
    groundEmissivity_ = params.get(1);
    albedo_ = params.get(2);
    groundLongWaveReflectivity_ = params.get(3);
    designHumidityRatio_ = params.get(4);
    temperatureOffset_ = params.get(5);
    return kOk;
}

void Outer::getClimateData(double &pressure, double &temperature, double &relHumidity)
{
    pressure = pressure_;
    temperature = getTemperature();
    relHumidity = getRelativeHumidity();
}

// Fills values[i] with the quantity whose number stands in numbers[i]; an unknown number leaves
// its slot untouched. Numbers 3 to 14 correspond to slots 1 to 12 of getOrientedClimateData, so
// the two must be changed together. The long-wave numbers 6 to 8 give 0 unless mode is 2.
void Outer::getClimateDataExt(int mode, double azimuth, double inclination, double rain1, double rain2, int count,
                              const int *numbers, double *values)
{
    const double skyView = skyViewOf(inclination);
    const double sinInc = std::sin(inclination), cosInc = std::cos(inclination);
    const double temperature = getTemperature();
    for (int i = 0; i < count; ++i) {
        double &v = values[i];
        switch (numbers[i]) {
        case 0: v = pressure_; break;
        case 1: v = temperature; break;
        case 2: v = getRelativeHumidity(); break;
        case 3: v = shortWaveOnSurface(azimuth, sinInc, cosInc, skyView, mode); break;
        case 4: v = diffuseSkyPart(skyView); break;
        case 5: v = groundReflected(albedo_, skyView); break;
        case 6: v = mode == 2 ? atmosphericLongWave(cloudIndex_, skyView, temperature) : 0.0; break;
        case 7: v = mode == 2 ? longWaveEmission(groundEmissivity_, skyView, temperature) : 0.0; break;
        case 8:
            v = mode == 2 ? reflectedLongWave(cloudIndex_, groundLongWaveReflectivity_, skyView, temperature) : 0.0;
            break;
        case 9: v = drivingRain(rain1, rain2, windFactor(azimuth, windDirection_)); break;
        case 10: v = heatTransferCoefficient(azimuth, windFactor(azimuth, windDirection_), sinInc); break;
        case 11: v = cosIncidence(azimuth, sinInc, cosInc); break;
        case 12: v = windFactor(azimuth, windDirection_); break;
        case 13: v = tanSunHeight(); break;
        case 14: v = std::tan(azimuth - sunAzimuth_); break;
        default: break;
        }
    }
}

void Outer::getOrientedClimateData(int mode, double azimuth, double inclination, double rain1, double rain2,
                                   OrientedOutputs &out)
{
    const double wf = windFactor(azimuth, windDirection_);
    const double g = skyViewOf(inclination);
    const double temperature = getTemperature();
    const double sinInc = std::sin(inclination), cosInc = std::cos(inclination);
    if (mode == 2) {
        out[4] = atmosphericLongWave(cloudIndex_, g, temperature);
        out[5] = longWaveEmission(groundEmissivity_, g, temperature);
        out[6] = reflectedLongWave(cloudIndex_, groundLongWaveReflectivity_, g, temperature);
    } else {
        out[4] = out[5] = out[6] = 0.0;
    }
    out[1] = shortWaveOnSurface(azimuth, sinInc, cosInc, g, mode);
    out[2] = diffuseSkyPart(g);
    out[3] = groundReflected(albedo_, g);
    out[7] = drivingRain(rain1, rain2, wf);
    out[8] = heatTransferCoefficient(azimuth, wf, sinInc);
    out[9] = cosIncidence(azimuth, sinInc, cosInc);
    out[10] = wf;
    out[11] = tanSunHeight();
    out[12] = std::tan(azimuth - sunAzimuth_);
}

// A horizontal surface gets the sine of the sun height, a vertical one facing the sun its cosine.
// The result is negative when the sun stands behind the surface; shortWaveOnSurface clamps it.
double Outer::cosIncidence(double azimuth, double sinInclination, double cosInclination) const
{
    return cosInclination * sinSunHeight_ + sinInclination * cosSunHeight_ * std::cos(azimuth - sunAzimuth_);
}

double Outer::tanSunHeight() const
{
    return std::fabs(cosSunHeight_) <= kHorizonCosine ? kHorizonTangent : sinSunHeight_ / cosSunHeight_;
}

// The record supplies the weather while the sun follows the clock. As long as nextTimeStep holds a
// record without calling this, the sun angles stay as they are too.
void Outer::refreshRecord(bool fromSumRow)
{
    readRecord(fromSumRow);
    updateSunPosition();
}

// Works in two stages: the terms that depend only on the day, the longitude and the time zone are
// cached under declinationDay_, while the hour angle is computed on each call. The location
// setters put -1 there to force a new calculation.
void Outer::updateSunPosition()
{
    if (dayOfYear_ != declinationDay_) {
        const double m = 0.9856 * dayOfYear_ - 2.72;   // [°]
        const double sinM = std::sin(m * kDegToRad);
        const double equationOfTime =
            -7.66 * sinM - 9.87 * std::sin((2.0 * m + 24.99 + 3.83 * sinM) * kDegToRad);   // [min]
        // Four minutes per degree between the longitude and the meridian of the zone: 11.5° east
        // in zone 1 gives 4 * (11.5 - 15) = -14 min, to which the equation of time is added.
        timeCorrectionHours_ = (4.0 * (longitude_ - 15.0 * timeZone_) + equationOfTime) / 60.0;
        sinDeclination_ = 0.3978 * std::sin((m - 77.51 + 1.92 * sinM) * kDegToRad);
        cosDeclination_ = std::sqrt(1.0 - sinDeclination_ * sinDeclination_);
        declinationDay_ = dayOfYear_;
    }
    const double h = double(currentSeconds_ % 86400) / 3600.0;
    // The angle is taken for half an hour after the current time: without a correction it is 0 at
    // 11:30, and each hour adds 15°.
    const double w = 15.0 * (h + 1.0 + timeCorrectionHours_ - 12.5) * kDegToRad;   // hour angle
    sinSunHeight_ = sinLatitude_ * sinDeclination_ + cosDeclination_ * cosLatitude_ * std::cos(w);
    // Rounding can lift the squared sine just above 1; the clamp keeps the root from giving NaN.
    // With the sun almost at the zenith the azimuth has no meaning and is set to 0 below.
    cosSunHeight_ = std::sqrt(std::max(0.0, 1.0 - sinSunHeight_ * sinSunHeight_));
    if (cosSunHeight_ > 0.001)
        sunAzimuth_ = std::atan2(std::sin(w) * cosDeclination_ / cosSunHeight_,
                                 (std::cos(w) * cosDeclination_ * sinLatitude_ - sinDeclination_ * cosLatitude_) /
                                     cosSunHeight_);
    else
        sunAzimuth_ = 0.0;
}

void Outer::setLatitude(double degrees)
{
    requireFinite(degrees, kLatitudeNotFinite);
    latitude_ = degrees;
    sinLatitude_ = std::sin(degrees * kDegToRad);
    cosLatitude_ = std::cos(degrees * kDegToRad);
    declinationDay_ = -1;
}

void Outer::setLongitude(double degrees)
{
    if (changeFinite(longitude_, degrees, kLongitudeNotFinite))
        declinationDay_ = -1;
}

void Outer::setTimeZone(double hours)
{
    if (changeFinite(timeZone_, hours, kTimeZoneNotFinite))
        declinationDay_ = -1;
}

// Replaces the pressure by the barometric value for the height: 500 m gives exp(-0.06), about 94 %
// of the standard pressure. At or below sea level the standard pressure is used.
void Outer::setHeight(double metres)
{
    requireFinite(metres, kHeightNotFinite);
    height_ = metres;
    pressure_ = metres > 0.0 ? kStandardPressure * std::exp(-kPressureHeightCoefficient * metres) : kStandardPressure;
}

// Returns 0 for a missing channel too, so callers test hasChannel first where absence matters.
double Outer::channelValue(int channel) const
{
    if (channel < 0 || channel >= kChannelCount)
        return 0.0;
    const int col = columnOf_[channel];
    if (col < 0 || std::size_t(col) >= currentRow_.size())
        return 0.0;
    return currentRow_[std::size_t(col)];
}

void Outer::clearChannels()
{
    columnOf_.fill(-1);
}

// Comes first, then appendRecord for each row and finishRecords at the end; both of those count
// with the record length fixed here.
void Outer::beginRecords(int columns)
{
    recordLength_ = columns;
    recordCount_ = 0;
    dataBuffer_.clear();
    currentRow_.assign(std::size_t(columns), 0.0f);
    sumRow_.assign(std::size_t(columns), 0.0f);
}

// Stores exactly one record: a short row is padded by the zeros that resize puts in, a long one is
// cut.
void Outer::appendRecord(const std::vector<float> &row)
{
    const std::size_t bytes = std::size_t(recordLength_) * sizeof(float);
    const std::size_t at = dataBuffer_.size();
    dataBuffer_.resize(at + bytes);
    std::memcpy(dataBuffer_.data() + at, row.data(), std::min(bytes, row.size() * sizeof(float)));
}

// Derives the limits of the walk from the buffer: 3 columns make 12 bytes a record, so 36 bytes
// give 3 records and an end offset of 36. The XOR word is cleared because the rows were stored as
// plain floats.
void Outer::finishRecords()
{
    const std::size_t bytes = std::size_t(recordLength_) * sizeof(float);
    recordCount_ = bytes > 0 ? int(dataBuffer_.size() / bytes) : 0;
    firstOffset_ = 0;
    currentOffset_ = 0;
    endOffset_ = std::int64_t(recordCount_) * std::int64_t(bytes);
    xorWord_ = 0;
}

// The empty offset range makes seekRecord refuse to move until data are loaded again.
void Outer::discardData()
{
    loaded_ = false;
    dataBuffer_.clear();
    dataBuffer_.shrink_to_fit();
    currentRow_.clear();
    sumRow_.clear();
    recordCount_ = 0;
    firstOffset_ = endOffset_ = currentOffset_ = 0;
    lastRecord_ = false;
    dataStepHours_ = 1.0;
}

// Includes pressure and cloud index because channels may overwrite them during the walk. The data
// buffer is not copied, so a state fits only the data it was taken from.
Outer::WalkState Outer::saveWalk() const
{
    WalkState s{};
    s.firstStep = firstStep_;
    s.day = day_;
    s.month = month_;
    s.year = year_;
    s.hour = hour_;
    s.currentSeconds = currentSeconds_;
    s.startSeconds = startSeconds_;
    s.cycleEndSeconds = cycleEndSeconds_;
    s.dayOfYear = dayOfYear_;
    s.dataStepHours = dataStepHours_;
    s.hourOfYear = hourOfYear_;
    s.currentOffset = currentOffset_;
    s.lastRecord = lastRecord_;
    s.currentRow = currentRow_;
    s.countdownSeconds = countdownSeconds_;
    s.lastTimeValue = lastTimeValue_;
    // The order must match the pointer list in restoreWalk, and so must that of the sun terms
    // below.
    const double values[13] = {airTemperature_, relativeHumidity_, directHorizontal_, diffuseHorizontal_,
                               measuredSurfaceSolar_, atmosphericCounterRadiation_, terrestrialLongWave_,
                               measuredSurfaceLongWave_, normalRain_, measuredSurfaceRain_, windDirection_,
                               windSpeed_, windVelocity_};
    std::memcpy(s.values, values, sizeof values);
    s.pressure = pressure_;
    s.cloudIndex = cloudIndex_;
    const double sun[6] = {sinSunHeight_, cosSunHeight_, sunAzimuth_, sinDeclination_, cosDeclination_,
                           timeCorrectionHours_};
    std::memcpy(s.sun, sun, sizeof sun);
    s.declinationDay = declinationDay_;
    return s;
}

void Outer::restoreWalk(const WalkState &s)
{
    firstStep_ = s.firstStep;
    day_ = s.day;
    month_ = s.month;
    year_ = s.year;
    hour_ = s.hour;
    currentSeconds_ = s.currentSeconds;
    startSeconds_ = s.startSeconds;
    cycleEndSeconds_ = s.cycleEndSeconds;
    dayOfYear_ = s.dayOfYear;
    dataStepHours_ = s.dataStepHours;
    hourOfYear_ = s.hourOfYear;
    currentOffset_ = s.currentOffset;
    lastRecord_ = s.lastRecord;
    currentRow_ = s.currentRow;
    countdownSeconds_ = s.countdownSeconds;
    lastTimeValue_ = s.lastTimeValue;
    double *values[13] = {&airTemperature_, &relativeHumidity_, &directHorizontal_, &diffuseHorizontal_,
                          &measuredSurfaceSolar_, &atmosphericCounterRadiation_, &terrestrialLongWave_,
                          &measuredSurfaceLongWave_, &normalRain_, &measuredSurfaceRain_, &windDirection_,
                          &windSpeed_, &windVelocity_};
    for (int i = 0; i < 13; ++i)
        *values[i] = s.values[i];
    pressure_ = s.pressure;
    cloudIndex_ = s.cloudIndex;
    double *sun[6] = {&sinSunHeight_, &cosSunHeight_, &sunAzimuth_, &sinDeclination_, &cosDeclination_,
                      &timeCorrectionHours_};
    for (int i = 0; i < 6; ++i)
        *sun[i] = s.sun[i];
    declinationDay_ = s.declinationDay;
}

int Outer::rewindToFirstRecord()
{
    int status = seekRecord(0, 0);
    if (status != kOk)
        return status;
    // Cleared before the read because the data step is TIME minus the last TIME: a first TIME of 1
    // then gives a step of 1 h and a countdown of 3600 s.
    lastTimeValue_ = 0.0f;
    refreshRecord(false);
    countdownSeconds_ = roundHalfUpLL(3600.0 * dataStepHours_);
    return kOk;
}

} // namespace ravoclimate
