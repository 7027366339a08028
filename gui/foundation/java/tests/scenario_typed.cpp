// The typed operations against the stand-in components, in one JVM:
// answers, a missing method, Java exceptions, the unit id, the host's
// natives, the geographic data (run under a German locale) and the grid.
#include "EJavaError.h"
#include "JavaUnit.h"
#include "RJNI.h"
#include "ScenarioMain.h"
#include "StubAccess.h"
#include "TRJNI.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <functional>

using namespace ravo;
using ravotest::Host;
using ravotest::StubCall;
using ravotest::StubCount;
using ravotest::StubLast;

namespace {

// Folds the several outputs of one operation into a single string, so a table row needs one
// comparison. Empty texts keep their place between the bars: three empty parts give "||".
QString joined(std::initializer_list<QString> parts) { return QStringList(parts).join(u'|'); }

} // namespace

// Runs first: nothing that does not ensure the bridge may start Java.
TEST(JavaBridgeTyped, BeforeTheBridgeNothingStarts)
{
    // These calls must answer from defaults: SelectedRegionId hands back its own argument and the
    // constraints are (0, 0). The test has to stay the first in the file, because all tests share
    // one process and a bridge made by an earlier one would fail the null check at the end.
    EXPECT_EQ(SelectedRegionId(7), 7);
    EXPECT_EQ(GetWeatherTabConstraints(), QPoint(0, 0));
    JavaHidePopups();
    HideWeatherEditor();
    SetWeatherTabHandler([](TRJNI *, int, int) {});
    EXPECT_EQ(javaunit::ExistingBridge(), nullptr);
}

// Later tests use the bridge this one starts, so it must run before them. They fetch it with
// ExistingBridge() or rely on its stubs having been initialised.
TEST(JavaBridgeTyped, StartInitialisesTheComponentsInOrder)
{
    // The first call that ensures the bridge. The components are initialised inside it, which is
    // why climate.onNewProject comes last in the recorded order.
    JavaNewProject();
    // ASSERT, not EXPECT: the next line dereferences this pointer.
    ASSERT_NE(javaunit::ExistingBridge(), nullptr);
    ASSERT_TRUE(javaunit::ExistingBridge()->Running());
    EXPECT_TRUE(Host().Errors.isEmpty()) << Host().Errors.join(u'\n').toStdString();
    EXPECT_TRUE(ravotest::Messages().isEmpty()) << ravotest::Messages().join(u'\n').toStdString();
    EXPECT_EQ(ravotest::StubOrder(), "climate.initialize,db.initialize,grid.setLanguage,climate.onNewProject");
    EXPECT_EQ(StubLast("climate.initialize"), "/daten/klima/|1|0|3|5|0");
    // No frames without X11: the database gets no parent window.
    EXPECT_EQ(StubLast("db.initialize"), "false|/daten/ravo.db|1|0|3");
    EXPECT_EQ(StubLast("grid.setLanguage"), "1");
    EXPECT_EQ(ravotest::StubProperty("sun.awt.noerasebackground"), "true");
}

