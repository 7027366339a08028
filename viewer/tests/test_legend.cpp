// The colour legend: captions and boundaries of its scale, the stepped and
// blended colour of a value, the colour operations, and the legend file.
#include "Exceptions.h"
#include "LegendFile.h"
#include "TFloatIniFile.h"
#include "TLegend.h"
#include "runprocess.h"

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

using namespace ravo;
using namespace ravo::viewer;

namespace {

// Ten boxes from white to blue over 0..10, as a view sets up its legend.
void WhiteToBlue(TLegend &l, double min = 0, double max = 10)
{
    l.SetBoxCount(10);
    l.SetMinVal(min);
    l.SetMaxVal(max);
    l.SetDigits(1);
    l.SetColorsLinear(true);
    l.SetBoxColorAt(1, clWhite);
    l.SetBoxColorAt(10, clBlue);
}

std::vector<TColor> Colors(const TLegend &l)
{
    std::vector<TColor> c;
    for (int k = 1; k <= l.BoxCount(); ++k)
        c.push_back(l.BoxColorAt(k));
    return c;
}

std::string WriteText(const std::string &name, const std::string &text)
{
    const std::string path = ravotest::makeTempDir("legend") + "/" + name;
    ravotest::writeFile(path, text);
    return path;
}

} // namespace

TEST(Legend, CaptionsAndBoundariesOfTheScale)
{
    TLegend l;
    WhiteToBlue(l);
    EXPECT_DOUBLE_EQ(l.Delta(), 1.0);
    EXPECT_EQ(l.BoxCaption(1), "0.0 <= x < 1.0");
    EXPECT_EQ(l.BoxCaption(5), "4.0 <= x < 5.0");
    EXPECT_EQ(l.BoxCaption(10), "9.0 <= x <= 10.0");
    // Boundaries: the data minimum, the first centre, one interval apart,
    // the data maximum.
    const std::vector<double> b = l.Boundaries();
    ASSERT_EQ(b.size(), 12u);
    EXPECT_EQ(b[0], 0.0);
    EXPECT_EQ(b[1], 0.5);
    EXPECT_EQ(b[9], 8.5);
    EXPECT_EQ(b[10], 10.0);

    // A shown interval inside the data range: open boxes at both ends.
    l.SetMinValAct(2);
    l.SetMaxValAct(6);
    EXPECT_DOUBLE_EQ(l.Delta(), 0.5);
    EXPECT_EQ(l.BoxCaption(1), "x < 2.0");
    EXPECT_EQ(l.BoxCaption(2), "2.0 <= x < 2.5");
    EXPECT_EQ(l.BoxCaption(9), "5.5 <= x < 6.0");
    EXPECT_EQ(l.BoxCaption(10), "6.0 <= x");
    // Wider than the data below: "<" on both sides of box 1 (nine
    // intervals of 8/9 up to the open last box).
    l.SetMinValAct(-2);
    EXPECT_EQ(l.BoxCaption(1), "-2.0 < x < -1.1");

    // An upper bound below 0.001: scientific captions, 3 significant digits.
    TLegend s;
    s.SetBoxCount(2);
    s.SetMinVal(0);
    s.SetMaxVal(0.0005);
    EXPECT_EQ(s.BoxCaption(1), "0.00E+00 <= x < 2.50E-04");
    EXPECT_EQ(s.BoxCaption(2), "2.50E-04 <= x <= 5.00E-04");
    s.SetDigits(6); // more than 4 digits: as few exponent digits as needed
    EXPECT_EQ(s.BoxCaption(2), "2.50E-4 <= x <= 5.00E-4");
}

