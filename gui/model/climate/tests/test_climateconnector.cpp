// The climate data connector: conversion of a surface climate definition,
// the one-time set-up with its texts, the info labels and the header of
// monthly climate files.
#include "QtPrinters.h"
#include "ClimateDataConnector.h"
#include "DateTime.h"
#include "Exceptions.h"
#include "FakeClimate.h"
#include "MessageOf.h"
#include "FakeClimateLibrary.h"
#include "Translator.h"
#include "Zlib.h"
#include "runprocess.h"

#include <gtest/gtest.h>

using namespace ravo;

namespace {

// Climate definitions go through the connector into a fake climate library that records the
// parameters it receives, so conversion is checked without real weather data. Each test on this
// fixture starts with a newly installed fake, a small existing file and an outdoor definition,
// then changes just the fields it is about. The connector, its texts, the weather file name
// function and the translation engine are reached through global functions, so tests that change
// them put them back. The remaining tests work without the fixture, on label texts and on header
// files they write themselves.
class Connector : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake = &FakeClimateLibrary::Install();
        dir = QString::fromStdString(ravotest::makeTempDir("climate-connector"));
        climateFile = dir + QStringLiteral("/outdoor.wet");
        ravotest::writeFile(climateFile.toStdString(), "data\n");
        // An empty callback also replaces one that an earlier test may have set.
        InitClimateDataConnector({});
        definition = MakeFakeClimate();
        definition->FileName = climateFile;
        // The shift is text as typed by a user, with a comma; it must reach the library as the
        // number 1.5 at index 5.
        definition->TempShift = QStringLiteral("1,5");
        TryEncodeDateTime({2001, 1, 1, 0, 0, 0, 0}, definition->Surface.StartDate);
        definition->Surface.RadiationModel = 1;
        definition->Surface.CloudIndex = 0.7;
        // The tests read recorded parameters up to index 14 with at(), which throws for a missing
        // entry.
        fake->ParamNumbers = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    }

    FakeClimateLibrary *fake = nullptr;
    QString dir, climateFile;
    // The fixture holds the definition while the tests hand out raw pointers from get().
    IPtr<TFakeClimate> definition;
};

TEST_F(Connector, TemperatureShiftIsReadWithADecimalComma)
{
    IPtr<IClimateData> result;
    ConvertClimateHook()(definition.get(), result);
    ASSERT_TRUE(result);
    EXPECT_DOUBLE_EQ(fake->FileParams.at(5), 1.5);
    EXPECT_DOUBLE_EQ(fake->FileParams.at(0), 0.7);
    // The connector remembers the definition converted last. The cast makes both sides pointers to
    // the same base type.
    EXPECT_EQ(ClimateDataConnector()->Climate.get(), static_cast<IClimate *>(definition.get()));

    // Without this reset and the clearing of the call log, the checks after the failure would see
    // what the successful conversion left behind.
    result.reset();
    fake->Calls.clear();
    definition->TempShift = QStringLiteral("abc");
    // The unusual spelling belongs to the message key, which the translation test uses too, so the
    // two must change together.
    EXPECT_EQ(MessageOf([&] { ClimateDataConnector()->ConvertClimate(definition.get(), result); }),
              QStringLiteral("Unable to read Temperatur Shift \"abc\""));
    // The shift is parsed before the library is called, so a bad text leaves no half-made climate
    // data.
    EXPECT_TRUE(fake->Calls.empty());
    EXPECT_FALSE(result);
}

