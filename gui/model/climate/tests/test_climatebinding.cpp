// The binding of the climate library with a recording stand-in for the
// library: file types, the parameters handed over, the errors and their
// texts, the values of a climate and the order of finalization.
#include "QtPrinters.h"
#include "ClimateReaderExt.h"
#include "DateTime.h"
#include "FakeClimate.h"
#include "MessageOf.h"
#include "FakeClimateLibrary.h"
#include "runprocess.h"

#include <gtest/gtest.h>

using namespace ravo;

namespace {

// Each test starts with a reset fake and a new folder of small files. Their content has no
// meaning, since the fake does not open them; the binding needs them to exist and picks the file
// type from the extension. Tests set fields of the fake first, then create a climate and compare
// what arrived.
class ClimateBinding : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake = &FakeClimateLibrary::Install();
        dir = QString::fromStdString(ravotest::makeTempDir("climate-binding"));
        // "missing.rac" and "none.rac" are left out on purpose: tests use them as files that do
        // not exist.
        for (const char *name : {"a.rac", "a.wet", "a.xyz", "a.epw", "a.kli"})
            ravotest::writeFile((dir + u'/' + QLatin1String(name)).toStdString(), "data\n");
    }
    QString file(const char *name) const { return dir + u'/' + QLatin1String(name); }

    static TDateTime start()
    {
        TDateTime d = 0;
        TryEncodeDateTime({2001, 1, 1, 6, 30, 0, 0}, d);
        return d;
    }

    // A file climate with the given surface values and .WET settings.
    IPtr<IClimateData> outer(const QString &fileName, const QString &rh = QStringLiteral("0"), int model = 0,
                             std::uint8_t radiation = 0, const TStationDataCallback &station = {})
    {
        IPtr<IClimateData> result;
        // The values differ from one another where possible, so a parameter that lands in the
        // wrong position shows up in FileParams.
        CreateOuterClimateData(fileName, 0, model, start(), 0.1, 0.2, 0.3, 0.4, station, 0.66, 0.9, 0.2, 0.1, 1.5,
                               1, 3, 1, rh, radiation, 2, result);
        return result;
    }

    // Not owned; points to the one shared instance, which SetUp resets.
    FakeClimateLibrary *fake = nullptr;
    QString dir;
};

TEST_F(ClimateBinding, FileTypesByExtension)
{
    // Case is ignored, and the text after the last dot of the file name decides. A dot in a folder
    // name does not count ("/p.rac/x"), nor does an inner extension ("x.epw.bak"). 8 stands for an
    // unknown type.
    const std::pair<const char *, int> cases[] = {
        {"x.TRY", 0}, {"x.wet", 1}, {"x.Rbc", 2}, {"x.kli", 3}, {"/a.b/x.rac", 4}, {"x.IWC", 5},
        {"x.dat", 6}, {"x.epw", 7}, {"x.txt", 8}, {"rac", 8},   {"/p.rac/x", 8},   {"x.epw.bak", 8},
    };
    for (const auto &[name, type] : cases)
        EXPECT_EQ(ClimateFileTypeOfExt(QString::fromLatin1(name)), type) << name;
}