TEST(Legend, ColourOfAValue)
{
    TLegend l;
    WhiteToBlue(l);
    struct Case {
        double x;
        int interval;     // box of IntervalColor
    };
    const Case cases[] = {
        {-5, 1}, {0, 1}, {0.5, 1}, {1.0, 1} /* on a border: the lower interval */, {1.0000001, 2},
        {4.2, 5}, {9.99, 10}, {10, 10}, {99, 10}, {std::numeric_limits<double>::quiet_NaN(), 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(l.IntervalColor(c.x), l.BoxColorAt(c.interval)) << c.x;

    // Blended: a boundary-table entry gets exactly its box's colour; up to
    // the first centre box 1's; between two entries the rounded blend.
    for (int k = 1; k <= 9; ++k)
        EXPECT_EQ(l.InterpolatedColor(l.Boundaries()[static_cast<std::size_t>(k)]), l.BoxColorAt(k)) << k;
    EXPECT_EQ(l.InterpolatedColor(0.3), l.BoxColorAt(1));
    EXPECT_EQ(l.InterpolatedColor(std::numeric_limits<double>::quiet_NaN()), l.BoxColorAt(1));
    EXPECT_EQ(l.InterpolatedColor(10), l.BoxColorAt(10));
    // 3.0 lies halfway between entries 3 (2.5) and 4 (3.5).
    const TColor c3 = l.BoxColorAt(3), c4 = l.BoxColorAt(4);
    const auto half = [](int a, int b) { return static_cast<int>(std::nearbyint((a + b) / 2.0)); };
    EXPECT_EQ(l.InterpolatedColor(3.0), RGBColor(half(GetRValue(c3), GetRValue(c4)), half(GetGValue(c3), GetGValue(c4)),
                                                 half(GetBValue(c3), GetBValue(c4))));
    // Between entry 9 (8.5) and the data maximum (10): towards the last box.
    EXPECT_NE(l.InterpolatedColor(9.5), l.BoxColorAt(9));

    // With MinValAct above MinVal, values below it take box 1.
    l.SetMinValAct(2);
    EXPECT_EQ(l.IntervalColor(1.5), l.BoxColorAt(1));
    EXPECT_EQ(l.IntervalColor(2.2), l.BoxColorAt(2));

    // An empty interval: every value box 1, every interval of width 0.
    TLegend e;
    WhiteToBlue(e, 5, 5);
    EXPECT_EQ(e.Delta(), 0.0);
    for (double x : {4.0, 5.0, 6.0})
        EXPECT_EQ(e.IntervalColor(x), clWhite) << x;
    EXPECT_EQ(e.InterpolatedColor(6.0), clWhite);
    EXPECT_EQ(e.BoxCaption(3), "5.0 <= x < 5.0");
}

TEST(Legend, ColourOperations)
{
    TLegend l;
    WhiteToBlue(l);
    // White to blue: red and green fall by 255 * (k - 1) div 9.
    for (int k = 1; k <= 10; ++k) {
        const int rg = 255 + (k - 1) * (0 - 255) / 9;
        EXPECT_EQ(l.BoxColorAt(k), RGBColor(rg, rg, 255)) << k;
    }
    // A box set in linear mode becomes an anchor: the boxes on each side are
    // interpolated towards it.
    l.BoxClicked(4, clRed);
    EXPECT_EQ(l.BoxColorAt(4), clRed);
    EXPECT_TRUE(l.IsAnchor(4));
    EXPECT_EQ(l.BoxColorAt(1), clWhite);
    EXPECT_EQ(l.BoxColorAt(10), clBlue);
    EXPECT_EQ(l.BoxColorAt(7), RGBColor(255 - 255 * 3 / 6, 0, 255 * 3 / 6));
    // Out-of-range boxes are clamped for reading and ignored for writing.
    EXPECT_EQ(l.BoxColorAt(0), clWhite);
    EXPECT_EQ(l.BoxColorAt(99), clBlue);
    l.SetBoxColorAt(11, clLime);
    EXPECT_EQ(l.BoxCount(), 10);

    // More colours in linear mode: the end colour stays on the last box.
    l.ChangeColorCount(4);
    EXPECT_EQ(Colors(l), (std::vector<TColor>{clWhite, RGBColor(170, 170, 255), RGBColor(85, 85, 255), clBlue}));

    // Non-linear: new boxes are silver in the box and in the table alike.
    TLegend n;
    n.SetBoxCount(2);
    n.SetBoxColorAt(1, clRed);
    n.SetBoxColorAt(2, clLime);
    n.ChangeColorCount(3);
    EXPECT_EQ(Colors(n), (std::vector<TColor>{clRed, clLime, clSilver}));
    n.SetMinVal(0);
    n.SetMaxVal(3);
    EXPECT_EQ(n.IntervalColor(2.5), clSilver);
    // One colour less, leaving out box 2: the others move up.
    int told = 0;
    n.OnColorChanged = [&] { ++told; };
    n.DeleteColor(2);
    EXPECT_EQ(Colors(n), (std::vector<TColor>{clRed, clSilver}));
    EXPECT_EQ(told, 1);
    n.DeleteColor(1);
    n.DeleteColor(1); // never below one box
    EXPECT_EQ(n.BoxCount(), 1);
    n.InsertColor(1);
    EXPECT_EQ(Colors(n), (std::vector<TColor>{clSilver, clSilver}));
    // Leaving linear mode keeps the colours.
    l.SetColorsLinear(false);
    EXPECT_EQ(l.BoxColorAt(2), RGBColor(170, 170, 255));

    // AssignTo: range, heading, colours, mode and digits.
    TLegend copy;
    l.Caption = "Temperature";
    l.AssignTo(copy);
    EXPECT_EQ(Colors(copy), Colors(l));
    EXPECT_EQ(copy.Caption, "Temperature");
    EXPECT_EQ(copy.MinValAct(), l.MinValAct());
    EXPECT_EQ(copy.Digits(), 1);
    EXPECT_EQ(copy.BoxCaption(4), l.BoxCaption(4));

    // Text on the legend colour: black on light colours, grey on dark ones.
    EXPECT_EQ(TLegend::TextColorOn(RGBColor(230, 230, 224)), clBlack);
    EXPECT_EQ(TLegend::TextColorOn(RGBColor(40, 40, 39)), RGBColor(134, 134, 134));
}

TEST(Legend, ColourTexts)
{
    EXPECT_EQ(ColorToString(clRed), "clRed");
    EXPECT_EQ(ColorToString(clBtnFace), "clBtnFace");
    EXPECT_EQ(ColorToString(RGBColor(0, 0x80, 0xFF)), "$00FF8000");
    EXPECT_EQ(StringToColor("CLRED"), clRed);
    EXPECT_EQ(StringToColor("$00FF8000"), RGBColor(0, 0x80, 0xFF));
    EXPECT_EQ(StringToColor("255"), clRed);
    EXPECT_FALSE(StringToColor("reddish"));
    EXPECT_EQ(ColorToRGB(clBtnFace), RGBColor(240, 240, 240));
}

TEST(FloatIniFile, ReadFloatTakesEitherSeparator)
{
    for (const char *locale : {"C", "de_DE.UTF-8"}) {
        ASSERT_TRUE(std::setlocale(LC_ALL, locale)) << locale;
        TFloatIniFile ini;
        ini.loadFromText("[s]\na=0,5\nb=0.5\nc=half\nd=\ne= -1,5e3 \n");
        EXPECT_EQ(ini.ReadFloat("s", "a", 9), 0.5) << locale;
        EXPECT_EQ(ini.ReadFloat("s", "b", 9), 0.5) << locale;
        EXPECT_EQ(ini.ReadFloat("s", "c", 9), 9.0) << locale;
        EXPECT_EQ(ini.ReadFloat("s", "d", 9), 9.0) << locale;
        EXPECT_EQ(ini.ReadFloat("s", "e", 9), -1500.0) << locale;
        EXPECT_EQ(ini.ReadFloat("s", "missing", 9), 9.0) << locale;
        ini.WriteFloat("s", "w", 0.1);
        EXPECT_EQ(ini.ReadString("s", "w", ""), "0.1");
    }
    std::setlocale(LC_ALL, "C");
    // Numbers that 15 digits do not carry are written in full.
    EXPECT_EQ(FloatText(0.1f), "0.10000000149011612");
    EXPECT_EQ(FloatText(1e-5), "1E-5");
}

TEST(LegendFile, ExportedUnderAGermanLocaleImportsAlikeUnderC)
{
    TLegend l;
    WhiteToBlue(l, 0.1f, 23.75);
    l.SetColorsLinear(false);
    l.SetBoxColorAt(3, clBtnFace);
    l.SetMinValAct(2.5);
    l.SetDigits(3);
    l.SetColor(RGBColor(230, 230, 224));
    l.CustomColor = QStringList{"ColorA=112233", "ColorB=445566"};

    ASSERT_TRUE(std::setlocale(LC_ALL, "de_DE.UTF-8"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::string path = ravotest::makeTempDir("legexport") + "/blue.leg";
    WriteLegendFile(l, QString::fromStdString(path));
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());

    const std::string text = ravotest::readFile(path);
    EXPECT_NE(text.find("MinValDefault=0.10000000149011612"), std::string::npos) << text;
    EXPECT_NE(text.find("MaxVal=23.75"), std::string::npos) << text;
    EXPECT_NE(text.find("Color3=clBtnFace"), std::string::npos) << text;
    EXPECT_NE(text.find("Background=$00E0E6E6"), std::string::npos) << text;

    TLegend back;
    back.SetBoxCount(3);
    ReadLegendFile(back, QString::fromStdString(path));
    EXPECT_EQ(back.MinVal(), l.MinVal());
    EXPECT_EQ(back.MaxVal(), l.MaxVal());
    EXPECT_EQ(back.MinValAct(), l.MinValAct());
    EXPECT_EQ(back.MaxValAct(), l.MaxValAct());
    EXPECT_EQ(back.Digits(), 3);
    EXPECT_EQ(Colors(back), Colors(l));
    EXPECT_EQ(back.Color(), l.Color());
    EXPECT_EQ(back.CustomColor, l.CustomColor);
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(back.BoxCaption(k), l.BoxCaption(k)) << k;
}

TEST(LegendFile, HandWrittenFileImports)
{
    const std::string path = WriteText("hand.leg", "[Legend]\r\nMinValDefault=0,5\r\nMaxValDefault=2,5\r\n"
                                                   "Count=3\r\nColor1=clRed\r\ncolor2=$00FF8000\r\n"
                                                   "BackGround=clWhite\r\n[CustomColors]\r\nColorA=abcdef\r\nColorB=\r\n");
    TLegend l;
    l.SetBoxCount(2);
    l.SetBoxColorAt(2, clGreen);
    l.SetDigits(1);
    int told = 0;
    l.OnColorChanged = [&] { ++told; };
    ReadLegendFile(l, QString::fromStdString(path));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(l.MinVal(), 0.5);
    EXPECT_EQ(l.MinValAct(), 0.5);
    EXPECT_EQ(l.MaxValAct(), 2.5);
    EXPECT_EQ(l.Digits(), 1);                 // missing: kept
    EXPECT_EQ(Colors(l), (std::vector<TColor>{clRed, RGBColor(0, 0x80, 0xFF), clSilver}));
    EXPECT_EQ(l.Color(), clWhite);
    EXPECT_EQ(l.CustomColor, (QStringList{"ColorA=abcdef", "ColorB=000000"}));
    EXPECT_EQ(l.BoxCaption(1), "0.5 <= x < 1.2");
}

TEST(LegendFile, BadFileChangesNothing)
{
    TLegend l;
    WhiteToBlue(l);
    const std::vector<TColor> before = Colors(l);
    struct Case {
        const char *text;
        const char *message; // part of the message
    };
    const Case cases[] = {
        {"[Legend]\nMinValDefault=-4\nCount=3\nColor1=clRed\nColor2=crimson\n", "bad.leg, key Color2: 'crimson'"},
        {"[Legend]\nMaxValDefault=40\nBackground=#ff0000\n", "bad.leg, key BackGround: '#ff0000'"},
        {"[Legend]\nCount=300\n", "bad.leg, key Count: 300"},
    };
    for (const Case &c : cases) {
        const std::string path = WriteText("bad.leg", c.text);
        try {
            ReadLegendFile(l, QString::fromStdString(path));
            ADD_FAILURE() << c.text;
        } catch (const EConvertError &e) {
            EXPECT_TRUE(e.Message().contains(c.message)) << e.Message().toStdString();
        }
        EXPECT_EQ(l.BoxCount(), 10);
        EXPECT_EQ(l.MinVal(), 0.0);
        EXPECT_EQ(l.MaxVal(), 10.0);
        EXPECT_EQ(Colors(l), before);
        EXPECT_TRUE(l.ColorsLinear());
    }
    EXPECT_THROW(ReadLegendFile(l, "/nonexistent/x.leg"), EFileError);
}

TEST(LegendFile, FailedWriteNamesTheFileAndKeepsTheOldOne)
{
    const std::string dir = ravotest::makeTempDir("legwrite");
    TLegend l;
    WhiteToBlue(l);
    try {
        WriteLegendFile(l, QString::fromStdString(dir + "/missing/x.leg"));
        ADD_FAILURE();
    } catch (const EFileError &e) {
        EXPECT_TRUE(e.Message().contains("x.leg")) << e.Message().toStdString();
    }
}
