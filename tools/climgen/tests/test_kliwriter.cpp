// The lines of the monthly climate file, the checked conversion of the table
// texts and the export's file handling; the monthly tables as step curves.
#include "Exceptions.h"
#include "KliWriter.h"
#include "MonthlyTable.h"
#include "runprocess.h"

#include "ravoclimate.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ravo;
using namespace ravo::climgen;

namespace {

// The message the lines refuse the texts with; empty when they are accepted.
std::string refusal(const QString &pressure, const TMonthlyTable &outdoor, const TMonthlyTable &indoor)
{
    // Other exception types are not caught, so they fail the test instead of passing for a
    // refusal.
    try {
        BuildKliLines(pressure, outdoor, indoor);
        return {};
    } catch (const EConvertError &e) {
        return e.Message().toStdString();
    }
}

// The seven fields of a monthly line, cut at their widths 7, 9, 9, ...
std::vector<std::string> fields(const QString &line)
{
    // The fields start at 0, 7, 16, 25, 34, 43 and 52, so a full line has 61 characters. The
    // leading blanks stay in the strings, which lets the tests check the alignment as well. Index
    // 0 is the hour, 3 and 4 are temperature and humidity outdoors, 5 and 6 indoors.
    std::vector<std::string> out;
    out.push_back(line.left(7).toStdString());
    for (int i = 0; i < 6; ++i)
        out.push_back(line.mid(7 + 9 * i, 9).toStdString());
    return out;
}

} // namespace

// Three lines of heading and two for each of the twelve months make 27. The default tables are
// used, so the numbers can be checked against fixed lists.
TEST(KliLines, DefaultsGiveTwentySevenLinesOfTheFixedLayout)
{
    const QStringList lines = BuildKliLines(QStringLiteral("933"), DefaultOutdoorTable(), DefaultIndoorTable());
    ASSERT_EQ(lines.size(), 27);
    EXPECT_EQ(lines[0], QStringLiteral("$RAVO$  1.1.00_0.00 - 1.1.01_0.00"));

    const QString line2 = lines[1];
    // The texts sit at fixed places: the first has 25 characters, so 44 blanks follow up to 69,
    // and after the 11 of climgen.exe another 69 up to 149. indexOf and mid count from 0, the
    // columns from 1.
    ASSERT_EQ(line2.size(), 277);
    EXPECT_EQ(line2.indexOf(QStringLiteral("Azimut : --, Neigung : --")), 0);
    EXPECT_EQ(line2.indexOf(QStringLiteral("climgen.exe")), 69);  // column 70
    EXPECT_EQ(line2.indexOf(QStringLiteral("00.0")), 149);        // column 150
    EXPECT_EQ(line2.mid(25, 44).trimmed(), QString());
    EXPECT_EQ(line2.mid(80, 69).trimmed(), QString());
    EXPECT_TRUE(line2.endsWith(QStringLiteral("0  0  0  0  ")));

    EXPECT_EQ(lines[2], QStringLiteral("93300"));
    EXPECT_EQ(lines[3], QStringLiteral("   1.00     0.00     0.00     4.00     0.40    20.00     0.50"));
    EXPECT_EQ(lines[4], QStringLiteral(" 744.00     0.00     0.00     4.00     0.40    20.00     0.50"));
    EXPECT_EQ(lines[26], QStringLiteral("8760.00     0.00     0.00     8.00     0.50    20.00     0.50"));

    const std::vector<int> hours = {1,    744,  745,  1416, 1417, 2160, 2161, 2880, 2881, 3624, 3625, 4344,
                                    4345, 5088, 5089, 5832, 5833, 6552, 6553, 7296, 7297, 8016, 8017, 8760};
    const int outdoorT[] = {4, 3, 5, 8, 10, 12, 15, 16, 15, 12, 10, 8};
    const int outdoorRH[] = {40, 40, 40, 50, 50, 50, 60, 60, 60, 50, 50, 50};
    // Two lines belong to a month, so i / 2 is the month: 12 and 13 give 6, July.
    for (int i = 0; i < 24; ++i) {
        const QString &line = lines[3 + i];
        SCOPED_TRACE(line.toStdString());
        ASSERT_EQ(line.size(), 7 + 6 * 9);
        const std::vector<std::string> f = fields(line);
        EXPECT_EQ(std::stoi(f[0]), hours[i]);
        EXPECT_EQ(f[3], QStringLiteral("%1.00").arg(outdoorT[i / 2]).rightJustified(9).toStdString());
        // Putting the percent after "0." works because each default has two digits: 40 becomes
        // 0.40.
        EXPECT_EQ(f[4], QStringLiteral("0.%1").arg(outdoorRH[i / 2]).rightJustified(9).toStdString());
    }

    const QByteArray bytes = KliBytes(lines);
    // As many CR LF pairs as line feeds means that no line feed stands alone.
    EXPECT_EQ(bytes.count("\r\n"), 27);
    EXPECT_TRUE(bytes.endsWith("0.50\r\n"));
    EXPECT_EQ(bytes.count('\n'), 27) << "no bare line feeds";
}

