// The files of a result view: the initial-field export, the session
// sections, and the number formats the user types.
#include "Exceptions.h"
#include "InitialFieldExport.h"
#include "LabelFormat.h"
#include "MotionTypes.h"
#include "TFloatIniFile.h"
#include "TLegend.h"
#include "ViewSession.h"
#include "runprocess.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

using namespace ravo;
using namespace ravo::viewer;

namespace {

// 5 x 4 cells with the border rows; interior 3 x 2, one of them empty.
struct TSmallField {
    // For 3 x 2 interior cells the export takes one more edge than cells, x[0] to x[3] and y[0] to
    // y[2]. The last entry of each belongs to the border and is left out.
    std::vector<float> x{0, 0.1f, 0.2f, 0.35f, 0.4f}, y{0, 0.05f, 0.1f, 0.2f};
    // Cell (i, j) lies at i * 4 + j, so a column's cells are adjacent. Class 0 means empty.
    std::vector<std::int16_t> classes = std::vector<std::int16_t>(20, 0);
    // The border keeps -99, so a border cell slipping into the export would show up in the
    // compared lines.
    std::vector<float> values = std::vector<float>(20, -99);
    TSmallField()
    {
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 2; ++j) {
                classes[static_cast<std::size_t>(i * 4 + j)] = 1;
                // The value names its cell: column 2, row 1 holds 21.
                values[static_cast<std::size_t>(i * 4 + j)] = static_cast<float>(10 * i + j);
            }
        // The value 22 stays behind in the empty cell. Were it counted, the mean would be 129 / 6
        // = 21.5 instead of 107 / 5 = 21.4.
        classes[2 * 4 + 2] = 0; // cell (2, 2) empty
    }
    QStringList Lines(int code) const
    {
        // The closing line end would give an empty last part when split, which is skipped so that
        // the size counts real lines.
        const QByteArray text = InitialFieldText(code, 5, 4, x, y, classes, values.data());
        EXPECT_TRUE(text.endsWith("\r\n"));
        return QString::fromLatin1(text).split("\r\n", Qt::SkipEmptyParts);
    }
};

} // namespace

