/*
 * Walks the loaded records along the simulation clock and computes the weather terms on a surface
 * from the current one. startCalc finds the record valid at the start; nextTimeStep then either
 * holds a record until its validity runs out or averages the records over the step. readRecord
 * copies the channels into the current values that the surface methods use. The offset, the last
 * TIME and the countdown carry the walk from call to call and have to stay in step. Measured
 * surface channels take precedence over computed terms.
 */
#include "RBClimate.h"

#include "ClimateFile.h"
#include "textutil.h"
#include "timescale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ravoclimate {

namespace {

// Periods of the data that an averaging window walks record by record.
constexpr double kMaxAverageLaps = 1000.0;

// Serves as the remainder at which an averaging window counts as used up, and as the limit below
// which irradiances and the wind share of rain count as zero.
constexpr double kTiny = 1e-10;
// Below this sine of the sun height there is no direct radiation.
constexpr double kLowSunSine = 0.1;
// Cap of the direct normal irradiance [W/m²].
constexpr double kMaxDirectNormal = 1200.0;
// Emission at -100 °C [W/m²], the cloud term of air without humidity.
constexpr double kDryCloudEmission = 50.96511898102203;
// Start records read at most before the walk gives up (two years of hours).
constexpr int kMaxStartRecords = 17522;
// Fixed layout of the binary format.
constexpr std::size_t kVersionByte = 11;
constexpr std::size_t kNameEnd = 50;
constexpr std::int64_t kVersion1FirstRecord = 132;
constexpr int kVersion1Columns = 8;
// Four bytes per column are added to this base: with 5 columns the records begin at 148 + 20 =
// 168.
constexpr std::int64_t kVersion2RecordBase = 148;

double blackBody(double temperature)
{
    const double t = temperature + kKelvin;
    return kStefanBoltzmann * t * t * t * t;
}

} // namespace

RBClimate::RBClimate(std::string fileName)
    : Outer(std::move(fileName))
{
}

// Adds a check of the times to the base load. checkDataOuter merely reports bad times, while here
// they also discard freshly read data, so that the walk cannot count with them.
int RBClimate::load()
{
    const bool wasLoaded = loaded_;
    const int status = Outer::load();
    if (!wasLoaded && loaded_) {
        const int times = checkTimes();
        if (times != kOk) {
            discardData();
            return times;
        }
        // Keeps the step of the file, since readRecord and averageStep overwrite dataStepHours_.
        // The cleared table of record ends makes averageStep build it anew for these data.
        recordStepHours_ = dataStepHours_;
        recordEnds_.clear();
    }
    return status;
}

bool RBClimate::channelAvailable(int channel) const
{
    return hasChannel(channel);
}

// Codes below kChannelCount read a channel of the current record, the others a state of the model.
// A missing channel returns false and leaves value untouched, except for the two wind speeds: each
// stands in for the other, and 0 is given when both are missing.
bool RBClimate::getValue(int code, double &value)
{
    if (code >= 0 && code < kChannelCount) {
        if (hasChannel(code)) {
            value = channelValue(code);
            return true;
        }
        if (code == WS || code == WV) {
            const int other = code == WS ? WV : WS;
            value = hasChannel(other) ? channelValue(other) : 0.0;
            return true;
        }
        return false;
    }
    switch (code) {
    case kValueHeight: value = height_; return true;
    case kValueDayOfYear: value = dayOfYear_; return true;
    case kValueHourOfYear: value = hourOfYear_; return true;
    case kValueDayNumber: value = double(currentSeconds_) / double(kSecondsPerDay); return true;
    case kValueDataStep: value = dataStepHours_; return true;
    case kValueTimeZone: value = timeZone_; return true;
    // The period is over at the last record or once the clock reaches the cycle end, which
    // seekRecord and averageStep set to the current time when the data wrap around.
    case kValuePeriodOver: value = (lastRecord_ || currentSeconds_ >= cycleEndSeconds_) ? 1.0 : 0.0; return true;
    case kValueHasLongWave: value = (hasChannel(ILAH) || hasChannel(CI) || hasChannel(ILM)) ? 1.0 : 0.0; return true;
    case kValueParameter4: value = designHumidityRatio_; return true;
    case kValueLatitude: value = latitude_; return true;
    case kValueLongitude: value = longitude_; return true;
    case kValueTemperatureShift: value = temperatureOffset_; return true;
    case kValueGroundDepthCount: value = 0.0; return true;
    // Rounding may carry the sine slightly past 1, where asin would give NaN.
    case kValueSunHeight: value = std::asin(std::clamp(sinSunHeight_, -1.0, 1.0)); return true;
    case kValueSunAzimuth: value = sunAzimuth_; return true;
    case kValueMeanCloudIndex: value = cloudIndex_; return true;
    case kValueHasWind: value = (hasChannel(WD) && (hasChannel(WS) || hasChannel(WV))) ? 1.0 : 0.0; return true;
    default: return false;
    }
}

