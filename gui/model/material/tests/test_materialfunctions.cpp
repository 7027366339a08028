// The seven material functions: values, generated formulas, inverses, the
// checks with their messages and the stream form.
#include "QtPrinters.h"
#include "Exceptions.h"
#include "Quantities.h"
#include "TMaterial.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cmath>

using namespace ravo;

namespace {

// A mineral plaster: porosity 0.2 gives wmax 200 kg/m³.
void fillPlaster(TMaterial &m)
{
    // Only texts are set here: no points are added and Check is not called. Tests change single
    // values afterwards and then call Check themselves. Wmax follows from the porosity: 0.2 * 1000
    // = 200.
    const std::pair<TPQ *, const char *> values[] = {
        {&m.BulkDensity, "1500"},           {&m.Porosity, "0.2"},
        {&m.HeatCapacity, "850"},           {&m.ThermalConductivityDry, "0.8"},
        {&m.DiffusionResistanceDry, "20"},  {&m.ReferenceWaterContent, "20"},
        {&m.FreeWaterSaturation, "150"},    {&m.WaterAbsorptionCoefficient, "0.1"},
        {&m.DryingFactor, "10"},            {&m.ConductivitySupplement, "8"},
        {&m.AdditionalPointRH, "0.95"},     {&m.AdditionalPointWaterContent, "60"},
        {&m.ConductivitySupplementTE, "0.002"},
    };
    for (const auto &[q, text] : values)
        SetScalarText(*q, QString::fromLatin1(text));
}

void setPoints(TMaterialFunction &f, std::initializer_list<std::pair<const char *, const char *>> points)
{
    // Replaces the whole table, including the point a new function starts with. Points are stored
    // as texts, so entries such as "a" or an empty text are accepted here and are noticed only
    // when Value or Check reads them.
    f.Clear();
    for (const auto &[x, y] : points)
        f.Add(SPoint(QString::fromLatin1(x), QString::fromLatin1(y)));
}

QString checkMessage(TMaterialFunction &f, QStringList *warnings = nullptr)
{
    // An empty message means the check passed. Warnings are collected apart from it, and a null
    // list is allowed when the caller does not want them.
    QString message;
    f.Check(warnings, message);
    return message;
}

QString outOfRange(const QString &caption, const char *separator, const QString &range)
{
    // The separator is a parameter because the checks do not agree on one: "; ", " " and ", " all
    // occur in the expected messages.
    return caption + QString::fromLatin1(separator) + QStringLiteral("out of Range ") + range;
}

TEST(MaterialFunctions, NamesTakeTheQuantityNames)
{
    // The order matters beyond the names: the same index selects the function in
    // TMaterial::Functions, and GetKind answers 2 for Redistribution.
    const auto &n = MaterialFunctionNames();
    EXPECT_EQ(n[0], QStringLiteral("Moisture Storage Function"));
    EXPECT_EQ(n[1], QStringLiteral("Liquid Transport Coefficient, Suction"));
    EXPECT_EQ(n[2], QStringLiteral("Liquid Transport Coefficient, Redistribution"));
    EXPECT_EQ(n[3], QStringLiteral("Thermal Conductivity, moisture-dependent"));
    EXPECT_EQ(n[4], QStringLiteral("Water Vapour Diffusion Resistance Factor, moisture-dependent"));
    EXPECT_EQ(n[5], QStringLiteral("Thermal Conductivity, temperature-dependent"));
    EXPECT_EQ(n[6], QStringLiteral("Enthalpy, temperature-dependent"));
}

TEST(MaterialFunctions, NewStorageFunctionIsTheHyperbolaUpToWmax)
{
    TMaterial m;
    fillPlaster(m);
    m.Check();
    ASSERT_DOUBLE_EQ(m.Wmax, 200);
    TMoistureStorageFunction &f = m.MoistureStorage;
    // With its single starting point the function is no table; the values below come from a closed
    // formula.
    ASSERT_EQ(f.Count(), 1);
    EXPECT_NEAR(f.Value(0), 0, 1e-12);
    EXPECT_NEAR(f.Value(1.01), 200, 1e-9);
    // The factor is chosen so that the curve a / (1.0105 - x) - a / 1.0105 is 0 at x = 0 and
    // exactly wmax at 1.01. Here a is about 0.10005, which gives only about 0.097 at x = 0.5. The
    // pole at 1.0105 lies just beyond the usable range.
    const double a = 200 * 1.0105 * (1.0105 - 1.01) / 1.01;
    EXPECT_NEAR(f.Value(0.5), a / (1.0105 - 0.5) - a / 1.0105, 1e-12);
    EXPECT_DOUBLE_EQ(f.Value(1.2), 200);  // at and above 1.01: wmax
    EXPECT_DOUBLE_EQ(f.InverseValue(200), 1.01);
    // A water content this close to zero is answered with exactly 0, without a search.
    EXPECT_DOUBLE_EQ(f.InverseValue(5e-7), 0);
    // The inverse of the hyperbola is found by bisection.
    EXPECT_NEAR(f.InverseValue(f.Value(0.7)), 0.7, 2e-6);
}

TEST(MaterialFunctions, TabulatedStorageEndsAtWmaxAndTablesExtrapolate)
{
    TMaterial m;
    fillPlaster(m);
    setPoints(m.MoistureStorage, {{"0", "0"}, {"0,5", "10"}, {"0.8", "20"}, {"1", "150"}});
    setPoints(m.Suction, {{"0", "0"}, {"100", "1e-8"}, {"150", "2e-8"}});
    m.Check();
    TMoistureStorageFunction &s = m.MoistureStorage;
    // Halfway between (0.5, 10) and (0.8, 20).
    EXPECT_NEAR(s.Value(0.65), 15, 1e-9);  // "0,5" reads as 0.5
    // The table itself ends at (1, 150), and a closing segment leads to (1.01, 200). At 1.005 half
    // of the 50 is added: 175.
    EXPECT_NEAR(s.Value(1.005), 175, 1e-6);  // on the way to (1.01, wmax)
    EXPECT_NEAR(s.InverseValue(15), 0.65, 1e-9);
    // Plain interpolation would give about 1e-9 less than 1.01; a value this near to wmax is taken
    // as wmax.
    EXPECT_DOUBLE_EQ(s.InverseValue(199.999995), 1.01);
    // Beyond its last point a table goes on along its end segment.
    EXPECT_NEAR(m.Suction.Value(200), 3e-8, 1e-20);
    // The first segment rises by 1e-10 per unit, so 50 below its start gives -0.5e-8. The result
    // is not cut off at zero.
    EXPECT_NEAR(m.Suction.Value(-50), -0.5e-8, 1e-20);
    setPoints(m.Enthalpy, {{"0", "0"}, {"10", "1000"}, {"20", "3000"}});
    EXPECT_NEAR(m.Enthalpy.InverseValue(2000), 15, 1e-9);
    // Unlike Value, the inverse does not extrapolate: it stops at the last x, 20.
    EXPECT_DOUBLE_EQ(m.Enthalpy.InverseValue(5000), 20);  // above the last value
    setPoints(m.Enthalpy, {{"5", "1"}});
    // One point gives no segment to invert. The answer is a fixed one and is neither the x nor the
    // y of that point.
    EXPECT_DOUBLE_EQ(m.Enthalpy.InverseValue(1), 2);  // fewer than two points
    setPoints(m.Suction, {{"0", "0"}, {"x", "1"}});
    // The text is converted when a value is asked for, so a bad point raises here and not when it
    // is added.
    EXPECT_THROW(m.Suction.Value(0.5), EConvertError);
}

TEST(MaterialFunctions, GeneratedStorageMode0WithW80AtEightyPercentOfWfIsAStraightLine)
{
    TMaterial m;
    fillPlaster(m);
    // With w80 at 0.8 * wf the points (0, 0), (0.8, 120) and (1, 150) lie on one line, so each
    // expected value up to 1 is phi * 150, for example 45 at 0.3.
    SetScalarText(m.ReferenceWaterContent, QStringLiteral("120"));  // 0.8 x 150
    m.MoistureStorage.Generated = true;
    EXPECT_EQ(m.Check(), QString());
    for (double phi : {0.1, 0.3, 0.8, 0.95, 1.0})
        EXPECT_NEAR(m.MoistureStorage.Value(phi), phi * 150, 1e-9) << phi;
    // Between 1 and 1.01 the curve leaves the straight line and climbs from 150 to 200; 1.005 is
    // halfway.
    EXPECT_NEAR(m.MoistureStorage.Value(1.005), 175, 1e-9);  // the line from wf to wmax
    EXPECT_EQ(m.MoistureStorage.GridCount(), 28);
    // The inverse on the straight part: 90 / 150 = 0.6.
    EXPECT_NEAR(m.MoistureStorage.InverseValue(90), 0.6, 1e-6);
}

TEST(MaterialFunctions, GeneratedStorageMode1PassesThroughBothPoints)
{
    TMaterial m;
    fillPlaster(m);
    m.MoistureStorage.Generated = true;
    m.MoistureStorage.GenerationMode = 1;
    EXPECT_EQ(m.Check(), QString());
    // The two points are the reference water content of 20 at 0.8 and the additional point (0.95,
    // 60), both set in fillPlaster.
    EXPECT_NEAR(m.MoistureStorage.Value(0.8), 20, 1e-9);
    EXPECT_NEAR(m.MoistureStorage.Value(0.95), 60, 1e-9);
    EXPECT_DOUBLE_EQ(m.MoistureStorage.Value(0), 0);
}

TEST(MaterialFunctions, GeneratedSuctionMode1SamplesZeroD0AndDwf)
{
    TMaterial m;
    fillPlaster(m);
    // The suction function takes w80 and wf from the storage function, so that one is generated
    // too. They become the second and third grid points, 20 and 150.
    m.MoistureStorage.Generated = true;
    m.Suction.Generated = true;
    m.Suction.GenerationMode = 1;
    ASSERT_EQ(m.Check(), QString());
    TTransportCoefSuction &f = m.Suction;
    ASSERT_EQ(f.GridCount(), 3);
    EXPECT_DOUBLE_EQ(f.GridX(1), 20);
    EXPECT_DOUBLE_EQ(f.GridX(2), 150);
    // The values are read at the grid's own x values, since the function jumps at wf and a
    // slightly different x could fall on the other side.
    const double d0 = f.Value(f.GridX(1)), dwf = f.Value(f.GridX(2));
    EXPECT_DOUBLE_EQ(f.Value(f.GridX(0)), 0);
    EXPECT_GT(d0, 0);
    EXPECT_GT(dwf / d0, 10);  // above the drying factor
    // Between w80 and wf the coefficient is constant, so 100 gives the same value as 20.
    EXPECT_DOUBLE_EQ(f.Value(100), d0);
}

TEST(MaterialFunctions, SuctionMode1WithoutAbsorptionEndsAsAFailedSolve)
{
    TMaterial m;
    fillPlaster(m);
    SetScalarText(m.WaterAbsorptionCoefficient, QStringLiteral("0"));
    // Check runs while the functions are not yet generated. The generated suction is then examined
    // through CheckParameters and SolveMode1 alone.
    m.Check();
    m.MoistureStorage.Generated = true;
    m.Suction.Generated = true;
    m.Suction.GenerationMode = 1;
    QString message;
    m.Suction.CheckParameters(message);
    // A failed solve is reported as a message, not as an exception, and SolveMode1 answers false.
    EXPECT_EQ(message, QStringLiteral("#1"));
    double d0 = 0, dwf = 0;
    EXPECT_FALSE(m.Suction.SolveMode1(d0, dwf));
    // Below wf the start value stands, above it nothing.
    EXPECT_DOUBLE_EQ(m.Suction.Value(100), 2e-10);
    EXPECT_DOUBLE_EQ(m.Suction.Value(150), 0);
    // Parameters that make the ratio no number end as well.
    m.Suction.W80 = 200;
    m.Suction.A = 0.1;
    EXPECT_FALSE(m.Suction.SolveMode1(d0, dwf));
}

TEST(MaterialFunctions, RedistributionMode0IsATenthOfSuctionFromWf)
{
    TMaterial m;
    fillPlaster(m);
    m.MoistureStorage.Generated = true;
    m.Suction.Generated = true;
    m.Redistribution.Generated = true;
    ASSERT_EQ(m.Check(), QString());
    // Below wf both coefficients are the same; the division by ten sets in at wf itself, so 150
    // already gets the smaller value.
    EXPECT_DOUBLE_EQ(m.Redistribution.Value(80), m.Suction.Value(80));
    EXPECT_DOUBLE_EQ(m.Redistribution.Value(150), m.Suction.Value(150) / 10);
    // With A = 0.1 and wf = 150 this is about 1.69e-6, and the redistribution value at the same
    // place about 1.69e-7.
    EXPECT_DOUBLE_EQ(m.Suction.Value(150), 3.8 * (0.1 / 150) * (0.1 / 150));
}

TEST(MaterialFunctions, ConductivityAndDiffusionTakeTheirDryValues)
{
    TMaterial m;
    fillPlaster(m);
    m.Conductivity.Generated = true;
    m.ConductivityTE.Generated = true;
    m.DiffusionResistanceFunction.Generated = true;
    ASSERT_EQ(m.Check(), QString());
    // Check writes the dry conductivity into the first point as text, at water content 0.
    EXPECT_EQ(m.Conductivity.Points[0], SPoint(QStringLiteral("0"), QStringLiteral("0.8")));
    EXPECT_DOUBLE_EQ(m.Conductivity.GridX(1), 200);
    // 8 * 150 / 1500 = 0.8, so the dry value grows by 80 percent to 1.44.
    EXPECT_DOUBLE_EQ(m.Conductivity.Value(150), 0.8 * (1 + 8 * 150 / 1500.0));
    // The supplement counts from 10 °C, where the dry value holds: 30 - 10 = 20 degrees add 0.04
    // and give 0.84.
    EXPECT_DOUBLE_EQ(m.ConductivityTE.Value(30), 0.8 + 20 * 0.002);
    EXPECT_EQ(m.DiffusionResistanceFunction.GridCount(), 1);
    EXPECT_DOUBLE_EQ(m.DiffusionResistanceFunction.GridX(0), 0);
    EXPECT_DOUBLE_EQ(m.DiffusionResistanceFunction.Value(0.5), 0);  // generated: no value
    m.DiffusionResistanceFunction.Clear();
    EXPECT_DOUBLE_EQ(m.DiffusionResistanceFunction.Value(0.5), 20);  // no points: the dry factor
    // A single-point temperature function takes the dry conductivity at 10 °C.
    m.ConductivityTE.Generated = false;
    setPoints(m.ConductivityTE, {{"3", "1"}});
    m.Check();
    // Check overwrites both texts of a lone point, so the 3 and the 1 set above are gone.
    EXPECT_EQ(m.ConductivityTE.Points[0], SPoint(QStringLiteral("10"), QStringLiteral("0.8")));
}

TEST(MaterialFunctions, IncompleteStorageFunctionWarns)
{
    TMaterial m;
    fillPlaster(m);
    // The table stops at 0.95 and does not reach a humidity of 1. That gives a warning, not an
    // error, so the message stays empty.
    setPoints(m.MoistureStorage, {{"0", "0"}, {"0.8", "20"}, {"0.95", "60"}});
    m.Check();
    QStringList warnings;
    EXPECT_EQ(checkMessage(m.MoistureStorage, &warnings), QString());
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Moisture Storage Function: not complete")});
    // A generated suction over it assumes wf at its last point and says so.
    m.Suction.Generated = true;
    // Emptied so that the next comparison sees only what the suction check adds.
    warnings.clear();
    EXPECT_EQ(checkMessage(m.Suction, &warnings), QString());
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Liquid Transport Coefficient, Suction:Free Water Saturation "
                                                   "assumed to 60 kg/m³")});
    // w80 is found at 0.8 in the table, but wf is the last y of 60, not the free water saturation
    // of 150 entered in fillPlaster.
    EXPECT_DOUBLE_EQ(m.Suction.GridX(2), 60);
}

