/*
 * Reads hourly EPW text into the channels of RAClimate and answers queries for ground
 * temperatures. readHeader takes the location and ground rows from the first eight lines and lays
 * out thirteen columns; readData skips those lines and fills one row per record in the same column
 * order, so the two must change together. Missing marks of radiation, sky cover and rain are
 * replaced while reading, but ILAH keeps its 9999 until atmosphericLongWave tests for it and
 * computes a value instead.
 */
#include "EPWClimate.h"

#include "ClimateException.h"
#include "ClimateFile.h"
#include "RecordClock.h"
#include "textutil.h"

#include <cmath>

namespace ravoclimate {

namespace {

constexpr int kColumns = 13;
constexpr int kHeaderLines = 8;
constexpr double kMissing = 9999.0;
constexpr double kMissingSkyCover = 99.0;
constexpr double kMissingRain = 999.0;
constexpr double kMissingRainHours = 99.0;
constexpr double kTiny = 1e-10;
constexpr int kGroundFieldsPerDepth = 16;
// Records with fewer fields have no precipitation.
constexpr std::size_t kFieldsWithRain = 35;

bool near(double a, double b)
{
    return std::fabs(a - b) < kTiny;
}

std::string withoutBlanks(std::string text)
{
    replaceAll(text, " ", "");
    return text;
}

// A value that can be turned into an int without overflow (NaN gives 0).
int intOf(double v)
{
    // The test is negated because ordering comparisons with NaN are false; written the other way
    // round, NaN would reach the cast.
    if (!(v > -1e9 && v < 1e9))
        return 0;
    return int(v);
}

} // namespace

EPWClimate::EPWClimate(std::string fileName)
    : RAClimate(std::move(fileName))
{
    // The header gives the location before the file is loaded; a file that
    // cannot be read here is reported by the load.
    if (std::optional<ClimateFile> file = ClimateFile::open(fileName_)) {
        try {
            readHeader(*file);
        } catch (...) {
        }
    }
}

bool EPWClimate::readHeader(ClimateFile &file)
{
    // Emptied first, as a second reading of the header would otherwise append the same rows again.
    ground_.clear();
    clearChannels();
    std::string line;
    file.readLine(line);
    const std::vector<std::string> location = splitString(line, ',');
    if (location.size() > 1)
        setStationName(trimLineEnd(location[1]));
    if (location.size() > 6)
        setLatitude(parseDouble(location[6]));
    if (location.size() > 7)
        setLongitude(parseDouble(location[7]));
    if (location.size() > 8)
        setTimeZone(parseDouble(location[8]));
    if (location.size() > 9)
        setHeight(parseDouble(location[9]));

    for (int n = 2; n <= 7; ++n) {
        file.readLine(line);
        if (n != 4)
            continue;
        const std::vector<std::string> fields = splitString(line, ',');
        if (fields.size() < 2)
            continue;
        const int depths = parseInt(fields[1]);
        for (int j = 0; j < depths; ++j) {
            // Each depth takes 16 fields: the depth, three others, then twelve months. Depth 0
            // starts at field 2 with its months in 6 to 17, depth 1 at field 18 with its months in
            // 22 to 33.
            const std::size_t depthField = 2 + std::size_t(kGroundFieldsPerDepth) * std::size_t(j);
            if (depthField >= fields.size())
                break;   // no further depth in the line
            GroundRow row;
            row.depth = parseDouble(fields[depthField]);
            // A row cut short keeps its depth, but groundValue refuses its temperatures.
            row.complete = depthField + 15 < fields.size();
            if (row.complete)
                for (std::size_t m = 0; m < 12; ++m)
                    row.monthly[m] = parseDouble(fields[depthField + 4 + m]);
            ground_.push_back(row);
        }
    }

    file.readLine(line);
    // Only one record per hour and a period from 1/1 to 12/31 are accepted; blanks inside these
    // fields do not matter. On refusal the location and ground rows set above stay in place.
    const std::vector<std::string> periods = splitString(line, ',');
    // A refused header names its line.
    if (periods.size() < 7 || withoutBlanks(periods[2]) != "1" || withoutBlanks(periods[5]) != "1/1" ||
        trimLineEnd(withoutBlanks(periods[6])) != "12/31") {
        faultyLine_ = kHeaderLines;
        return false;
    }

    setHourlyLayout(kColumns, {{ISD, 0},  {ISDH, 1}, {TA, 2}, {HREL, 3}, {PSTA, 4},  {WD, 5},   {WS, 6},
                               {ILAH, 7}, {CI, 8},   {RN, 9}, {ISDN, 10}, {ISGH, 11}, {TIME, 12}});
    return true;
}

void EPWClimate::readData(ClimateFile &file)
{
    file.rewind();
    file.skipLines(kHeaderLines);
    beginRecords(kColumns);
    std::vector<float> row(kColumns, 0.0f);
    std::size_t fieldCount = 0;
    int year = 0;
    bool firstRecord = true, skippingLeapDay = false;
    RecordClock recordClock;
    // The header promises data up to 12/31: a file cut off before is refused
    // with its last line, as the data would otherwise wrap around early.
    int lineNumber = kHeaderLines, lastLine = kHeaderLines;
    bool reachedEnd = false;
    for (std::string_view line : splitLines(file.rest())) {
        ++lineNumber;
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        lastLine = lineNumber;
        const std::vector<std::string> fields = splitString(line, ',');
        // The first non-blank record fixes the field count for the rain decisions, even when it is
        // a leap day line that is then dropped.
        if (fieldCount == 0)
            fieldCount = fields.size();
        auto field = [&](std::size_t i) { return i < fields.size() ? parseDouble(fields[i]) : 0.0; };
        double month = field(1), day = field(2);
        if (near(month, 2.0) && near(day, 29.0)) {
            skippingLeapDay = true;
            continue;
        }
        // After a 29 February line, further lines with day 29 go too, whatever month they give,
        // until another day appears.
        if (skippingLeapDay && near(day, 29.0))
            continue;
        skippingLeapDay = false;
        // Only the first kept record sets the year, so differing years in later records do not
        // reach the clock.
        if (firstRecord)
            year = intOf(std::nearbyint(field(0)));

        const double minute = field(4);
        double t = field(3) + minute / 60.0;
        // Hour 24 with minute 30 gives 24.5, which becomes 0.5 on the next day; exactly 24.0 stays
        // on its day.
        if (t > 24.0) {
            day += 1.0;
            t = minute / 60.0;
        }
        const int m0 = intOf(std::nearbyint(month));
        // Carries a day pushed past the end of its month: 28 February goes to 1 March, as the leap
        // day is dropped, and 31 December goes to month 13, which becomes January of the next year
        // below.
        if (day > 31.0 || ((m0 == 4 || m0 == 6 || m0 == 9 || m0 == 11) && day > 30.0)) {
            day = 1.0;
            month += 1.0;
        } else if (m0 == 2 && day > 28.0) {
            day = 1.0;
            month = 3.0;
        } else {
            day = std::nearbyint(day);
        }
        if (month > 12.0) {
            month = 1.0;
            ++year;
        } else {
            month = std::nearbyint(month);
        }
        const double time = recordClock.hourlyTimeOf(intOf(day), intOf(month), year, t);
        firstRecord = false;
        reachedEnd = reachedEnd || (intOf(month) == 12 && intOf(day) == 31);

        double global = field(13), direct = field(14), diffuse = field(15);
        if (global == kMissing)
            global = 0.0;
        if (direct >= kMissing || direct < 0.0)
            direct = 0.0;
        if (diffuse >= kMissing || diffuse < 0.0)
            diffuse = 0.0;
        double skyCover = field(23);
        double rain = 0.0;
        if (fieldCount > 33 && fields.size() > 33) {
            const double depth = field(33);
            rain = near(depth, kMissingRain) ? 0.0 : (depth > kTiny ? depth : 0.0);
        }
        if (fieldCount > 34 && fields.size() > 34) {
            const double hours = field(34);
            // The depth is spread over its hours, 3 over 2 hours giving 1.5; with the hours
            // missing or 0 it is kept undivided.
            if (!near(hours, kMissingRainHours) && !near(hours, 0.0))
                rain /= hours;
        }
        row[0] = float(diffuse);
        // The direct part on the horizontal is global minus diffuse, 500 and 200 giving 300; the
        // file's own direct value goes to row 10.
        row[1] = float(global - diffuse);
        row[2] = float(field(6));
        row[3] = float(field(8) * 0.01);
        // EPW pressure is in Pa, so 101325 is stored as 1013.25 hPa.
        row[4] = float(field(9) * 0.01);
        row[5] = float(field(20));
        row[6] = float(field(21));
        row[7] = float(field(12));
        // Tenths become a fraction, 7 giving 0.7, and the missing mark becomes -1 so that it
        // cannot pass for a cover of 9.9.
        row[8] = float(near(skyCover, kMissingSkyCover) ? -1.0 : skyCover / 10.0);
        row[9] = float(rain);
        row[10] = float(direct);
        row[11] = float(global);
        row[12] = float(time);
        appendRecord(row);
    }
    finishRecords();
    // Takes back the RN column assigned by readHeader when the records are too short to hold both
    // rain fields, 33 and 34.
    if (fieldCount < kFieldsWithRain)
        columnOf_[RN] = -1;
    if (!reachedEnd) {
        faultyLine_ = lastLine;
        throw ClimateException{kDataPeriodIncomplete};
    }
}

double EPWClimate::atmosphericLongWave(double cloudIndex, double skyView, double temperature)
{
    const double ilah = channelValue(ILAH);
    if (!near(ilah, kMissing))
        return ilah * skyView;
    return computedSkyRadiation(cloudIndex, skyView, temperature);
}

// value comes in as the zero-based index of the depth and goes out as the result; on false it is
// unchanged. The fraction is cut off, so 1.9 selects row 1.
bool EPWClimate::groundValue(int code, int month, double &value) const
{
    if (!(value >= 0.0 && value < double(ground_.size())))
        return false;
    const GroundRow &row = ground_[std::size_t(value)];
    if (code == kValueGroundDepth) {
        value = row.depth;
        return true;
    }
    if (!row.complete || month < 1 || month > 12)
        return false;
    value = row.monthly[std::size_t(month - 1)];
    return true;
}

bool EPWClimate::getValue(int code, double &value)
{
    switch (code) {
    case kValueGroundDepthCount: value = double(ground_.size()); return true;
    case kValueGroundDepth:
    case kValueGroundTemperature: return groundValue(code, month_, value);
    case kValueGroundTemperatureManualMonth: return groundValue(code, manualMonth_, value);
    default: return RAClimate::getValue(code, value);
    }
}

} // namespace ravoclimate