TEST(InitialFieldExport, NumbersHave23Characters)
{
    struct Case {
        double v;
        const char *text;
    };
    // Sign or blank, one digit, point, 14 decimals, E, exponent sign and four exponent digits make
    // 23. The 0.1f case shows the float's own error once widened to double.
    const Case cases[] = {
        {20, " 2.00000000000000E+0001"},
        {0, " 0.00000000000000E+0000"},
        {-0.75, "-7.50000000000000E-0001"},
        {0.1f, " 1.00000001490116E-0001"},
        {-1.25e-12, "-1.25000000000000E-0012"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InitialFieldNumber(c.v), QByteArray(c.text)) << c.v;
}

TEST(InitialFieldExport, FiveByFourGrid)
{
    TSmallField f;
    const QStringList lines = f.Lines(qcTemperature);
    // One line of counts, one of x edges, one of y edges, then one for each of the three interior
    // columns.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "3 2");
    EXPECT_EQ(lines[1].size(), 4 * 23);
    EXPECT_EQ(lines[2].size(), 3 * 23);
    // Edges follow each other without a blank, so the fourth starts at 3 * 23. It is 0.35f widened
    // to double.
    EXPECT_EQ(lines[1].mid(3 * 23, 23), " 3.49999994039536E-0001");
    EXPECT_EQ(lines[2].left(23), " 0.00000000000000E+0000");
    // Column by column, each value followed by one blank; the empty cell
    // takes the mean of the five material cells.
    const float mean = (11.0f + 12 + 21 + 31 + 32) / 5;
    EXPECT_EQ(lines[3], QString::fromLatin1(InitialFieldNumber(11) + ' ' + InitialFieldNumber(12) + ' '));
    EXPECT_EQ(lines[4], QString::fromLatin1(InitialFieldNumber(21) + ' ' + InitialFieldNumber(mean) + ' '));
    EXPECT_EQ(lines[5].size(), 2 * 24);
    // Water content: empty cells 0.
    EXPECT_EQ(f.Lines(qcWaterContent)[4].mid(24, 23), " 0.00000000000000E+0000");
}

TEST(InitialFieldExport, RefusesCellsWithoutAValue)
{
    TSmallField f;
    // This cell has material class 1, so it is not filled like an empty one and the missing value
    // must raise the error.
    f.values[1 * 4 + 2] = std::numeric_limits<float>::quiet_NaN();
    try {
        InitialFieldText(qcTemperature, 5, 4, f.x, f.y, f.classes, f.values.data());
        ADD_FAILURE();
    } catch (const EConvertError &e) {
        EXPECT_TRUE(e.Message().contains("Cell (1,2)")) << e.Message().toStdString();
    }
    // Writing into a folder that does not exist names the file.
    const std::string dir = ravotest::makeTempDir("icwrite");
    try {
        WriteInitialField(QString::fromStdString(dir + "/no/te.txt"), "1 1\r\n");
        ADD_FAILURE();
    } catch (const EFileError &e) {
        EXPECT_TRUE(e.Message().contains("te.txt")) << e.Message().toStdString();
    }
}

TEST(ViewSession, SectionRoundTrip)
{
    TViewState state;
    state.Flags = df::SidePanels | df::MatBorders; // grid lines off
    state.Shade = glcode::Flat;
    state.Threshold = 0.5f;
    state.GridDepthTest = glcode::Always;
    state.ArrowScale = 2.5f;
    TTransformValues t;
    t.TranX = 0.125f;
    t.AngleX = -30;
    t.ScaleZ = 0.1f;
    TLegend legend;
    legend.SetBoxCount(3);
    legend.SetMinVal(0);
    legend.SetMaxVal(30);
    legend.SetColorsLinear(true);
    legend.SetBoxColorAt(1, clNavy);
    legend.SetBoxColorAt(3, clBtnFace);
    legend.SetMinValAct(5);
    TWindowPlacement place{10, 20, 300, 200, 2, true};

    TFloatIniFile ini;
    SaveViewSession(ini, "Temperature", state, t, legend, place);
    const std::string text = ini.toText();
    EXPECT_NE(text.find("Outline=0"), std::string::npos) << text;
    EXPECT_NE(text.find("Shade=7424"), std::string::npos) << text;
    EXPECT_NE(text.find("GridDepthTest=519"), std::string::npos) << text;
    // Boxes count from 1 but the keys from 0: box 1 is Color0. Navy's blue 128 sits in the high
    // byte, 0x800000.
    EXPECT_NE(text.find("Color0=8388608"), std::string::npos) << text; // clNavy as 0x00BBGGRR
    EXPECT_NE(text.find("Color2=15790320"), std::string::npos) << text; // linear mode resolves clBtnFace
    EXPECT_NE(text.find("LinCol=1"), std::string::npos) << text;

    TViewState s2;
    // Starts opposite to the saved state: grid lines must be cleared by loading, and the saved
    // material borders must not appear.
    s2.Flags = df::GridLines | df::SidePanels;
    TTransformValues t2;
    TLegend l2;
    l2.SetBoxCount(10);
    l2.SetMinVal(0);
    l2.SetMaxVal(30);
    TWindowPlacement p2;
    // The section was saved as "Temperature"; the lower-case name must find it too.
    LoadViewSession(ini, "temperature", s2, t2, l2, p2);
    // The file keeps the six drawing modes; side panels and material
    // borders stay as they were.
    EXPECT_EQ(s2.Flags, df::SidePanels);
    EXPECT_EQ(s2.Shade, glcode::Flat);
    EXPECT_EQ(s2.Threshold, 0.5f);
    EXPECT_EQ(s2.GridDepthTest, glcode::Always);
    EXPECT_EQ(s2.MatDepthTest, glcode::LEqual);
    EXPECT_EQ(s2.ArrowScale, 2.5f);
    EXPECT_EQ(t2.TranX, 0.125f);
    EXPECT_EQ(t2.AngleX, -30.0f);
    // 0.1f has no exact binary form, so this exact comparison needs enough digits in the stored
    // text.
    EXPECT_EQ(t2.ScaleZ, 0.1f);
    EXPECT_EQ(t2.ScaleX, 1.0f);
    EXPECT_EQ(l2.BoxCount(), 3);
    EXPECT_FALSE(l2.ColorsLinear()); // a loaded legend is non-linear
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(l2.BoxColorAt(k), legend.BoxColorAt(k)) << k;
    EXPECT_EQ(l2.MinValAct(), 5.0);
    EXPECT_EQ(p2.Width, 300);
    EXPECT_EQ(p2.WindowState, 2);
    EXPECT_TRUE(p2.Active);

    // A missing section keeps everything.
    TViewState s3;
    s3.Flags = df::GridLines;
    TTransformValues t3;
    t3.AngleZ = 12;
    // The legend still holds the three boxes from the load above.
    LoadViewSession(ini, "Watercontent", s3, t3, l2, p2);
    EXPECT_EQ(s3.Flags, df::GridLines);
    EXPECT_EQ(t3.AngleZ, 12.0f);
    EXPECT_EQ(l2.BoxCount(), 3);
}

TEST(ViewSession, FileInTheUsersConfigurationFolder)
{
    const std::string dir = ravotest::makeTempDir("sessionpath");
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    EXPECT_EQ(SessionFilePath().toStdString(), dir + "/Ravo/Ravo2D/Ravo2DMotion.session");
}

TEST(LabelFormat, TakesExactlyOneNumber)
{
    for (const char *good : {"%3.2f", "%4.0f", "%e", "T=%g K", "%.3f %%"})
        EXPECT_TRUE(TakesOneNumber(good)) << good;
    // Refused are a wrong conversion type, no number at all, two numbers, and a malformed or
    // unfinished percent sign. A doubled percent sign, as in the good list, takes no number.
    for (const char *bad : {"%d", "%s", "abc", "%f %f", "%1:f", "%", "%n%"})
        EXPECT_FALSE(TakesOneNumber(bad)) << bad;
}