TEST(MaterialFunctions, EveryKindReportsItsFailingCheck)
{
    const QString wc = QuantityName(6, 0);
    // Each row makes one change to a checked plaster and then checks one function, chosen by type
    // as the index into TMaterial::Functions. The changed member need not belong to that function:
    // the suction rows also alter the storage table or a scalar. A new row should break one rule
    // only, because a single message is compared.
    const struct {
        const char *what;
        std::function<void(TMaterial &)> change;
        int type;
        QString expected;
    } cases[] = {
        {"storage no number", [](TMaterial &m) { setPoints(m.MoistureStorage, {{"0", "0"}, {"a", "5"}}); }, 0,
         QStringLiteral("Invalid Input (point 2: the x value is \"a\", not a number)")},
        {"storage empty", [](TMaterial &m) { setPoints(m.MoistureStorage, {{"0", "0"}, {"0.5", ""}, {"1", "5"}}); }, 0,
         QStringLiteral("Invalid Input (point 2: the y value is empty)")},
        {"storage x", [](TMaterial &m) { setPoints(m.MoistureStorage, {{"0", "0"}, {"0.8", "5"}, {"0.5", "6"}}); },
         0, QStringLiteral("Relative Humidity not ascending")},
        {"storage y", [](TMaterial &m) { setPoints(m.MoistureStorage, {{"0", "0"}, {"0.8", "5"}, {"0.9", "4"}}); },
         0, QStringLiteral("Water Content not ascending")},
        {"storage above wmax", [](TMaterial &m) { setPoints(m.MoistureStorage, {{"0", "0"}, {"1", "250"}}); }, 0,
         outOfRange(wc, "; ", QStringLiteral("]0..wmax["))},
        {"generated storage wf", [](TMaterial &m) {
             m.MoistureStorage.Generated = true;
             // 300 is above the wmax of 200 that follows from the porosity.
             SetScalarText(m.FreeWaterSaturation, QStringLiteral("300"));
         }, 0, outOfRange(QStringLiteral("Free Water Saturation"), "; ", QStringLiteral("]0..wmax["))},
        {"generated storage w80", [](TMaterial &m) {
             m.MoistureStorage.Generated = true;
             // Equal to wf, and the upper bound is open, so 150 is already refused.
             SetScalarText(m.ReferenceWaterContent, QStringLiteral("150"));
         }, 0, outOfRange(QStringLiteral("Reference Water Content"), "; ", QStringLiteral("]0..wf["))},
        {"generated storage additional rh", [](TMaterial &m) {
             m.MoistureStorage.Generated = true;
             m.MoistureStorage.GenerationMode = 1;
             // The additional point has to lie above 0.8, the humidity of the reference point; 0.7
             // does not.
             SetScalarText(m.AdditionalPointRH, QStringLiteral("0.7"));
         }, 0, outOfRange(QStringLiteral("Relative Humidity"), "; ", QStringLiteral("]0,8..1["))},
        {"generated storage additional w", [](TMaterial &m) {
             m.MoistureStorage.Generated = true;
             m.MoistureStorage.GenerationMode = 1;
             // 10 is below the w80 of 20, so the additional point would lie under the reference
             // point.
             SetScalarText(m.AdditionalPointWaterContent, QStringLiteral("10"));
         }, 0, outOfRange(QStringLiteral("Additional Point"), "; ", QStringLiteral("]w80..wf["))},
        {"suction x", [](TMaterial &m) { setPoints(m.Suction, {{"0", "0"}, {"50", "1e-9"}, {"40", "2e-9"}}); }, 1,
         QStringLiteral("Water Content not ascending")},
        {"suction above wmax", [](TMaterial &m) { setPoints(m.Suction, {{"0", "0"}, {"250", "1e-9"}}); }, 1,
         outOfRange(wc, " ", QStringLiteral("]0..wmax["))},
        {"suction last y", [](TMaterial &m) { setPoints(m.Suction, {{"0", "0"}, {"100", "2"}}); }, 1,
         outOfRange(QuantityName(12, 0), " ", RangeText(12, kUnitSI, 0))},
        {"suction point", [](TMaterial &m) { setPoints(m.Redistribution, {{"0", "-1e-9"}, {"100", "1e-9"}}); }, 2,
         outOfRange(QuantityName(12, 0), "; ", RangeText(12, kUnitSI, 0))},
        {"suction without w80", [](TMaterial &m) {
             // The table starts at 0.9 and so says nothing at 0.8, where w80 is read.
             setPoints(m.MoistureStorage, {{"0.9", "30"}, {"1", "150"}});
             m.Suction.Generated = true;
         }, 1, QStringLiteral("No Reference Water Content (w80) defined")},
        {"suction w80 above wf", [](TMaterial &m) {
             // w80 is 20 and the last point only 1e-7 higher. The table counts as ascending, but
             // the suction check does not accept so small a gap between w80 and wf.
             setPoints(m.MoistureStorage, {{"0", "0"}, {"0.8", "20"}, {"0.9", "20.0000001"}});
             m.Suction.Generated = true;
         }, 1, QStringLiteral("w80 lower than wf")},
        {"suction drying factor", [](TMaterial &m) {
             m.MoistureStorage.Generated = true;
             m.Suction.Generated = true;
             m.Suction.GenerationMode = 1;
             // A text that is no number is reported as out of range here; the check lets no
             // conversion error escape.
             SetScalarText(m.DryingFactor, QStringLiteral("x"));
         }, 1, outOfRange(QStringLiteral("Drying Factor"), ", ", RangeText(33, kUnitSI, 0))},
        {"suction absorption", [](TMaterial &m) {
             m.MoistureStorage.Generated = true;
             m.Suction.Generated = true;
             SetScalarText(m.WaterAbsorptionCoefficient, QStringLiteral("-1"));
         }, 1, outOfRange(QStringLiteral("Water Absorption Coefficient"), "; ", RangeText(7, kUnitSI, 0))},
        {"conductivity dry", [](TMaterial &m) { SetScalarText(m.ThermalConductivityDry, QStringLiteral("0")); }, 3,
         outOfRange(QStringLiteral("Thermal Conductivity"), "; ", RangeText(4, kUnitSI, 0))},
        {"conductivity x", [](TMaterial &m) { setPoints(m.Conductivity, {{"0", "1"}, {"0", "2"}}); }, 3,
         QStringLiteral("Water Content not ascending")},
        {"conductivity generated", [](TMaterial &m) {
             m.Conductivity.Generated = true;
             SetScalarText(m.ConductivitySupplement, QStringLiteral("60"));
         }, 3, outOfRange(QStringLiteral("Thermal Conductivity Supplement"), " ", RangeText(8, kUnitSI, 0))},
        {"diffusion dry", [](TMaterial &m) { SetScalarText(m.DiffusionResistanceDry, QString()); }, 4,
         outOfRange(QuantityName(5, 0), "; ", RangeText(5, kUnitSI, 0))},
        {"diffusion x", [](TMaterial &m) { setPoints(m.DiffusionResistanceFunction, {{"0", "1"}, {"0.9", "2"}, {"0.5", "2"}}); },
         4, QStringLiteral("Relative Humidity not ascending")},
        {"diffusion rh", [](TMaterial &m) { setPoints(m.DiffusionResistanceFunction, {{"0", "1"}, {"1.5", "2"}}); },
         4, outOfRange(QStringLiteral("Relative Humidity"), "; ", RangeText(11, kUnitSI, 0))},
        {"temperature supplement", [](TMaterial &m) {
             m.ConductivityTE.Generated = true;
             SetScalarText(m.ConductivitySupplementTE, QStringLiteral("1"));
         }, 5, outOfRange(QStringLiteral("Thermal Conductivity Supplement"), " ", RangeText(47, kUnitSI, 0))},
    };
    for (const auto &c : cases) {
        TMaterial m;
        fillPlaster(m);
        // Works out the derived values, Wmax = 200 among them, before the change, since only the
        // single function is checked afterwards.
        m.Check();
        c.change(m);
        EXPECT_EQ(checkMessage(*m.Functions[static_cast<std::size_t>(c.type)]), c.expected) << c.what;
    }
    TMaterial m;
    fillPlaster(m);
    // The enthalpy has no failing row; as created, it passes its check.
    EXPECT_EQ(checkMessage(m.Enthalpy), QString());
}

