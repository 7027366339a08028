#include "TRY2011Climate.h"

#include "ClimateFile.h"
#include "RecordClock.h"
#include "SplitBuffer.h"
#include "textutil.h"

#include <cmath>

namespace ravoclimate {

namespace {

constexpr std::size_t kNameStart = 9;
constexpr std::size_t kMaxNameLength = 33;
constexpr int kMaxHeaderLines = 150;
constexpr int kFirstYear = 2011;

int columnChannel(const std::string &name)
{
    static const std::pair<const char *, int> kNames[] = {
        {"RG", RG},  {"IS", IS}, {"MM", TIME}, {"N", CI}, {"WR", WD}, {"WG", WS}, {"T", TA},   {"P", PSTA}, {"X", X},
        {"RF", HREL}, {"W", W},  {"B", ISDH},  {"D", ISD}, {"IK", IK}, {"A", ILAH}, {"E", ILTH}, {"IL", IL}};
    for (auto [text, channel] : kNames)
        if (name == text)
            return channel;
    return -1;
}

// NaN and huge values become -1, which is no day or month; the cast would be undefined for them.
int clampedInt(double v)
{
    if (!(v > -1e9 && v < 1e9))
        return -1;
    return int(std::trunc(v));
}

} // namespace

TRY2011Climate::TRY2011Climate(std::string fileName)
    : TRY2004Climate(std::move(fileName))
{
}

bool TRY2011Climate::readHeader(ClimateFile &file)
{
    clearChannels();
    std::string line;
    file.readLine(line);   // line 1 is not read
    file.readLine(line);
    if (line.size() > kNameStart) {
        std::string name = line.substr(kNameStart);
        const std::size_t blanks = name.find("   ");
        if (blanks != std::string::npos)
            name.resize(blanks);
        if (name.size() > kMaxNameLength)
            name.resize(kMaxNameLength);
        setStationNameIfAny(name);
    }
    file.readLine(line);
    const std::vector<std::string> words = splitWords(upperCase(line));
    for (std::size_t i = 0; i < words.size();) {
        // The angle stands two words before "B." or "L.", the height one word before "METER".
        if (words[i] == "B." && i >= 2) {
            setLatitude(parseAngle(words[i - 2]));
            i += 3;
        } else if (words[i] == "L." && i >= 2) {
            setLongitude(parseAngle(words[i - 2]));
            i += 2;
        } else if (words[i] == "METER" && i >= 1) {
            setHeight(parseDouble(words[i - 1]));
            i += 1;
        } else {
            ++i;
        }
    }

    // The column names stand on the line before "***"; without such a line
    // within 150 lines, on line 150.
    file.rewind();
    std::string previous, names;
    for (int n = 0; n < kMaxHeaderLines && file.readLine(line); ++n) {
        if (trimLineEnd(line) == "***") {
            names = previous;
            break;
        }
        previous = line;
        names = line;
    }
    // Unknown names take no column. "MM DD HH N" gives TIME column 0 and CI column 1, which fits
    // readData, where the time column uses up three numbers.
    int next = 0;
    for (const std::string &word : splitWords(upperCase(names))) {
        const int channel = columnChannel(word);
        if (channel >= 0)
            columnOf_[channel] = next++;
    }
    setHourlyLayout(next, {});
    return true;
}

void TRY2011Climate::readData(ClimateFile &file)
{
    SplitBuffer data(file.rest());
    const int columns = recordLength_;
    const int timeColumn = columnOf_[TIME];
    beginRecords(columns);
    // Without columns the record loop would take no token and never end.
    if (columns <= 0) {
        finishRecords();
        return;
    }
    std::vector<float> row(std::size_t(columns), 0.0f);
    // Kept outside the loop, because the clock advances it when the dates wrap round to January.
    int year = kFirstYear;
    RecordClock recordClock;
    // A last record that is cut short is filled up with zeros, since nextFloat returns 0 at the
    // end.
    while (data.hasToken()) {
        for (int c = 0; c < columns; ++c) {
            if (c != timeColumn) {
                row[std::size_t(c)] = float(data.nextFloat());
                continue;
            }
            const int month = clampedInt(data.nextFloat());
            const int day = clampedInt(data.nextFloat());
            const double hour = data.nextFloat();
            row[std::size_t(c)] = float(recordClock.hourlyTimeOf(day, month, year, hour));
        }
        // The file gives cloud cover in eighths and humidity in percent. The channel is checked
        // first, as a missing one has no column to index.
        if (hasChannel(CI))
            row[std::size_t(columnOf_[CI])] = cloudIndexOfEighths(row[std::size_t(columnOf_[CI])]);
        if (hasChannel(HREL))
            row[std::size_t(columnOf_[HREL])] *= 0.01f;
        appendRecord(row);
    }
    finishRecords();
}

} // namespace ravoclimate
