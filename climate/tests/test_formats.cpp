// The readers of .WET, .TRY/.DAT, .EPW and .IWC files through the C interface.
#include "climatetest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

using namespace climatetest;

namespace {

// Checks the readers by loading a weather file, starting it at hour 0 of 1 January and comparing
// channels, read by number through value(), with figures known from the file. nextTimeStepS moves
// a handle to its following record, so the order of reads and steps decides which record an
// expectation refers to. Header and damage cases alter a fixture's text, write it to the test
// folder with write() and open that copy. Faults in the content are mostly expected from
// startCalcS, while a wrong parameter count already fails in openClimate.
class Formats : public ClimateFolderTest {
protected:
    Formats() : ClimateFolderTest("climate-formats") {}
    // Uses EXPECT because the ASSERT macros need a void function. A failed open or start is
    // therefore reported with the file name and the test carries on with the returned id.
    int started(const std::string &file, std::vector<double> params = {}, int year = 2001)
    {
        const int id = openClimate(file, std::move(params));
        EXPECT_GT(id, 0) << file;
        EXPECT_EQ(startCalcS(id, year, 1, 1, 0), 0) << file;
        return id;
    }
};

TEST_F(Formats, WeatherFileWithWindSectors)
{
    EXPECT_EQ(getClimateType(fixture("weather.wet").c_str()), 8);
    EXPECT_EQ(getParamNumber(const_cast<char *>(fixture("weather.wet").c_str())), 15);
    // The vector has the 15 entries that getParamNumber reported. Entries not set stay 0, among
    // them index 13, the surface kind, which here means an outdoor surface.
    std::vector<double> params(15, 0.0);
    params[6] = 500;   // height
    params[7] = 48.0;  // latitude
    params[8] = 11.0;  // longitude
    params[9] = 1.0;   // time zone
    const int id = started(fixture("weather.wet"), params);
    EXPECT_EQ(value(id, 0), 10.0);
    EXPECT_EQ(value(id, 21), 0.0) << "only the sector at 360° blows";
    EXPECT_EQ(value(id, 19), 2.5) << "the second of the two rain numbers remains";
    EXPECT_NEAR(value(id, 20), 0.7, 1e-7);
    // Starts at 1 so that the expected 0 must have been written by the call.
    int ism = 1;
    channelAvailable(id, 15, &ism);
    EXPECT_EQ(ism, 0) << "an outdoor surface has no measured solar channel";
    EXPECT_EQ(value(id, 141), 3.0);
    // Channels 142 and 143 take a zero-based index as input. Channel 141 gives three entries, so
    // index 2 below asks for the last one.
    EXPECT_EQ(value(id, 142, 1.0), 0.5);
    EXPECT_EQ(value(id, 143, 2.0), 15.0);
    EXPECT_EQ(value(id, 136), 0.0);
    EXPECT_EQ(value(id, 138), 48.0);
    // Wind from the north (sector 16): a north wall (azimuth pi) is windward.
    double north = 0, south = 0, rain = 0;
    // The two numbers after azimuth and tilt are the rain factors. With the full windward share of
    // 1, the rain becomes (1.0 + 1 * 0.5 * 3.0) * 2.5 = 6.25. Null pointers mark the outputs that
    // are not wanted.
    getOrientedClimateData(id, 0, 3.14159265358979, 1.5707963, 1.0, 0.5, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, &rain, nullptr, nullptr, &north, nullptr, nullptr);
    // Azimuth 0 is the opposite wall, facing south, so the same north wind has to give it a share
    // of exactly 0.
    getOrientedClimateData(id, 0, 0.0, 1.5707963, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, &south, nullptr, nullptr);
    EXPECT_NEAR(north, 1.0, 1e-6);
    EXPECT_EQ(south, 0.0);
    EXPECT_NEAR(rain, (1.0 + north * 0.5 * 3.0) * 2.5, 1e-6);
    nextTimeStepS(id, 1.0, 0);
    EXPECT_NEAR(value(id, 21), 180.0, 1e-4);
    nextTimeStepS(id, 1.0, 0);
    EXPECT_EQ(value(id, 21), 0.0) << "rounded sector weights beyond 30 give no NaN";
    // Another surface kind keeps the measured solar channel: a copy of the direct normal value.
    params[13] = 1;
    // A second handle on the same file starts at the first record again, although the first handle
    // has moved on two steps.
    const int measured = started(fixture("weather.wet"), params);
    EXPECT_EQ(value(measured, 15), 250.0);
    double shortWave = 0;
    // With the measured solar channel present, the short-wave result is that reading unchanged,
    // 250, and no split into direct and diffuse parts alters it.
    getOrientedClimateData(measured, 0, 0, 0, 0, 0, &shortWave, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(shortWave, 250.0);
}

TEST_F(Formats, ReferenceYearIsToldFromTheThirdLine)
{
    // The extension does not settle the type: a .try and a .dat file both give 3, while another
    // .dat gives 4 and another .try gives 5. The content has to be read.
    EXPECT_EQ(getClimateType(fixture("ref1990.try").c_str()), 3);
    EXPECT_EQ(getClimateType(fixture("ref1991.dat").c_str()), 3);
    EXPECT_EQ(getClimateType(fixture("ref2004.dat").c_str()), 4);
    EXPECT_EQ(getClimateType(fixture("ref2011.try").c_str()), 5);
    // As the type depends on the content, a file that cannot be opened has type 0 and counts as
    // unsupported, in spite of its known extension.
    EXPECT_EQ(getClimateType((dir + "/missing.try").c_str()), 0);
    EXPECT_EQ(supports((dir + "/missing.try").c_str()), 0);
    EXPECT_EQ(getParamNumber(const_cast<char *>(fixture("ref2004.dat").c_str())), 10);
}

TEST_F(Formats, ReferenceYear1990And1991)
{
    int id = started(fixture("ref1990.try"));
    double lon = 0, lat = 0;
    getLongitudeLatitude(id, &lon, &lat);
    EXPECT_EQ(lat, 53.55);
    EXPECT_EQ(lon, 9.97);
    EXPECT_EQ(value(id, 129), 11.0);
    EXPECT_STREQ(getStationName(id), "Hamburg-Fuhlsbuettel");
    EXPECT_EQ(value(id, 0), 5.5);
    EXPECT_EQ(value(id, 21), 180.0);
    EXPECT_EQ(value(id, 23), 3.5);
    EXPECT_EQ(value(id, 17), -300.0) << "the sign field makes the long-wave value negative";
    EXPECT_EQ(value(id, 16), 350.0);
    EXPECT_NEAR(value(id, 19), 0.2, 1e-7);
    // The second record carries the other sign, so the same channel turns positive. This shows
    // that the sign is read per record and not once for the file.
    nextTimeStepS(id, 1.0, 0);
    EXPECT_EQ(value(id, 17), 310.0);
    EXPECT_EQ(value(id, 0), 6.5);

    // The 1991 layout has the same type number as the 1990 one but is read from another header,
    // hence the repeated checks of place, height and station name.
    id = started(fixture("ref1991.dat"));
    getLongitudeLatitude(id, &lon, &lat);
    EXPECT_EQ(lat, 51.3);
    EXPECT_EQ(lon, 12.4);
    EXPECT_EQ(value(id, 129), 140.0);
    EXPECT_STREQ(getStationName(id), "Leipzig");
    EXPECT_EQ(value(id, 0), -2.5);
    EXPECT_EQ(value(id, 17), -300.0);

    // South and west give negative angles in the 1990 layout.
    std::string text = ravotest::readFile(fixture("ref1990.try"));
    // Both strings are 15 characters long, so nothing after them shifts in its columns. The letter
    // before 9.97 belongs to the latitude 53.55 and the last one to the longitude. Should the
    // fixture lose this text, find returns npos and replace throws.
    text.replace(text.find("N. 9.97 GRAD O."), 15, "S. 9.97 GRAD W.");
    id = started(write("south.try", text));
    getLongitudeLatitude(id, &lon, &lat);
    EXPECT_EQ(lat, -53.55);
    EXPECT_EQ(lon, -9.97);
}

TEST_F(Formats, ReferenceYear2004FixedPositions)
{
    const int id = started(fixture("ref2004.dat"));
    int steps = 0;
    getNumberOfTimeStepsS(id, &steps);
    EXPECT_EQ(steps, 3) << "the text lines before the records are no records";
    EXPECT_EQ(value(id, 26), 1.0) << "8 eighths";
    EXPECT_NEAR(value(id, 6), 0.8, 1e-7);
    EXPECT_EQ(value(id, 0), 5.5);
    EXPECT_NEAR(value(id, 24), 1013.2, 1e-4);
    EXPECT_EQ(value(id, 12), 100.0);
    EXPECT_EQ(value(id, 14), 50.0);
    EXPECT_EQ(value(id, 16), 300.0);
    EXPECT_EQ(value(id, 17), -350.0);
    // Starts at 5, so the 0 below shows that the rain output was written even though both rain
    // factors are 1.
    double rain = 5;
    getOrientedClimateData(id, 0, 0, 1.57, 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &rain,
                           nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(rain, 0.0);
    nextTimeStepS(id, 1.0, 0);
    // Ten eighths would be 1.25. The cover is held at 1, the same value that 8 eighths gave in the
    // first record.
    EXPECT_EQ(value(id, 26), 1.0) << "10 eighths";
    // A variable wind direction (999°) takes the mean of the two wind factors.
    double alpha = 0;
    getOrientedClimateData(id, 0, 0, 1.57, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           &alpha, nullptr, nullptr, nullptr, nullptr);
    // The mean factor is (0.33 + 1.6) / 2 = 0.965. Times the wind speed 2.0 this is 1.93, and with
    // the two constant parts 4.5 and 6.5 the coefficient comes to 12.93.
    EXPECT_DOUBLE_EQ(alpha, (0.33 + 1.6) / 2 * 2.0 + 4.5 + 6.5);
    nextTimeStepS(id, 1.0, 0);
    EXPECT_EQ(value(id, 26), 0.5);
    // Long-wave emission of the 2004 form.
    double emission = 0;
    // The tilt is a vertical wall. No parameters were passed to started(), so the ground
    // emissivity is 0 and the result must vanish up to rounding.
    getOrientedClimateData(id, 2, 0, 1.5707963267948966, 0, 0, nullptr, nullptr, nullptr, nullptr, &emission,
                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(emission, 0.0, 1e-9) << "ground emissivity 0";
}

TEST_F(Formats, ReferenceYear2011NamedColumnsAndYearRollOver)
{
    const int id = started(fixture("ref2011.try"));
    EXPECT_STREQ(getStationName(id), "Rostock-Warnemuende");
    double lon = 0, lat = 0;
    getLongitudeLatitude(id, &lon, &lat);
    // The header gives degrees and minutes, so 54° 10' has to become 54.1667 and 12° 5' has to
    // become 12.0833. Reading the minutes as decimals would give 54.10 and 12.05.
    EXPECT_NEAR(lat, 54.0 + 10.0 / 60.0, 1e-12);
    EXPECT_NEAR(lon, 12.0 + 5.0 / 60.0, 1e-12);
    EXPECT_EQ(value(id, 129), 4.0);
    EXPECT_EQ(value(id, 27), 1.0);
    EXPECT_EQ(value(id, 26), 1.0);
    EXPECT_NEAR(value(id, 6), 0.8, 1e-7);
    EXPECT_EQ(value(id, 0), 5.5);
    EXPECT_EQ(value(id, 28), 2.0) << "RG is the first column";
    nextTimeStepS(id, 1.0, 0);
    // Channel 27 keeps rising by one over the turn of the year, 1, 2, 3, and does not jump back or
    // leave a gap.
    EXPECT_EQ(value(id, 27), 2.0) << "31 December 24 h is followed by 1 January 1 h";
    EXPECT_EQ(value(id, 26), 0.5);
    nextTimeStepS(id, 1.0, 0);
    EXPECT_EQ(value(id, 27), 3.0);
    EXPECT_EQ(value(id, 26), 1.0);
}

TEST_F(Formats, IwecFixedColumns)
{
    EXPECT_EQ(getClimateType(fixture("station.iwc").c_str()), 7);
    const int id = started(fixture("station.iwc"));
    int steps = 0;
    getNumberOfTimeStepsS(id, &steps);
    EXPECT_EQ(steps, 2) << "29 February (24 lines) is dropped";
    double lon = 0, lat = 0;
    getLongitudeLatitude(id, &lon, &lat);
    // The minus sign covers degrees and minutes together: 33° 52' south is -33.8667, not -33 +
    // 0.8667 = -32.1333.
    EXPECT_NEAR(lat, -(33 + 52.0 / 60.0), 1e-12);
    EXPECT_NEAR(lon, 151.2, 1e-12);
    // Three hours and thirty minutes with a minus sign make -3.5. Adding the minutes unsigned
    // would give -2.5.
    EXPECT_EQ(value(id, 134), -3.5) << "the sign of the hours applies to the minutes";
    EXPECT_EQ(value(id, 129), 6.0);
    EXPECT_STREQ(getStationName(id), "SYDNEY KINGSFORD SMITH");
    EXPECT_NEAR(value(id, 0), 23.5, 1e-5);
    EXPECT_NEAR(value(id, 6), 0.65, 1e-7);
    EXPECT_NEAR(value(id, 22), 3.7, 1e-6);
    EXPECT_EQ(value(id, 12), 300.0);
    EXPECT_EQ(value(id, 14), 200.0);
    EXPECT_EQ(value(id, 26), 0.5);
    nextTimeStepS(id, 1.0, 0);
    EXPECT_NEAR(value(id, 0), -5.0, 1e-6) << "1 March follows 28 February";
    std::string broken = ravotest::readFile(fixture("station.iwc"));
    // One changed byte in the first line is enough for a refusal, and the refusal is expected from
    // the start call.
    broken[1] = 'X';
    const int refused = openClimate(write("broken.iwc", broken));
    EXPECT_EQ(startCalcS(refused, 2001, 1, 1, 0), -99);
}

TEST_F(Formats, EnergyPlusRecordsAndGroundTemperatures)
{
    const std::string file = fixture("ground.epw");
    int count = 0, numbers[36];
    getParamInfo(file.c_str(), &count, numbers);
    // The count depends on the file: ground depths in the header add parameter 35 to the usual
    // seven. Files without them are opened with seven values further down.
    ASSERT_EQ(count, 8);
    EXPECT_EQ(numbers[6], 34);
    EXPECT_EQ(numbers[7], 35);
    int n = 1;
    double depths[2] = {};
    // The count works in both directions. It goes in as the room in the array, here 1, and comes
    // back as the number needed, 2, so the same call succeeds when repeated with n unchanged.
    EXPECT_EQ(getInfoToParam(file.c_str(), 35, &n, depths), -99) << "the caller must make room";
    EXPECT_EQ(n, 2);
    EXPECT_EQ(getInfoToParam(file.c_str(), 35, &n, depths), 0);
    EXPECT_EQ(depths[0], 0.5);
    EXPECT_EQ(depths[1], 2.0);
    // Code 25 covers both a parameter that has no list of values and a file of another format that
    // does not know parameter 35.
    EXPECT_EQ(getInfoToParam(file.c_str(), 34, &n, depths), 25);
    EXPECT_EQ(getInfoToParam(fixture("hourly3.rac").c_str(), 35, &n, depths), 25);

    int refused = 0;
    // Seven values would suit a file without ground depths. The mismatch is reported at opening,
    // with -1 as id and the reason in the status.
    EXPECT_EQ(openClimate(file, std::vector<double>(7, 0.0), &refused), -1);
    EXPECT_EQ(refused, -99) << "a file with ground depths takes parameter 35 too";

    const int id = started(file, std::vector<double>(8, 0.0));
    EXPECT_STREQ(getStationName(id), "Test Town");
    EXPECT_EQ(value(id, 138), 47.25);
    EXPECT_EQ(value(id, 139), 11.5);
    EXPECT_EQ(value(id, 134), 1.0);
    EXPECT_EQ(value(id, 129), 600.0);
    EXPECT_EQ(value(id, 27), 1.0);
    // Missing readings do not share one substitute: radiation falls back to 0, while the sky cover
    // below becomes -1, so that it cannot be taken for a clear sky.
    EXPECT_EQ(value(id, 11), 0.0) << "global 9999 is missing";
    EXPECT_EQ(value(id, 14), 0.0) << "diffuse 9999 is missing";
    EXPECT_EQ(value(id, 26), -1.0) << "opaque sky cover 99";
    // The depth is divided by the hours it was collected over, 2.4 / 3 = 0.8, which gives a rate
    // per hour.
    EXPECT_NEAR(value(id, 19), 0.8, 1e-7) << "2.4 mm in 3 hours";
    EXPECT_NEAR(value(id, 6), 0.8, 1e-7);
    EXPECT_EQ(value(id, 24), 950.0);
    double p = 0;
    getClimateData(id, &p, nullptr, nullptr);
    // The same pressure leaves by two routes in different units: channel 24 gives 950 hPa and
    // getClimateData gives 95000 Pa.
    EXPECT_NEAR(p, 95000.0, 1e-6);
    EXPECT_EQ(value(id, 141), 2.0);
    EXPECT_EQ(value(id, 142, 1.0), 2.0);
    EXPECT_EQ(value(id, 143, 0.0), 1.0) << "January at 0.5 m";
    // The variable is input and output at once. Two depths allow the indices 0 and 1, so 2 must be
    // refused.
    double v = 2.0;
    EXPECT_EQ(getValue(id, 143, &v), 21) << "no third depth";
    // The chosen month belongs to the handle and decides what channel 148 returns. Channel 143
    // above follows the date of the current record instead.
    setManualMonth(id, 7);
    EXPECT_EQ(value(id, 148, 1.0), 8.0);
    setManualMonth(id, 13);
    // Set back to a valid depth index, so that the month 13 is the one reason left for the
    // refusal.
    v = 0.0;
    EXPECT_EQ(getValue(id, 148, &v), 21);
    // A missing sky radiation falls back to the computed one.
    double sky = 0;
    getOrientedClimateData(id, 2, 0, 0, 0, 0, nullptr, nullptr, nullptr, &sky, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr);
    // The exact number depends on the emission model, so a plausible range for a cold January sky
    // is checked instead.
    EXPECT_GT(sky, 100.0);
    EXPECT_LT(sky, 400.0);
    // The long-wave numbers of getClimateDataExt are computed only in mode 2.
    const int longWave[3] = {6, 7, 8};
    // Both arrays start at -1. A result of 0 in mode 1 is then a value written by the call and not
    // an untouched entry.
    double one[3] = {-1, -1, -1}, two[3] = {-1, -1, -1};
    getClimateDataExt(id, 1, 0, 1.0, 0, 0, 3, longWave, one);
    const std::vector<double> epwParams = {0.5, 0.9, 0.2, 0.1, 0, 0, 0, 0};
    // A separate handle is needed for the other parameters. It stays at the first record, and id
    // can be stepped on below without affecting it.
    const int withParams = started(file, epwParams);
    getClimateDataExt(withParams, 2, 0, 1.0, 0, 0, 3, longWave, two);
    EXPECT_EQ(one[0], 0.0);
    EXPECT_EQ(one[1], 0.0);
    EXPECT_EQ(one[2], 0.0);
    EXPECT_GT(two[0], 50.0);
    EXPECT_GT(two[1], 10.0);
    EXPECT_GT(two[2], 1.0);
    nextTimeStepS(id, 1.0, 0);
    EXPECT_EQ(value(id, 11), 500.0);
    EXPECT_EQ(value(id, 14), 0.0);
    EXPECT_EQ(value(id, 12), 500.0) << "ISDH = ISGH - ISD";
    EXPECT_EQ(value(id, 26), 0.5);
    EXPECT_EQ(value(id, 19), 0.0) << "depth 999";
    getOrientedClimateData(id, 2, 0, 0, 0, 0, nullptr, nullptr, nullptr, &sky, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr);
    // This record holds a measured sky radiation, which replaces the computed value and comes back
    // unchanged.
    EXPECT_EQ(sky, 300.0);
    nextTimeStepS(id, 1.0, 0);
    EXPECT_EQ(value(id, 27), 25.0) << "hour 24 minute 60 lies at 1 h of the next day";
    // A quantity of 99 is the mark for a missing value and not a number of hours, so 1.5 is passed
    // on without a division.
    EXPECT_NEAR(value(id, 19), 1.5, 1e-7) << "quantity 99 leaves the depth";
    EXPECT_EQ(value(id, 13), 0.0) << "negative direct normal radiation";
}

TEST_F(Formats, EnergyPlusHeaderChecks)
{
    const std::string good = ravotest::readFile(fixture("ground.epw"));
    std::string periods = good;
    // Replaces the first 12/31 in the text, which lies in the header, by a date of equal length.
    // The records stay as they are, so the announced period is the sole reason for the refusal.
    periods.replace(periods.find("12/31"), 5, "12/30");
    int id = openClimate(write("periods.epw", periods));
    EXPECT_EQ(startCalcS(id, 2001, 1, 1, 0), -99);
    EXPECT_EQ(getFaultyLineNumber(id), 8) << "the DATA PERIODS line";
    // Records that end before 12/31 are a file cut off: refused with the
    // line it ends at, not wrapped around early.
    const std::string cut = good.substr(0, good.rfind("1999,12,31"));
    id = openClimate(write("cut.epw", cut));
    EXPECT_EQ(startCalcS(id, 2001, 1, 1, 0), -37);
    EXPECT_EQ(getFaultyLineNumber(id), 11) << "the last of the three records left";
    EXPECT_STREQ(decodeError(-37), "The data end before the end of the data period");
    // 34 fields per record: no rain channel.
    std::string shortRecords;
    std::istringstream in(good);
    for (std::string line; std::getline(in, line);) {
        // getline leaves the carriage return of a CR LF line in place. It is removed first so that
        // the text after the last comma is just the last field, and the rewritten file ends its
        // lines with LF alone.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only records start with the year, so the header lines keep all their fields.
        if (line.rfind("1999,", 0) == 0)
            line.erase(line.rfind(','));
        shortRecords += line + "\n";
    }
    id = openClimate(write("short.epw", shortRecords));
    ASSERT_EQ(startCalcS(id, 2001, 1, 1, 0), 0);
    int available = 1;
    channelAvailable(id, 19, &available);
    EXPECT_EQ(available, 0);
    // A location line with few fields leaves the location as it was.
    std::string location = good;
    // The fixture's lines end in CR LF, so replacing up to the first CR swaps line one and keeps
    // its line end. The name is still taken from the short line, while the coordinates remain at
    // the zeros passed in.
    location.replace(0, location.find('\r'), "LOCATION,Nowhere");
    id = openClimate(write("location.epw", location), std::vector<double>(8, 0.0));
    ASSERT_EQ(startCalcS(id, 2001, 1, 1, 0), 0);
    EXPECT_EQ(value(id, 138), 0.0);
    EXPECT_STREQ(getStationName(id), "Nowhere");
    // The ground line announces more depths than it holds.
    std::string ground = good;
    // Both strings are 21 characters long and differ in the last digit, so the file claims nine
    // depths but still carries the data of two.
    ground.replace(ground.find("GROUND TEMPERATURES,2"), 21, "GROUND TEMPERATURES,9");
    int count = 0, numbers[36];
    getParamInfo(write("ground9.epw", ground).c_str(), &count, numbers);
    EXPECT_EQ(count, 8);
    id = openClimate(dir + "/ground9.epw");
    ASSERT_EQ(startCalcS(id, 2001, 1, 1, 0), 0);
    EXPECT_EQ(value(id, 141), 2.0) << "only the depths the line holds";
}

// A whole leap year written as an EPW file: 29 February is dropped.
TEST_F(Formats, EnergyPlusFullYear)
{
    // The eight header lines come first. With a ground line of 0 depths the file has no parameter
    // 35, which is why seven values are passed when it is opened.
    std::string text = "LOCATION,Synthetic,-,XX,test,000000,50.0,10.0,1.0,200.0\nDESIGN CONDITIONS,0\n"
                       "TYPICAL/EXTREME PERIODS,0\nGROUND TEMPERATURES,0\nHOLIDAYS/DAYLIGHT SAVINGS,No,0,0,0\n"
                       "COMMENTS 1,x\nCOMMENTS 2,x\nDATA PERIODS,1,1,Data,Wednesday, 1/ 1,12/31\n";
    const int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    double sum = 0;
    int kept = 0;
    for (int m = 1; m <= 12; ++m) {
        for (int d = 1; d <= days[m - 1]; ++d) {
            for (int h = 1; h <= 24; ++h) {
                // Whole tenths between -10.0 and 29.9 can be written with one decimal without
                // loss. The first hour of January gives 37 + 11 + 7 = 55, less 100, so -4.5 °C.
                // Following hours differ, so a shifted record shows up.
                const int temperatureTenths = (m * 37 + d * 11 + h * 7) % 400 - 100;
                const bool leapDay = m == 2 && d == 29;
                char line[400];
                std::snprintf(line, sizeof line,
                              "2020,%d,%d,%d,0,?9?9,%.1f,0,%d,98000,9999,9999,9999,0,0,0,0,0,0,0,180,2.0,5,5,"
                              "9999,99999,9,999999999,0,0.1,0,88,0,0\n",
                              m, d, h, temperatureTenths / 10.0, 50 + h);
                const std::string record = line;
                text += record;
                // The leap day goes into the file but not into the expected sum. Of 366 * 24 =
                // 8784 written records, 8760 are kept.
                if (!leapDay) {
                    sum += temperatureTenths / 10.0;
                    ++kept;
                }
            }
        }
    }
    ASSERT_EQ(kept, 8760);
    // The records carry the leap year 2020, but the walk starts in 2021, whose calendar has 365
    // days like the remaining records.
    const int id = started(write("year.epw", text), std::vector<double>(7, 0.0), 2021);
    int steps = 0;
    getNumberOfTimeStepsS(id, &steps);
    EXPECT_EQ(steps, 8760);
    // The start already stands on the first record, so its value is taken before the loop adds the
    // other 8759.
    double total = temperature(id);
    for (int i = 1; i < 8760; ++i) {
        ASSERT_EQ(nextTimeStepS(id, 1.0, 0), 0);
        total += temperature(id);
        // January and February have 31 + 28 = 59 days, so index 1416 is the first hour of 1 March.
        // The formula gives (111 + 11 + 7 - 100) / 10 = 2.9 °C there. Had 29 February been kept,
        // the same index would read -10.0 °C.
        if (i == 24 * 59) {
            int day, month, year;
            double hour;
            RVJDToDate(value(id, 132), 0, &day, &month, &year, &hour);
            EXPECT_EQ(month, 3);
            EXPECT_EQ(day, 1);
            EXPECT_NEAR(temperature(id), ((3 * 37 + 1 * 11 + 1 * 7) % 400 - 100) / 10.0, 1e-6)
                << "1 March follows 28 February";
        }
    }
    EXPECT_EQ(value(id, 27), 8760.0);
    EXPECT_NEAR(total / 8760, sum / 8760, 1e-6);
    double lon = 0, lat = 0;
    getLongitudeLatitude(id, &lon, &lat);
    EXPECT_EQ(lat, 50.0);
    EXPECT_EQ(lon, 10.0);
    EXPECT_EQ(value(id, 135), 1.0) << "the year is over with the last record";
}

// The public weather year: 8760 steps and the mean of its dry-bulb column.
TEST_F(Formats, RealEnergyPlusYear)
{
    const std::string file = std::string(RAVO_TESTDATA_DIR) + "/weather/tmy_45.000_8.000_2005_2023.epw";
    std::ifstream in(file);
    std::string line;
    double sum = 0;
    int records = 0, lineNo = 0;
    // The expected mean is built from the raw text without the climate reader, so a mistake in the
    // reader cannot hide in both sums.
    while (std::getline(in, line)) {
        if (++lineNo <= 8)
            continue;
        std::vector<std::string> fields;
        std::istringstream row(line);
        for (std::string f; std::getline(row, f, ',');)
            fields.push_back(f);
        // A fatal check, because fields[6] is read next and would lie outside the vector on a
        // short line.
        ASSERT_GE(fields.size(), 35u);
        sum += std::stod(fields[6]);
        ++records;
    }
    ASSERT_EQ(records, 8760);
    const int id = started(file, std::vector<double>(7, 0.0), 2019);
    int steps = 0;
    getNumberOfTimeStepsS(id, &steps);
    EXPECT_EQ(steps, 8760);
    double total = temperature(id);
    for (int i = 1; i < 8760; ++i) {
        nextTimeStepS(id, 1.0, 0);
        total += temperature(id);
    }
    EXPECT_NEAR(total / 8760, sum / 8760, 1e-5);
    EXPECT_EQ(value(id, 138), 45.0);
    EXPECT_EQ(value(id, 139), 8.0);
    EXPECT_EQ(value(id, 134), 1.0);
    EXPECT_EQ(value(id, 129), 250.0);
    EXPECT_STREQ(getStationName(id), "unknown");
}

} // namespace

namespace {

// Every fixture cut short at many places, and with its bytes disturbed,
// opens and steps without harm (the sanitizer builds check the memory).
TEST_F(Formats, DamagedFilesOpenWithoutHarm)
{
    const char *fixtures[] = {"hourly3.rac", "timed3.rac", "monthly.kli", "weather.wet", "ref1990.try",
                              "ref1991.dat", "ref2004.dat", "ref2011.try", "station.iwc", "ground.epw"};
    for (const char *name : fixtures) {
        const std::string whole = ravotest::readFile(fixture(name));
        // The last four characters, dot included, are kept for the damaged copy so that it is
        // opened as the same format.
        const std::string extension = std::string(name).substr(std::string(name).size() - 4);
        std::vector<std::string> variants;
        // The step is just over a fortieth of the size, so a file gives at most 40 cuts. The first
        // one is the empty file.
        for (std::size_t cut = 0; cut < whole.size(); cut += 1 + whole.size() / 40)
            variants.push_back(whole.substr(0, cut));
        std::string digits = whole, blanks = whole;
        // Every seventh byte is overwritten, whatever it is, so separators and line ends are hit
        // as well as numbers. As 7 and 10 share no factor, i % 10 runs through all ten digits.
        for (std::size_t i = 0; i < whole.size(); i += 7) {
            digits[i] = char('0' + i % 10);
            blanks[i] = ' ';
        }
        variants.push_back(digits);
        variants.push_back(blanks);
        for (const std::string &content : variants) {
            const std::string path = write(std::string("damaged") + extension, content);
            int status = 0;
            const int id = openClimate(path, {}, &status);
            // A refusal at opening is a valid outcome and leaves no climate to step or finalise.
            if (id < 0)
                continue;
            const int started = startCalcS(id, 2001, 1, 1, 0);
            // The damage decides which code comes back, so any of the listed codes will do.
            // Another number means that an error path returned something unforeseen.
            const bool known = started == 0 || started == 7 || (started >= 11 && started <= 17) || started == 20 ||
                               started == 40 || (started >= -37 && started <= -31) || started == -99;
            EXPECT_TRUE(known) << name << " cut to " << content.size() << " bytes: " << started;
            for (int i = 0; i < 3; ++i) {
                // The walk goes on even when the start was refused, because callers may ignore the
                // code. The last argument alternates between 0 and 1 to take both ways of
                // stepping.
                nextTimeStepS(id, 1.0, i % 2);
                double out[12];
                // All twelve outputs are requested, so no calculation is skipped for want of a
                // target.
                getOrientedClimateData(id, 2, 0.5, 1.0, 1, 1, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5],
                                       &out[6], &out[7], &out[8], &out[9], &out[10], &out[11]);
            }
            EXPECT_NE(getStationName(id), nullptr);
            // The loops open hundreds of climates under reused file names, so each one is closed
            // before the next variant overwrites the file.
            finalizeClimateS(id);
        }
    }
}

} // namespace