TEST_F(Connector, SwitchesOfWetFiles)
{
    struct Case {
        bool indoor;
        std::uint8_t column, western, rain;
        double radiationSwitch, rainSwitch;
    };
    // Inputs come first, then the two expected switches. A flag of 0 gives 0. Radiation gives 1
    // for column 0 and 2 for columns 2 and 5; rain gives 1 for columns 2 and 3 and 2 for column 5.
    // The last row shows that an indoor definition gives 2 for both even with column 0.
    const Case cases[] = {
        {false, 0, 1, 0, 1, 0}, {false, 3, 0, 1, 0, 1}, {false, 2, 1, 1, 2, 1},
        {false, 5, 1, 1, 2, 2}, {true, 0, 1, 1, 2, 2},
    };
    for (const Case &c : cases) {
        definition->IndoorDefinition = c.indoor;
        definition->WETTemperatureColumn = c.column;
        definition->WETWesternRadiation = c.western;
        definition->WETDrivingRain = c.rain;
        // The humidity is entered in percent and passed on as a fraction: "80" arrives as 0.8 at
        // index 12.
        definition->WETConstantRH = QStringLiteral("80");
        definition->KLISide = 1;
        IPtr<IClimateData> result;
        ClimateDataConnector()->ConvertClimate(definition.get(), result);
        EXPECT_EQ(fake->FileParams.at(10), c.column);
        EXPECT_EQ(fake->FileParams.at(12), 0.8);
        // The cast prints the column as a number; a std::uint8_t would be streamed as a character.
        EXPECT_EQ(fake->FileParams.at(13), c.radiationSwitch) << int(c.column);
        EXPECT_EQ(fake->FileParams.at(14), c.rainSwitch) << int(c.column);
    }
}

TEST_F(Connector, DerivedIndoorAndLinkedDefinitions)
{
    definition->IndoorDefinition = true;
    definition->DerivedIndoor = true;
    definition->IndoorKind = ikTC89;
    definition->TC89Choice = 1;
    IPtr<IClimateData> result;
    ClimateDataConnector()->ConvertClimate(definition.get(), result);
    ASSERT_TRUE(result);
    // Choice 1 arrives as 2, and it is the one value passed for the derived climate.
    EXPECT_EQ(fake->DerivedParams, std::vector<double>{2});
    EXPECT_DOUBLE_EQ(fake->FileParams.at(5), 1.5);  // the shift goes to the outdoor parent

    // An indoor definition linked to a source that is not there.
    definition->ClimateFileLink = true;
    EXPECT_EQ(MessageOf([&] { ClimateDataConnector()->ConvertClimate(definition.get(), result); }),
              QStringLiteral("No Climate File selected"));
    IPtr<TFakeClimate> source = MakeFakeClimate();
    definition->LinkedSource = source;
    EXPECT_EQ(GetSourceDefinition(definition.get()).get(), static_cast<IClimate *>(source.get()));
    // The link flag and the linked source are still set here, so this shows that a link is
    // followed for indoor definitions only; an outdoor one is its own source.
    definition->IndoorDefinition = false;
    EXPECT_EQ(GetSourceDefinition(definition.get()).get(), static_cast<IClimate *>(definition.get()));
}

TEST_F(Connector, DatabaseLocationsAskTheWeatherDatabase)
{
    definition->SourceKind = 2;
    definition->FileNumber = 42;
    // The function is shared by the whole program, and its replacement below captures this
    // fixture, so the old one has to return before the fixture is destroyed.
    TWeatherFileNameFunction saved = WeatherFileName();
    EXPECT_EQ(MessageOf([&] { ClimateFileNameOf(definition.get()); }),
              QStringLiteral("The climate file of weather-database location 42 is not available: the weather "
                             "database cannot be reached"));
    // Other numbers yield an empty name, so the expected path also proves that 42 was handed over.
    WeatherFileName() = [this](std::int32_t n) { return n == 42 ? climateFile : QString(); };
    EXPECT_EQ(ClimateFileNameOf(definition.get()), climateFile);
    WeatherFileName() = saved;
}

TEST_F(Connector, LaterInitialisationsReplaceTheCallbackAndTranslateNothing)
{
    // This marker would be overwritten if a second initialisation translated the texts again.
    ClimateTexts().SNoSelection = QStringLiteral("kept");
    int calls = 0;
    InitClimateDataConnector([&calls](int, const QString &, TStationData &d) {
        ++calls;
        // The callback can change the station data before they reach the library: the height turns
        // up at index 6.
        d.Height = 1234;
    });
    EXPECT_EQ(ClimateTexts().SNoSelection, QStringLiteral("kept"));
    IPtr<IClimateData> result;
    ConvertClimateHook()(definition.get(), result);
    EXPECT_EQ(calls, 1);
    EXPECT_DOUBLE_EQ(fake->FileParams.at(6), 1234);
    // The first callback refers to the local counter, so it must be replaced before this test
    // returns.
    InitClimateDataConnector({});
    ConvertClimateHook()(definition.get(), result);
    EXPECT_EQ(calls, 1);  // the earlier callback is gone
    ClimateTexts() = TClimateTexts();
}

