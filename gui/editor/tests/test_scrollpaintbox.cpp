// The scroll paint box as the editor uses it: a construction text drawn
// through a path on the back buffer, the rulers' marks and labels, their
// cross-hair lines, and the layout for each ruler position.
#include "GlobalTexts.h"
#include "ImageProbe.h"
#include "TCanvasPath.h"
#include "TPSLexer.h"
#include "TPSParser.h"
#include "VDBPaintBox.h"
#include "VRulerPanel.h"
#include "VScrollBox.h"
#include "VScrollPaintBox.h"

#include <QFontInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace ravo;
using ravotest::inkBounds;
using ravotest::pixelBounds;

namespace {

constexpr QRgb kBlack = 0xFF000000;

struct Shown {
    explicit Shown(int w = 400, int h = 400)
    {
        box.resize(w, h);
        box.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
    }
    VScrollPaintBox box;
};

// The editor's way of drawing: its paint handler runs the default text and
// the construction through a path on the back-buffer canvas.
struct ConstructionView : Shown {
    explicit ConstructionView(const QByteArray &construction)
        : path([this] { return box.PaintBox()->GetBufferCanvas(); }), lexer(&path), parser(&lexer, 0),
          text(GT().SScriptHeader.toUtf8() + '\r' + construction)
    {
        VDBPaintBox *pb = box.PaintBox();
        pb->SetScale(2);
        pb->SetOriginX(0);
        pb->SetOriginY(0);
        pb->OnPaint = [this](VCanvas &, const TRect &) {
            path.Reset();
            path.SetColor(255);
            lexer.Reset();
            parser.Execute(text);
        };
        pb->Invalidate();
    }

