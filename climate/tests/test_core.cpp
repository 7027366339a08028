// The C interface over the .RAC, .RBC and .KLI readers: registry, parameter
// lists, stepping, value codes and the errors of broken files.
#include "climatetest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>

using namespace climatetest;

namespace {

// The test framework builds a new object for each test, so a test starts with its own temporary
// folder. The inherited TearDown also runs after a failed ASSERT, so climates left open by an
// early return are finalized there and do not reach the next test.
class ClimateCore : public ClimateFolderTest {
protected:
    ClimateCore() : ClimateFolderTest("climate-core") {}
};

// Returns steps + 1 temperatures: the current one first, then one after each step, so the climate
// must have been started. ASSERT_EQ cannot be used in a function that returns a value; a failing
// step is therefore reported and the loop goes on.
std::vector<double> stepTemperatures(int id, int steps, double dt = 1.0, int average = 0)
{
    std::vector<double> t{temperature(id)};
    for (int i = 0; i < steps; ++i) {
        EXPECT_EQ(nextTimeStepS(id, dt, average), 0);
        t.push_back(temperature(id));
    }
    return t;
}

// The ending is compared without regard to case and needs no dot: xRAC gives 2 and the bare name
// RBC gives 1. A name of two letters and a null pointer both give 0, the same answer as an unknown
// ending.
TEST_F(ClimateCore, TypeFromTheLastThreeLettersOfTheName)
{
    EXPECT_EQ(getClimateType("a/b/station.rbc"), 1);
    EXPECT_EQ(getClimateType("RBC"), 1);
    EXPECT_EQ(getClimateType("xRAC"), 2);
    EXPECT_EQ(getClimateType("monthly.Kli"), 9);
    EXPECT_EQ(getClimateType("bc"), 0);
    EXPECT_EQ(getClimateType("station.txt"), 0);
    EXPECT_EQ(getClimateType(nullptr), 0);
    // The answer here is 1 or 0 and not the type number: a .rac name has type 2 but gives 1.
    EXPECT_EQ(supports("x.rac"), 1);
    EXPECT_EQ(supports("x.csv"), 0);
}

TEST_F(ClimateCore, ParameterLists)
{
    // The array has one entry more than getParamInfo fills. The 77 stored in it beforehand would
    // be lost if the call wrote past its 36 numbers.
    int count = 0, numbers[37];
    std::fill(std::begin(numbers), std::end(numbers), 77);
    getParamInfo("m.KLI", &count, numbers);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(numbers[0], 5);
    EXPECT_EQ(numbers[1], 33);
    for (int i = 2; i < 36; ++i)
        EXPECT_EQ(numbers[i], -1) << i;
    EXPECT_EQ(numbers[36], 77) << "only 36 numbers are written";
    getParamInfo("x.rac", &count, numbers);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(numbers[5], 5);
    // An unknown ending still reports a count of 6, so the count alone does not tell whether the
    // type is known; the first number, -1, does.
    getParamInfo("x.unknown", &count, numbers);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(numbers[0], -1);
    EXPECT_EQ(getParamNumber(const_cast<char *>("x.rbc")), 6);
    getParamInfo("x.rac", nullptr, nullptr);   // null outputs are not written

    // The row index is the type passed to getParamInfoDerivated. The rows have 7, 7, 5 and 6
    // numbers, and numbers may repeat within a row, as 22, 23 and 24 do in row 1.
    const std::vector<std::vector<int>> derived = {
        {15, 16, 17, 18, 19, 20, 21}, {15, 22, 23, 24, 22, 23, 24}, {25, 26, 22, 23, 24}, {27, 28, 29, 30, 31, 32}};
    for (int type = 0; type < 4; ++type) {
        // Reset for each type, so that a call that writes no count cannot pass with the count of
        // the type before it.
        count = -1;
        getParamInfoDerivated(type, &count, numbers);
        // Has to stop the test on a mismatch, because count bounds the loop below and a larger one
        // would index past the end of the expected row.
        ASSERT_EQ(count, int(derived[std::size_t(type)].size()));
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(numbers[i], derived[std::size_t(type)][std::size_t(i)]);
    }
    count = 5;
    getParamInfoDerivated(4, &count, numbers);
    EXPECT_EQ(count, 5) << "an unknown type writes nothing";
}

// One file opened twice gives two independent climates. After a is finalized, calls with its id
// return -98 or the text ID NOT VALID and leave their output as it was, while b can still be
// started and read.
TEST_F(ClimateCore, RegistryGivesDistinctIdsAndFinalizesOneAtATime)
{
    const int a = openClimate(fixture("hourly3.rac"));
    const int b = openClimate(fixture("hourly3.rac"));
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(finalizeClimateS(a), 0);
    EXPECT_EQ(startCalcS(a, 2001, 1, 1, 0), -98);
    EXPECT_STREQ(getFileName(a), "ID NOT VALID");
    EXPECT_STREQ(getStationName(a), "ID NOT VALID");
    EXPECT_EQ(startCalcS(b, 2001, 1, 1, 0), 0);
    EXPECT_EQ(temperature(b), 1.0);
    // Finalizing an id that matches no open climate also gives 0, so this status does not tell
    // whether anything was closed.
    EXPECT_EQ(finalizeClimateS(123456789), 0);
    EXPECT_STREQ(getFileName(b), fixture("hourly3.rac").c_str());
    double v = 5;
    EXPECT_EQ(getValue(a, 0, &v), -98);
    EXPECT_EQ(v, 5.0);
    EXPECT_EQ(getFaultyLineNumber(a), -98);
}

// Two kinds of refusal are told apart: -99 for a wrong number of parameters or an unknown file
// type, -96 for a null pointer. In both cases the id variable keeps its value, here 42.
TEST_F(ClimateCore, CreationIsRefusedWithoutRegistering)
{
    // Seven zeros, so that the call announcing 7 parameters still points at an array of that
    // length.
    const double params[7] = {};
    int id = 42;
    EXPECT_EQ(setClimateFile(&id, fixture("hourly3.rac").c_str(), 5, params), -99);
    EXPECT_EQ(setClimateFile(&id, fixture("hourly3.rac").c_str(), 7, params), -99);
    EXPECT_EQ(setClimateFile(&id, "station.csv", 6, params), -99);
    EXPECT_EQ(setClimateFile(&id, nullptr, 6, params), -96);
    EXPECT_EQ(setClimateFile(&id, fixture("hourly3.rac").c_str(), 6, nullptr), -96);
    EXPECT_EQ(id, 42);
    EXPECT_EQ(startCalc(2001, 1, 1, 0), 0) << "nothing was registered";
}

// Hourly records 1, 2, 3, stepped by an hour from their start: the data wrap around.
TEST_F(ClimateCore, HourlyColumnFileStepsAndWrapsAround)
{
    const int id = openClimate(fixture("hourly3.rac"));
    ASSERT_GT(id, 0);
    ASSERT_EQ(startCalcS(id, 2001, 1, 1, 0), 0);
    EXPECT_EQ(value(id, 135), 0.0);
    EXPECT_EQ(stepTemperatures(id, 3), (std::vector<double>{1, 2, 3, 1}));
    EXPECT_EQ(value(id, 135), 1.0) << "the calculation year ends when the data wrap";
    int steps = 0;
    EXPECT_EQ(getNumberOfTimeStepsS(id, &steps), 0);
    EXPECT_EQ(steps, 3);
    EXPECT_STREQ(getStationName(id), "Test station");
    double lon = 0, lat = 0;
    EXPECT_EQ(getLongitudeLatitude(id, &lon, &lat), 0);
    EXPECT_EQ(lon, 8.5);
    EXPECT_EQ(lat, 45.25);
    EXPECT_EQ(value(id, 6), 0.5) << "a comma is a decimal mark";
    EXPECT_EQ(value(id, 22), 2.0);
    EXPECT_EQ(value(id, 23), 2.0) << "WV stands in for a missing WS";
    EXPECT_EQ(value(id, 129), 250.0);
    EXPECT_EQ(value(id, 134), 1.0);
    EXPECT_EQ(value(id, 141), 0.0);
    EXPECT_EQ(value(id, 147), 1.0);
    // The expected pressure follows from the height of 250: 101300 * exp(-0.03) is about 98306.
    // The two null pointers show that a caller may ask for the pressure alone.
    double p = 0;
    getClimateData(id, &p, nullptr, nullptr);
    EXPECT_NEAR(p, 101300 * std::exp(-0.00012 * 250), 1e-9);
    double v = 7;
    EXPECT_EQ(getValue(id, 19, &v), 21) << "no RN column";
    EXPECT_EQ(v, 7.0);
    EXPECT_EQ(getValue(id, 200, &v), 21);
    int available = -1;
    EXPECT_EQ(channelAvailable(id, 0, &available), 0);
    EXPECT_EQ(available, 1);
    // Channel 19 is a column this file lacks and 99 is no column of it either. Both give flag 0
    // with an overall status of 0, so a missing channel is not an error here, unlike in getValue.
    const int channels[3] = {6, 19, 99};
    int flags[3] = {};
    EXPECT_EQ(channelAvailableExt(id, 3, channels, flags), 0);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 0);
    EXPECT_EQ(flags[2], 0);
    // The code that fails stands last. The call returns its status 21, yet the two values before
    // it have been delivered and the third keeps its -1, so a nonzero status does not mean that
    // the whole array is unusable.
    const int codes[3] = {0, 129, 19};
    double values[3] = {-1, -1, -1};
    EXPECT_EQ(getValueExt(id, codes, values, 3), 21);
    EXPECT_EQ(values[0], 1.0);
    EXPECT_EQ(values[1], 250.0);
    EXPECT_EQ(values[2], -1.0);
}

