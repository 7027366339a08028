/*
 * Reads a column text file into the record buffer. readHeader takes the location from the top of
 * the file, then finds the column names and fills the column table; readData relies on that table
 * and on the record length, so it must run second. Each data line becomes one row of floats, with
 * date and clock merged into a single TIME value in hours.
 */
#include "RAClimate.h"

#include "ClimateException.h"
#include "ClimateFile.h"
#include "RecordClock.h"
#include "textutil.h"
#include "timescale.h"

#include <cmath>

namespace ravoclimate {

namespace {

constexpr std::size_t kMaxNameLength = 8;
// More columns than this cannot be meant.
constexpr int kMaxColumns = 100000;

} // namespace

RAClimate::RAClimate(std::string fileName)
    : RBClimate(std::move(fileName))
{
}

bool RAClimate::readHeader(ClimateFile &file)
{
    clearChannels();
    std::string line;
    if (!file.readLine(line))
        return false;
    // The format number follows the last underscore of the first line; anything but 2 refuses the
    // file.
    const std::size_t underscore = line.rfind('_');
    if (underscore == std::string::npos || parseInt(std::string_view(line).substr(underscore + 1)) != 2)
        return false;
    file.readLine(line);
    const long headerLines = parseInt(line);
    file.readLine(line);
    setStationNameIfAny(line);
    file.readLine(line);   // not read for values
    double values[6] = {};
    for (double &v : values) {
        file.readLine(line);
        v = parseDouble(line);
    }
    setLongitude(values[0]);
    setLatitude(values[1]);
    setHeight(values[2]);
    setTimeZone(values[3]);
    // A step that is not a number or longer than a year is no climate's;
    // one below a second is raised to a second.
    if (!(values[4] <= kMaxDataStepHours))
        throw ClimateException{kTimeOutOfRange};
    dataStepHours_ = values[4] < kOneSecondHours ? kOneSecondHours : values[4];
    // The range is tested before the cast, which would be undefined for larger values.
    // finishRecords later replaces this count by the rows really read.
    recordCount_ = std::isfinite(values[5]) && values[5] > 0 && values[5] < 2e9 ? int(values[5]) : 0;

    // The header length counts from the first line of the file, so the reader goes back before
    // skipping to the column section.
    file.rewind();
    file.skipLines(headerLines);
    if (!file.readLine(line))
        return false;
    const int columns = parseInt(line);
    if (columns <= 0 || columns > kMaxColumns)
        return false;
    file.readLine(line);
    const std::vector<std::string> names = splitWords(line);
    for (int c = 0; c < columns; ++c) {
        if (std::size_t(c) >= names.size()) {
            recordLength_ = int(names.size());
            throw ClimateException{kColumnsDoNotMatch};
        }
        // A name that is no known channel still occupies its column in the record, which keeps the
        // later columns in place. If a channel appears twice, the last column wins.
        const int channel = channelOfName(std::string_view(names[std::size_t(c)]).substr(0, kMaxNameLength));
        if (channel >= 0)
            columnOf_[channel] = c;
    }
    setTextLayout(columns);
    return true;
}

void RAClimate::setTextLayout(int recordLength)
{
    recordLength_ = recordLength;
    firstOffset_ = currentOffset_ = 0;
    xorWord_ = 0;
}

void RAClimate::setParametersWithLocation(const ParameterSet &params)
{
    Outer::setParameters(params);
    setHeight(params.get(6));
    setLatitude(params.get(7));
    setLongitude(params.get(8));
    setTimeZone(params.get(9));
}

// Sets only the listed channels; the other entries of the column table keep what they held.
void RAClimate::setHourlyLayout(int recordLength, std::initializer_list<std::pair<int, int>> channelColumns)
{
    for (auto [channel, column] : channelColumns)
        columnOf_[channel] = column;
    dataStepHours_ = 1.0;
    setTextLayout(recordLength);
}

void RAClimate::readData(ClimateFile &file)
{
    const int columns = recordLength_;
    const int timeColumn = columnOf_[TIME];
    // TIME is one column but two words, date and clock: 5 columns with TIME need 6 words per line.
    const std::size_t expected = std::size_t(columns) + (timeColumn >= 0 ? 1 : 0);
    beginRecords(columns);
    std::vector<float> row(std::size_t(columns), 0.0f);
    std::vector<std::string_view> tokens;
    RecordClock recordClock;
    const std::vector<std::string_view> lines = splitLines(file.rest());
    std::string text;
    for (std::size_t lineIndex = 0; lineIndex < lines.size(); ++lineIndex) {
        // The tokens are views into this string, so they hold only until the next line is
        // assigned.
        text.assign(lines[lineIndex]);
        for (char &c : text)
            if (c == ',')
                c = '.';   // a comma is a decimal mark
        tokens.clear();
        std::string_view view(text);
        std::size_t i = 0;
        while (i < view.size()) {
            while (i < view.size() && (view[i] == ' ' || view[i] == '\t'))
                ++i;
            std::size_t start = i;
            while (i < view.size() && view[i] != ' ' && view[i] != '\t')
                ++i;
            if (i > start)
                tokens.push_back(view.substr(start, i - start));
        }
        if (tokens.empty())
            continue;
        if (tokens.size() != expected) {
            // Counted from 1 at the first line after the column names, blank lines included.
            faultyLine_ = int(lineIndex + 1);
            throw ClimateException{kColumnsDoNotMatch};
        }
        std::size_t t = 0;
        for (int c = 0; c < columns; ++c) {
            if (c != timeColumn) {
                row[std::size_t(c)] = float(parseDouble(tokens[t++]));
                continue;
            }
            const std::string_view date = tokens[t++];
            const std::string_view clock = tokens[t++];
            int d[3] = {}, tm[3] = {};
            int day = 0, month = 0, year = 0;
            bool valid;
            // A dot means day.month.year, as in 31.12.2003; otherwise the date is read as
            // 2003-12-31. Commas have already become dots here.
            if (date.find('.') != std::string_view::npos) {
                valid = scanInts(date, "..", d) == 3;
                day = d[0], month = d[1], year = d[2];
            } else {
                valid = scanInts(date, "--", d) == 3;
                year = d[0], month = d[1], day = d[2];
            }
            // Seconds may be missing and then count as 0. 6:30:36 gives 6 + (30 + 0.6) / 60 = 6.51
            // h.
            const int parts = scanInts(clock, "::", tm);
            valid = valid && parts >= 2;
            const double hours = tm[0] + (tm[1] + tm[2] / 60.0) / 60.0;
            std::int64_t seconds = 0;
            valid = valid && dateToSeconds(day, month, year, hours, false, seconds) == kOk;
            // A time stamp that cannot be read follows the previous one by the data step.
            const double time = recordClock.timeOf(valid, seconds, dataStepHours_);
            // Written as a negated comparison so that NaN is refused as well.
            if (!(std::fabs(time) <= kMaxTimeHours)) {
                faultyLine_ = int(lineIndex + 1);
                throw ClimateException{kTimeOutOfRange};
            }
            row[std::size_t(c)] = float(time);
        }
        appendRecord(row);
    }
    finishRecords();
}

} // namespace ravoclimate