// The same text goes into a temperature and a humidity, so each case shows the conversion with and
// without the division by 100. As a humidity, -3.5 is -0.035 and is rounded to -0.04; neither a
// negative humidity nor one above 100 % is refused here.
TEST(KliLines, TextsAreConvertedWithCommaOrPointWhateverTheRange)
{
    struct Case {
        const char *text;
        const char *temperatureField;  // as outdoor temperature of March
        const char *humidityField;     // as indoor humidity of March
    };
    const Case cases[] = {
        {"65,0", "    65.00", "     0.65"},
        {"65.0", "    65.00", "     0.65"},
        {"-3.5", "    -3.50", "    -0.04"},
        {"-3,5", "    -3.50", "    -0.04"},
        {"1e1", "    10.00", "     0.10"},
        {"51", "    51.00", "     0.51"},  // out of the chart's range, written as entered
        {"120", "   120.00", "     1.20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TMonthlyTable outdoor = DefaultOutdoorTable(), indoor = DefaultIndoorTable();
        outdoor[2].Temperature = QString::fromUtf8(c.text);
        indoor[2].Humidity = QString::fromUtf8(c.text);
        const QStringList lines = BuildKliLines(QStringLiteral("933"), outdoor, indoor);
        for (int line : {7, 8}) {
            const std::vector<std::string> f = fields(lines[line]);
            EXPECT_EQ(f[3], c.temperatureField);
            EXPECT_EQ(f[6], c.humidityField);
        }
        EXPECT_EQ(fields(lines[5])[3], "     3.00") << "February keeps its own values";
    }
}

TEST(KliLines, FirstTextThatIsNoNumberStopsTheLinesInTheOrderOfTheFile)
{
    // Month by month; within a month outdoor T, outdoor RH, indoor T, indoor RH.
    struct Bad {
        bool outdoor;
        int month;
        bool humidity;
        const char *text;
    };
    struct Case {
        std::vector<Bad> bad;
        const char *message;
    };
    // Cases with two bad texts settle the order. In May the outdoor humidity x is reported before
    // the indoor temperature 1.2.3, and March's early before June's late, although the lists name
    // them the other way round. Infinity and a number too large for a double are refused like
    // text.
    const std::vector<Case> cases = {
        {{{true, 0, false, "12a"}}, "Invalid Value: 12a"},
        {{{false, 11, true, ""}}, "Invalid Value: "},
        {{{false, 4, false, "1.2.3"}, {true, 4, true, "x"}}, "Invalid Value: x"},
        {{{false, 4, true, "y"}, {false, 4, false, "z"}}, "Invalid Value: z"},
        {{{true, 5, false, "late"}, {false, 2, true, "early"}}, "Invalid Value: early"},
        {{{true, 6, true, "12E"}}, "Invalid Value: 12E"},
        {{{true, 6, true, "-"}}, "Invalid Value: -"},
        {{{true, 6, true, "inf"}}, "Invalid Value: inf"},
        {{{true, 6, true, "1e999"}}, "Invalid Value: 1e999"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        TMonthlyTable outdoor = DefaultOutdoorTable(), indoor = DefaultIndoorTable();
        for (const Bad &b : c.bad) {
            TMonthlyValues &month = (b.outdoor ? outdoor : indoor)[b.month];
            (b.humidity ? month.Humidity : month.Temperature) = QString::fromUtf8(b.text);
        }
        EXPECT_EQ(refusal(QStringLiteral("933"), outdoor, indoor), c.message);
    }
}

// The text is in hectopascals and the file in pascals, hence the factor 100: 0,0125 gives 1.25.
// 1e307 fits a double, but times 100 it exceeds the largest one, so it gets the same message as
// text that is no number.
TEST(KliLines, PressureInPascalWithAPointOrTheConversionsMessage)
{
    const struct {
        const char *text;
        const char *line;     // line 3, or
        const char *message;  // the refusal
    } cases[] = {
        {"933", "93300", ""},
        {"1013,25", "101325", ""},
        {"1013.25", "101325", ""},
        {"933,5", "93350", ""},
        {"0,0125", "1.25", ""},
        {"9.5E2", "95000", ""},
        {"", "", "'' is not a valid floating point value"},
        {"abc", "", "'abc' is not a valid floating point value"},
        {"9 33", "", "'9 33' is not a valid floating point value"},
        {"1e307", "", "'1e307' is not a valid floating point value"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString pressure = QString::fromUtf8(c.text);
        EXPECT_EQ(refusal(pressure, DefaultOutdoorTable(), DefaultIndoorTable()), c.message);
        // Refused cases have an empty line, and building the lines for them would throw.
        if (*c.line) {
            EXPECT_EQ(BuildKliLines(pressure, DefaultOutdoorTable(), DefaultIndoorTable())[2].toStdString(), c.line);
        }
    }
}

TEST(KliExport, WritesTheBytesAndWritesNothingOnARefusal)
{
    const QString dir = QString::fromStdString(ravotest::makeTempDir("kliexport"));
    const QString file = dir + QStringLiteral("/monthly.kli");
    ExportKliFile(file, QStringLiteral("933"), DefaultOutdoorTable(), DefaultIndoorTable());
    const std::string written = ravotest::readFile(file.toStdString());
    // Compares the whole file with the bytes built in memory, so the export may add or change
    // nothing, line ends included.
    EXPECT_EQ(written,
              KliBytes(BuildKliLines(QStringLiteral("933"), DefaultOutdoorTable(), DefaultIndoorTable())).toStdString());

    // A refused value leaves the earlier file as it was, and no new one.
    TMonthlyTable bad = DefaultOutdoorTable();
    bad[0].Temperature = QStringLiteral("12a");
    EXPECT_THROW(ExportKliFile(file, QStringLiteral("933"), bad, DefaultIndoorTable()), EConvertError);
    EXPECT_THROW(ExportKliFile(dir + "/other.kli", QStringLiteral("933"), bad, DefaultIndoorTable()), EConvertError);
    EXPECT_EQ(ravotest::readFile(file.toStdString()), written);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("monthly.kli")});

    // A folder that does not exist: the message names the file and the cause.
    const QString missing = dir + QStringLiteral("/no such folder/monthly.kli");
    try {
        ExportKliFile(missing, QStringLiteral("933"), DefaultOutdoorTable(), DefaultIndoorTable());
        ADD_FAILURE() << "no error";
    } catch (const EFileError &e) {
        EXPECT_TRUE(e.Message().contains(missing)) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("No such file or directory"))) << e.what();
    }
    EXPECT_FALSE(QFile::exists(missing));
    QDir(dir).removeRecursively();
}

