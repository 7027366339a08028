// The world canvas on QPainter: what each operation leaves in the image
// (boxes without their far edges, even-odd fill, text by the top left of its
// cell), a construction drawn through a path, and palette bitmaps as images.
#include "GlobalTexts.h"
#include "ImageProbe.h"
#include "TCanvasPath.h"
#include "TPSLexer.h"
#include "TPSParser.h"
#include "ToQImage.h"
#include "VPainterCanvas.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ravo;
using ravotest::countPixels;
using ravotest::inkBounds;
using ravotest::pixelBounds;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;

struct XFormGuard {
    explicit XFormGuard(const TXForm &m) { WorldXForm = m; }
    ~XFormGuard() { WorldXForm = TXForm(); }
};

// A white image with a canvas on it: black pen, white brush.
struct Picture {
    explicit Picture(int w = 60, int h = 60) : image(w, h, QImage::Format_RGB32), canvas(&image)
    {
        canvas.Brush.Color = 0xFFFFFF;
        canvas.Clear();
    }
    QRect ink() const { return inkBounds(image, kWhite); }
    QRgb at(int x, int y) const { return image.pixel(x, y); }

    QImage image;
    VPainterCanvas canvas;
};

TEST(PainterCanvas, ShapesCoverTheirBoxWithoutRightColumnAndBottomRow)
{
    // The mapping of the world-canvas edge case: (0, 10, 5, 0) is the device
    // rectangle 10, 80, 20, 100.
    XFormGuard guard(TXForm{2, 0, 0, -2, 10, 100});
    Picture p(120, 120);
    p.canvas.Brush.Color = kRed;
    p.canvas.RectangleF(FRect(0, 10, 5, 0));
    EXPECT_EQ(p.ink(), QRect(QPoint(10, 80), QPoint(19, 99)));
    EXPECT_EQ(p.at(10, 80), kBlack);  // pen on the outline
    EXPECT_EQ(p.at(19, 99), kBlack);
    EXPECT_EQ(p.at(15, 90), qRgb(255, 0, 0));  // brush inside

    // Corners in either order give the same box; an empty box draws nothing.
    Picture q(120, 120);
    q.canvas.Rectangle(TRect{20, 100, 10, 80});
    EXPECT_EQ(q.ink(), QRect(QPoint(10, 80), QPoint(19, 99)));
    Picture empty;
    empty.canvas.Rectangle(TRect{5, 5, 5, 30});
    EXPECT_TRUE(empty.ink().isNull());
    // A canvas on a null image draws nothing.
    QImage none;
    VPainterCanvas nowhere(&none);
    nowhere.Rectangle(TRect{0, 0, 10, 10});
    nowhere.LineTo(5, 5);
    nowhere.TextOut(0, 0, QStringLiteral("x"));
    nowhere.DrawFocusRect(TRect{0, 0, 10, 10});
    EXPECT_TRUE(none.isNull());

    // A circle of radius 5 around (30, 20): the box 25..34.
    XFormGuard identity{TXForm()};
    Picture c;
    c.canvas.CircleF(FPoint(30, 20), 5);
    EXPECT_EQ(c.ink(), QRect(QPoint(25, 15), QPoint(34, 24)));
}

TEST(PainterCanvas, LinesLeaveOutTheirLastPixelAndPolylinesStayOpen)
{
    XFormGuard identity{TXForm()};
    Picture p;
    p.canvas.MoveToXY(5, 10);
    p.canvas.LineToXY(15, 10);
    EXPECT_EQ(p.ink(), QRect(QPoint(5, 10), QPoint(14, 10)));
    EXPECT_EQ(p.canvas.PenPos(), (TPoint{15, 10}));

    // Three sides of a square; the fourth (back to the start) stays open.
    Picture open;
    open.canvas.PolylineF({{10, 10}, {40, 10}, {40, 40}, {10, 40}}, 3);
    EXPECT_EQ(open.at(25, 10), kBlack);
    EXPECT_EQ(open.at(40, 25), kBlack);
    EXPECT_EQ(open.at(25, 40), kBlack);
    EXPECT_EQ(open.at(10, 25), kWhite);
    EXPECT_EQ(open.at(25, 25), kWhite);

    // A wide pen.
    Picture wide;
    wide.canvas.Pen.Width = 5;
    wide.canvas.MoveTo(10, 30);
    wide.canvas.LineTo(50, 30);
    const QRect band = wide.ink();
    EXPECT_EQ(band.height(), 5);
    EXPECT_EQ(band.center().y(), 30);
}