// Sets the clock first, because the search for the start record works from the start time. The
// data start is fixed at 1 January of the start year unless one is already set, and the file is
// loaded on first use. The record is then sought, read and checked.
int RBClimate::startCalc(int year, int month, int day, double hour)
{
    int status = Climate::startCalc(year, month, day, hour);
    if (status != kOk)
        return status;
    std::int64_t yearStart = 0;
    status = dateToSeconds(1, 1, year, 0.0, false, yearStart);
    if (status != kOk)
        return status;
    if (dataStartSeconds_ == kNoDataStart)
        dataStartSeconds_ = yearStart;
    if (!loaded_) {
        status = load();
        if (status != kOk)
            return status;
    }
    // 1 January 2004, 0:00 is always accepted as a start.
    if (currentSeconds_ < dataStartSeconds_ && startSeconds_ != 2004 * kSecondsPerYear)
        return kStartBeforeData;
    long long index = 0;
    status = hoursBetween(dataStartSeconds_, index);
    if (status != kOk)
        return status;
    // An index beyond the data is folded by seekRecord: 8765 in 8760 records lands on record 5.
    status = seekRecord(index, 0);
    if (status != kOk)
        return status;
    // The walk continues as if it had read the records before the start one,
    // so that the start record's data step is its own interval.
    const int start = currentRecordIndex();
    if (hasChannel(TIME))
        lastTimeValue_ = start > 0 ? recordValue(start - 1, columnOf_[TIME]) : 0.0f;
    refreshRecord(false);
    return checkData();
}

// Finds the index of the record valid at the start time and sets countdownSeconds_ to the rest of
// its validity. Without TIME this is plain division; with TIME the records are read from the first
// one on, which moves the walk, so the caller has to seek the index afterwards.
int RBClimate::hoursBetween(std::int64_t reference, long long &index)
{
    index = 0;
    if (!hasChannel(TIME)) {
        // Records follow each other at the data step from the data start; the
        // start record stays valid for the rest of its interval.
        const double step = std::max(dataStepHours_, kOneSecondHours);
        const double elapsed = std::max(0.0, double(startSeconds_ - reference) / 3600.0);
        const double records = std::floor(elapsed / step);
        // The cap keeps the conversion to an integer within range.
        index = (long long)std::min(records, 9e15);
        // With hourly records and a start 5.25 h after the data start, index is 5 and 3600 * (6 -
        // 5.25) = 2700 s are left.
        countdownSeconds_ = roundHalfUpLL(3600.0 * ((records + 1.0) * step - elapsed));
        return kOk;
    }
    int d, m, y;
    double h;
    int status = secondsToDate(reference, false, d, m, y, h);
    if (status != kOk)
        return status;
    const double referenceHour = double(roundHalfUpLL(h)) + 24.0 * (dayOfYearOf(d, m) - 1) + 1.0;
    status = seekRecord(0, 0);
    if (status != kOk)
        return status;
    lastTimeValue_ = 0.0f;
    // Reading the start records must not end the calculation year.
    const std::int64_t cycleEnd = cycleEndSeconds_;
    // The target in TIME units: hours since the data start, with the
    // fraction of the start hour.
    double target = std::max(0.0, hourOfYear_ - referenceHour) + (hour_ - std::trunc(hour_));
    double previous = 0.0;
    long long count = -1;
    // TIME marks the end of a record's interval, so the search stops at the first record whose
    // TIME lies beyond the target. With hourly TIME 1, 2, 3 and a target of 5.5, the record with
    // TIME 6 is found: index 5, with 1800 s left.
    for (int reads = 0;; ++reads) {
        if (target < previous) {
            countdownSeconds_ = roundHalfUpLL(3600.0 * (previous - target));
            index = count;
            break;
        }
        if (reads >= kMaxStartRecords) {
            index = roundHalfUpLL(double(startSeconds_ - reference) / 3600.0);
            break;
        }
        refreshRecord(false);
        const double time = channelValue(TIME);
        seekRecord(1, 1);
        // A falling TIME means that the data have begun again, so the length of the finished lap
        // is taken off: after 8760 h of data a target of 8770 becomes 10.
        if (time < previous)
            target -= previous;
        ++count;
        previous = time;
    }
    cycleEndSeconds_ = cycleEnd;
    return kOk;
}

