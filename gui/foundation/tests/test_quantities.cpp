// Quantities and units, the quantity info of the database lists and the
// quantity value objects.
#include "QtPrinters.h"
#include "Exceptions.h"
#include "Quantities.h"
#include "QuantityInfo.h"
#include "TPQ.h"
#include "TPQDiff.h"
#include "TPQTable.h"
#include "TPQWaterContent.h"
#include "UnitTexts.h"
#include "Zlib.h"

#include "runprocess.h"

#include <QFile>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace ravo;

namespace {

TEST(Quantities, ConversionsUnitsAndRanges)
{
    // from and to select the unit system, fromForm and toForm one of two ways to express the same
    // quantity. Index 14 is a temperature, 20 * 1.8 + 32 = 68, while index 17 is a difference
    // without the offset, 20 * 1.8 = 36. For index 10 form 1 is the reciprocal, 1 / 2 = 0.5, and a
    // zero gives 1e10 instead of a division by zero.
    struct Conv {
        int index;
        double value;
        std::uint8_t from, to;
        int fromForm, toForm;
        double expected;
    } convs[] = {
        {14, 20, kUnitSI, kUnitIP, 0, 0, 68},
        {31, 20, kUnitSI, kUnitIP, 0, 0, 68},
        {17, 20, kUnitSI, kUnitIP, 0, 0, 36},
        {14, 68, kUnitIP, kUnitSI, 0, 0, 20},
        {0, 1, kUnitSI, kUnitIP, 0, 0, 39.37007874},
        {0, 39.37007874015748, kUnitIP, kUnitSI, 0, 0, 1},
        {10, 2, kUnitSI, kUnitSI, 0, 1, 0.5},
        {10, 0, kUnitSI, kUnitSI, 0, 1, 1e10},
        {10, 2, kUnitSI, kUnitIP, 0, 1, 1 / (2 / 0.1761101591)},
        {5, 10, kUnitSI, kUnitSI, 0, 1, 18.8042274},
        {5, 10, kUnitSI, kUnitIP, 0, 1, 18.8042274 / 1.457262974},
        {9, 0.5, kUnitSI, kUnitSI, 0, 1, 188.042274 / 0.5},
        {9, 188.042274 / 0.5 / 57.37255802, kUnitIP, kUnitSI, 1, 0, 0.5},
    };
    for (const Conv &c : convs) {
        double r = -1;
        ASSERT_TRUE(ConvertQuantity(c.index, c.value, c.from, c.to, c.fromForm, c.toForm, r)) << c.index;
        // The tolerance is 1e-7 absolute for expected values up to 1 and relative above, so large
        // results such as 1e10 are not held to a precision the constants lack.
        EXPECT_NEAR(r, c.expected, 1e-7 * std::max(1.0, std::fabs(c.expected))) << c.index << " " << c.value;
    }
    double r = 0;
    // Quantity 0 has no second form to convert to. Index 51 is one past the last row, as the table
    // has rows 0 to 50.
    EXPECT_FALSE(ConvertQuantity(0, 1, kUnitSI, kUnitSI, 0, 1, r));
    EXPECT_FALSE(ConvertQuantity(51, 1, kUnitSI, kUnitSI, 0, 0, r));
    EXPECT_NEAR(AirVapourPermeability(kUnitSI), 188.042274, 1e-6);

    QString text = QStringLiteral("unchanged");
    // The factor 1.730734908 is rounded to the four digits shown for this quantity. When the input
    // is no number, the output text is left as it was.
    ASSERT_TRUE(ConvertQuantityText(4, QStringLiteral("1"), kUnitIP, kUnitSI, 0, 0, text));
    EXPECT_EQ(text, QStringLiteral("1.731"));
    EXPECT_FALSE(ConvertQuantityText(4, QStringLiteral("x"), kUnitIP, kUnitSI, 0, 0, text));
    EXPECT_EQ(text, QStringLiteral("1.731"));

    // The bracket turned outwards excludes the limit: 0 itself is out of range, as the check with
    // "0" below confirms. In the other unit system the limits are converted and rounded to two
    // digits, so -100 and 100 degrees Celsius, exactly -148 and 212, appear as -150 and 210.
    EXPECT_EQ(RangeText(0, kUnitSI, 0), QStringLiteral("]0..1E03]"));
    EXPECT_EQ(RangeText(14, kUnitSI, 0), QStringLiteral("[-1E02..1E02]"));
    EXPECT_EQ(RangeText(14, kUnitIP, 0), QStringLiteral("[-1.5E02..2.1E02]"));
    // The literal is split before "F" because F is a hex digit and would otherwise be read as part
    // of the escape sequence.
    EXPECT_EQ(QuantityUnitText(14, kUnitIP, true, 0), QString::fromUtf8("[\xC2\xB0" "F]"));
    EXPECT_EQ(QuantityUnitText(5, kUnitSI, false, 1), QStringLiteral("ng/smPa"));
    EXPECT_EQ(QuantityUnitText(51, kUnitSI, false, 0), QStringLiteral("???"));
    EXPECT_EQ(QuantityName(10, 1), QStringLiteral("Heat Transfer Coefficient"));
    EXPECT_EQ(QuantityShortName(51, 0), QStringLiteral("???"));
    QuantitySettings().AsciiUnits = true;
    EXPECT_EQ(QuantityUnitText(1, kUnitSI, false, 0), QStringLiteral("kg/m^3"));
    EXPECT_EQ(QuantityUnitText(14, kUnitSI, false, 0), QStringLiteral("degC"));
    // The settings are shared by the whole program, so they have to be set back, or later tests
    // would get ASCII units.
    QuantitySettings().AsciiUnits = false;

    EXPECT_TRUE(IsTextOutOfRange(0, QStringLiteral("abc"), kUnitSI, 0));
    EXPECT_FALSE(IsTextOutOfRange(0, QStringLiteral("0,5"), kUnitSI, 0));
    EXPECT_TRUE(IsTextOutOfRange(0, QStringLiteral("0"), kUnitSI, 0));
    EXPECT_FALSE(IsOutOfRange(45, kUnitSI, 0, -5));  // heat balance may be negative
    EXPECT_FALSE(IsOutOfRange(46, kUnitSI, 0, 3e5));
    EXPECT_TRUE(IsOutOfRange(14, kUnitIP, 0, 250));  // 121 degrees Celsius
}

TEST(Quantities, UnitTextsAndTableColumns)
{
    EXPECT_EQ(BuiltInUnitLines().size(), 89);
    EXPECT_EQ(UnitText(QStringLiteral("SI_CON+")), QStringLiteral("%/M.-%"));
    // Keys are found regardless of case. An unknown key gives an empty text, not an error.
    EXPECT_EQ(UnitText(QStringLiteral("si_dim2")), QStringLiteral("cm"));
    EXPECT_EQ(UnitText(QStringLiteral("NONE")), QStringLiteral(" - "));
    EXPECT_EQ(UnitText(QStringLiteral("NO_SUCH_KEY")), QString());
    // The units as the windows show them: trimmed, bracketed, in ASCII when
    // that is set.
    EXPECT_EQ(UnitLabel(QStringLiteral("NONE")), QStringLiteral("-"));
    EXPECT_EQ(BracketedUnit(QStringLiteral("SI_HTRA")), QString::fromUtf8("[W/(m\xC2\xB2 K)]"));
    EXPECT_EQ(NameWithUnit(QStringLiteral("WC."), QStringLiteral("SI_DEN")), QString::fromUtf8("WC. [kg/m\xC2\xB3]"));
    QuantitySettings().AsciiUnits = true;
    EXPECT_EQ(BracketedUnit(QStringLiteral("SI_DEN")), QStringLiteral("[kg/m^3]"));
    EXPECT_EQ(UnitLabel(QStringLiteral("DEGREE")), QStringLiteral("deg"));
    QuantitySettings().AsciiUnits = false;
    // The unit columns, whether looked up by key or given literally.
    const char *const expected[51][2] = {
        {"m", "in"}, {"kg/m³", "lb/ft³"}, {"m³/m³", "ft³/ft³"}, {"J/(kg K)", "Btu/lb°F"},
        {"W/(m K)", "Btu/h ft°F"}, {" - ", " - "}, {"kg/m³", "lb/ft³"}, {"kg/(m² s^0.5)", "lb/in²s^0.5"},
        {"%/M.-%", "%/M.-%"}, {"m", "in"}, {"(m² K)/W", "h ft² °F/Btu"}, {" - ", " - "}, {"m²/s", "ft²/s"},
        {"W/(m² K)", "Btu/h ft²°F"}, {"°C", "°F"}, {"kg/m²", "lb/ft²"}, {"cm", "in"}, {"°C", "°F"},
        {"m", "ft"}, {"hPa", "psi"}, {"mm", "in"}, {"W/m²", "Btu/h ft²"}, {"%", "%"}, {"L/m²", "in"},
        {"M.-%", "M.-%"}, {"kg/(s m²)", "lb/h ft²"}, {"m³", "ft³"}, {"g/m³", "lb/ft³"}, {"kg/s", "lb/h"},
        {"1/h", "1/h"}, {"h", "h"}, {"°C", "°F"}, {"s/m", "s/ft"}, {" - ", " - "}, {"ng/smPa", "perm in"},
        {"ng/(s m² Pa)", "perm"}, {" - ", " - "}, {"m²", "in²"}, {"m²", "ft²"}, {"kg", "lb"},
        {"(kW h)/(m² a)", "10³ Btu/ft²a"}, {"mm/a", "in/a"}, {"kg/(s m² Pa)", "lb/h ft²psi"}, {"°", "°"},
        {"kg/kg", "lb/lb"}, {"MJ/m²", "Btu/ft²"}, {"J/kg", "Btu/lb"}, {"W/(m K²)", "Btu/h ft°F²"},
        {"m/s", "m/s"}, {"Pa", "Pa"}, {"g/(a m²)", "lb/a ft²"},
    };
    // Must stop the test on a mismatch, because the loop below reads 51 rows by index.
    ASSERT_EQ(QuantityTable().Count(), 51);
    for (int i = 0; i < 51; ++i) {
        EXPECT_EQ(QuantityTable().Row(i).SIUnit.toStdString(), expected[i][0]) << i;
        EXPECT_EQ(QuantityTable().Row(i).IPUnit.toStdString(), expected[i][1]) << i;
    }

    // Without the resource the ".uni" file beside the program is read.
    std::string dir = ravotest::makeTempDir("units");
    QString uni = QString::fromStdString(dir + "/Ravo2D-4.uni");
    QStringEncoder utf16(QStringConverter::Utf16LE);
    // The file is gzip-compressed UTF-16 text with one key=value pair per line. The encoder adds
    // no byte order mark by default, so FF FE is put in front by hand, with an explicit length.
    QByteArray content = QByteArray("\xFF\xFE", 2) + QByteArray(utf16(QString::fromUtf8("SI_DEN=kg/m\xC2\xB3\r\nEMPTY=\r\n")));
    {
        QFile f(uni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(GzipCompress(content));
    }
    // Loading replaces all the texts instead of adding to them: SI_DIM is not in this file and
    // becomes empty. A missing file leaves no texts at all and raises no error.
    LoadUnitTexts(false, uni);
    EXPECT_EQ(UnitText(QStringLiteral("SI_DEN")), QString::fromUtf8("kg/m\xC2\xB3"));
    EXPECT_EQ(UnitText(QStringLiteral("SI_DIM")), QString());
    LoadUnitTexts(false, uni + QStringLiteral(".missing"));
    EXPECT_EQ(UnitText(QStringLiteral("SI_DEN")), QString());
    // The table keeps its own copy of the units, so a change of the texts shows up only after a
    // rebuild. The last two calls restore the built-in texts and the table for the tests that
    // follow.
    RebuildQuantityTable();
    EXPECT_EQ(QuantityUnitText(1, kUnitSI, false, 0), QString());  // key-based units are empty
    LoadUnitTexts(true, {});
    RebuildQuantityTable();
    EXPECT_EQ(QuantityUnitText(1, kUnitSI, false, 0), QString::fromUtf8("kg/m\xC2\xB3"));
}

TEST(QuantityInfo, ChecksTextsAndConversions)
{
    struct Range {
        const char *text;
        double max;
        bool ok;
        double value;
    } ranges[] = {{"1,5", 2, true, 1.5}, {"1e", 2, false, 0}, {"3", 2, false, 0},
                  {"2", 2, true, 2},     {"", 2, false, 0},   {"x", 2, false, 0}};
    for (const Range &c : ranges) {
        // Starts at -1 to show that a failed conversion sets the result to 0 instead of leaving it
        // alone. The upper limit is inclusive: "2" passes with a maximum of 2.
        double v = -1;
        EXPECT_EQ(TryStrToFloatInRange(QString::fromUtf8(c.text), 0, c.max, v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    EXPECT_EQ(FormatFixed(10, 3, true, false, 1.5), QStringLiteral("1.5"));
    // Trailing zeros are dropped, but one decimal remains, so 2 gives "2.0". Without trimming all
    // three decimals are kept.
    EXPECT_EQ(FormatFixed(10, 3, true, false, 2), QStringLiteral("2.0"));
    EXPECT_EQ(FormatFixed(10, 3, true, true, 2), QStringLiteral("2,0"));
    EXPECT_EQ(FormatFixed(10, 3, false, false, -2.0004), QStringLiteral("-2.000"));
    EXPECT_EQ(FormatFixed(3, 3, true, false, 2), QString());
    EXPECT_EQ(MinInt(3, -2), -2);

    EXPECT_EQ(ConvertValueText(13, QStringLiteral("2,5"), true).value(), QStringLiteral("2.5"));
    EXPECT_EQ(ConvertValueText(18, QStringLiteral("1.2345"), true).value(), QStringLiteral("1.2"));
    EXPECT_FALSE(ConvertValueText(13, QStringLiteral("abc"), true).has_value());
    // Types 26 to 33 have no digits entry: three digits.
    EXPECT_EQ(ConvertValueText(30, QStringLiteral("12.345"), true).value(), QStringLiteral("12.3"));
    EXPECT_THROW(ConvertValueText(34, QStringLiteral("1"), true), EConvertError);
    // true converts to SI and false from it: 212 degrees Fahrenheit are 100 degrees Celsius. For
    // type 9 a zero becomes 1e10, and on the way back a huge value becomes 0, so neither direction
    // divides by zero.
    EXPECT_DOUBLE_EQ(ConvertUnitValue(14, true, 212), 100);
    EXPECT_DOUBLE_EQ(ConvertUnitValue(9, false, 0), 1e10);
    EXPECT_DOUBLE_EQ(ConvertUnitValue(9, false, 2), 1.64);
    EXPECT_DOUBLE_EQ(ConvertUnitValue(9, true, 1e12), 0);
    EXPECT_DOUBLE_EQ(ConvertUnitValue(0, true, 10), 0.254);
    TQuantityInfo i0 = GetQuantityInfo(0);
    EXPECT_EQ(i0.Unit, QStringLiteral("m"));
    EXPECT_EQ(i0.Maximum, 1e300);
    EXPECT_EQ(GetQuantityInfo(32).Name, QStringLiteral("R2"));
    // A type without an entry gets neutral data, factor 1 and no unit, whereas ConvertValueText
    // throws for an unknown type such as 34.
    TQuantityInfo none = GetQuantityInfo(40);
    EXPECT_EQ(none.ToSIFactor, 1);
    EXPECT_TRUE(none.Unit.isEmpty());
}

TEST(QuantityValues, TextsAsTypedAndConverted)
{
    // The "~" in the caption is replaced by the name of the quantity. The value is kept as the
    // text that was typed, so "0,05" comes back unchanged in SI, while the other system gives a
    // newly formatted "1.97".
    TPQ thickness(0, QStringLiteral("Layer ~ [-]"), false, QStringLiteral("0,05"));
    QString range = QStringLiteral("x");
    EXPECT_EQ(thickness.GetValueText(kUnitSI, &range), QStringLiteral("0,05"));
    EXPECT_TRUE(range.isEmpty());
    EXPECT_EQ(thickness.GetValueText(kUnitIP, &range), QStringLiteral("1.97"));
    EXPECT_EQ(thickness.GetCaption(), QStringLiteral("Layer Thickness [-]"));
    // The returned range text is only a warning: the 5000 is stored although it lies outside. Only
    // a text that is no number leaves the old value in place.
    EXPECT_EQ(thickness.SetValueText(kUnitSI, QStringLiteral("5000")), QStringLiteral("]0..1E03]"));
    EXPECT_EQ(thickness.Value, QStringLiteral("5000"));
    EXPECT_TRUE(thickness.SetValueText(kUnitIP, QStringLiteral("10")).isEmpty());
    EXPECT_EQ(thickness.Value, QStringLiteral("0.254"));
    thickness.SetValueText(kUnitIP, QStringLiteral("abc"));
    EXPECT_EQ(thickness.Value, QStringLiteral("0.254"));  // no number: kept

    TPQ conductivity(4);
    EXPECT_TRUE(conductivity.IsEmpty());
    EXPECT_TRUE(conductivity.SetValue(kUnitSI, 0.123456).isEmpty());
    EXPECT_EQ(conductivity.Value, QStringLiteral("0.1235"));
    double v = 0;
    EXPECT_TRUE(conductivity.GetValue(kUnitIP, v, &range));
    // Calculated from the stored text 0.1235, not from 0.123456, so the digits lost when the value
    // was set do not come back.
    EXPECT_NEAR(v, 0.1235 / 1.730734908, 1e-12);
    EXPECT_EQ(conductivity.GetUnitText(true), QStringLiteral("[W/(m K)]"));
    conductivity.Value = QStringLiteral("nonsense");
    conductivity.GetValue(kUnitSI, v, &range);
    // An unreadable stored text gives NaN together with the range text, so callers have to test
    // the value before calculating with it.
    EXPECT_TRUE(std::isnan(v));
    EXPECT_EQ(range, conductivity.GetRangeText());

    TPQDiff resistance(10, {}, true, QStringLiteral("2"));
    EXPECT_EQ(RegisteredQuantities().back(), &resistance);
    EXPECT_EQ(resistance.GetValueText(kUnitSI, 1), QStringLiteral("0.5"));
    EXPECT_EQ(resistance.GetValueText(kUnitSI, 0), QStringLiteral("2"));
    // The value is kept in form 0 whichever form is used to set it: 4 in form 1 is stored as 1 / 4
    // = 0.25. DiffUnitMode only selects which form the caption and unit describe.
    resistance.SetValueText(kUnitSI, 1, QStringLiteral("4"));
    EXPECT_EQ(resistance.Value, QStringLiteral("0.25"));
    QuantitySettings().DiffUnitMode = 1;
    EXPECT_EQ(resistance.GetCaption(), QStringLiteral("Heat Transfer Coefficient"));
    EXPECT_EQ(resistance.GetUnitText(false), QStringLiteral("W/(m² K)"));
    QuantitySettings().DiffUnitMode = 0;

    TPQ density(1, {}, false, QStringLiteral("500"));
    // Keeps a pointer to density and reads it on each call, so density must outlive water. Form 1
    // is a percentage of that density: 50 of 500 gives 10, and setting 2.5 percent stores 12.5.
    TPQWaterContent water({}, false, &density);
    EXPECT_EQ(water.Index, 6);
    water.SetValueText(kUnitSI, QStringLiteral("50"));
    QString message;
    EXPECT_EQ(water.GetValueText(kUnitSI, 1, &message), QStringLiteral("10"));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_TRUE(water.SetValue(kUnitSI, 1, 10).isEmpty());
    EXPECT_EQ(water.Value, QStringLiteral("50"));
    EXPECT_TRUE(water.SetValueText(kUnitSI, 1, QStringLiteral("2,5")).isEmpty());  // "," accepted
    EXPECT_EQ(water.Value, QStringLiteral("12.5"));
    // With no density the percentage cannot be worked out. Reading reports this through the
    // message, setting returns it, and the stored 12.5 is not touched.
    density.Value.clear();
    water.GetValueText(kUnitSI, 1, &message);
    EXPECT_EQ(message, QStringLiteral("no bulkdensity available"));
    EXPECT_EQ(water.SetValue(kUnitSI, 1, 10), QStringLiteral("no bulkdensity available"));
    EXPECT_EQ(water.Value, QStringLiteral("12.5"));
}

} // namespace