TEST(JavaBridgeTyped, TableOfTypedAnswers)
{
    // Every operation is wrapped in a callable that returns text, so counts, ids, flags and
    // strings fit one table.
    struct Case {
        const char *what;
        std::function<QString()> call;
        QString expected;
    };
    const Case cases[] = {
        {"NoOfHeatTransfer", [] { return QString::number(NoOfHeatTransfer()); }, "2"},
        {"HeatTransfer", [] {
             // The outputs start at values that differ from the expected ones (0 against 201,
             // false against "rain"), so an operation that leaves an output untouched fails the
             // row.
             int id = 0;
             QString d, c1, c0, r1, s1, s0;
             bool rain = false;
             HeatTransfer(1, id, d, c1, c0, r1, s1, s0, rain);
             return joined({QString::number(id), d, c1, c0, r1, s1, s0, rain ? "rain" : "dry"});
         }, QStringLiteral("201|Wärmeübergang ²|25/1|7.7/1|0.6/1|0.04/1|0.13/1|rain")},
        {"NoOfSdValue(true)", [] { return QString::number(NoOfSdValue(true)); }, "4"},
        {"NoOfSdValue(false)", [] { return QString::number(NoOfSdValue(false)); }, "1"},
        {"SdValue", [] {
             // The stub's answers carry the index asked for: entry 2 here gives id 302 and "außen
             // 2", entry 3 of ReflectionShort gives 403. A mixed-up index or table therefore shows
             // in the result.
             int id = 0;
             QString d, v;
             SdValue(2, true, id, d, v);
             return joined({QString::number(id), d, v});
         }, QStringLiteral("302|außen 2|0.1")},
        {"NoOfReflectionShort", [] { return QString::number(NoOfReflectionShort()); }, "5"},
        {"ReflectionShort", [] {
             int id = 0;
             QString d, v;
             ReflectionShort(3, id, d, v);
             return joined({QString::number(id), d, v});
         }, "403|Schnee 3|0.7"},
        {"NoOfAbsEm", [] { return QString::number(NoOfAbsEm()); }, "6"},
        {"AbsEm", [] {
             int id = 0;
             QString d, a, e;
             AbsEm(4, id, d, a, e);
             return joined({QString::number(id), d, a, e});
         }, "504|Putz 4|0.6|0.9"},
        {"DrivRainCoeff", [] {
             int id = 0;
             QString d, r1, r2;
             DrivRainCoeff(2, 0, id, d, r1, r2);
             return joined({QString::number(id), d, r1, r2});
         }, "102|Schlagregen 2/0|0.02|0.22"},
        {"JavaVersion", [] {
             QString v;
             JavaVersion(v);
             return v;
         }, "3.1"},
        {"JavaNumberOfLanguages", [] { return QString::number(JavaNumberOfLanguages()); }, "3"},
        {"JavaLanguage", [] {
             QString n;
             JavaLanguage(2, 0, n);
             return n;
         }, "Sprache 2/0"},
        {"WeatherFileName", [] {
             QString n;
             WeatherFileName(4, n);
             return n;
         }, "Wetter 4.wet"},
        {"SelectedRegionId", [] { return QString::number(SelectedRegionId(7)); }, "12"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.what;

    // Empties the stub's record, so that the order checked below holds just the next four calls
    // and the exception count starts at 0 again.
    ravotest::StubClear();
    SetRatC2(true);
    SelectWeather(1);
    JavaHidePopups();
    ShowMaterialDatabase();
    EXPECT_EQ(ravotest::StubOrder(), "db.setRatC2,climate.selectWeather,climate.hidePopups,db.showmdb");
    EXPECT_EQ(StubLast("db.setRatC2"), "true");
    EXPECT_EQ(StubLast("climate.selectWeather"), "1");
    EXPECT_EQ(StubLast("db.showmdb"), "false|0|false");
    EXPECT_EQ(StubCount("climate.exceptionOccurred"), 0);
}

// The stub has no method for the count of driving rain coefficients, though it does answer
// DrivRainCoeff itself. Missing and present methods alternate to show that a failed lookup leaves
// nothing pending that would disturb the next call, and that asking again gives 0 again.
TEST(JavaBridgeTyped, MissingMethodAnswersZeroAndTheNextCallWorks)
{
    EXPECT_EQ(NoOfDrivRainCoeff(), 0);
    EXPECT_EQ(NoOfHeatTransfer(), 2);
    EXPECT_EQ(NoOfDrivRainCoeff(), 0);
    EXPECT_EQ(NoOfAbsEm(), 6);
    // A missing method is not passed on to the climate component as an exception. The count runs
    // from the last StubClear, in the test before.
    EXPECT_EQ(StubCount("climate.exceptionOccurred"), 0);
}

TEST(JavaBridgeTyped, JavaExceptionGivesMinusOneAndEmptyTexts)
{
    ravotest::StubClear();
    // The switch stays on in the stub until it is set to a null string below. Left on, it would
    // make the later getVersion calls raise as well.
    ravotest::StubSet("versionThrows", "1");
    // A value other than the expected empty text proves that a failed call overwrites the output.
    QString version = "old";
    JavaVersion(version);
    EXPECT_EQ(version, "");
    EXPECT_EQ(StubCount("climate.exceptionOccurred"), 1);
    EXPECT_EQ(StubLast("climate.exceptionOccurred"), "version unavailable");
    ravotest::StubSet("versionThrows", QString());
    JavaVersion(version);
    EXPECT_EQ(version, "3.1");
    // Still 1: the successful call in between reported nothing.
    EXPECT_EQ(StubCount("climate.exceptionOccurred"), 1);

    // Every one of the four calls raises: each exception is reported once.
    ravotest::StubClear();
    // AbsEm fetches its four outputs with one Java call each, and a raised exception does not stop
    // the remaining ones. Index 99 therefore gives id -1, three empty texts and four reports.
    int id = 5;
    QString d = "x", a = "x", e = "x";
    AbsEm(99, id, d, a, e);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(joined({d, a, e}), "||");
    EXPECT_EQ(StubCount("climate.exceptionOccurred"), 4);
    EXPECT_EQ(StubLast("climate.exceptionOccurred"), "no entry 99");
    // After four exceptions in a row a valid index must work at once: entry 1 gives 501.
    AbsEm(1, id, d, a, e);
    EXPECT_EQ(id, 501);
}

TEST(JavaBridgeTyped, ChangedUnitIdGoesToBothClassesOnce)
{
    ravotest::StubClear();
    // The id is compared when a project starts. The first JavaNewProject sees the change to 4 and
    // passes it to both classes before onNewProject; the second sees the same id and sends
    // onNewProject alone, which makes four recorded calls in all.
    Host().UnitId = 4;
    JavaNewProject();
    JavaNewProject();
    EXPECT_EQ(ravotest::StubOrder(), "db.setUnitId,climate.setUnitId,climate.onNewProject,climate.onNewProject");
    EXPECT_EQ(StubLast("db.setUnitId"), "4");
    EXPECT_EQ(StubLast("climate.setUnitId"), "4");
    // Puts the host's id back and lets one more project start carry it to the components, so the
    // next tests do not begin with 4.
    Host().UnitId = 0;
    JavaNewProject();
}

TEST(JavaBridgeTyped, NativesAskAndTellTheHost)
{
    // Here the direction turns round: the test calls a Java method of the stub, which in turn
    // calls the native methods and so reaches the test's Host().
    EXPECT_EQ(StubCall("ravo/climate/V6", "askHost", "()Ljava/lang/String;"), "/Projekte/Haus|4.0.0.0|0");
    // One call yields two effects, help topic 1001 and focus on tab 2. fireTopic below yields only
    // the topic, hence two topics but one focused tab.
    StubCall("ravo/climate/V6", "fireTopicAndFocus", "(II)V", {JInt(1001), JInt(2)});
    StubCall("ravo/db/V6", "fireTopic", "(I)V", {JInt(1003)});
    EXPECT_EQ(Host().HelpTopics, (QList<int>{1001, 1003}));
    EXPECT_EQ(Host().FocusedTabs, QList<int>{2});

    // The handler captures this local by reference, so it must be taken out again before the test
    // returns.
    QList<QPair<int, int>> reported;
    SetWeatherTabHandler([&reported](TRJNI *sender, int w, int h) {
        EXPECT_EQ(sender, javaunit::ExistingBridge());
        reported << qMakePair(w, h);
    });
    // One pair of sizes has to arrive in three places: the stored value that
    // GetWeatherTabConstraints returns, the handler set above, and the host.
    StubCall("ravo/climate/V6", "fireConstraints", "(II)V", {JInt(320), JInt(240)});
    EXPECT_EQ(GetWeatherTabConstraints(), QPoint(320, 240));
    EXPECT_EQ(reported, (QList<QPair<int, int>>{{320, 240}}));
    EXPECT_EQ(Host().Constraints, (QList<QPair<int, int>>{{320, 240}}));
    // Drops the handler while `reported` still exists; a later constraint would otherwise write
    // through a dangling reference.
    SetWeatherTabHandler({});
}

TEST(JavaBridgeTyped, GenericCallByNameReportsAMissingMethod)
{
    TRJNI *b = javaunit::ExistingBridge();
    ASSERT_NE(b, nullptr);
    // The comparison below is with the whole message list, so messages of earlier tests must be
    // gone.
    ravotest::Messages().clear();
    QString result = "old";
    // In these calls the flag before `result` is true for a method that returns a String and false
    // for an int or boolean one; it has to agree with the JNI signature.
    b->CallStaticByName(b->Class(jcDatabase), "getNoOfDrivRainCoeff", "()I", {}, false, result);
    EXPECT_EQ(result, "");
    EXPECT_EQ(ravotest::Messages(), QStringList{"Can't find method: getNoOfDrivRainCoeff"});
    b->CallStaticByName(b->Class(jcDatabase), "getVersion", "()Ljava/lang/String;", {}, true, result);
    EXPECT_EQ(result, "3.1");
    // A Java boolean arrives as a number in text form, so true reads "1". The argument list must
    // match the signature's "IZ" in count, order and type.
    b->CallStaticByName(b->Class(jcDatabase), "getHeatTransferIsRainRelevant", "(IZ)Z", {JInt(1), JBool(true)},
                        false, result);
    EXPECT_EQ(result, "1");
    // A null class empties the result without adding a message: the list still holds only the one
    // for the missing method.
    b->CallStaticByName(nullptr, "getVersion", "()Ljava/lang/String;", {}, true, result);
    EXPECT_EQ(result, "");
    EXPECT_EQ(ravotest::Messages().size(), 1);
}

TEST(JavaBridgeTyped, GeographicDataIgnoresTheLocale)
{
    // The test only means something when the process runs with ",".
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    ravotest::StubSet("geo", QStringLiteral("47.9;11.7;680;1;0.2"));
    // The starting value 9 appears in none of the answers, so each output that was written can be
    // told from one that was not.
    double v1 = 9, v2 = 9, v3 = 9, v4 = 9, v5 = 9;
    QString message = "old";
    // The first output argument takes the third field of the answer: 680 must land in v3, not in
    // v1. All five are doubles, so the compiler would not notice a changed order.
    WeatherGeoData(QStringLiteral("München.epw"), v3, v1, v2, v4, v5, message);
    EXPECT_EQ(StubLast("climate.getGeoData"), QStringLiteral("München.epw"));
    EXPECT_EQ(std::vector<double>({v1, v2, v3, v4, v5}), std::vector<double>({47.9, 11.7, 680, 1, 0.2}));
    EXPECT_EQ(message, "");

    // The locale's own form is no number here: the numbers stay.
    ravotest::StubSet("geo", QStringLiteral("48,1;11,5;520;1;0,2"));
    WeatherGeoData(QStringLiteral("München.epw"), v3, v1, v2, v4, v5, message);
    // The answer is taken whole or not at all. Its third field, 520, is a valid number, yet v3
    // keeps 680 from the call before, and the complete answer becomes the message.
    EXPECT_EQ(std::vector<double>({v1, v2, v3, v4, v5}), std::vector<double>({47.9, 11.7, 680, 1, 0.2}));
    EXPECT_EQ(message, "48,1;11,5;520;1;0,2");

    ravotest::StubSet("geo", QString());
    WeatherGeoData(QStringLiteral("München.epw"), v3, v1, v2, v4, v5, message);
    // No answer at all is a case of its own: the values are overwritten, with -1 rather than 0 in
    // the fifth, and the message is a fixed text.
    EXPECT_EQ(std::vector<double>({v1, v2, v3, v4, v5}), std::vector<double>({0, 0, 0, 0, -1}));
    EXPECT_EQ(message, "Additional Geographic Data not set");
}

TEST(JavaBridgeTyped, GridOfTheGeneratorsProfile)
{
    ravotest::StubSet("gridCode", "0");
    std::vector<double> half, ratios, nodes;
    std::vector<int> cells;
    ASSERT_EQ(GenerateGrid(3, 2, 5, {120.0, 80.0}, half, ratios, cells, nodes), 0);
    EXPECT_EQ(StubLast("grid.generate"), "2|120.0 80.0|5|3|4|2|4|2|5");
    EXPECT_EQ(StubLast("profile.getProfile"), "1");
    // t = 10, d = 0: each half grows while 2k < 8, that is k = 4, 5 cells.
    EXPECT_EQ(cells, (std::vector<int>{5, 5, 5, 5}));
    // Sums of five cell widths. The first half starts at 0.5 and grows by 1.5, giving 0.5 *
    // 13.1875 = 6.59375; the second starts at 0.4 and doubles, giving 0.4 * 31 = 12.4.
    const double g1 = 0.5 * (1 + 1.5 + 2.25 + 3.375 + 5.0625);
    const double g2 = 0.4 * (1 + 2 + 4 + 8 + 16);
    ASSERT_EQ(half.size(), 4u);
    // Each of the two segments has two neighbouring entries, start half at the even index and end
    // half at the odd one. The comparison allows for rounding, as the sums may be built in another
    // order.
    for (std::size_t i = 0; i < half.size(); ++i)
        EXPECT_DOUBLE_EQ(half[i], i % 2 ? g2 : g1) << i;
    // The half at a segment's end reports the reciprocal of its growth factor: 2 becomes 0.5.
    EXPECT_EQ(ratios, (std::vector<double>{1.5, 0.5, 1.5, 0.5}));
    // Running sums of the widths 1, 2, 3, 4, 5 from 0 on, so five cells give six nodes.
    EXPECT_EQ(nodes, (std::vector<double>{0, 1, 3, 6, 10, 15}));

    // A code other than 0 makes GenerateGrid raise EJavaError. For 3 the stub supplies a text; for
    // 7 below it has none and a fixed text stands in.
    ravotest::StubSet("gridCode", "3");
    try {
        GenerateGrid(3, 2, 5, {120.0, 80.0}, half, ratios, cells, nodes);
        ADD_FAILURE() << "no error raised";
    } catch (const EJavaError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Schicht 3 ist zu dünn"));
    }
    ravotest::StubSet("gridCode", "7");
    EXPECT_THROW(
        {
            try {
                GenerateGrid(3, 2, 5, {120.0, 80.0}, half, ratios, cells, nodes);
            } catch (const EJavaError &e) {
                EXPECT_EQ(e.Message(), "error in grid without message");
                // Passed on so that EXPECT_THROW sees it; the inner handler exists only to check
                // the message.
                throw;
            }
        },
        EJavaError);
    ravotest::StubSet("gridCode", QString());
}

int main(int argc, char **argv) { return ravotest::RunScenario(argc, argv, 1); }