TEST(PainterCanvas, PolygonsAreFilledEvenOdd)
{
    XFormGuard identity{TXForm()};
    // An outer square and an inner one in one outline: the inner one is a
    // hole under the even-odd rule.
    const TFPoints nested = {{5, 5},   {55, 5},  {55, 55}, {5, 55},  {5, 5},
                             {20, 20}, {40, 20}, {40, 40}, {20, 40}, {20, 20}};
    Picture p;
    p.canvas.Brush.Color = kBlue;
    p.canvas.PolygonF(nested, static_cast<int>(nested.size()) - 1);
    EXPECT_EQ(p.at(10, 30), qRgb(0, 0, 255));
    EXPECT_EQ(p.at(30, 30), kWhite);

    // Index -1 draws nothing; an index past the list stops at its last point.
    Picture none;
    none.canvas.PolygonF(nested, -1);
    EXPECT_TRUE(none.ink().isNull());
    Picture past;
    past.canvas.Brush.Color = kBlue;
    past.canvas.PolygonF({{5, 5}, {55, 5}, {55, 55}}, 10);
    EXPECT_EQ(past.at(50, 10), qRgb(0, 0, 255));
}

TEST(PainterCanvas, TextHangsFromTheTopLeftOfItsCellAndTurnsWithTheEscapement)
{
    XFormGuard identity{TXForm()};
    Picture p(200, 200);
    p.canvas.Font.Color = 0;
    p.canvas.TextOutF(QStringLiteral("Abc"), 50, 60);
    const QRect text = pixelBounds(p.image, [](QRgb c) { return (c & 0xFFFFFF) == 0; });
    ASSERT_FALSE(text.isNull());
    EXPECT_GE(text.left(), 50);
    EXPECT_GE(text.top(), 60);
    EXPECT_LT(text.bottom(), 60 + 20);

    // Turned by 90 degrees, the text runs upwards from the point and its
    // cell lies to the right of it.
    auto turned = std::make_shared<TLogFont>(TLogFont{QStringLiteral("Arial"), -16, 0, 900, 900});
    Picture up(200, 200);
    up.canvas.SelectFont(turned);
    up.canvas.TextOut(50, 150, QStringLiteral("Wall"));
    const QRect upText = up.ink();
    ASSERT_FALSE(upText.isNull());
    EXPECT_GE(upText.left(), 50);
    EXPECT_LE(upText.bottom(), 150);
    EXPECT_GT(upText.height(), upText.width());

    // The character height of the font: twice the height, about twice the
    // height of a capital.
    const auto capital = [](int height) {
        Picture h(200, 200);
        h.canvas.SelectFont(std::make_shared<TLogFont>(TLogFont{QStringLiteral("DejaVu Sans"), height}));
        h.canvas.TextOut(10, 10, QStringLiteral("H"));
        return h.ink().height();
    };
    const int small = capital(-20), large = capital(-40);
    EXPECT_GE(small, 12);
    EXPECT_LE(small, 17);
    EXPECT_NEAR(large, 2 * small, 2);

    // The background of the text is the brush colour.
    Picture opaque(200, 200);
    opaque.canvas.Brush.Color = kRed;
    opaque.canvas.TextOut(10, 10, QStringLiteral("i"));
    EXPECT_EQ(opaque.at(10, 10), qRgb(255, 0, 0));
}

