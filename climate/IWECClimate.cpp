/*
 * Reads fixed-column IWEC text into eight channels of RAClimate. readHeader checks the mark on the
 * first line, takes name, time zone, position and height from fixed ranges and lays out the
 * columns; readData starts again behind that line and fills its rows in the same order. The file's
 * values are whole numbers, and those kept in tenths or percent are scaled while reading.
 */
#include "IWECClimate.h"

#include "ClimateFile.h"
#include "textutil.h"

#include <cstdlib>

namespace ravoclimate {

namespace {

constexpr int kColumns = 8;
constexpr int kLeapDayLines = 24;

bool isLetter(std::string_view line, std::size_t column, char upper)
{
    // An empty range counts as no match, so latitude and longitude then stay positive.
    const std::string_view c = rangeText(line, column - 1, column);
    return !c.empty() && (c[0] == upper || c[0] == char(upper - 'A' + 'a'));
}

// Degrees and minutes from two fixed ranges.
double degreesAndMinutes(std::string_view line, std::size_t degFirst, std::size_t degLast, std::size_t minFirst,
                         std::size_t minLast)
{
    // 33 degrees and 30 minutes give 33.5; the result carries no hemisphere, so readHeader negates
    // it for S and W.
    return rangeInt(line, degFirst, degLast) + rangeInt(line, minFirst, minLast) / 60.0;
}

} // namespace

IWECClimate::IWECClimate(std::string fileName)
    : RAClimate(std::move(fileName))
{
}

bool IWECClimate::readHeader(ClimateFile &file)
{
    clearChannels();
    std::string line;
    if (!file.readLine(line) || rangeText(line, 1, 5) != "IWEC")
        return false;
    std::string name;
    // Runs of blanks shrink to one, so "NEW   TOWN" becomes "NEW TOWN".
    for (char c : rangeText(line, 13, 42))
        if (c != ' ' || name.empty() || name.back() != ' ')
            name += c;
    // The blanks that pad the fixed field are no part of the name.
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    setStationNameIfAny(name);

    // Time zone: the sign of the hours applies to hours and minutes (-3:30 is -3.5 h).
    const int zoneHours = rangeInt(line, 46, 49);
    // The sign is taken from the text because an hour of -0 is the integer 0: -0:30 would
    // otherwise come out as +0.5 instead of -0.5.
    const bool zoneNegative = rangeText(line, 45, 49).find('-') != std::string_view::npos;
    const double zoneMagnitude = std::abs(zoneHours) + std::abs(rangeInt(line, 51, 52)) / 60.0;
    setTimeZone(zoneNegative ? -zoneMagnitude : zoneMagnitude);
    double latitude = degreesAndMinutes(line, 56, 57, 59, 60);
    if (isLetter(line, 54, 'S'))
        latitude = -latitude;
    setLatitude(latitude);
    double longitude = degreesAndMinutes(line, 64, 66, 68, 69);
    if (isLetter(line, 62, 'W'))
        longitude = -longitude;
    setLongitude(longitude);
    setHeight(rangeInt(line, 73, 76));

    setHourlyLayout(kColumns, {{ISD, 0}, {ISDH, 1}, {TA, 2}, {HREL, 3},
                               {PSTA, 4}, {WD, 5},  {WS, 6}, {CI, 7}});
    return true;
}

void IWECClimate::readData(ClimateFile &file)
{
    file.rewind();
    file.skipLines(1);
    beginRecords(kColumns);
    std::vector<float> row(kColumns, 0.0f);
    int skip = 0;
    for (std::string_view line : splitLines(file.rest())) {
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        // Counts non-blank lines without looking at their dates, so the 24 lines of the leap day
        // must follow one another.
        if (skip > 0) {
            --skip;
            continue;
        }
        if (rangeInt(line, 6, 7) == 2 && rangeInt(line, 8, 9) == 29) {
            skip = kLeapDayLines - 1;   // this line and the 23 after it
            continue;
        }
        const int global = rangeInt(line, 20, 23);
        const int diffuse = rangeInt(line, 32, 35);
        row[0] = float(diffuse);
        row[1] = float(double(global) - double(diffuse));
        // Tenths of a degree, so 215 gives 21.5; row 6 is divided by ten in the same way, and 85
        // percent humidity becomes 0.85.
        row[2] = float(rangeInt(line, 70, 73) * 0.1);
        row[3] = float(rangeInt(line, 82, 84) * 0.01);
        row[4] = float(rangeInt(line, 87, 90));
        row[5] = float(rangeInt(line, 93, 95));
        row[6] = float(rangeInt(line, 98, 100) / 10.0);
        row[7] = float(rangeInt(line, 62, 63) / 10.0);
        appendRecord(row);
    }
    finishRecords();
}

} // namespace ravoclimate
