// The colour legend's widgets offscreen: boxes that follow the legend, a
// click on a box and on the heading, the picture of the legend, the input
// boxes for numbers.
#include "TColorScrollBox.h"
#include "ViewerDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace ravo::viewer;

namespace {

void Click(QWidget *w)
{
    // The position is in the widget's own coordinates, hence the centre of rect() and not of
    // geometry().
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

// Each test gets a new fixture, so colours and box counts changed by one test do not reach the
// next.
struct TLegendWidget : ::testing::Test {
    TColorScrollBox csb;
    TLegendWidget()
    {
        csb.resize(122, 300);
        TLegend &l = csb.Legend();
        // The count comes first because a colour for a box beyond it is ignored: box 5 has to
        // exist before it is set to blue.
        l.SetBoxCount(5);
        l.SetMinVal(0);
        l.SetMaxVal(5);
        // Linear mode has to be on before the two colours are set, so that boxes 1 and 5 become
        // anchors and the three between them are interpolated.
        l.SetColorsLinear(true);
        l.SetBoxColorAt(1, clWhite);
        l.SetBoxColorAt(5, clBlue);
        l.Caption = "Watercontent";
        l.SetColor(RGBColor(230, 230, 224));
        csb.show();
    }
    // The dialog hook is set outside the widget and would outlive the test that installed it.
    ~TLegendWidget() override { SetColorDialogProc({}); }
};

} // namespace

TEST_F(TLegendWidget, BoxesFollowTheLegend)
{
    ASSERT_EQ(csb.BoxWidgetCount(), 5);
    EXPECT_EQ(csb.Box(3)->BoxColor(), csb.Legend().BoxColorAt(3));
    EXPECT_EQ(csb.Box(1)->Caption(), "0.00 <= x < 1.00");
    EXPECT_EQ(csb.Heading()->text(), "Watercontent");
    csb.Legend().ChangeColorCount(7);
    ASSERT_EQ(csb.BoxWidgetCount(), 7);
    // In linear mode the end colour moves along to the new last box.
    EXPECT_EQ(csb.Box(7)->BoxColor(), clBlue);
    // QRect::bottom() is top + height - 1, so the content's height is one more.
    EXPECT_EQ(csb.ClientHeight(), csb.Box(7)->geometry().bottom() + 1);
    // Box height: twice the font size.
    EXPECT_EQ(csb.Box(2)->height(), 2 * QFontInfo(csb.Box(2)->font()).pixelSize());
    const QImage picture = csb.Picture();
    EXPECT_EQ(picture.height(), csb.ClientHeight());
}

TEST_F(TLegendWidget, ClickOnABoxAndOnTheHeading)
{
    int asked = 0;
    // The handler changes the colour through the reference and accepts it by returning true. The
    // index counts from 1, like Box().
    csb.OnColorBoxClick = [&](int index, TColor &c, QStringList &custom) {
        ++asked;
        EXPECT_EQ(index, 3);
        EXPECT_EQ(custom.size(), 2);
        c = clRed;
        return true;
    };
    int changed = 0;
    csb.Legend().OnColorChanged = [&] { ++changed; };
    Click(csb.Box(3));
    EXPECT_EQ(asked, 1);
    // Linear mode: the box becomes an anchor, the others are interpolated.
    EXPECT_EQ(csb.Legend().BoxColorAt(3), clRed);
    EXPECT_TRUE(csb.Legend().IsAnchor(3));
    // Box 2 lies halfway between white and red: red stays 255, green and blue are 255 - 127 = 128.
    EXPECT_EQ(csb.Box(2)->BoxColor(), RGBColor(255, 128, 128)); // 255 - 255 div 2
    // At least one notification; the exact number is left open.
    EXPECT_GE(changed, 1);

    // The heading asks through this hook, not through OnColorBoxClick, and its colour becomes the
    // legend's background.
    SetColorDialogProc([](TColor &c, QStringList &custom) {
        c = RGBColor(20, 20, 20);
        custom = QStringList{"ColorA=000000"};
        return true;
    });
    Click(csb.Heading());
    EXPECT_EQ(csb.Legend().Color(), RGBColor(20, 20, 20));
    EXPECT_EQ(csb.Legend().CustomColor, QStringList{"ColorA=000000"});
    // Light text on the dark legend.
    EXPECT_EQ(csb.Heading()->styleSheet(), "QLabel { color: rgb(193,193,193); }");
}

TEST(InputBoxes, NumbersAskAgainUntilTheyConvert)
{
    std::vector<QString> answers = {"abc", "2,5"};
    std::vector<QString> shown;
    // Each call records the text offered and gives the next answer; with none left it returns
    // false, which counts as cancel and also ends the asking.
    SetInputQueryProc([&](const QString &, const QString &, QString &value) {
        shown.push_back(value);
        if (answers.empty())
            return false;
        value = answers.front();
        answers.erase(answers.begin());
        return true;
    });
    double v = 0.1;
    EXPECT_TRUE(InputFloat("c", "p", v));
    EXPECT_EQ(v, 2.5);
    EXPECT_EQ(shown, (std::vector<QString>{"0.1", "0.1"})); // the previous value again
    EXPECT_FALSE(InputFloat("c", "p", v));                  // cancel
    EXPECT_EQ(v, 2.5);
    // "7.5" is no integer, so the second answer is taken.
    answers = {"7.5", "12"};
    int n = 3;
    EXPECT_TRUE(InputInteger("c", "p", n));
    EXPECT_EQ(n, 12);
    // The hook refers to local variables of this test and must be gone before they are.
    SetInputQueryProc({});
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display, so it returns before QApplication is created. The flag
    // is set only once InitGoogleTest has read the arguments.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