TEST_F(ClimateBinding, FileClimateTakesItsParametersInTheLibrarysOrder)
{
    // The numbers select and order the parameters. The last two skip ahead to 33 and 34, so the
    // seventeen values are not simply numbered by position.
    fake->ParamNumbers = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 33, 34};
    // The station data end up apart from each other: 600, 47.5, 11.25 and 1 go to positions 6 to
    // 9, while 0.007 goes to position 4.
    TStationDataCallback station = [](int request, const QString &, TStationData &d) {
        EXPECT_EQ(request, 0);
        d = {600, 47.5, 11.25, 1, 0.007};
    };
    IPtr<IClimateData> c = outer(file("a.wet"), QStringLiteral("65,5"), 0, 0, station);
    ASSERT_TRUE(c);
    const std::vector<double> expected = {0.66, 0.9, 0.2, 0.1, 0.007, 1.5, 600, 47.5, 11.25, 1,
                                          3,    1,   0.655, 0, 2,   1,    0};
    // The loop indexes both lists, so a wrong size has to stop the test here.
    ASSERT_EQ(fake->FileParams.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_DOUBLE_EQ(fake->FileParams[i], expected[i]) << "position " << i;
    EXPECT_EQ(c->GetFileType(), 1);
    EXPECT_EQ(c->IsIndoor(), 0);
    EXPECT_EQ(c->GetObject()->Height, 600);
    // Started on the start's date and hour, then placed on its first step.
    EXPECT_EQ(fake->Calls, (std::vector<std::string>{"getParamInfo", "setClimateFile", "startCalcS 7",
                                                     "nextTimeStepS 7", "getClimateData"}));
    // The fake adds the hours of a step to its temperature. Still 20 means that the first
    // placement advanced by 0 hours, and it is not counted as a step either.
    EXPECT_DOUBLE_EQ(c->GetTemperature(), 20);
    EXPECT_EQ(c->GetObject()->StepCount, 0);
}