TEST(MaterialFunctions, StreamFormKeepsGenerationAndPoints)
{
    TMaterial m;
    setPoints(m.Suction, {{"0", "0"}, {"100", "1e-9"}});
    m.Suction.Generated = true;
    m.Suction.GenerationMode = 1;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    m.Suction.SaveToStream(buffer);
    const QByteArray bytes = buffer.data();
    ASSERT_GE(bytes.size(), 7);
    // The length is given because the text contains zero bytes; without it QByteArray would stop
    // at the first one.
    EXPECT_EQ(bytes.left(7), QByteArray("\x01\x00\x01\x01\x00\x00\x00", 7));
    TMaterial other;
    // Writing left the position at the end of the buffer, so it has to go back before the load.
    buffer.seek(0);
    // Loaded into a different kind on purpose: the stream restores generation and points,
    // whichever function receives them.
    other.Redistribution.LoadFromStream(buffer);
    EXPECT_TRUE(other.Redistribution.Generated);
    EXPECT_EQ(other.Redistribution.GenerationMode, 1);
    EXPECT_EQ(other.Redistribution.Points, m.Suction.Points);
    // A stream of another version carries no generation fields.
    QBuffer older;
    older.open(QIODevice::ReadWrite);
    older.write(QByteArray("\x00\x00\x02\x00\x00\x00", 6));
    older.seek(0);
    other.Redistribution.LoadFromStream(older);
    // The load replaces the points of the earlier stream instead of adding to them.
    EXPECT_EQ(other.Redistribution.Count(), 1);
}