// Moves the walk by whole records and updates lastRecord_; a refused move leaves the offset
// unchanged. Forward relative moves wrap around at the end of the data, backward ones beyond the
// first record fail. A mode other than 0 to 2 moves nothing and only tells in lastRecord_ whether
// the step would reach the end.
int RBClimate::seekRecord(long long count, int mode)
{
    const std::int64_t span = endOffset_ - firstOffset_;
    const std::int64_t recordBytes = std::int64_t(recordLength_) * 4;
    if (span <= 0 || recordBytes <= 0)
        return kUnspecified;
    const std::int64_t records = span / recordBytes;
    // Negated as an unsigned number, because the smallest signed value has no positive
    // counterpart.
    const unsigned long long magnitude = count < 0 ? 0ULL - (unsigned long long)count : (unsigned long long)count;
    std::int64_t step = std::int64_t(magnitude % (unsigned long long)records) * recordBytes;
    if (count < 0)
        step = -step;
    std::int64_t target;
    switch (mode) {
    case 0:
        if (count < 0 && step != 0)
            return kSeekError;
        target = firstOffset_ + step;
        break;
    case 1:
        target = currentOffset_ + step;
        if (target >= endOffset_) {
            // The data wrap around: the calculation year ends with them.
            target = firstOffset_ + (target - endOffset_);
            // TIME restarts with the data, so the next step must be measured from 0 again.
            lastTimeValue_ = 0.0f;
            cycleEndSeconds_ = currentSeconds_;
        }
        break;
    case 2:
        if (count >= 0)
            return kSeekError;
        target = endOffset_ + step;
        break;
    default:
        lastRecord_ = currentOffset_ + step >= endOffset_;
        return kOk;
    }
    if (target < firstOffset_ || target >= endOffset_)
        return kSeekError;
    currentOffset_ = target;
    lastRecord_ = target + recordBytes >= endOffset_;
    return kOk;
}

// Reads one value directly from the buffer without moving the walk, which lets the averaging and
// the time check look at any record. A position outside the buffer gives 0.
float RBClimate::recordValue(int index, int col) const
{
    const std::int64_t at = firstOffset_ + std::int64_t(index) * recordLength_ * 4 + std::int64_t(col) * 4;
    if (at < 0 || at + 4 > std::int64_t(dataBuffer_.size()))
        return 0.0f;
    std::uint32_t word;
    // Copied bytewise because a record may start at an address that is not aligned for a float.
    // The XOR word is 0 for text data and then changes nothing.
    std::memcpy(&word, dataBuffer_.data() + at, 4);
    word ^= xorWord_;
    float value;
    std::memcpy(&value, &word, 4);
    return value;
}

int RBClimate::currentRecordIndex() const
{
    const std::int64_t recordBytes = std::int64_t(recordLength_) * 4;
    return recordBytes > 0 ? int((currentOffset_ - firstOffset_) / recordBytes) : 0;
}

// Loads the current row from the buffer or from the averaged row and spreads it over the current
// values. If the row is not available, the method returns without changing anything. Most channels
// that are missing leave their value as it was; temperature falls back to 20 °C, humidity and rain
// to 0.
void RBClimate::readRecord(bool fromSumRow)
{
    if (recordLength_ <= 0)
        return;
    const std::size_t n = std::size_t(recordLength_);
    if (fromSumRow) {
        if (sumRow_.size() != n)
            return;
        currentRow_ = sumRow_;
    } else {
        const std::int64_t bytes = std::int64_t(n) * 4;
        if (currentOffset_ < firstOffset_ || currentOffset_ + bytes > std::int64_t(dataBuffer_.size()))
            return;
        currentRow_.resize(n);
        std::memcpy(currentRow_.data(), dataBuffer_.data() + currentOffset_, std::size_t(bytes));
        if (xorWord_ != 0) {
            for (float &f : currentRow_) {
                std::uint32_t word;
                std::memcpy(&word, &f, 4);
                word ^= xorWord_;
                std::memcpy(&f, &word, 4);
            }
        }
        if (hasChannel(TIME)) {
            const float time = float(channelValue(TIME));
            if (recordCount_ < 2) {
                dataStepHours_ = time;
            } else {
                // The data step is the distance to the previous TIME: 6 after 5 gives 1 h. A
                // repeated or falling TIME keeps the former step, since a step of zero would stall
                // the countdown.
                const double d = double(time) - double(lastTimeValue_);
                if (d >= kOneSecondHours)
                    dataStepHours_ = d;
                lastTimeValue_ = std::max(lastTimeValue_, time);
            }
            if (!(dataStepHours_ >= kOneSecondHours))
                dataStepHours_ = 1.0;
        }
    }

    airTemperature_ = hasChannel(TA) ? channelValue(TA) : 20.0;
    relativeHumidity_ = hasChannel(HREL) ? channelValue(HREL) : 0.0;
    // Direct and diffuse radiation complete each other from the global value: a global 500 W/m²
    // with a diffuse 200 gives a direct 300. Where both parts have a channel, both are taken as
    // they stand.
    if (hasChannel(ISDH)) {
        directHorizontal_ = channelValue(ISDH);
        if (hasChannel(ISGH))
            diffuseHorizontal_ = channelValue(ISGH) - channelValue(ISDH);
    }
    if (hasChannel(ISD)) {
        diffuseHorizontal_ = channelValue(ISD);
        if (hasChannel(ISGH) && !hasChannel(ISDH))
            directHorizontal_ = channelValue(ISGH) - channelValue(ISD);
    }
    if (hasChannel(ISM))
        measuredSurfaceSolar_ = channelValue(ISM);
    if (hasChannel(ILAH))
        atmosphericCounterRadiation_ = channelValue(ILAH);
    if (hasChannel(ILTH))
        terrestrialLongWave_ = channelValue(ILTH);
    if (hasChannel(ILM))
        measuredSurfaceLongWave_ = channelValue(ILM);
    normalRain_ = hasChannel(RN) ? channelValue(RN) : 0.0;
    if (hasChannel(RM))
        measuredSurfaceRain_ = channelValue(RM);
    if (hasChannel(WD))
        windDirection_ = channelValue(WD) * kDegToRad;
    if (hasChannel(WS))
        windSpeed_ = channelValue(WS);
    else if (hasChannel(WV))
        windSpeed_ = channelValue(WV);
    if (hasChannel(WV))
        windVelocity_ = channelValue(WV);
    else if (hasChannel(WS))
        windVelocity_ = channelValue(WS);
    // Station pressure goes before sea level pressure, and both arrive in hPa. Without either, the
    // pressure from the height stays. This must follow temperature and humidity above, which
    // stationPressure uses.
    if (hasChannel(PSTA))
        pressure_ = 100.0 * channelValue(PSTA);
    else if (hasChannel(PMSL) && height_ > kUnknownBelow)
        pressure_ = stationPressure(channelValue(PMSL));
    if (hasChannel(CI))
        cloudIndex_ = channelValue(CI);
}