TEST_F(ClimateBinding, RelativeHumidityMustBeAPercentage)
{
    // Asking for parameter 12 alone puts the humidity at position 0 of FileParams.
    fake->ParamNumbers = {12};
    for (const char *bad : {"101", "abc", "-1", ""}) {
        EXPECT_EQ(MessageOf([&] { outer(file("a.wet"), QString::fromLatin1(bad)); }),
                  QStringLiteral("Unable to read Relative Humidity \"%1\"").arg(QString::fromLatin1(bad)));
    }
    // All four texts were refused before the file was handed over. The limit itself is valid:
    // "100" gives 1.0.
    EXPECT_EQ(fake->CallCount("setClimateFile"), 0);
    outer(file("a.wet"), QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(fake->FileParams.at(0), 1.0);
    // Other formats take no humidity: the text is not read.
    fake->ParamNumbers = {0, 1, 2, 3, 4, 5};
    EXPECT_TRUE(outer(file("a.rac"), QStringLiteral("abc")));
}

TEST_F(ClimateBinding, GroundDepthsAreAskedForAndTheirPositionCarriesZero)
{
    // Number 35 stands at position 7, the one checked below.
    fake->ParamNumbers = {0, 1, 2, 3, 4, 5, 34, 35};
    fake->GroundDepths = 3;
    outer(file("a.epw"));
    // The first call learns the size from the -99 answer, the second fetches the three depths.
    EXPECT_EQ(fake->CallCount("getInfoToParam"), 2);
    EXPECT_DOUBLE_EQ(fake->FileParams.at(7), 0);
}

TEST_F(ClimateBinding, RefusedFilesRaiseBeforeTheLibraryIsCalled)
{
    EXPECT_EQ(MessageOf([&] { outer(file("a.xyz")); }),
              QStringLiteral("The type of the selected climate file is not supported"));
    EXPECT_EQ(MessageOf([&] { outer(file("missing.rac")); }),
              QStringLiteral("Climate File: %1\n not found.").arg(file("missing.rac")));
    fake->ParamNumbers = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    // The humidity "50" is valid here, so the refusal can come only from the combination of model
    // 2 and radiation 2.
    EXPECT_EQ(MessageOf([&] { outer(file("a.wet"), QStringLiteral("50"), 2, 2); }),
              file("a.wet") + QStringLiteral("\nExplicit Radiation Balance is not allowed with a WET-File without "
                                             "Radiation"));
    EXPECT_EQ(fake->CallCount("setClimateFile"), 0);
    EXPECT_EQ(fake->CallCount("startCalcS"), 0);
    EXPECT_FALSE(outer(QString()));  // no file, no climate
    EXPECT_EQ(fake->CallCount("getParamInfo"), 1);  // only the .WET file got that far
}

TEST_F(ClimateBinding, LibraryErrorsAreRaisedAndTheClimateIsReleased)
{
    fake->StartResult = -31;
    fake->FaultyLine = 3;
    EXPECT_EQ(MessageOf([&] { outer(file("a.rac")); }),
              QStringLiteral("Number of columns do not match\n%1,\ndata line 3.").arg(file("a.rac")));
    EXPECT_EQ(fake->Calls.back(), "finalizeClimateS 7");
    fake->StartResult = 0;
    // Now the file itself is refused and the fake writes no id. The count of releases therefore
    // stays at the 1 from the failed start.
    fake->FileResult = -99;
    EXPECT_EQ(MessageOf([&] { outer(file("a.rac")); }),
              QStringLiteral("Error in Climate File %1\n Code: -99").arg(file("a.rac")));
    EXPECT_EQ(fake->CallCount("finalizeClimateS"), 1);  // the library gave no id this time
}

TEST_F(ClimateBinding, ErrorTexts)
{
    const QString f = QStringLiteral("/c/x.rac");
    const std::pair<int, QString> cases[] = {
        {0, QStringLiteral("Error opening climate file\n/c/x.rac")},
        {1, QStringLiteral("Error opening climate file\n/c/x.rac,\nline 12.")},
        {4, QStringLiteral("/c/x.rac\nGeogr.Latitude/Longitude and AMSL could not be read from file.")},
        {5, QStringLiteral("Climate File /c/x.rac\nTime not in ascending order in line 12")},
        {6, QStringLiteral("/c/x.rac\nInvalid date of Ravo-Climate")},
        {7, QStringLiteral("/c/x.rac\nStarting date of calculation is earlier than starting date of climate file.")},
        {10, QStringLiteral("Climate File /c/x.rac\nFile contains no rain")},
        {11, QStringLiteral("Climate File /c/x.rac\nFile contains no Air Temperature")},
        {12, QStringLiteral("Climate File /c/x.rac\nFile contains no Air Humidity")},
        {13, QStringLiteral("Climate File /c/x.rac\nFile contains no Mean Cloud Index")},
        {14, QStringLiteral("Climate File /c/x.rac\nFile contains no Time Zone [hours from UTC]")},
        {15, QStringLiteral("Climate File /c/x.rac\nFile contains no Geographic Latitude")},
        {16, QStringLiteral("Climate File /c/x.rac\nFile contains no Geographic Longitude")},
        {17, QStringLiteral("Climate File /c/x.rac\nFile contains no Height AMSL")},
        {43, QStringLiteral("/c/x.rac\nCan not start calcuation beyond end of Climate File")},
        {-2, QStringLiteral("Unable to read Startdate.")},
        {-1, QStringLiteral("Fileformat unknown\n/c/x.rac")},
        {20, QStringLiteral("Error in Climate File /c/x.rac\n Code: 20")},
    };
    for (const auto &[code, text] : cases)
        EXPECT_EQ(MessageOf([&] { RaiseClimateError(code, f, 12, QStringLiteral("rain")); }), text) << code;
}

TEST_F(ClimateBinding, ValuesOfAClimate)
{
    IPtr<IClimateData> c = outer(file("a.rac"));
    ASSERT_TRUE(c);
    // Codes the climate does not define give their fallbacks.
    EXPECT_EQ(c->GetDayNumber(), -1);
    EXPECT_EQ(c->GetTimeStep(), 1);
    EXPECT_EQ(c->GetDayOfYear(), 1);
    EXPECT_EQ(c->GetCloudIndex(), 0.66);
    EXPECT_TRUE(c->IsOver());
    EXPECT_FALSE(c->HasRain());
    EXPECT_FALSE(c->HasWind());
    EXPECT_EQ(c->GetSpareValue(), 0);
    // Code 20 is defined with the value 0, yet HasRain becomes true: being defined is what counts.
    // Code 135 does go by its value, as 0 means not over and 1 below makes Step answer false.
    fake->Values = {{135, 0}, {20, 0}, {147, 1}, {132, 730365.25}, {140, 1.5}, {22, 3}};
    EXPECT_FALSE(c->IsOver());
    EXPECT_TRUE(c->HasRain());
    EXPECT_TRUE(c->HasWind());
    EXPECT_EQ(c->GetTemperatureShift(), 1.5);
    EXPECT_EQ(c->GetWindSpeed(), 3);
    // The fake turns the fraction of the day into hours: 0.25 * 24 = 6. The date itself is fixed
    // in the fake.
    EXPECT_EQ(c->GetDateText(), QStringLiteral("2001-03-02 06:00:00"));
    fake->DateResult = 101;
    EXPECT_EQ(c->GetDateText(), QStringLiteral("Error: date: 730365.25, code: 101"));

    EXPECT_TRUE(c->Step(1));
    EXPECT_TRUE(c->Step(0.5));
    // A step of 0 succeeds but is not counted, so StepCount is 2 after three calls, and the
    // temperature is 20 + 1 + 0.5 = 21.5.
    EXPECT_TRUE(c->Step(0));
    EXPECT_EQ(c->GetObject()->StepCount, 2);
    EXPECT_DOUBLE_EQ(c->GetTemperature(), 21.5);
    fake->Values[135] = 1;
    EXPECT_FALSE(c->Step(1));

    // The fake adds the incoming 100 to its own 8, which is how the test sees that alpha is passed
    // in as well as out.
    double shortWave = 0, longWave = 0, rain = 0, alpha = 100;
    c->GetOrientedSums(2, 0, 1.5, 0.1, 0.2, shortWave, longWave, rain, alpha);
    EXPECT_EQ(shortWave, 6);
    EXPECT_EQ(longWave, 15);
    EXPECT_EQ(rain, 7);
    EXPECT_EQ(alpha, 108);  // output 8 goes in and out
    std::array<double, 10> o{};
    c->GetOrientedClimate(2, 0, 1.5, 0.1, 0.2, o);
    // Outputs are numbered from 1 and the array from 0, so o[9] holds output 10.
    EXPECT_EQ(o[9], 10);
    EXPECT_EQ(c->GetOrientedValue6(), 6);
    // The second call started from a zeroed array, so this is 8 and not the 108 of the first call.
    EXPECT_EQ(c->GetOrientedValue8(), 8);
    IPtr<IClimateDataExt> ext = Supports<IClimateDataExt>(c);
    ASSERT_TRUE(ext);
    EXPECT_EQ(ext->GetClimateId(), 7);
}

TEST_F(ClimateBinding, WithoutTheLibraryWrappersAnswerZeroAndCreationRaises)
{
    // Empties the table for this test; SetUp of the next one installs the fake again.
    ClimateEntryPoints() = TClimateEntryPoints{};
    // The odd starting value shows that a wrapper without a library answers 0 and leaves its
    // outputs alone, so callers cannot take that 0 as proof of new data.
    double p = -5, t = -5, rh = -5, v = -5;
    EXPECT_EQ(ClimateLib::getClimateData(1, p, t, rh), 0);
    EXPECT_EQ(ClimateLib::getValue(1, 132, v), 0);
    EXPECT_EQ(p, -5);
    EXPECT_EQ(v, -5);
    EXPECT_EQ(ClimateLib::getMGR(0, 6, 1, 0), 0.0);
    EXPECT_EQ(ClimateLib::getHL(1, 1, 1, 1), 0.0);
    EXPECT_EQ(ClimateLib::startCalcS(1, 2001, 1, 1, 0), 0);
    const QString message = MessageOf([&] { outer(file("a.rac")); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("The climate library libravoclimate.so could not be loaded")))
        << message.toStdString();
    // The unknown type is still told first.
    EXPECT_EQ(MessageOf([&] { outer(file("a.xyz")); }),
              QStringLiteral("The type of the selected climate file is not supported"));
}

TEST_F(ClimateBinding, IndoorModelsSendTheirParameterLayouts)
{
    // Creates a climate from the current settings with a shift of 0.5. Calls with the same object
    // differ by the fields changed between them.
    auto indoor = [&](TFakeClimate &d, const QString &fileName = {}) {
        IPtr<IClimateData> result;
        CreateIndoorClimateData(&d, fileName.isEmpty() ? file("a.rac") : fileName, result, start(), 0.5, {});
        return result;
    };
    IPtr<TFakeClimate> d = MakeFakeClimate();
    d->IndoorKind = ikWTA;
    d->WTAClass = 4;
    d->WTAMeanRH = QStringLiteral("55");
    d->WTARHAmplitude = QStringLiteral("10");
    d->WTARHMaximumDay = QStringLiteral("228");
    d->WTAMeanTemperature = QStringLiteral("21");
    d->WTATemperatureAmplitude = QStringLiteral("1,5");
    d->WTANoTemperatureAmplitude = true;
    d->WTATemperatureMaximumDay = QStringLiteral("154");
    IPtr<IClimateData> c = indoor(*d);
    ASSERT_TRUE(c);
    EXPECT_EQ(fake->DerivedType, 0);
    EXPECT_EQ(fake->DerivedParent, 7);  // the outdoor climate of the file
    // Percentages become fractions (55 to 0.55) and days count from 0 (228 to 227, 154 to 153).
    // The temperature amplitude is 0 because its flag is set, although the text says "1,5".
    EXPECT_EQ(fake->DerivedParams, (std::vector<double>{4, 0.55, 0.1, 227, 21, 0, 153}));
    EXPECT_DOUBLE_EQ(fake->FileParams.at(5), 0.5);  // the parent carries the shift
    EXPECT_EQ(c->IsIndoor(), 1);
    d->WTAClass = 3;
    EXPECT_EQ(indoor(*d)->IsIndoor(), 0);  // the outdoor class
    // The texts are still filled in, but class 3 sends zeros in their place and keeps the length
    // of seven.
    EXPECT_EQ(fake->DerivedParams, (std::vector<double>{3, 0, 0, 0, 0, 0, 0}));
    d->WTAClass = 4;
    d->WTAMeanRH = QStringLiteral("viel");
    EXPECT_EQ(MessageOf([&] { indoor(*d); }), QStringLiteral("Invalid input at Sine curve parameter; \"viel\""));

    d->IndoorKind = ikCEN;
    d->CENChoice = 5;
    indoor(*d);
    EXPECT_EQ(fake->DerivedType, 2);
    // The list in the object is still empty, so these pairs come from the binding. After the
    // number 4 and the temperature 20 stands the count 4, then the pairs (-20, 10), (0, 10), (20,
    // 2) and (30, 2).
    EXPECT_EQ(fake->DerivedParams, (std::vector<double>{4, 20, 4, -20, 10, 0, 10, 20, 2, 30, 2}));
    d->CENChoice = 4;
    d->CENMoistureLoad = {{QStringLiteral("-10"), QStringLiteral("5")}, {QStringLiteral("25"), QStringLiteral("1,5")}};
    indoor(*d);
    // Same layout with the user's own list: a count of 2, then -10 and 5, 25 and 1.5.
    EXPECT_EQ(fake->DerivedParams, (std::vector<double>{4, 20, 2, -10, 5, 25, 1.5}));
    d->CENChoice = 1;
    indoor(*d);
    // The list is still filled from the step before, but this choice sends just its number and the
    // temperature.
    EXPECT_EQ(fake->DerivedParams, (std::vector<double>{1, 20}));
    d->CENIndoorTemperature = QStringLiteral("warm");
    EXPECT_EQ(MessageOf([&] { indoor(*d); }), QStringLiteral("Invalid input for indoor temperature"));
    // Made valid again, so that the next message can come only from the load list.
    d->CENIndoorTemperature = QStringLiteral("20");
    d->CENChoice = 4;
    d->CENMoistureLoad[1].second = QStringLiteral("?");
    EXPECT_EQ(MessageOf([&] { indoor(*d); }), QStringLiteral("invalid input at Moisture Load Function"));

    d->IndoorKind = ikTC89;
    // Choices count from 0 and the library's numbers from 1; an unknown choice such as 7 is sent
    // as 1. Choices 2 and 3 are both sent as 4 with two curves, and the humidities of choice 3 lie
    // 0.10 higher.
    const std::pair<int, std::vector<double>> tc89[] = {
        {0, {1}}, {1, {2}}, {7, {1}},
        {2, {4, 4, -20, 0.25, -10, 0.25, 20, 0.55, 30, 0.55, 4, -20, 20, 10, 20, 20, 25, 30, 25}},
        {3, {4, 4, -20, 0.35, -10, 0.35, 20, 0.65, 30, 0.65, 4, -20, 20, 10, 20, 20, 25, 30, 25}},
    };
    for (const auto &[choice, values] : tc89) {
        d->TC89Choice = choice;
        indoor(*d);
        EXPECT_EQ(fake->DerivedType, 1);
        EXPECT_EQ(fake->DerivedParams, values) << choice;
    }

    d->IndoorKind = ikAshrae160;
    d->AshraeAirConditioning = 2;
    d->AshraeShift = QStringLiteral("2,5");
    indoor(*d);
    EXPECT_EQ(fake->DerivedType, 3);
    ASSERT_EQ(fake->DerivedParams.size(), 6u);
    EXPECT_EQ(fake->DerivedParams[0], 2);
    EXPECT_DOUBLE_EQ(fake->DerivedParams[1], 2.5);
    EXPECT_DOUBLE_EQ(fake->DerivedParams[2], 21);
    EXPECT_DOUBLE_EQ(fake->DerivedParams[3], 24);
    EXPECT_DOUBLE_EQ(fake->DerivedParams[4], 0.6);
    // Two bedrooms give 2e-4 from the fake getMGR, and kind 1 brings the air change 0.2: 0.2 + 2 +
    // 250 = 252.2.
    EXPECT_DOUBLE_EQ(fake->DerivedParams[5], 2e-4 * 1000 + 0.2 * 10 + 250);  // getHL of getMGR
    // From here the user's own figures count: the rate 3e-4 replaces the one from bedrooms and the
    // text "0.5" replaces 0.2, which gives 0.3 + 5 + 250 = 255.3.
    d->AshraeAirConditioning = 0;
    d->AshraeAirChangeKind = 0;
    d->AshraeUserMoisture = true;
    d->AshraeRate = QStringLiteral("3e-4");
    indoor(*d);
    EXPECT_EQ(fake->DerivedParams[3], 0);  // no cooling without air-conditioning
    EXPECT_EQ(fake->DerivedParams[4], 0);
    EXPECT_DOUBLE_EQ(fake->DerivedParams[5], 3e-4 * 1000 + 0.5 * 10 + 250);
    // Each entry spoils one setting of an otherwise valid object, so the message belongs to that
    // setting alone.
    const std::pair<std::function<void(TFakeClimate &)>, QString> errors[] = {
        {[](TFakeClimate &e) { e.AshraeAirConditioning = 3; }, QStringLiteral("Invalid input for Air-contitioning system")},
        {[](TFakeClimate &e) { e.AshraeHeating = QStringLiteral("x"); },
         QStringLiteral("Invalid input for set point for heating")},
        {[](TFakeClimate &e) { e.AshraeAirChangeRate = QStringLiteral("0"); },
         QStringLiteral("Invalid input at indoor Air Change Rate")},
        {[](TFakeClimate &e) { e.AshraeVolume = QStringLiteral("-1"); }, QStringLiteral("Invalid input at indoor volume")},
        {[](TFakeClimate &e) { e.AshraeRate = QString(); },
         QStringLiteral("Invalid input at indoor Moisture Generation Rate")},
    };
    for (const auto &[change, text] : errors) {
        IPtr<TFakeClimate> e = MakeFakeClimate();
        e->IndoorKind = ikAshrae160;
        // Kind 0 and the user's moisture make the binding read both rate texts; with the defaults
        // the entries that spoil them would have no effect.
        e->AshraeAirChangeKind = 0;
        e->AshraeUserMoisture = true;
        change(*e);
        EXPECT_EQ(MessageOf([&] { indoor(*e); }), text);
    }
}

TEST_F(ClimateBinding, IndoorClimateRefusalsAndFinalizationOrder)
{
    IPtr<TFakeClimate> d = MakeFakeClimate();
    d->IndoorKind = ikTC89;
    d->ForbidWET = true;
    IPtr<IClimateData> result;
    EXPECT_EQ(MessageOf([&] { CreateIndoorClimateData(d.get(), file("a.wet"), result, start(), 0, {}); }),
              QStringLiteral("Designed Indoor Climate with a .WET-File is only available with Option \"Air "
                             "Temperature\""));
    // The refusal depends on the extension and the flag, and comes before an outdoor climate is
    // created.
    EXPECT_TRUE(fake->Calls.empty());
    d->IndoorKind = 9;  // no model: nothing is made
    CreateIndoorClimateData(d.get(), file("a.rac"), result, start(), 0, {});
    EXPECT_FALSE(result);
    EXPECT_TRUE(fake->Calls.empty());

    d->IndoorKind = ikTC89;
    fake->DerivedResult = -97;  // the library refuses the parent: no climate, no error
    CreateIndoorClimateData(d.get(), file("a.kli"), result, start(), 0, {});
    EXPECT_FALSE(result);
    // Unlike -97, this code is raised as an error.
    fake->DerivedResult = -13;
    EXPECT_EQ(MessageOf([&] { CreateIndoorClimateData(d.get(), file("a.rac"), result, start(), 0, {}); }),
              QStringLiteral("Error code: -13"));

    fake->DerivedResult = 0;
    fake->Calls.clear();
    CreateIndoorClimateData(d.get(), file("a.rac"), result, start(), 0, {});
    // Needed before the pointer is used, and a successful creation also guarantees that Calls
    // holds enough entries for the last two to be taken.
    ASSERT_TRUE(result);
    const int indoorId = Supports<IClimateDataExt>(result)->GetClimateId();
    const int parentId = fake->DerivedParent;
    EXPECT_NE(indoorId, parentId);
    // Drops the last reference. The indoor climate has to be finalized first, because it is
    // derived from the parent.
    result.reset();
    const std::vector<std::string> last(fake->Calls.end() - 2, fake->Calls.end());
    EXPECT_EQ(last, (std::vector<std::string>{"finalizeClimateS " + std::to_string(indoorId),
                                              "finalizeClimateS " + std::to_string(parentId)}));
    // Without the file the model runs without a parent.
    CreateIndoorClimateData(d.get(), file("none.rac"), result, start(), 0, {});
    // -1 is the parent id for none. An outdoor climate of a missing file raises an error instead.
    EXPECT_EQ(fake->DerivedParent, -1);
}

TEST_F(ClimateBinding, TextsAreTranslatedFromTheirEnglishKeys)
{
    TClimateBindingTexts &t = ClimateBindingTexts();
    // The expected texts equal the English keys, and "%s" has to survive translation because the
    // value is put in later.
    t.Translate();
    EXPECT_EQ(t.SUnableToReadShift, QStringLiteral("Unable to read Temperatur Shift \"%s\""));
    EXPECT_EQ(t.SInvalidInputForCloudIndex, QStringLiteral("Invalid input for Mean Cloud Index"));
    EXPECT_EQ(t.SInvalidInputFor, QStringLiteral("Invalid input for %s"));
    EXPECT_EQ(ClimateDefaultDates().size(), 4u);
    // Index 0 is the first of the four dates.
    EXPECT_EQ(DecodeDateTime(ClimateDefaultDates()[0]).Month, 8);
    EXPECT_EQ(DecodeDateTime(ClimateDefaultDates()[2]).Day, 3);
}

} // namespace