// Six half-hour steps give seven values: each record appears twice, and the step that reaches 3 h
// wraps to the first record.
TEST_F(ClimateCore, HalfHourStepsHoldEachRecordForItsHour)
{
    const int id = openClimate(fixture("hourly3.rac"));
    ASSERT_EQ(startCalcS(id, 2001, 1, 1, 0), 0);
    EXPECT_EQ(stepTemperatures(id, 6, 0.5), (std::vector<double>{1, 1, 2, 2, 3, 3, 1}));
    // A start in the middle of a record holds it for the rest of its hour.
    ASSERT_EQ(startCalcS(id, 2001, 1, 1, 1.5), 0);
    // Hour 1.5 lies in the second record, which covers 1 h to 2 h. The first step reaches 2 h and
    // gives 3, the second stays in that record at 2.5 h, and the third reaches 3 h and wraps to 1.
    EXPECT_EQ(stepTemperatures(id, 3, 0.5), (std::vector<double>{2, 3, 3, 1}));
}

TEST_F(ClimateCore, AveragingFollowsTheClock)
{
    const int id = openClimate(fixture("hourly3.rac"));
    ASSERT_EQ(startCalcS(id, 2001, 1, 1, 0), 0);
    // One-hour windows give the records themselves.
    EXPECT_EQ(stepTemperatures(id, 3, 1.0, 1), (std::vector<double>{1, 2, 3, 1}));
    ASSERT_EQ(startCalcS(id, 2001, 1, 1, 0), 0);
    // Two-hour windows from the clock: [2 h, 4 h) holds 3 and (wrapped) 1.
    std::vector<double> t = stepTemperatures(id, 2, 2.0, 1);
    // The first step moves the clock to 2 h and the mean looks ahead from there: (3 + 1) / 2 = 2.
    // A window looking back over the step just taken would hold 1 and 2 and give 1.5.
    EXPECT_EQ(t[1], 2.0);
    EXPECT_EQ(t[2], 2.5);   // [4 h, 6 h): records 2 and 3
    // After an averaging step code 133 gives the length of that step, 2 hours, although the
    // records of this file are one hour apart.
    EXPECT_EQ(value(id, 133), 2.0);
}