// Reduces sea level pressure to the station height by the barometric formula. The divisor is the
// absolute temperature, raised by a humidity term and by half the temperature rise down to sea
// level, as a mean of the air column. Dry air of 10 °C at 500 m turns 1000 hPa into about 94200
// Pa.
double RBClimate::stationPressure(double seaLevelHpa)
{
    const double h = height_;
    if (h <= 0.0)
        return 100.0 * seaLevelHpa;
    const double t = airTemperature_ + temperatureOffset_;
    const double e = saturationPressure(t) * relativeHumidity_ / 100.0;   // [hPa]
    return 100.0 * seaLevelHpa / std::exp(0.03416356035533879 * h / (0.12 * e + t + kKelvin + 0.0065 * h / 2.0));
}

// Moves the clock and brings the record along. In averaging mode the step gets the mean of the
// records it covers, and if none can be formed the old values stay. In holding mode one record
// stays in force until its countdown cannot cover a further step of the same length; steps below a
// second leave the countdown alone.
int RBClimate::nextTimeStep(double hours, bool averageOverStep)
{
    int status = moveClock(hours);
    if (status != kOk)
        return status;
    if (averageOverStep) {
        if (averageStep(hours))
            refreshRecord(true);
        return kOk;
    }
    if (hours < kOneSecondHours)
        return kOk;
    const std::int64_t f = roundHalfUpLL(3600.0 * hours);
    // With hourly records and steps of 1800 s the countdown goes from 3600 to 1800, which still
    // covers the next step, and then to 0, where the next record is read and the countdown returns
    // to 3600.
    countdownSeconds_ -= f;
    if (f > countdownSeconds_) {
        seekRecord(1, 1);
        refreshRecord(false);
        const std::int64_t g = roundHalfUpLL(3600.0 * dataStepHours_) + countdownSeconds_;
        countdownSeconds_ = g >= f ? g : g + f;
    }
    return kOk;
}

