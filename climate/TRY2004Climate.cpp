/*
 * Cuts each record line into ten numbers at fixed character positions and appends them as one
 * hourly row. readHeader only lays out the columns, in the order in which readData fills the row,
 * so the two must change together. The emission and heat transfer methods work on the values of
 * the current record.
 */
#include "TRY2004Climate.h"

#include "ClimateFile.h"
#include "textutil.h"

#include <algorithm>

namespace ravoclimate {

namespace {

constexpr int kColumns = 10;
constexpr float kEighths = 8.0f;
// A wind direction of this many radians or more (974° and more) marks calm or variable wind.
constexpr double kVariableWindDirection = 17.0;

// The first character after blanks decides: a digit, sign or point starts a record. An empty line
// is none.
bool looksLikeRecord(std::string_view line)
{
    for (char c : line) {
        if (c == ' ' || c == '\t')
            continue;
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
    }
    return false;
}

} // namespace

float TRY2004Climate::cloudIndexOfEighths(float eighths)
{
    // A cover of 6 eighths gives 0.75; 9 is held at 1.
    return std::min(eighths / kEighths, 1.0f);
}

TRY2004Climate::TRY2004Climate(std::string fileName)
    : TRYClimate(std::move(fileName))
{
}

bool TRY2004Climate::readHeader(ClimateFile &)
{
    clearChannels();
    setHourlyLayout(kColumns, {{CI, 0},   {WD, 1},   {WS, 2},  {TA, 3},  {PSTA, 4},
                               {HREL, 5}, {ISDH, 6}, {ISD, 7}, {ILAH, 8}, {ILTH, 9}});
    return true;
}

void TRY2004Climate::readData(ClimateFile &file)
{
    file.rewind();
    beginRecords(kColumns);
    std::vector<float> row(kColumns, 0.0f);
    for (std::string_view line : splitLines(file.rest())) {
        // Text lines (a header before the records) are no records.
        if (!looksLikeRecord(line))
            continue;
        row[0] = cloudIndexOfEighths(rangeFloat(line, 20, 23));
        row[1] = rangeFloat(line, 24, 28);
        row[2] = rangeFloat(line, 29, 36);
        row[3] = rangeFloat(line, 37, 44);
        row[4] = rangeFloat(line, 45, 53);
        row[5] = rangeFloat(line, 62, 66) * 0.01f;
        row[6] = rangeFloat(line, 71, 76);
        row[7] = rangeFloat(line, 77, 82);
        row[8] = rangeFloat(line, 85, 90);
        row[9] = rangeFloat(line, 91, 97);
        appendRecord(row);
    }
    finishRecords();
}

double TRY2004Climate::longWaveEmission(double emissivity, double skyView, double)
{
    // Takes the 7 % of counter radiation that ground of emissivity 0.93 reflects off the negative
    // terrestrial value, then scales to a black ground: -350 and 300 give (350 - 21) / 0.93 =
    // 353.8.
    return (-terrestrialLongWave_ - 0.07 * atmosphericCounterRadiation_) * emissivity / 0.93 * (1.0 - skyView);
}

double TRY2004Climate::heatTransferCoefficient(double azimuth, double windFactor, double sinInclination)
{
    // Without a usable direction no side is windward, so the mean of both wind factors applies.
    if (windDirection_ >= kVariableWindDirection)
        return (leewardFactor_ + windwardFactor_) / 2.0 * windVelocity_ + alphaBase_ + alphaRadiative_;
    return TRYClimate::heatTransferCoefficient(azimuth, windFactor, sinInclination);
}

} // namespace ravoclimate