// TIME names the end of the hour a record covers: a start at hour 0 finds the record with TIME 1,
// and a start at hour 2 the one with TIME 3. The date in the file does not have to match the year
// of the start.
TEST_F(ClimateCore, TimeColumnPositionsTheStartAndGivesTheDataStep)
{
    const int id = openClimate(fixture("timed3.rac"));
    ASSERT_GT(id, 0);
    ASSERT_EQ(startCalcS(id, 2001, 1, 1, 0), 0);
    EXPECT_EQ(value(id, 27), 1.0) << "the first record has TIME 1";
    EXPECT_EQ(stepTemperatures(id, 3), (std::vector<double>{1, 2, 3, 1}));
    ASSERT_EQ(startCalcS(id, 2001, 1, 1, 2), 0);
    EXPECT_EQ(temperature(id), 3.0);
    EXPECT_EQ(value(id, 27), 3.0) << "24.12.2010 and 2010-12-24 are the same day";
    EXPECT_EQ(value(id, 133), 1.0);
}

TEST_F(ClimateCore, LineEndsOfAllKinds)
{
    // The two variants are made from the text of the fixture, so they differ from it in nothing
    // but the line ends. The fixture must itself use plain newlines for this to hold.
    const std::string lf = ravotest::readFile(fixture("hourly3.rac"));
    std::string crlf, cr;
    for (char c : lf) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        cr += c == '\n' ? '\r' : c;
    }
    for (const std::string &content : {crlf, cr}) {
        const int id = openClimate(write("ends.rac", content));
        ASSERT_EQ(startCalcS(id, 2001, 1, 1, 0), 0);
        EXPECT_EQ(stepTemperatures(id, 3), (std::vector<double>{1, 2, 3, 1}));
        // A carriage return left at the end of a line would show up here as an extra character in
        // the name.
        EXPECT_STREQ(getStationName(id), "Test station");
        finalizeClimateS(id);
    }
}