TEST(PainterCanvas, FocusRectangleDrawnTwiceIsGone)
{
    XFormGuard identity{TXForm()};
    Picture p;
    p.canvas.Brush.Color = kRed;
    p.canvas.Rectangle(TRect{0, 0, 30, 30});
    const QImage before = p.image.copy();
    p.canvas.DrawFocusRectF(FRect(10, 50, 40, 20));
    EXPECT_EQ(p.ink(), QRect(QPoint(0, 0), QPoint(39, 49)));
    // Every other pixel of the outline is inverted, the inside is kept.
    EXPECT_EQ(p.at(10, 20), qRgb(0, 255, 255));
    EXPECT_EQ(p.at(11, 20), qRgb(255, 0, 0));
    EXPECT_EQ(p.at(35, 20), kWhite);
    EXPECT_EQ(p.at(36, 20), kBlack);
    EXPECT_EQ(p.at(39, 49), kBlack);
    EXPECT_EQ(p.at(20, 25), qRgb(255, 0, 0));
    p.canvas.DrawFocusRectF(FRect(10, 50, 40, 20));
    EXPECT_EQ(p.image, before);
    // A band reaching out of the image is drawn where it lies inside.
    p.canvas.DrawFocusRect(TRect{-20, -20, 30, 30});
    p.canvas.DrawFocusRect(TRect{-20, -20, 30, 30});
    EXPECT_EQ(p.image, before);
}

// The default text of a construction and one rectangle, run through a path
// on the canvas: the outline where the mapping puts it, a filled rectangle
// in the path's colour.
TEST(PainterCanvas, ConstructionTextDrawsThroughAPath)
{
    ResetGlobalTexts();
    XFormGuard guard(TXForm{2, 0, 0, -2, 0, 200});
    Picture p(320, 220);
    TCanvasPath path([&p] { return static_cast<VCanvas *>(&p.canvas); });
    TPSLexer lexer(&path);
    TPSParser parser(&lexer, 0);
    parser.Execute(GT().SScriptHeader.toUtf8() + "\r100 mm 50 mm 20 mm 10 mm (wall) r stroke\r"
                                                  "0 0 255 setrgbcolor 20 10 125 10 (fill) r fill");
    // The stroke: (20, 10) to (120, 60) in world units, three sides drawn.
    const QRect outline = pixelBounds(p.image, [](QRgb c) { return (c & 0xFFFFFF) == 0; });
    EXPECT_EQ(outline, QRect(QPoint(40, 80), QPoint(240, 180)));
    EXPECT_EQ(p.at(140, 130), kWhite);
    // The fill: (125, 10) to (145, 20).
    const QRect fill = pixelBounds(p.image, [](QRgb c) { return c == qRgb(0, 0, 255); });
    EXPECT_EQ(fill, QRect(QPoint(250, 160), QPoint(290, 180)));
    EXPECT_EQ(p.canvas.Brush.Color, 0xFFFFFF);
}

TEST(PainterCanvas, PaletteBitmapBecomesAnIndexedImage)
{
    TPaletteBitmap bitmap(4, 3);
    std::vector<std::uint8_t> r(16), g(16), b(16);
    for (int i = 0; i < 16; ++i) {
        r[i] = static_cast<std::uint8_t>(16 * i);
        g[i] = static_cast<std::uint8_t>(255 - 16 * i);
        b[i] = static_cast<std::uint8_t>(i);
    }
    SetBitmapPalette(bitmap, r, g, b);
    bitmap.SetPixel(3, 2, 15);
    bitmap.SetPixel(1, 0, 7);
    bitmap.SetPixel(0, 1, 200);  // past the palette

    const QImage image = ToQImage(bitmap);
    EXPECT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.size(), QSize(4, 3));
    EXPECT_EQ(image.pixelIndex(3, 2), 15);
    for (const auto &[x, y] : {std::pair{3, 2}, {1, 0}, {0, 0}, {0, 1}}) {
        const TPaletteEntry e = bitmap.PixelColor(x, y);
        EXPECT_EQ(image.pixel(x, y), qRgb(e.Red, e.Green, e.Blue)) << x << "," << y;
    }
    EXPECT_EQ(countPixels(image.convertToFormat(QImage::Format_RGB32), qRgb(0, 255, 0)), 10);

    const QImage blank = ToQImage(TPaletteBitmap(2, 2));
    EXPECT_EQ(blank.pixel(1, 1), qRgb(0, 0, 0));
}

} // namespace