// Forms in sumRow_ the time-weighted mean of the records inside the step, and moves the walk to
// the record at the start of the window. Returns false, with sumRow_ untouched, when the step is
// shorter than a second or the data have no duration. The caller then reads sumRow_ through
// refreshRecord.
bool RBClimate::averageStep(double dtHours)
{
    if (!(dtHours >= kOneSecondHours) || recordCount_ <= 0 || recordLength_ <= 0)
        return false;
    const int n = recordCount_;
    const int timeCol = columnOf_[TIME];
    // Built once per load: entry i is the hour, counted from the data start, at which record i
    // ends. TIME values 1, 2, 3, 1 give the ends 1, 2, 3, 4.
    if (int(recordEnds_.size()) != n) {
        recordEnds_.assign(std::size_t(n), 0.0);
        double end = 0.0, previousTime = 0.0;
        for (int i = 0; i < n; ++i) {
            double length;
            if (timeCol < 0) {
                length = recordStepHours_;
            } else {
                const double t = recordValue(i, timeCol);
                length = t >= previousTime ? t - previousTime : t;   // a restart counts from 0
                previousTime = t;
            }
            end += std::max(0.0, length);
            recordEnds_[std::size_t(i)] = end;
        }
    }
    const double period = recordEnds_.back();
    if (!(period > 0.0))
        return false;

    // The window of this step: dt hours from the current time, in hours since
    // the data start, folded into one period of the data.
    const double start = double(currentSeconds_ - dataStartSeconds_) / 3600.0;
    double local = std::fmod(start, period);
    if (local < 0.0)
        local += period;
    // The first record that ends after the window start contains it. The modulo catches a start
    // that rounding has placed exactly on the end of the period.
    const int first = int(std::upper_bound(recordEnds_.begin(), recordEnds_.end(), local) - recordEnds_.begin()) % n;

    const std::size_t cols = std::size_t(recordLength_);
    sumRow_.assign(cols, 0.0f);
    std::vector<double> sums(cols, 0.0);
    const int wdCol = columnOf_[WD], wsCol = columnOf_[WS], wvCol = columnOf_[WV];
    // Wind is averaged as a vector and TIME is set separately, so these are left out. Columns
    // without a known channel are not averaged either and take the value of the first record.
    std::vector<bool> summed(cols, false);
    for (int c = 0; c < kChannelCount; ++c)
        if (columnOf_[c] >= 0 && c != WD && c != WS && c != WV && c != TIME)
            summed[std::size_t(columnOf_[c])] = true;
    double x = 0.0, y = 0.0, directionSum = 0.0;
    bool windy = false;

    double pos = local;
    int index = first;
    // Walks span hours from pos through the records, each hour of a record
    // weighted by scale.
    const auto walk = [&](double span, double scale) {
        double left = span;
        // Limits the loop, since records of zero length use up nothing of the window.
        const double maxVisits = (span / period + 2.0) * n + 2.0;
        for (double visits = 0; left > kTiny && visits < maxVisits; ++visits) {
            const double end = recordEnds_[std::size_t(index)];
            // The part of the window that falls into this record: up to its end or to the end of
            // the window, whichever comes first.
            const double w = std::min(end - pos, left);
            if (w > 0.0) {
                const double ws = w * scale;
                for (std::size_t c = 0; c < cols; ++c)
                    if (summed[c])
                        sums[c] += double(recordValue(index, int(c))) * ws;
                if (wdCol >= 0) {
                    const double d = recordValue(index, wdCol);
                    const double v =
                        wsCol >= 0 ? recordValue(index, wsCol) : (wvCol >= 0 ? recordValue(index, wvCol) : 0.0);
                    // Speed and direction are summed as components, so that 350° and 10° at equal
                    // speed average to north and not to 180°.
                    x += v * std::cos(d * kDegToRad) * ws;
                    y += v * std::sin(d * kDegToRad) * ws;
                    directionSum += d * ws;
                    if (v != 0.0)
                        windy = true;
                }
                left -= w;
            }
            pos = end;
            if (++index == n) {
                index = 0;
                pos = 0.0;
            }
        }
    };
    // A window of very many periods of the data (a step far longer than the
    // data, or a TIME column of tiny intervals) is folded: one lap stands for
    // all whole laps but the last, so the walk stays short.
    const double laps = std::floor(dtHours / period);
    // For a step of 5000.5 periods one lap is walked with the weight 4999, and the remaining 1.5
    // periods with the weight 1.
    if (laps > kMaxAverageLaps) {
        walk(period, laps - 1.0);
        walk(dtHours - (laps - 1.0) * period, 1.0);
    } else {
        walk(dtHours, 1.0);
    }
    for (std::size_t c = 0; c < cols; ++c)
        sumRow_[c] = summed[c] ? float(sums[c] / dtHours) : recordValue(first, int(c));
    if (wdCol >= 0) {
        // The speed is the length of the mean vector, so opposing winds cancel out. When all
        // records are calm the vector has no direction, and the plain mean of the directions is
        // used instead.
        const double speed = std::sqrt(x * x + y * y) / dtHours;
        double direction = directionSum / dtHours;
        if (windy) {
            direction = std::atan2(y, x) / kDegToRad;
            if (direction < 0.0)
                direction += 360.0;
        }
        sumRow_[std::size_t(wdCol)] = float(direction);
        if (wsCol >= 0)
            sumRow_[std::size_t(wsCol)] = float(speed);
        if (wvCol >= 0)
            sumRow_[std::size_t(wvCol)] = float(speed);
    } else {
        if (wsCol >= 0)
            sumRow_[std::size_t(wsCol)] = recordValue(first, wsCol);
        if (wvCol >= 0)
            sumRow_[std::size_t(wvCol)] = recordValue(first, wvCol);
    }
    // TIME is the end of the interval here too, in hours from the start of the data period.
    if (timeCol >= 0)
        sumRow_[std::size_t(timeCol)] = float(local + dtHours);

    // The current record is the one at the window start; passing the end of
    // the data ends the calculation year as in the holding mode.
    if (first < currentRecordIndex()) {
        lastTimeValue_ = 0.0f;
        cycleEndSeconds_ = currentSeconds_;
    }
    // Keeps the offset on the window start, so that currentRecordIndex can detect the next wrap.
    currentOffset_ = firstOffset_ + std::int64_t(first) * recordLength_ * 4;
    lastRecord_ = first == n - 1;
    dataStepHours_ = dtHours;
    return true;
}