TEST(MaterialFunctions, InterfaceCopiesAFunctionWithoutReferenceCounting)
{
    TMaterial m;
    setPoints(m.Suction, {{"0", "0"}, {"100", "1e-9"}, {"150", "2e-9"}});
    m.Suction.GenerationMode = 1;
    IMaterialFunction *source = &m.Suction;
    // The function is a member of its TMaterial and lives as long as that. The counting calls
    // change nothing, so an interface pointer must not be used after the material is gone.
    EXPECT_EQ(source->_AddRef(), -1);
    EXPECT_EQ(source->_Release(), -1);
    void *found = nullptr;
    EXPECT_EQ(source->QueryInterface(IMaterialFunction::IID, &found), S_OK);
    EXPECT_EQ(found, static_cast<void *>(source));
    EXPECT_EQ(source->MarkGenerated(), -1);
    TMaterial other;
    other.Redistribution.AssignFrom(source);
    EXPECT_TRUE(other.Redistribution.Generated);
    EXPECT_TRUE(m.Suction.Generated);  // the source's flag is put back
    EXPECT_EQ(other.Redistribution.GenerationMode, 1);
    EXPECT_EQ(other.Redistribution.Points, m.Suction.Points);
    // The copy takes over points and generation but keeps its own kind, 2, although the source is
    // the suction function.
    EXPECT_EQ(other.Redistribution.GetKind(), 2);
    EXPECT_EQ(other.Redistribution.DataSize(), 24);
    other.Redistribution.AssignFrom(nullptr);
    // A null source empties the function and is no error.
    EXPECT_EQ(other.Redistribution.Count(), 0);
    other.Redistribution.SetCount(2);
    other.Redistribution.SetXText(1, QStringLiteral("5"));
    // Index 5 lies beyond the two points; the call is ignored and does not extend the table.
    other.Redistribution.SetYText(5, QStringLiteral("ignored"));
    EXPECT_EQ(other.Redistribution.GetXText(1), QStringLiteral("5"));
    // Points created by SetCount start with empty texts.
    EXPECT_EQ(other.Redistribution.GetYText(1), QString());
}

} // namespace