TEST(ClimateTexts, HumidityClassesAndTheShiftLabelAreComposedAfterTranslation)
{
    const TClimateTexts english;
    // The order is not numerical: "User Defined" sits at index 4 and class 5 at index 5, so an
    // index cannot be turned into a class number by adding one.
    EXPECT_EQ(english.HumidityClasses,
              (std::array<QString, 6>{QStringLiteral("Humidity Class 1"), QStringLiteral("Humidity Class 2"),
                                      QStringLiteral("Humidity Class 3"), QStringLiteral("Humidity Class 4"),
                                      QStringLiteral("User Defined"), QStringLiteral("Humidity Class 5")}));
    EXPECT_EQ(english.STemperatureShiftLabel, QStringLiteral("Temperature shift set to %s"));

    SetMissingTextLog(false);  // nothing goes to the user's folders
    const std::string dir = ravotest::makeTempDir("climate-texts");
    const QString path = QString::fromStdString(dir + "/Ravo2D-4.de");
    // The language file is gzip-compressed text with one entry per line, the English key and its
    // translation separated by a tab.
    ravotest::writeFile(path.toStdString(),
                        GzipCompress("Humidity Class\tFeuchteklasse\nUser Defined\tBenutzerdefiniert\n"
                                     "Temperature Shift\tTemperaturverschiebung\nNo Selection\tKeine Auswahl\n"
                                     "Unable to read Temperatur Shift \"%s\"\tTemperaturverschiebung \"%s\" "
                                     "unlesbar\n")
                            .toStdString());
    SetLanguageFile(path);
    TClimateTexts t;
    t.Translate();
    t.Translate();  // from the English keys again: no change
    EXPECT_EQ(t.SNoSelection, QStringLiteral("Keine Auswahl"));
    // The number is added after translation, so the single entry "Humidity Class" serves all five
    // numbered classes.
    EXPECT_EQ(t.HumidityClasses[0], QStringLiteral("Feuchteklasse 1"));
    EXPECT_EQ(t.HumidityClasses[4], QStringLiteral("Benutzerdefiniert"));
    EXPECT_EQ(t.HumidityClasses[5], QStringLiteral("Feuchteklasse 5"));
    EXPECT_EQ(t.STemperatureShiftLabel, QStringLiteral("Temperaturverschiebung %s °C"));
    // The language file has no entry for this label, so the English text stays and still gets its
    // colon and blank.
    EXPECT_EQ(t.InfoLabels[kInfoAirPressure], QStringLiteral("Air Pressure: "));
    TClimateBindingTexts b;
    b.Translate();
    EXPECT_EQ(b.SUnableToReadShift, QStringLiteral("Temperaturverschiebung \"%s\" unlesbar"));
    // Later tests expect English texts, so the loaded language must not outlive this test.
    FreeTranslationEngine();
}