// Gives 1 for a surface facing the wind and -1 for one facing away. The minus sign joins two zero
// directions: azimuth counts from south, wind from north, so a south wall at 0 with wind from π
// yields -cos(-π) = 1.
double RBClimate::windFactor(double azimuth, double windDirection)
{
    return -std::cos(azimuth - windDirection);
}

double RBClimate::getTemperature()
{
    return airTemperature_ + temperatureOffset_;
}

double RBClimate::getRelativeHumidity()
{
    return relativeHumidity_;
}

bool RBClimate::hasDiffuseInformation() const
{
    return hasChannel(ISD) || (hasChannel(ISDH) && hasChannel(ISGH));
}

// A measured surface value is returned as it is, whatever the orientation, and the diffuse and
// ground terms are then 0 so that nothing counts twice. Otherwise the direct radiation on the
// horizontal is divided by the sine of the sun height and projected onto the surface.
double RBClimate::shortWaveOnSurface(double azimuth, double sinInclination, double cosInclination, double skyView,
                                     int mode)
{
    if (hasChannel(ISM))
        return measuredSurfaceSolar_;
    // In mode 1, with no diffuse radiation, the term becomes the long-wave balance with the sky:
    // counter radiation less black body emission at air temperature. It can be negative.
    if (hasDiffuseInformation() && mode == 1 && hasChannel(ILAH) && std::fabs(diffuseHorizontal_) < kTiny)
        return skyView * (atmosphericCounterRadiation_ - blackBody(getTemperature()));
    if (sinSunHeight_ <= kLowSunSine)
        return 0.0;
    // A direct 300 W/m² at a sine of 0.5 is 600 W/m² normal to the sun. The cap holds the quotient
    // down when the sun is low, and the second clamp removes a sun behind the surface.
    return std::min(directHorizontal_ / sinSunHeight_, kMaxDirectNormal) *
           std::max(cosIncidence(azimuth, sinInclination, cosInclination), 0.0);
}

double RBClimate::diffuseSkyPart(double skyView)
{
    if (hasChannel(ISM) || !hasDiffuseInformation() || std::fabs(diffuseHorizontal_) < kTiny)
        return 0.0;
    return skyView * diffuseHorizontal_;
}

// The ground share is what the sky does not fill: a vertical wall with albedo 0.2 and 500 W/m² on
// the horizontal gets 0.2 * 500 * 0.5 = 50 W/m².
double RBClimate::groundReflected(double albedo, double skyView)
{
    if (hasChannel(ISM) || !hasDiffuseInformation())
        return 0.0;
    return albedo * (directHorizontal_ + diffuseHorizontal_) * (1.0 - skyView);
}

// Mixes the emission of a clear sky, which rises with the vapour pressure, and that of clouds in
// proportion to the cloud index. The clouds radiate as a black body at the dew point.
double RBClimate::computedSkyRadiation(double cloudIndex, double skyView, double temperature) const
{
    const double e = saturationPressure(temperature) * relativeHumidity_ / 100.0;   // [hPa]
    const double clear = (0.79 - 0.174 * std::pow(10.0, -0.041 * e)) * blackBody(temperature);
    double cloud = kDryCloudEmission;
    // The logarithm needs a humidity above 0. At a humidity of 1 it vanishes and the dew point
    // equals the air temperature.
    if (relativeHumidity_ > 0.0) {
        const double m = temperature < 0.0 ? 272.44 : 234.18;
        const double a = temperature < 0.0 ? 22.44 : 17.08;
        const double l = temperature / (temperature + m) + std::log(relativeHumidity_) / a;
        const double dewPoint = m * l / (1.0 - l) + kKelvin;
        cloud = kStefanBoltzmann * dewPoint * dewPoint * dewPoint * dewPoint;
    }
    return skyView * (clear * (1.0 - cloudIndex) + cloudIndex * cloud);
}

// The surface measurement comes first, then the counter radiation channel, then the computed sky.
// Only the last two depend on the sky view.
double RBClimate::atmosphericLongWave(double cloudIndex, double skyView, double temperature)
{
    if (hasChannel(ILM))
        return measuredSurfaceLongWave_;
    if (hasChannel(ILAH))
        return skyView * atmosphericCounterRadiation_;
    return computedSkyRadiation(cloudIndex, skyView, temperature);
}

