// The material window's text: padded labels, the storage table without its
// last point, the first and last values of the direction tables ("%f" of
// the class library's Format: two decimals); the units of titles read from
// result files.
#include "MotionTypes.h"
#include "TKVDProject.h"

#include <gtest/gtest.h>

using namespace ravo::viewer;

namespace {

TMaterialFunction Table(std::vector<float> values)
{
    TMaterialFunction t;
    t.Values = std::move(values);
    t.Count = static_cast<int>(t.Values.size() / 2);
    return t;
}

} // namespace

TEST(MaterialText, LabelsArePaddedWithDotsToFortyCharacters)
{
    // 21 characters get 20 dots, 40 get one, a longer label none.
    const QString label21 = QStringLiteral("Bulk density [kg/m^3]");
    ASSERT_EQ(label21.size(), 21);
    EXPECT_EQ(TKVDProject::PadLabel(label21, 40, " %f"), label21 + " " + QString(20, u'.') + " %f");
    EXPECT_EQ(TKVDProject::PadLabel(QString(40, u'x'), 40, " %f"), QString(40, u'x') + " . %f");
    EXPECT_EQ(TKVDProject::PadLabel(QString(41, u'x'), 40, " %f"), QString(41, u'x') + "  %f");
}

TEST(MaterialText, LinesOfOneMaterial)
{
    TMaterial m;
    m.Name = QStringLiteral("Brick");
    m.Scalars[msBulkDensity] = 1800;
    m.Scalars[msPorosity] = 0.3f;
    m.Scalars[msFreeSaturation] = 250;
    m.Scalars[msHeatCapacity] = 850;
    m.Tables[mtStorage] = Table({0.5f, 10, 0.8f, 20, 1, 250});
    m.Tables[mtLambdaX] = Table({0, 0.6f, 250, 2.5f});
    m.Tables[mtLambdaY] = Table({0, 0.7f});
    m.Tables[mtDiffusionX] = Table({0, 10, 250, 5});
    // mtDiffusionY has no points.
    const QStringList lines = TKVDProject::MaterialLines(m);
    const QStringList want = {
        "Brick",
        "",
        // The units as the unit table writes them.
        "Bulk density [kg/m³] " + QString(21, u'.') + " 1800.00",
        "Porosity [m³/m³] " + QString(25, u'.') + " 0.30",
        "Free Water Saturation [kg/m³] " + QString(12, u'.') + " 250.00",
        "Specific Heat capacity [J/(kg K)] " + QString(8, u'.') + " 850.00",
        "Moisture Storage Function",
        "  R.H. [-] | W.C. [kg/m³]",
        "   0.5000 | 10.00",
        "   0.8000 | 20.00",
        "",
        "x-Direction",
        "Thermal conductivity",
        "  dry [W/(m K)] " + QString(26, u'.') + " 0.60",
        "  wet [W/(m K)] " + QString(26, u'.') + " 2.50",
        "Water Vapour Diffusion Resistance Factor",
        "  dry [-] " + QString(32, u'.') + " 10.00",
        "  wet [-] " + QString(32, u'.') + " 5.00",
        "",
        "y-Direction",
        "Thermal conductivity",
        "  dry [W/(m K)] " + QString(26, u'.') + " 0.70",
        "  wet [W/(m K)] " + QString(26, u'.') + " 0.70",
        "Water Vapour Diffusion Resistance Factor",
        "  dry [-] " + QString(32, u'.') + " -",
        "  wet [-] " + QString(32, u'.') + " -",
    };
    EXPECT_EQ(lines.join(u'\n').toStdString(), want.join(u'\n').toStdString());

    // A storage table of one point shows only its header.
    m.Tables[mtStorage] = Table({1, 250});
    const QStringList one = TKVDProject::MaterialLines(m);
    const auto header = one.indexOf(QStringLiteral("  R.H. [-] | W.C. [kg/m³]"));
    ASSERT_GE(header, 0);
    EXPECT_EQ(one[header + 1], "");
    EXPECT_EQ(one[header + 2], "x-Direction");
}

TEST(QuantityTitles, AFilesTitleTakesTheUnitAsTheUnitTableWritesIt)
{
    // What older result files write beside a quantity's name.
    EXPECT_EQ(TitleWithQuantityUnit(QStringLiteral("Heat flux [J/m^2 s]  "), qcHeatFlux),
              QString::fromUtf8("Heat flux [J/(s m\xc2\xb2)]"));
    EXPECT_EQ(TitleWithQuantityUnit(QStringLiteral("Watercontent [kg/m^3]"), qcWaterContent),
              QString::fromUtf8("Watercontent [kg/m\xc2\xb3]"));
    // A title without a unit stays as it is.
    EXPECT_EQ(TitleWithQuantityUnit(QStringLiteral(" view 3 "), qcTemperature), QStringLiteral("view 3"));
    EXPECT_EQ(TitleWithQuantityUnit(QStringLiteral("empty [x]"), qcEmpty), QStringLiteral("empty [x]"));
}