TEST(ClimateTexts, LabelsAndColons)
{
    // Outer blanks and a colon already present are absorbed, then exactly one colon and one blank
    // follow: "a :" becomes "a: ". An empty label still yields ": ".
    const std::pair<const char *, const char *> labels[] = {
        {"Time period", "Time period: "}, {"Source File: ", "Source File: "}, {"  Height AMSL  ", "Height AMSL: "},
        {"Mean Indoor RH:", "Mean Indoor RH: "}, {"a :", "a: "}, {"", ": "},
    };
    for (const auto &[in, out] : labels)
        EXPECT_EQ(FormatInfoLabel(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    // Blanks before a colon go and one blank follows it, but none is added at the end of the text:
    // "end:" stays as it is, unlike an info label. Text already in this form is unchanged.
    const std::pair<const char *, const char *> colons[] = {
        {"", ""},
        {"  no colon here  ", "no colon here"},
        {"Period :1.1.-31.12.", "Period: 1.1.-31.12."},
        {"a  : b", "a: b"},
        {"a:b:c", "a: b: c"},
        {"end:", "end:"},
        {"x: y", "x: y"},
    };
    for (const auto &[in, out] : colons)
        EXPECT_EQ(NormalizeColons(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

// The header of a monthly climate file: the magic, the period, then on line
// 2 description (69), source (80), twelve fields of 7 and two of 16.
std::string monthlyHeader(const std::string &globalAverage)
{
    // Fields are found by position, so every value is filled with blanks to its exact width; a
    // longer one would be cut.
    auto pad = [](std::string s, std::size_t n) {
        s.resize(n, ' ');
        return s;
    };
    std::string line2 = pad("Testdorf :monthly means", 69) + pad("  generated.dat", 80);
    // These are eleven of the twelve fields of width 7. The twelfth is the global average,
    // appended unpadded, so callers must pass exactly seven characters or the two date fields
    // shift.
    for (const char *v : {"47.5", "11.25", "600", "90", "180", "0", "0.07", "20.5", "1.5", "50", "10"})
        line2 += pad(v, 7);
    line2 += globalAverage + pad("15.07.", 16) + pad("01.08. 14:00", 16);
    return "$RAVO$ 1.1.00_0.00 period :Jan-Dec\r\n" + line2 + "\r\n95000 99\r\n744 10 100 5 0.8 20.0 0.5\r\n";
}

TEST(ClimateFileInfo, MonthlyHeaderAsLabelledLines)
{
    const std::string dir = ravotest::makeTempDir("climate-info");
    const QString withAverage = QString::fromStdString(dir + "/with.kli");
    const QString blankAverage = QString::fromStdString(dir + "/blank.kli");
    ravotest::writeFile(withAverage.toStdString(), monthlyHeader("  3.2  "));
    ravotest::writeFile(blankAverage.toStdString(), monthlyHeader("       "));
    QStringList lines;
    ReadClimateFileInfo(withAverage, lines);
    // The expected lines show the magic removed, colons normalised and padding trimmed. The air
    // pressure is the first number of the third header line.
    const QStringList expected = {
        QStringLiteral("Info to selected file"),
        QStringLiteral("Time period: 1.1.00_0.00 period: Jan-Dec"),
        QStringLiteral("Testdorf: monthly means"),
        QStringLiteral("Source File: generated.dat"),
        QStringLiteral("Geographic Latitude: 47.5"),
        QStringLiteral("Geographic Longitude: 11.25"),
        QStringLiteral("Height AMSL: 600"),
        QStringLiteral("Inclination: 90"),
        QStringLiteral("Azimuth: 180"),
        QStringLiteral("Rain Coeff. R1: 0"),
        QStringLiteral("Rain Coeff. R2: 0.07"),
        QStringLiteral("Mean Indoor Temperature: 20.5"),
        QStringLiteral("Amplitude of Interior Air Temperature: 1.5"),
        QStringLiteral("Mean Indoor RH: 50"),
        QStringLiteral("Amplitude of Interior Relative Humidity: 10"),
        QStringLiteral("Global Average: 3.2"),
        QStringLiteral("Maximum Indoor Temperature on: 15.07."),
        QStringLiteral("Maximum Indoor RH on: 01.08. 14:00"),
        QStringLiteral("Air Pressure: 95000"),
    };
    EXPECT_EQ(lines, expected);
    // The summary of the orientation page: from "Time period" on.
    KLIFileSummary(withAverage, lines);
    // The summary drops the heading and replaces the list's contents instead of appending to them.
    EXPECT_EQ(lines, expected.mid(1));
    ReadClimateFileInfo(blankAverage, lines);
    QStringList withoutAverage = expected;
    // Index 15 is the global average, counting the heading as 0. A blank field loses its whole
    // line, label included.
    withoutAverage.removeAt(15);
    EXPECT_EQ(lines, withoutAverage);

    // A file that ends early keeps what was read and says so.
    const QString cut = QString::fromStdString(dir + "/cut.kli");
    ravotest::writeFile(cut.toStdString(), "$RAVO$ 1.1.00_0.00 Jan-Dec\n");
    EXPECT_THROW(ReadClimateFileInfo(cut, lines), EFileError);
    // The two lines are the heading and the time period. The earlier, longer contents are gone, so
    // the list is cleared before reading even when the read then fails.
    EXPECT_EQ(lines.size(), 2);
    EXPECT_THROW(ReadClimateFileInfo(QString::fromStdString(dir + "/missing.kli"), lines), EFileError);
}

} // namespace