// Opening succeeds although a data line is too short, because the data are read by startCalcS. The
// error and the line number are therefore available after the start and not before it.
TEST_F(ClimateCore, ShortDataLineGivesColumnErrorAndItsLineNumber)
{
    const int id = openClimate(fixture("shortline.rac"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(startCalcS(id, 2001, 1, 1, 0), -31);
    EXPECT_EQ(getFaultyLineNumber(id), 3) << "the empty line counts";
    EXPECT_STREQ(getStationName(id), "") << "reading raised an error";
}

TEST_F(ClimateCore, BrokenColumnHeaders)
{
    // The cases below change one detail of this good text. std::string::replace throws when find
    // has returned npos, so a fixture that no longer holds the searched text fails the test
    // instead of being used unchanged.
    const std::string good = ravotest::readFile(fixture("hourly3.rac"));
    std::string v3 = good;
    v3.replace(v3.find("_2"), 2, "_3");
    int id = openClimate(write("v3.rac", v3));
    EXPECT_EQ(startCalcS(id, 2001, 1, 1, 0), -99);
    // The header goes on announcing four columns while one name is removed. This gives -31, the
    // same status as a data line with too few values.
    std::string fewNames = good;
    fewNames.replace(fewNames.find("TA HREL WS WD"), 13, "TA HREL WS");
    id = openClimate(write("few.rac", fewNames));
    EXPECT_EQ(startCalcS(id, 2001, 1, 1, 0), -31);
    // The number of names still fits, but none of them is TA. A climate without a temperature
    // column is refused with 11.
    std::string noTa = good;
    noTa.replace(noTa.find("TA HREL"), 7, "XX HREL");
    id = openClimate(write("nota.rac", noTa));
    EXPECT_EQ(startCalcS(id, 2001, 1, 1, 0), 11);
    // A missing file does not prevent the creation of a climate: openClimate gives a valid id, and
    // the start reports 20. With an invalid id the status would be -98.
    id = openClimate(dir + "/missing.rac");
    EXPECT_EQ(startCalcS(id, 2001, 1, 1, 0), 20);
    EXPECT_STREQ(getStationName(id), "NOT SET");
    // More records than the header announces are all read; a step of 0 becomes one second.
    std::string more = good + "4 0.8 5 210\n5 0.9 6 220\n";
    more.replace(more.find("\n1\n3\n4\n"), 7, "\n0\n3\n4\n");
    id = openClimate(write("more.rac", more));
    ASSERT_EQ(startCalcS(id, 2001, 1, 1, 0), 0);
    int steps = 0;
    getNumberOfTimeStepsS(id, &steps);
    EXPECT_EQ(steps, 5);
    EXPECT_NEAR(value(id, 133), 1.0 / 3600.0, 1e-15);
    // A file with no records opens; starting it cannot seek.
    std::string empty = good.substr(0, good.find("1 0,5"));
    id = openClimate(write("empty.rac", empty));
    EXPECT_EQ(startCalcS(id, 2001, 1, 1, 0), -99);
    getNumberOfTimeStepsS(id, &steps);
    EXPECT_EQ(steps, 0);
    // A caller may ignore the failed start and step on. Both kinds of step must then return 0 and
    // come to an end, although there is no record to hold or to average.
    EXPECT_EQ(nextTimeStepS(id, 1.0, 0), 0);
    EXPECT_EQ(nextTimeStepS(id, 1.0, 1), 0);
}

// Sky and sun terms that cannot be computed refuse the start.
TEST_F(ClimateCore, MissingCloudIndexOrLocation)
{
    // The first parameter is the cloud index named in the message below. The same file starts
    // without error when this parameter is 0, so the -1 alone brings about the 13.
    int id = openClimate(fixture("hourly3.rac"), {-1, 0, 0, 0, 0, 0});
    EXPECT_EQ(startCalcS(id, 2001, 1, 1, 0), 13) << "no sky radiation, no cloud index column, a negative cloud index";

    // Builds a column file with a data step of 1, three records and four columns, so the columns
    // argument has to give exactly four names. The fixed height of 250 is the one part of the
    // location that the cases do not vary.
    auto rac = [](const char *columns, const char *lon, const char *lat, const char *zone) {
        return std::string("RAVO climate columns_2\n10\nStation\ncolumns\n") + lon + "\n" + lat + "\n250\n" + zone +
               "\n1\n3\n4\n" + columns + "\n1 0.5 100 0.5\n2 0.6 200 0.5\n3 0.7 300 0.5\n";
    };
    // In the first three cases one entry is set to -2e10, which makes it count as not given: the
    // zone leads to 14, the latitude to 15 and the longitude to 16. The last case lacks all three
    // and still starts.
    const struct {
        const char *columns, *lon, *lat, *zone;
        int status;
    } cases[] = {
        {"TA HREL ISDH CI", "8.5", "45.25", "-2e10", 14},
        {"TA HREL ISDH CI", "8.5", "-2e10", "1", 15},
        {"TA HREL ISDH CI", "-2e10", "45.25", "1", 16},
        {"TA HREL WS CI", "-2e10", "-2e10", "-2e10", 0},   // no direct radiation: no sun position needed
    };
    for (const auto &c : cases) {
        id = openClimate(write("location.rac", rac(c.columns, c.lon, c.lat, c.zone)));
        EXPECT_EQ(startCalcS(id, 2001, 1, 1, 0), c.status) << c.columns << " " << c.lon << " " << c.lat << " " << c.zone;
        finalizeClimateS(id);
    }
}

TEST_F(ClimateCore, StartBeforeTheDataStartAndInvalidDates)
{
    // The data begin on 1 January 2005. The first field of a record is the hour at which its month
    // ends: 31 * 24 = 744 for January and (31 + 28) * 24 = 1416 for February.
    const std::string later =
        write("later.kli", "$RAVO$ 1.1.2005_0.0\n\n90000\n744 0 0 5 0.8 20 0.5\n1416 0 0 6 0.8 20 0.5\n");
    const int id = openClimate(later, {0, 0});
    EXPECT_EQ(startCalcS(id, 2001, 1, 1, 0), 7);
    EXPECT_EQ(startCalcS(id, 2004, 1, 1, 0), 0) << "1 January 2004 is always accepted";
    EXPECT_EQ(temperature(id), 5.0);
    // The exception for 1 January 2004 covers hour 0 alone; one hour later the start again lies
    // before the data and gives 7.
    EXPECT_EQ(startCalcS(id, 2004, 1, 1, 1), 7);
    EXPECT_EQ(startCalcS(id, 2005, 2, 30, 0), 106);
    EXPECT_EQ(startCalcS(id, 2005, 1, 1, 25), 101);
    // The refused starts before this line leave the climate usable: a valid date on the same id
    // succeeds.
    EXPECT_EQ(startCalcS(id, 2005, 1, 1, 0), 0);
}

// The second file stores each data word XORed with the word in its header; a header word of 0
// leaves the data unchanged. The unknown column ABCD must still count in the record length, or the
// second record would be read from the wrong place.
TEST_F(ClimateCore, BinaryVersion2WithAndWithoutXorWordGiveTheSameClimate)
{
    const std::vector<std::vector<float>> records = {{1.5f, 0.5f, 7.0f}, {2.5f, 0.6f, 8.0f}, {-3.25f, 0.7f, 9.0f}};
    const std::vector<std::string> names = {"TA", "HREL", "ABCD"};
    const std::string plain = write("plain.rbc", binaryVersion2(names, records, 0));
    const std::string masked = write("masked.RBC", binaryVersion2(names, records, 0xA5C3F00Fu));
    std::vector<std::vector<double>> seen;
    for (const std::string &file : {plain, masked}) {
        const int id = openClimate(file);
        ASSERT_EQ(startCalcS(id, 2001, 1, 1, 0), 0);
        std::vector<double> row;
        for (int step = 0; step < 4; ++step) {
            if (step > 0)
                nextTimeStepS(id, 1.0, 0);
            row.push_back(temperature(id));
            row.push_back(value(id, 6));
        }
        // The station name ends at the comma: the file holds "Binary station, XX".
        EXPECT_STREQ(getStationName(id), "Binary station");
        int available = 1;
        channelAvailable(id, 27, &available);
        EXPECT_EQ(available, 0);
        seen.push_back(row);
    }
    // The file stores floats, so 0.6f and 0.7f are needed for an exact comparison; the double 0.6
    // is a different number. The other values, such as 1.5 and -3.25, are the same in both types.
    EXPECT_EQ(seen[0], (std::vector<double>{1.5, 0.5, 2.5, 0.6f, -3.25, 0.7f, 1.5, 0.5}));
    EXPECT_EQ(seen[0], seen[1]);
}

TEST_F(ClimateCore, BinaryVersion1CountsWholeRecordsOnly)
{
    std::vector<std::vector<float>> records;
    // The temperature is the fourth of the eight values and counts from 0 to 4, so the steps below
    // show which record is in use.
    for (int i = 0; i < 5; ++i)
        records.push_back({100.0f, 50.0f, 0.5f, float(i), 0.8f, 2.0f, 90.0f, 0.0f});
    // The writer of this version stores no record count, so it has to follow from the size: 5
    // records of 32 bytes and the 3 bytes added below make 163, and 163 / 32 gives 5 whole
    // records.
    std::string bytes = binaryVersion1(records, "Vienna  Hohe Warte");
    bytes += "abc";   // a partial record
    const int id = openClimate(write("v1.rbc", bytes));
    ASSERT_EQ(startCalcS(id, 2001, 1, 1, 0), 0);
    int steps = 0;
    getNumberOfTimeStepsS(id, &steps);
    EXPECT_EQ(steps, 5);
    // Two blanks in a row end the station name, so the rest of the text is dropped.
    EXPECT_STREQ(getStationName(id), "Vienna");
    std::vector<double> t = stepTemperatures(id, 5);
    EXPECT_EQ(t, (std::vector<double>{0, 1, 2, 3, 4, 0}));
    EXPECT_EQ(value(id, 26), 0.5);
    EXPECT_EQ(value(id, 146), 0.5) << "the CI channel replaces the mean cloud index";
}

TEST_F(ClimateCore, BinaryHeadersThatPointPastTheEnd)
{
    const std::vector<std::vector<float>> records = {{1.0f, 0.5f}, {2.0f, 0.6f}};
    std::string bytes = binaryVersion2({"TA", "HREL"}, records, 0);
    std::string moreAnnounced = bytes;
    // The word at byte 132 is the announced number of records. Walking by it would run far past
    // the two that exist; with the count limited, the second step wraps to the first record.
    const std::uint32_t many = 1000000;
    std::memcpy(&moreAnnounced[132], &many, 4);
    int id = openClimate(write("many.rbc", moreAnnounced));
    ASSERT_EQ(startCalcS(id, 2001, 1, 1, 0), 0);
    int steps = 0;
    getNumberOfTimeStepsS(id, &steps);
    EXPECT_EQ(steps, 2) << "only the records present are walked";
    EXPECT_EQ(stepTemperatures(id, 2), (std::vector<double>{1, 2, 1}));
    std::string farTable = bytes;
    // The word at byte 12 tells where the column table lies, and this value puts it far beyond the
    // end of the short file. The records are intact, but without column names no temperature can
    // be found.
    const std::uint32_t farWord = 0x10000000;
    std::memcpy(&farTable[12], &farWord, 4);
    id = openClimate(write("far.rbc", farTable));
    EXPECT_EQ(startCalcS(id, 2001, 1, 1, 0), 11) << "no usable column table, no temperature";
    // The whole file has 172 bytes: a header of 148, two names of 4 and two records of 8. The cuts
    // up to 140 fall inside the header, and 150 splits the first name. Either status is accepted,
    // but stepping afterwards must still return 0.
    for (std::size_t length : {0, 5, 12, 40, 120, 140, 150}) {
        id = openClimate(write("cut.rbc", bytes.substr(0, length)));
        const int status = startCalcS(id, 2001, 1, 1, 0);
        EXPECT_TRUE(status == 11 || status == -99) << length << ": " << status;
        EXPECT_EQ(nextTimeStepS(id, 1.0, 0), 0);
        finalizeClimateS(id);
    }
    std::string wrongVersion = bytes;
    // Byte 11 holds the version digit. A digit other than 1 or 2 does not give a status of its
    // own; the start reports 11, as for a file without a temperature column.
    wrongVersion[11] = '7';
    id = openClimate(write("v7.rbc", wrongVersion));
    EXPECT_EQ(startCalcS(id, 2001, 1, 1, 0), 11);
}

// The second parameter selects the side: 0 gives the outdoor pair of temperature and humidity, 1
// the indoor pair of the same record. Codes 20 and 15 have values on the outdoor side and are 0
// indoors.
TEST_F(ClimateCore, MonthlyFileGivesThePairOfItsSide)
{
    const int outdoor = openClimate(fixture("monthly.kli"), {0, 0});
    const int indoor = openClimate(fixture("monthly.kli"), {0, 1});
    ASSERT_GT(outdoor, 0);
    ASSERT_GT(indoor, 0);
    ASSERT_EQ(startCalcS(outdoor, 2001, 1, 1, 0), 0);
    ASSERT_EQ(startCalcS(indoor, 2001, 1, 1, 0), 0);
    EXPECT_EQ(value(outdoor, 27), 744.0);
    EXPECT_EQ(value(outdoor, 0), 5.0);
    EXPECT_NEAR(value(outdoor, 6), 0.8, 1e-7);
    EXPECT_EQ(value(outdoor, 20), 10.0);
    EXPECT_EQ(value(outdoor, 15), 100.0);
    EXPECT_EQ(value(indoor, 0), 20.0);
    EXPECT_EQ(value(indoor, 6), 0.5);
    EXPECT_EQ(value(indoor, 20), 0.0);
    EXPECT_EQ(value(indoor, 15), 0.0);
    double p = 0;
    getClimateData(outdoor, &p, nullptr, nullptr);
    EXPECT_EQ(p, 95000.0) << "the pressure line wins over the height";
    double lon = 0, lat = 0;
    getLongitudeLatitude(outdoor, &lon, &lat);
    EXPECT_EQ(lat, 47.5);
    EXPECT_EQ(lon, 11.25);
    EXPECT_EQ(value(outdoor, 129), 600.0);
    // The January record holds for 744 hours, then February follows.
    for (int h = 0; h < 743; ++h)
        nextTimeStepS(outdoor, 1.0, 0);
    EXPECT_EQ(temperature(outdoor), 5.0);
    nextTimeStepS(outdoor, 1.0, 0);
    EXPECT_EQ(temperature(outdoor), 6.0);
    // A start in the middle of March gives March, which ends with the month.
    ASSERT_EQ(startCalcS(outdoor, 2001, 3, 16, 0), 0);
    EXPECT_EQ(temperature(outdoor), 7.0);
    // From 16 March, 0 h, to the end of the month there are 16 days, or 384 hours. After 383 steps
    // March still holds, and the next step gives April.
    for (int h = 0; h < 16 * 24 - 1; ++h)
        nextTimeStepS(outdoor, 1.0, 0);
    EXPECT_EQ(temperature(outdoor), 7.0);
    nextTimeStepS(outdoor, 1.0, 0);
    EXPECT_EQ(temperature(outdoor), 8.0);
}

TEST_F(ClimateCore, MonthlyFileHeaderIsChecked)
{
    std::string content = ravotest::readFile(fixture("monthly.kli"));
    content[0] = '#';
    const int id = openClimate(write("bad.kli", content), {0, 0});
    EXPECT_EQ(startCalcS(id, 2001, 1, 1, 0), -99);
    // A line 2 shorter than its fixed location field leaves the location as it was.
    const int shortId = openClimate(write("short.kli", "$RAVO$ 1.1.2001_0.0\nshort\n90000\n744 0 0 5 0.8 20 0.5\n"),
                                    {0, 0});
    ASSERT_EQ(startCalcS(shortId, 2001, 1, 1, 0), 0);
    // Both start at 1, so that the latitude of 0 can be seen to come from the call and not from
    // the initial value.
    double lon = 1, lat = 1;
    getLongitudeLatitude(shortId, &lon, &lat);
    EXPECT_EQ(lat, 0.0);
    EXPECT_EQ(temperature(shortId), 5.0);
}

TEST_F(ClimateCore, StepAndValueHelpers)
{
    const double src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    double dst[8] = {};
    EXPECT_EQ(average(src, dst, 8, 4), 0);
    // An even width has no middle element, so the window takes one more value before the position
    // than after it: width 4 at index 0 covers -2 to 1, which are 7, 8, 1 and 2.
    EXPECT_DOUBLE_EQ(dst[0], (7 + 8 + 1 + 2) / 4.0);
    EXPECT_EQ(average(src, dst, 8, 3), 0);
    EXPECT_DOUBLE_EQ(dst[0], (8 + 1 + 2) / 3.0);
    EXPECT_DOUBLE_EQ(dst[1], (1 + 2 + 3) / 3.0);
    EXPECT_DOUBLE_EQ(dst[7], (7 + 8 + 1) / 3.0);
    double inPlace[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    average(inPlace, inPlace, 8, 3);
    EXPECT_DOUBLE_EQ(inPlace[1], 2.0);
    // The last window needs the first source value, whose place already holds the mean 11 / 3 by
    // then. The expected 8 + 7 + 1 is reached only if the original 1 is still used.
    EXPECT_DOUBLE_EQ(inPlace[7], (7 + 8 + 1) / 3.0);
    double untouched[2] = {9, 9};
    // A width larger than the array gives 0 and writes nothing, while a width of zero or less is
    // an error with -96. A status of 0 therefore does not prove that the output was filled.
    EXPECT_EQ(average(src, untouched, 2, 3), 0);
    EXPECT_EQ(untouched[0], 9.0);
    EXPECT_EQ(average(src, dst, 8, 0), -96);
    EXPECT_EQ(average(src, dst, 8, -2), -96);

    EXPECT_DOUBLE_EQ(getMGR(0, 6, 1, 0), 1.25997880555555e-04 + 2 * 1.25997880555555e-05 + 1.51197456666667e-05);
    EXPECT_DOUBLE_EQ(getMGR(0, 2, 0, 0), 1.04578240861111e-04);
    // In this call and the next the last argument comes back unchanged. In the two calls above it
    // is 0, and the result depends on the second and third arguments.
    EXPECT_DOUBLE_EQ(getMGR(0, 0, 0, 3e-5), 3e-5);
    EXPECT_DOUBLE_EQ(getMGR(1, 3, 1, 2e-5), 2e-5);
    // Second arguments 1 and 2 select the fixed divisors 0.2 and 0.1 and ignore the 99; with 0 the
    // third argument is the divisor. This line gives 13.6 / 0.2 / 250 * 3600 = 979.2.
    EXPECT_DOUBLE_EQ(getHL(1e-4, 1, 99, 250), 1e-4 * 136000 / 0.2 / 250 * 3600);
    EXPECT_DOUBLE_EQ(getHL(1e-4, 2, 99, 250), 1e-4 * 136000 / 0.1 / 250 * 3600);
    EXPECT_DOUBLE_EQ(getHL(1e-4, 0, 0.5, 250), 1e-4 * 136000 / 0.5 / 250 * 3600);
    // A zero in a divisor that is used returns -96 as the result, so callers have to tell this
    // value from a real one.
    EXPECT_EQ(getHL(1e-4, 1, 0.5, 0), -96.0);
    EXPECT_EQ(getHL(1e-4, 0, 0.0, 100), -96.0);
}

} // namespace

namespace {

TEST_F(ClimateCore, DebugLogWithLevelsAndNoSymbolicLinks)
{
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // The log is created under a relative name in the current directory, which belongs to the
    // whole process. The test therefore moves into its own folder and goes back at the end.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    ASSERT_EQ(symlink((dir + "/elsewhere").c_str(), "ravoclimate.debug"), 0);
    EXPECT_EQ(setDebug(1), 0) << "a planted link is not followed";
    // The target of the link does not exist beforehand, so opening the log through the link would
    // have created it.
    EXPECT_FALSE(std::filesystem::exists(dir + "/elsewhere"));
    std::filesystem::remove("ravoclimate.debug");
    EXPECT_NE(setDebug(2), 0);
    const int id = openClimate(fixture("hourly3.rac"));
    startCalcS(id, 2001, 1, 1, 0);
    nextTimeStepS(id, 1.5, 0);
    finalizeClimateS(id);
    EXPECT_EQ(setDebug(0), 0);
    EXPECT_EQ(setDebug(-4), -4) << "nothing open: the level comes back";
    // Read after setDebug(0) has ended the logging. The step length 1.5 appears with six decimals,
    // so the text searched for below has to contain 1.500000.
    const std::string log = ravotest::readFile(dir + "/ravoclimate.debug");
    EXPECT_NE(log.find("insertClimate "), std::string::npos) << log;
    EXPECT_NE(log.find("nextTimeStepS " + std::to_string(id) + " 1.500000 0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("deleteClimate ("), std::string::npos) << log;
    EXPECT_EQ(log.find("startCalcS"), std::string::npos) << "level 3 only";
    ASSERT_EQ(chdir(previous), 0);
}

} // namespace

// The record walk counts seconds in 64-bit integers: a data step or a TIME
// value that is not finite or absurdly large is refused when the file is
// loaded (by the start), never converted, and the refused file leaves no
// data behind for a caller that steps on regardless.
TEST_F(ClimateCore, TimesBeyondTheRecordWalkAreRefusedAtLoading)
{
    struct Case {
        std::string name;
        std::string path;
        int faultyLine; // of a column file's data part, 0 when none
    };
    std::vector<Case> cases;
    const std::vector<std::string> names = {"TA", "HREL", "TIME"};
    for (float bad : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 1e30f}) {
        const std::vector<std::vector<float>> records = {{1.0f, 0.5f, 1.0f}, {2.0f, 0.5f, bad}, {3.0f, 0.5f, 3.0f}};
        cases.push_back({"TIME " + std::to_string(bad), write("time.rbc", binaryVersion2(names, records, 0)), 0});
    }
    // The data step of a column file: at most a year.
    const std::string header = "RAVO climate columns_2\n10\nStation\nx\n8.5\n45.25\n250\n1\n";
    // The last value lies just above the limit of 365 * 24 = 8760 hours; the yearly file further
    // down takes the limit itself.
    for (const char *step : {"1e16", "1e300", "inf", "nan", "8760.01"})
        cases.push_back({std::string("step ") + step,
                         write(std::string("step") + step + ".rac", header + step + "\n2\n2\nTA HREL\n1 0.5\n2 0.6\n"),
                         0});
    // Dated records of a column file more than 1e7 hours apart: the line of
    // the first one too far is named.
    cases.push_back({"dates 1200 years apart",
                     write("dates.rac", header + "1\n3\n3\nTIME TA HREL\n\n24.12.2010 00:00 1 0.5\n"
                                                 "24.12.2011 00:00 2 0.6\n24.12.3210 00:00 3 0.7\n"),
                     4});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int id = openClimate(c.path);
        ASSERT_GE(id, 0);
        EXPECT_EQ(startCalcS(id, 2001, 1, 1, 0), -36);
        EXPECT_EQ(getFaultyLineNumber(id), c.faultyLine);
        for (int step = 0; step < 30; ++step) {
            // Even steps hold and odd steps average, so both ways of stepping run on the climate
            // whose file was refused.
            EXPECT_EQ(nextTimeStepS(id, 1.0, step % 2), 0);
        }
        EXPECT_EQ(value(id, 133), 1.0) << "no data step of the refused file";
        // The records in these files have temperatures from 1 to 3, so a 20 cannot come from any
        // of them.
        EXPECT_EQ(temperature(id), 20.0) << "no record of the refused file";
        finalizeClimateS(id);
    }
    EXPECT_STREQ(decodeError(-36), "Data step or time values out of range");

    // A step of a year is the longest taken.
    const int yearly = openClimate(write("yearly.rac", header + "8760\n2\n2\nTA HREL\n1 0.5\n2 0.6\n"));
    ASSERT_EQ(startCalcS(yearly, 2001, 1, 1, 0), 0);
    EXPECT_EQ(value(yearly, 133), 8760.0);
    EXPECT_EQ(temperature(yearly), 1.0);
    finalizeClimateS(yearly);

    // Averaging over a step of very many data periods ends (the periods are
    // folded) and gives the mean of the data.
    const std::vector<std::vector<float>> hourly = {{1.0f, 0.5f, 1.0f}, {3.0f, 0.5f, 2.0f}};
    const int id = openClimate(write("short.rbc", binaryVersion2(names, hourly, 0)));
    ASSERT_GE(id, 0);
    ASSERT_EQ(startCalcS(id, 2001, 1, 1, 0), 0);
    // The two hourly records repeat every 2 hours, so a step of 1e6 hours spans 500000 whole
    // periods and the mean is (1 + 3) / 2 = 2.
    ASSERT_EQ(nextTimeStepS(id, 1e6, 1), 0);
    EXPECT_NEAR(temperature(id), 2.0, 1e-6);
}