    TCanvasPath path;
    TPSLexer lexer;
    TPSParser parser;
    QByteArray text;
};

QRect clientRect(const VDBPaintBox *pb, const TFRect &r)
{
    const TPoint a = pb->WorldToClient(FPoint(r.Left, r.Top)), b = pb->WorldToClient(FPoint(r.Right, r.Bottom));
    return QRect(QPoint(std::min(a.X, b.X), std::min(a.Y, b.Y)), QPoint(std::max(a.X, b.X), std::max(a.Y, b.Y)));
}

bool near(const QRect &a, const QRect &b)
{
    return std::abs(a.left() - b.left()) <= 1 && std::abs(a.top() - b.top()) <= 1 &&
           std::abs(a.right() - b.right()) <= 1 && std::abs(a.bottom() - b.bottom()) <= 1;
}

TEST(ScrollPaintBox, DrawsTheConstructionWhereTheTransformPutsIt)
{
    ResetGlobalTexts();
    ConstructionView view("100 mm 50 mm 20 mm 10 mm (wall) r stroke");
    VDBPaintBox *pb = view.box.PaintBox();
    const QImage buffer = pb->BufferImage();
    const QRect black = pixelBounds(buffer, [](QRgb c) { return c == kBlack; });
    const QRect expected = clientRect(pb, FRect(20, 60, 120, 10));
    EXPECT_TRUE(near(black, expected)) << black.x() << "," << black.y() << " " << black.width() << "x"
                                       << black.height();
    EXPECT_EQ(expected.width(), 201);
    EXPECT_EQ(buffer.pixel(expected.center()), qRgb(255, 255, 255));
    // What the control shows is the back buffer.
    EXPECT_EQ(pb->grab().toImage().convertToFormat(QImage::Format_RGB32), buffer);
}

TEST(ScrollPaintBox, WithoutAHandlerEveryPixelIsTheBackground)
{
    Shown s;
    VDBPaintBox *pb = s.box.PaintBox();
    pb->SetColor(0x80FFFF);  // light yellow
    pb->Invalidate();
    const QRgb color = qRgb(0xFF, 0xFF, 0x80);
    EXPECT_TRUE(inkBounds(pb->BufferImage(), color).isNull());
    EXPECT_TRUE(inkBounds(pb->grab().toImage(), color).isNull());
}

TEST(ScrollPaintBox, TextHangsRightOfAndBelowItsPoint)
{
    ResetGlobalTexts();
    ConstructionView view("10 20 moveto (Abc) show");
    VDBPaintBox *pb = view.box.PaintBox();
    const TPoint at = pb->WorldToClient(FPoint(10, 20));
    const QRect text = inkBounds(pb->BufferImage(), qRgb(255, 255, 255));
    ASSERT_FALSE(text.isNull());
    EXPECT_GE(text.left(), at.X);
    EXPECT_GE(text.top(), at.Y);
    EXPECT_LT(text.left(), at.X + 4);
    EXPECT_LT(text.top(), at.Y + 20);
}

// The marks of a ruler: pixels along the panel where the mark reaches the
// given depth across it.
std::set<int> marksReaching(const VRulerPanel *panel, int depth)
{
    const QImage picture = panel->Picture();
    const QRgb ink = panel->palette().color(QPalette::WindowText).rgb();
    const bool horizontal = panel->Orientation() == Qt::Horizontal;
    const int length = horizontal ? picture.width() : picture.height();
    std::set<int> marks;
    for (int i = 0; i < length; ++i)
        if ((horizontal ? picture.pixel(i, depth) : picture.pixel(depth, i)) == ink)
            marks.insert(i);
    return marks;
}

// Label pixels beside a position along the panel: in the band the labels
// take across it, within 12 pixels along it.
bool labelBeside(const VRulerPanel *panel, int at)
{
    const QRgb ink = panel->palette().color(QPalette::WindowText).rgb();
    const bool horizontal = panel->Orientation() == Qt::Horizontal;
    for (int along = at - 12; along <= at + 12; ++along)
        for (int across = 1; across <= 10; ++across) {
            const QPoint p = horizontal ? QPoint(along, across) : QPoint(across, along);
            if (panel->Picture().valid(p) && panel->Picture().pixel(p) == ink)
                return true;
        }
    return false;
}

TEST(ScrollPaintBox, RulersMarkEveryUnitAndLabelEveryFifth)
{
    // Panels of 360 pixels; at 10 pixels per unit they span world -3 to 33.
    Shown s(382, 382);
    VDBPaintBox *pb = s.box.PaintBox();
    VRulerPanel *horizontal = s.box.Ruler()->Horizontal();
    VRulerPanel *vertical = s.box.Ruler()->Vertical();
    ASSERT_EQ(horizontal->width(), 360);
    ASSERT_EQ(vertical->height(), 360);
    ASSERT_EQ(horizontal->height(), 20);

    // World 0 at pixel 30 of the horizontal panel and at pixel 330 (from
    // the top) of the vertical one.
    pb->SetScale(10);
    const QPoint offset = pb->mapToGlobal(QPoint(0, 0)) - horizontal->mapToGlobal(QPoint(0, 0));
    pb->SetOriginX((30.0f - static_cast<float>(offset.x())) / 10);
    const int verticalOffset = pb->mapToGlobal(QPoint(0, 0)).y() - vertical->mapToGlobal(QPoint(0, 0)).y();
    pb->SetOriginY((static_cast<float>(pb->height() - 4) - (330.0f - static_cast<float>(verticalOffset))) / 10);
    pb->Invalidate();

    // The whole units that lie on the panels, and every fifth of them.
    std::set<int> units, fifths, unitsFromTop, fifthsFromTop;
    for (int v = -5; v <= 40; ++v) {
        const int across = 30 + 10 * v, up = 330 - 10 * v;
        if (across >= 0 && across < 360) {
            units.insert(across);
            if (v % 5 == 0)
                fifths.insert(across);
        }
        if (up >= 0 && up < 360) {
            unitsFromTop.insert(up);
            if (v % 5 == 0)
                fifthsFromTop.insert(up);
        }
    }
    ASSERT_EQ(fifths, (std::set<int>{30, 80, 130, 180, 230, 280, 330}));

    // Long marks reach row 13 of the 20 pixels, short ones only row 16.
    EXPECT_EQ(marksReaching(horizontal, 13), fifths);
    EXPECT_EQ(marksReaching(horizontal, 16), units);
    EXPECT_EQ(marksReaching(vertical, 13), fifthsFromTop);
    EXPECT_EQ(marksReaching(vertical, 16), unitsFromTop);
    for (int at : fifths)
        EXPECT_TRUE(labelBeside(horizontal, at)) << at;
    for (int at : fifthsFromTop)
        EXPECT_TRUE(labelBeside(vertical, at)) << at;
    EXPECT_FALSE(labelBeside(horizontal, 55));

    // The labels' font keeps its name whatever the system puts in its place.
    EXPECT_EQ(horizontal->LabelFont().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(horizontal->LabelFont().pixelSize(), 10);
    EXPECT_EQ(horizontal->LabelEscapement(), 0);
    EXPECT_EQ(vertical->LabelEscapement(), 900);

    // Coarser views use coarser steps.
    EXPECT_EQ(RulerSteps(4.9).Label, 0.5);
    EXPECT_EQ(RulerSteps(38).Tick, 1);
    EXPECT_EQ(RulerSteps(999).Label, 100);
    EXPECT_EQ(RulerSteps(1e9).Tick, 100);
}

TEST(ScrollPaintBox, CrossHairLinesFollowTheMouse)
{
    Shown s;
    VDBPaintBox *pb = s.box.PaintBox();
    VRulerPanel *horizontal = s.box.Ruler()->Horizontal();
    VRulerPanel *vertical = s.box.Ruler()->Vertical();
    const QPoint at(100, 80);
    QTest::mouseMove(pb, at);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(pb->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(pb, &move);
    const QPoint global = pb->mapToGlobal(at);
    EXPECT_EQ(horizontal->CrossHair(), horizontal->mapFromGlobal(global).x());
    EXPECT_EQ(vertical->CrossHair(), vertical->mapFromGlobal(global).y());

    // The line inverts the ruler beneath it.
    const QImage shown = horizontal->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int x = horizontal->CrossHair();
    EXPECT_EQ(shown.pixel(x, 5) & 0xFFFFFF, ~horizontal->Picture().pixel(x, 5) & 0xFFFFFF);
    EXPECT_EQ(shown.pixel(x + 1, 5), horizontal->Picture().pixel(x + 1, 5));

    // A repaint of the rulers takes the lines away.
    s.box.RepaintRulers();
    EXPECT_EQ(horizontal->CrossHair(), -10);
    EXPECT_EQ(horizontal->grab().toImage().convertToFormat(QImage::Format_RGB32), horizontal->Picture());
}

TEST(ScrollPaintBox, LayoutFollowsTheRulerPosition)
{
    // Client area 298 x 198 inside the border of 1; corner 20.
    Shown s(300, 200);
    struct Case {
        VRulerPosition position;
        QRect scrollBox;
        QPoint vertical;
        QPoint horizontal;
    };
    const Case cases[] = {
        {rpTopLeft, QRect(22, 21, 276, 177), QPoint(1, 21), QPoint(21, 1)},
        {rpTopRight, QRect(1, 21, 278, 177), QPoint(279, 21), QPoint(1, 1)},
        {rpBottomLeft, QRect(22, 1, 276, 178), QPoint(1, 1), QPoint(21, 179)},
        {rpBottomRight, QRect(1, 1, 278, 178), QPoint(279, 1), QPoint(1, 179)},
    };
    for (const Case &c : cases) {
        s.box.Ruler()->SetPosition(c.position);
        EXPECT_EQ(s.box.ScrollBox()->geometry(), c.scrollBox) << c.position;
        EXPECT_EQ(s.box.Ruler()->Vertical()->geometry(), QRect(c.vertical, QSize(20, 178))) << c.position;
        EXPECT_EQ(s.box.Ruler()->Horizontal()->geometry(), QRect(c.horizontal, QSize(278, 20))) << c.position;
        // The paint box follows its container.
        EXPECT_EQ(s.box.PaintBox()->size(), s.box.ScrollBox()->viewport()->size() - QSize(4, 4)) << c.position;
    }

    s.box.Ruler()->SetCorner(30);
    EXPECT_EQ(s.box.Ruler()->Vertical()->geometry(), QRect(279 - 10, 1, 30, 168));
    EXPECT_EQ(s.box.Ruler()->Horizontal()->geometry(), QRect(1, 169, 268, 30));
    EXPECT_EQ(s.box.ScrollBox()->geometry(), QRect(1, 1, 268, 168));
}

} // namespace