double RBClimate::longWaveEmission(double emissivity, double skyView, double temperature)
{
    if (hasChannel(ILM))
        return 0.0;
    if (hasChannel(ILTH))
        return (1.0 - skyView) * terrestrialLongWave_;
    return emissivity * blackBody(temperature) * (1.0 - skyView);
}

double RBClimate::reflectedLongWave(double cloudIndex, double reflectivity, double skyView, double temperature)
{
    if (hasChannel(ILM))
        return 0.0;
    // atmosphericLongWave scales with the sky view, which is divided out again to get the
    // radiation of the full sky. A view of 0 is replaced by 1 to avoid dividing by zero.
    const double g = skyView == 0.0 ? 1.0 : skyView;
    const double sky = atmosphericLongWave(cloudIndex, g, temperature) / g;
    return reflectivity * sky * (1.0 - skyView);
}

// Rain on the surface is a fixed share plus one that grows with the wind blowing onto it: rain1 0,
// rain2 0.07, 5 m/s and a wind factor of 1 catch 0.35 of the normal rain. If the wind share is
// wanted but no wind data exist, the result is 0.
double RBClimate::drivingRain(double rain1, double rain2, double windFactor)
{
    if (hasChannel(RM))
        return measuredSurfaceRain_;
    if (!hasChannel(RN))
        return 0.0;
    if (std::fabs(rain2) >= kTiny && !(hasChannel(WD) && (hasChannel(WV) || hasChannel(WS))))
        return 0.0;
    return (rain1 + rain2 * windVelocity_ * std::max(windFactor, 0.0)) * normalRain_;
}

// Returns -1 when direction or speed is missing, as a sign that no coefficient can be formed. The
// leeward factor applies to surfaces that are steep enough and do not face the wind; the others
// use the windward one.
double RBClimate::heatTransferCoefficient(double, double windFactor, double sinInclination)
{
    if (!hasChannel(WD) || !(hasChannel(WV) || hasChannel(WS)))
        return -1.0;
    const double k = (windFactor < kTiny && sinInclination > kLeewardSine) ? leewardFactor_ : windwardFactor_;
    return (k * windVelocity_ + alphaRadiative_) + alphaBase_;
}

// Looks through the whole TIME column in advance, so that the walk can convert hours to seconds
// without range checks. The negated comparisons refuse NaN too.
int RBClimate::checkTimes() const
{
    if (!(std::fabs(dataStepHours_) <= kMaxDataStepHours))
        return kTimeOutOfRange;
    const int col = columnOf_[TIME];
    if (col >= 0)
        for (int i = 0; i < recordCount_; ++i)
            if (!(std::fabs(recordValue(i, col)) <= kMaxTimeHours))
                return kTimeOutOfRange;
    return kOk;
}

// Returns the first problem found. The base check runs first because it may set the pressure. With
// a measured surface value the location is not needed, as shortWaveOnSurface then returns before
// it uses the sun.
int RBClimate::checkDataOuter()
{
    Outer::checkDataOuter();
    const int times = checkTimes();
    if (times != kOk)
        return times;
    if (!hasChannel(ILAH) && !hasChannel(CI) && cloudIndex_ < 0.0)
        return kUndefinedCloudIndex;
    if (!hasChannel(TA))
        return kMissingTemperature;
    if (hasChannel(ISM))
        return kOk;
    if (hasChannel(ISDH) || (hasChannel(ISGH) && hasChannel(ISDN))) {
        if (!(timeZone_ > kUnknownBelow))
            return kUndefinedUtc;
        if (!(latitude_ > kUnknownBelow))
            return kUndefinedLatitude;
        if (!(longitude_ > kUnknownBelow))
            return kUndefinedLongitude;
    }
    return kOk;
}

// Accepts any file, because readData takes header and records from the same bytes.
bool RBClimate::readHeader(ClimateFile &)
{
    return true;
}