// The climate library splits the monthly lines at blanks: a number that
// fills its field of 9 would run into the one before it, so climgen refuses
// it; every number it writes is read back as written.
TEST(KliExport, NumbersTheFieldsCannotHoldApartAreRefused)
{
    struct Bad {
        bool outdoor, humidity;
        const char *text;
    };
    // The limit applies to the written text after scaling and rounding: 100000 becomes 100000.00,
    // nine characters with no blank left. Humidity is divided by 100 first, so it takes 10000000
    // to get there, and -9999,999 rounds to -10000.00.
    const Bad refused[] = {
        {true, false, "100000"}, {false, false, "-10000"},   {true, false, "1e300"},
        {false, true, "10000000"}, {true, true, "-1000000"}, {false, false, "-9999,999"},
    };
    const QString dir = QString::fromStdString(ravotest::makeTempDir("klirange"));
    for (const Bad &b : refused) {
        SCOPED_TRACE(b.text);
        TMonthlyTable outdoor = DefaultOutdoorTable(), indoor = DefaultIndoorTable();
        TMonthlyValues &month = (b.outdoor ? outdoor : indoor)[3];
        (b.humidity ? month.Humidity : month.Temperature) = QString::fromUtf8(b.text);
        try {
            ExportKliFile(dir + "/range.kli", QStringLiteral("933"), outdoor, indoor);
            ADD_FAILURE() << "written";
        } catch (const EConvertError &e) {
            // The message repeats the text as typed, decimal comma included, and not the converted
            // number.
            EXPECT_EQ(e.Message().toStdString(), "Value out of range: " + std::string(b.text) +
                                                     " (a field of the file holds -9999.99 to 99999.99)");
        }
        EXPECT_FALSE(QFile::exists(dir + "/range.kli"));
    }

    // The widest numbers the fields hold, read back by the climate library
    // from the middle of January and of February.
    TMonthlyTable outdoor = DefaultOutdoorTable(), indoor = DefaultIndoorTable();
    // 99999.99 and -9999.99 take eight characters and leave the one blank that splits the fields.
    // The humidities reach the same limits after the division: -999999 gives -9999.99 and 9999999
    // gives 99999.99.
    outdoor[0].Temperature = QStringLiteral("99999.99");
    outdoor[0].Humidity = QStringLiteral("-999999");
    outdoor[1].Temperature = QStringLiteral("-9999,99");
    indoor[0].Humidity = QStringLiteral("9999999");
    indoor[1].Temperature = QStringLiteral("-9999.99");
    const QString file = dir + "/widest.kli";
    ExportKliFile(file, QStringLiteral("933"), outdoor, indoor);
    const std::string path = file.toStdString();
    struct Expected {
        double side;
        int day, month;
        double temperature, humidity;
    };
    // side is 0 outdoors and 1 indoors. The days lie between a month's two lines, which carry the
    // same values, so reading between them gives the written number. 0.40, 0.50 and 20.0 are
    // defaults and show that the wide neighbours did not spill over.
    const Expected expected[] = {
        {0, 15, 1, 99999.99, -9999.99}, {0, 14, 2, -9999.99, 0.40},
        {1, 15, 1, 20.0, 99999.99},     {1, 14, 2, -9999.99, 0.50},
    };
    for (const Expected &e : expected) {
        SCOPED_TRACE(std::to_string(e.side) + " " + std::to_string(e.month));
        // The library says how many parameters the file takes; the side is the second one, index
        // 1, hence the check for at least two.
        std::vector<double> params(std::size_t(getParamNumber(const_cast<char *>(path.c_str()))), 0.0);
        ASSERT_GE(params.size(), 2u);
        params[1] = e.side;
        int id = -1;
        ASSERT_EQ(setClimateFile(&id, path.c_str(), int(params.size()), params.data()), 0);
        // 2001 is no leap year, so its days match the file's 8760 hours.
        ASSERT_EQ(startCalcS(id, 2001, e.month, e.day, 0.0), 0);
        double p = 0, t = 0, rh = 0;
        getClimateData(id, &p, &t, &rh);
        EXPECT_EQ(p, 93300.0);
        EXPECT_NEAR(t, e.temperature, 0.01);
        EXPECT_NEAR(rh, e.humidity, 0.01);
        // Ends this id before the next pass opens the same file again.
        finalizeClimateS(id);
    }
    QDir(dir).removeRecursively();
}

