// The material window's text: padded labels, the storage table without its
// last point, the first and last values of the direction tables ("%f" of
// the class library's Format: two decimals).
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
    const QString dots20 = QString(20, u'.');
    const QStringList want = {
        "Brick",
        "",
        "Bulk density [kg/m^3] " + dots20 + " 1800.00",
        "Porosity [m^3/m^3] " + QString(23, u'.') + " 0.30",
        "Free Water Saturation [kg/m^3] " + QString(11, u'.') + " 250.00",
        "Specific Heat capacity [J/(kg K)] " + QString(8, u'.') + " 850.00",
        "Moisture Storage Function",
        "  R.H. [-] | W.C. [kg/m^3]",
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
    const auto header = one.indexOf(QStringLiteral("  R.H. [-] | W.C. [kg/m^3]"));
    ASSERT_GE(header, 0);
    EXPECT_EQ(one[header + 1], "");
    EXPECT_EQ(one[header + 2], "x-Direction");
}