// Takes the whole file as the buffer, so offsets are positions in the file, and a version byte
// selects the layout. Each read goes through a bounds check, and a location field beyond the end
// keeps its former value. The result is the column table and the offset range that seekRecord
// walks.
void RBClimate::readData(ClimateFile &file)
{
    const std::string &bytes = file.bytes();
    dataBuffer_.assign(bytes.begin(), bytes.end());
    const std::size_t length = dataBuffer_.size();
    clearChannels();
    xorWord_ = 0;

    auto wordAt = [&](std::size_t pos, std::uint32_t &word) {
        if (pos + 4 > length)
            return false;
        std::memcpy(&word, dataBuffer_.data() + pos, 4);
        return true;
    };
    auto floatAt = [&](std::size_t pos, double &value) {
        std::uint32_t word;
        if (!wordAt(pos, word))
            return false;
        float f;
        std::memcpy(&f, &word, 4);
        value = f;
        return true;
    };
    auto stationNameFrom = [&](std::size_t start) {
        if (start >= length)
            return;
        const std::size_t limit = std::min(kNameEnd, length);
        std::size_t end = start + 1;
        // A single space may belong to the name; a comma, a zero byte or two spaces in a row end
        // it.
        for (; end < limit; ++end) {
            const unsigned char c = dataBuffer_[end];
            if (c == ',' || c == '\0' || (c == ' ' && end + 1 < limit && dataBuffer_[end + 1] == ' '))
                break;
        }
        // A name that begins with a zero byte is none.
        if (dataBuffer_[start] != '\0')
            setStationNameIfAny(
                std::string_view(reinterpret_cast<const char *>(dataBuffer_.data()) + start, end - start));
    };
    auto setLocation = [&](std::size_t lon, std::size_t lat, std::size_t height, std::size_t zone) {
        double v;
        if (floatAt(lon, v))
            setLongitude(v);
        if (floatAt(lat, v))
            setLatitude(v);
        if (floatAt(height, v))
            setHeight(v);
        if (floatAt(zone, v))
            setTimeZone(v);
    };

    const char version = length > kVersionByte ? char(dataBuffer_[kVersionByte]) : '\0';
    int columns = 0;
    std::int64_t records = 0;
    if (version == '1') {
        stationNameFrom(12);
        setLocation(112, 116, 120, 124);
        columns = kVersion1Columns;
        const int fixed[kVersion1Columns] = {ISGH, ISD, CI, TA, HREL, WS, WD, RN};
        for (int c = 0; c < columns; ++c)
            columnOf_[fixed[c]] = c;
        firstOffset_ = kVersion1FirstRecord;
        // Division drops an incomplete last record: 70 bytes after the header hold 2 records of 32
        // bytes.
        if (std::int64_t(length) > firstOffset_)
            records = (std::int64_t(length) - firstOffset_) / (4 * columns);
    } else if (version == '2') {
        stationNameFrom(16);
        setLocation(116, 120, 124, 128);
        std::uint32_t word = 0;
        std::int64_t announced = 0;
        if (wordAt(132, word))
            announced = std::int32_t(word);
        if (wordAt(136, word))
            xorWord_ = word;
        // The column table: its count and names must lie inside the file.
        std::uint32_t tableWord = 0, countWord = 0;
        if (wordAt(12, tableWord)) {
            // The table position is stored in units of 4 bytes.
            const std::int64_t table = std::int64_t(std::int32_t(tableWord)) * 4;
            if (table >= 0 && wordAt(std::size_t(table), countWord)) {
                const std::int64_t count = std::int32_t(countWord);
                // Tested before any name is read, because the loop below indexes the buffer
                // without further checks.
                if (count > 0 && table + 4 + 4 * count <= std::int64_t(length))
                    columns = int(count);
            }
            if (columns > 0) {
                for (int c = 0; c < columns; ++c) {
                    const std::size_t at = std::size_t(table + 4 + 4 * c);
                    char name[5] = {char(dataBuffer_[at]), char(dataBuffer_[at + 1]), char(dataBuffer_[at + 2]),
                                    char(dataBuffer_[at + 3]), '\0'};
                    for (int k = 1; k < 4; ++k)
                        if (name[k] == ' ') {
                            name[k] = '\0';
                            break;
                        }
                    const int channel = channelOfName(name);
                    if (channel >= 0)
                        columnOf_[channel] = c;
                }
            }
        }
        firstOffset_ = kVersion2RecordBase + 4 * std::int64_t(columns);
        if (columns > 0 && std::int64_t(length) > firstOffset_) {
            const std::int64_t present = (std::int64_t(length) - firstOffset_) / (4 * columns);
            // A negative count becomes 0, and one larger than the file can hold is cut to the
            // whole records present.
            records = std::clamp<std::int64_t>(announced, 0, present);
        }
    } else {
        setLocation(11, 15, 19, 23);
        // Without columns there are no records, and seekRecord refuses to move.
        firstOffset_ = 0;
    }
    if (records > 0x7fffffff / 2)
        records = 0x7fffffff / 2;
    recordLength_ = columns;
    recordCount_ = int(records);
    // Only whole records inside the file can be walked.
    endOffset_ = firstOffset_ + records * 4 * columns;
    currentOffset_ = firstOffset_;
    lastRecord_ = false;
    currentRow_.assign(std::size_t(columns), 0.0f);
    sumRow_.assign(std::size_t(columns), 0.0f);
    dataStepHours_ = 1.0;
}

} // namespace ravoclimate