// The bounds are inclusive: -40 to 50 for temperatures and 0 to 100 for humidities, with comma or
// point. A text that is no number counts as out of bounds.
TEST(MonthlyTable, ChartShowsOnlyTablesWithinTheBounds)
{
    EXPECT_TRUE(CheckMonthlyValues(DefaultOutdoorTable()));
    EXPECT_TRUE(CheckMonthlyValues(DefaultIndoorTable()));
    const struct {
        bool humidity;
        const char *text;
        bool valid;
    } cases[] = {
        {false, "-40", true}, {false, "50", true},    {false, "-40,5", false}, {false, "50.01", false},
        {false, "51", false}, {false, "12a", false},  {false, "", false},      {false, "-3,5", true},
        {true, "0", true},    {true, "100", true},    {true, "100.1", false},  {true, "-1", false},
        {true, "65,0", true}, {true, "1e2", true},    {true, "E", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        TMonthlyTable table = DefaultOutdoorTable();
        (c.humidity ? table[7].Humidity : table[7].Temperature) = QString::fromUtf8(c.text);
        EXPECT_EQ(CheckMonthlyValues(table), c.valid);
        // The curve is the temperature's even where the humidity is the bad value: StepCurve stays
        // empty unless the entire table passes.
        const TStepCurve curve = StepCurve(table, TMonthlyQuantity::Temperature);
        EXPECT_EQ(curve.Line.size(), c.valid ? 35 : 0);
        EXPECT_EQ(curve.Points.size(), c.valid ? 12 : 0);
    }
}

// Month m covers x from m to m + 1. Its line points are 3m and 3m + 1, and 3m + 2 is the step to
// the next month's value at the same x.
TEST(MonthlyTable, StepCurveStepsAtTheMonthBoundaries)
{
    TMonthlyTable table = DefaultOutdoorTable();
    table[0].Temperature = QStringLiteral("-3,5");
    const TStepCurve t = StepCurve(table, TMonthlyQuantity::Temperature);
    ASSERT_EQ(t.Line.size(), 35);
    EXPECT_EQ(t.Line[0], QPointF(0, -3.5));
    EXPECT_EQ(t.Line[1], QPointF(1, -3.5));
    EXPECT_EQ(t.Line[2], QPointF(1, 3));  // up to February at the boundary
    // The end of the step and February's own start coincide, so the point comes twice.
    EXPECT_EQ(t.Line[3], QPointF(1, 3));
    EXPECT_EQ(t.Line[4], QPointF(2, 3));
    EXPECT_EQ(t.Line[33], QPointF(11, 8));
    EXPECT_EQ(t.Line[34], QPointF(12, 8));
    EXPECT_EQ(t.Points.front(), QPointF(0.5, -3.5));
    EXPECT_EQ(t.Points.back(), QPointF(11.5, 8));

    const TStepCurve rh = StepCurve(table, TMonthlyQuantity::Humidity);
    ASSERT_EQ(rh.Line.size(), 35);
    EXPECT_EQ(rh.Line[8], QPointF(3, 50));  // April's 50 after March's 40
    EXPECT_EQ(rh.Points[6], QPointF(6.5, 60));
}
