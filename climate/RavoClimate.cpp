/*
 * Loads a text climate whose first line starts with a magic word and which holds seven numbers per
 * record after three header lines. readHeader takes the start date, site and pressure and fixes a
 * five-column layout; readData then reduces each record to those columns. Which of the seven
 * numbers are kept depends on side_, so setParameters has to run before readData.
 */
#include "RavoClimate.h"

#include "ClimateFile.h"
#include "SplitBuffer.h"
#include "textutil.h"
#include "timescale.h"

#include <algorithm>
#include <cmath>

namespace ravoclimate {

namespace {

constexpr std::string_view kMagic = "$RAVO$";
constexpr std::size_t kDateColumn = 7;       // the start date begins at character 8
constexpr std::size_t kLocationColumn = 149; // the location begins at character 150
constexpr int kColumns = 5;
constexpr int kSideParameter = 33;
constexpr int kValuesPerRecord = 7;
// The start date "day.month.year_hour.n" (n a fifth number).
constexpr std::string_view kStartDateSeparators = ".._.";

} // namespace

RavoClimate::RavoClimate(std::string fileName)
    : RAClimate(std::move(fileName))
{
}

int RavoClimate::setParameters(const ParameterSet &params)
{
    cloudIndex_ = albedo_ = groundEmissivity_ = groundLongWaveReflectivity_ = designHumidityRatio_ = 0.0;
    temperatureOffset_ = params.get(5);
    // Zero keeps values 1 to 4 of a record; any other number selects values 5 and 6.
    side_ = roundHalfUp(params.get(kSideParameter), 0);
    return kOk;
}

bool RavoClimate::readHeader(ClimateFile &file)
{
    clearChannels();
    std::string line;
    // A line shorter than the magic word compares unequal, so an empty file is rejected here too.
    if (!file.readLine(line) || line.compare(0, kMagic.size(), kMagic) != 0)
        return false;
    int date[5] = {};
    // Unless all five numbers are read and the date converts, dataStartSeconds_ keeps its earlier
    // value and loading goes on.
    if (line.size() > kDateColumn &&
        scanInts(std::string_view(line).substr(kDateColumn), kStartDateSeparators, date) == 5) {
        std::int64_t seconds = 0;
        if (dateToSeconds(date[0], date[1], date[2], date[3] + date[4] / 24.0, false, seconds) == kOk)
            dataStartSeconds_ = seconds;
    }
    file.readLine(line);
    if (line.size() > kLocationColumn) {
        const std::vector<std::string> tokens = splitWords(std::string_view(line).substr(kLocationColumn));
        if (tokens.size() > 0)
            setLatitude(parseDouble(tokens[0]));
        if (tokens.size() > 1)
            setLongitude(parseDouble(tokens[1]));
        if (tokens.size() > 2)
            setHeight(parseDouble(tokens[2]));
    }
    file.readLine(line);
    if (startsWithNumber(line))
        pressure_ = parseDouble(line);
    setHourlyLayout(kColumns, {{TIME, 0}, {RM, 1}, {ISM, 2}, {TA, 3}, {HREL, 4}});
    recordCount_ = 0;
    return true;
}

void RavoClimate::readData(ClimateFile &file)
{
    file.rewind();
    file.skipLines(3);
    SplitBuffer data(file.rest());
    beginRecords(kColumns);
    std::vector<float> row(kColumns, 0.0f);
    double lastTime = 0.0;
    // Records are counted by tokens, not by lines.
    while (data.hasToken()) {
        double v[kValuesPerRecord];
        for (double &x : v)
            x = data.nextFloat();
        row[0] = float(v[0]);
        if (side_ == 0) {
            row[1] = float(v[1]);
            row[2] = float(v[2]);
            row[3] = float(v[3]);
            row[4] = float(v[4]);
        } else {
            // This side has no rain or radiation of its own, so both columns are zero.
            row[1] = 0.0f;
            row[2] = 0.0f;
            row[3] = float(v[5]);
            row[4] = float(v[6]);
        }
        lastTime = row[0];
        appendRecord(row);
    }
    finishRecords();
    if (recordCount_ > 0 && std::isfinite(lastTime)) {
        // Clamping keeps the conversion to a 64-bit integer in range; a last time of 8760 h puts
        // the cycle end 31,536,000 s after startSeconds_.
        const double seconds = std::clamp(lastTime * 3600.0, -1e15, 1e15);
        cycleEndSeconds_ = startSeconds_ + std::int64_t(seconds);
    }
}

double RavoClimate::shortWaveOnSurface(double, double, double, double, int mode)
{
    // Orientation and sky view are ignored: the stored value is returned as it is, except that
    // mode 2 raises negatives to zero.
    const double value = channelValue(ISM);
    return mode == 2 ? std::max(value, 0.0) : value;
}

} // namespace ravoclimate
