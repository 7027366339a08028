// Paths on a recording canvas, the world operations of the canvas, and the
// PostScript frame written and read back.
#include "Exceptions.h"
#include "GlobalTexts.h"
#include "MessageOf.h"
#include "PSFile.h"
#include "RecordingPath.h"
#include "TCanvasPath.h"
#include "TPSParser.h"

#include <QBuffer>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ravo;
using namespace ravotest;

namespace {

// The path gets a callback that returns the canvas. The callback holds this, so a CanvasPath must
// stay where it was built and not be copied. The canvas is declared before the path, so it is
// built first and destroyed last.
struct CanvasPath {
    CanvasPath() : path([this] { return &canvas; }) {}
    TRecordingCanvas canvas;
    TCanvasPath path;
};

TEST(CanvasPath, ShowWritesAtRoundedWorldPointWithItsFont)
{
    ResetGlobalTexts();
    CanvasPath p;
    p.canvas.Font.Color = 77;
    p.path.SetColor(0x00FF00);
    // Both coordinates lie halfway between pixels and go to the even neighbour: 10.5 becomes 10
    // and 3.5 becomes 4.
    p.path.AddPoint({10.5, 3.5});
    p.path.SetText(QStringLiteral("Wall"));
    p.path.Show();
    // 12 points at 96 pixels per inch: 16 pixels.
    EXPECT_EQ(p.canvas.Calls,
              QStringList({QStringLiteral("TextOut 10 4 \"Wall\" colour 65280 font default")}));
    // Show draws in the path's colour, 0x00FF00 or 65280, and must then hand the canvas back with
    // its own colour 77 and no font selected.
    EXPECT_EQ(p.canvas.Font.Color, 77);
    EXPECT_EQ(p.canvas.SelectedFont(), nullptr);
    EXPECT_TRUE(p.path.Points.empty());

    // The text "Wall" is still set from before. Rotated by 90 degrees, (2.5,0) becomes (0,2.5) and
    // is written at (0,2). The turned text needs a font of its own, where the first Show got by
    // with the default.
    p.path.Rotate(90);
    p.path.AddPoint({2.5, 0});
    p.path.Show();
    ASSERT_TRUE(p.path.Font);
    // The height is negative, 16 pixels for 12 points, and both angles are in tenths of a degree,
    // so 900 stands for 90 degrees.
    EXPECT_EQ(*p.path.Font, (TLogFont{QStringLiteral("Arial"), -16, 0, 900, 900}));
    EXPECT_EQ(p.canvas.Calls.last(), QStringLiteral("TextOut 0 2 \"Wall\" colour 65280 font Arial -16px esc 900"));
}

TEST(CanvasPath, TextOfTheInterpreterTurnsWithRotate)
{
    ResetGlobalTexts();
    CanvasPath p;
    TPSLexer lexer(&p.path);
    TPSParser parser(&lexer, 0);
    // The same two cases as above, this time driven by a text. No colour command runs, so both
    // lines show 255, the colour in force when nothing sets one.
    parser.Execute("10.5 3.5 moveto (a) show 90 rotate 0 0 moveto (b) show");
    EXPECT_EQ(p.canvas.Calls, QStringList({QStringLiteral("TextOut 10 4 \"a\" colour 255 font default"),
                                           QStringLiteral("TextOut 0 0 \"b\" colour 255 font Arial -16px esc 900")}));
}

TEST(CanvasPath, FontFollowsSizeAndPixelsPerInchUnlessANewPathCameBetween)
{
    CanvasPath p;
    // At 120 pixels per inch the 12 point font is 12 * 120 / 72 = 20 pixels high.
    p.canvas.Font.PixelsPerInch = 120;
    p.path.SetFont();
    EXPECT_EQ(p.path.Font->Height, -20);
    EXPECT_FALSE(p.path.FontChanged);

    // A new path after the size clears the request: the old font is used.
    p.path.SetFontSize(20);
    p.path.NewPath();
    p.path.Show();
    EXPECT_TRUE(p.canvas.Calls.last().endsWith(QStringLiteral("-20px esc 0")));
    // Without a new path in between the request survives until Show: 20 * 120 / 72 = 33.3, so the
    // height is -33.
    p.path.SetFontSize(20);
    p.path.Show();
    EXPECT_TRUE(p.canvas.Calls.last().endsWith(QStringLiteral("-33px esc 0")));

    // The lengths fit a limit of 255 bytes in UTF-8. An "a" takes one byte, so 255 remain; an
    // a-umlaut takes two, so 127 remain, 254 bytes, and no character is cut in half.
    p.path.SetFontName(QString(300, u'a'));
    EXPECT_EQ(p.path.FontName.size(), 255);
    p.path.SetFontName(QString(200, u'\u00e4'));
    EXPECT_EQ(p.path.FontName.size(), 127);
}

TEST(CanvasPath, StrokeAndFillDrawWithPathColourAndRoundedWidth)
{
    CanvasPath p;
    p.canvas.Brush.Color = 5;
    p.path.SetColor(9);
    p.path.Scale(2, 3);
    p.path.SetLineWidth(1);  // (2 + 3) / 2 = 2.5, drawn 2 pixels wide
    p.path.AddPoint({0, 0});
    p.path.AddPoint({1, 1});
    p.path.Stroke();
    // No NewPath is needed here because Stroke has emptied the path. The scale stays in force:
    // (2,2) is drawn at (4,6).
    p.path.AddPoint({1, 0});
    p.path.AddPoint({2, 0});
    p.path.AddPoint({2, 2});
    p.path.Fill();
    // The first Fill has emptied the path, so this one must draw nothing; the list below holds a
    // single polygon.
    p.path.Fill();
    EXPECT_EQ(p.canvas.Calls, QStringList({QStringLiteral("Polyline (0,0) (2,3) pen 9/2"),
                                           QStringLiteral("Polygon (2,0) (4,0) (4,6) pen 9/2 brush 9")}));
    // Fill puts the brush colour back, while the pen keeps the path's colour.
    EXPECT_EQ(p.canvas.Brush.Color, 5);
    EXPECT_EQ(p.canvas.Pen.Color, 9);
    EXPECT_TRUE(p.path.Points.empty());
}

TEST(CanvasPath, WithoutCanvasNothingIsDrawnButPathsStillEnd)
{
    TCanvasPath path;
    try {
        // Asking for the canvas directly throws, whereas the drawing methods below must cope
        // without one.
        path.GetCanvas();
        FAIL() << "no canvas expected";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Canvas unassigned"));
    }
    // Goes through the three drawing methods by member pointer. A point is added before each call,
    // so an empty path afterwards shows that the call ended it.
    for (auto draw : {&TCanvasPath::Stroke, &TCanvasPath::Fill, &TCanvasPath::Show}) {
        path.AddPoint({1, 1});
        (path.*draw)();
        EXPECT_TRUE(path.Points.empty());
    }
    // With no canvas to ask, the height comes out as for 96 pixels per inch: 12 points are 16
    // pixels.
    path.SetFont();
    EXPECT_EQ(path.Font->Height, -16);
    path.MarkDrawn();
    EXPECT_FALSE(path.Modified);
    // Closing a path counts as a change even when it has no points.
    path.ClosePath();
    EXPECT_TRUE(path.Modified);
}

TEST(Path, ResetKeepsStyleAndSavedStates)
{
    TPath path;
    path.SetColor(3);
    path.SetLineWidth(7);
    path.SetFontSize(30);
    path.Name = QStringLiteral("n");
    path.SetText(QStringLiteral("t"));
    // Saved after the style is set and before the transform changes, so the stored state has
    // colour 3 and no scale, shift or rotation.
    path.GSave();
    path.Scale(2, 2);
    path.Translate(5, 5);
    path.Rotate(30);
    path.AddPoint({1, 1});
    path.MarkDrawn();
    // Modified is cleared first so that the check after Reset shows that Reset itself sets it.
    path.SetModified(false);
    path.Reset();
    EXPECT_TRUE(path.Points.empty());
    EXPECT_TRUE(path.Modified);
    EXPECT_EQ(path.Angle, 0);
    // Angle and matrix are checked separately, since a matrix left over from Rotate(30) would
    // still turn new points.
    EXPECT_EQ(path.M12, 0);
    EXPECT_EQ(path.ScaleX, 1);
    EXPECT_EQ(path.TranslateX, 0);
    EXPECT_EQ(path.Color, 3);
    EXPECT_EQ(path.LineWidth, 7);
    EXPECT_EQ(path.FontSize, 30);
    EXPECT_EQ(path.Name, QStringLiteral("n"));
    EXPECT_EQ(path.Text, QStringLiteral("t"));
    EXPECT_EQ(path.GStateCount(), 1u);
    // The state saved before Reset can still be taken back once. The second call finds nothing to
    // restore and throws, leaving the count at 0 and the colour as it was.
    path.GRestore();
    EXPECT_THROW(path.GRestore(), std::out_of_range);
    EXPECT_EQ(path.GStateCount(), 0u);
    EXPECT_EQ(path.Color, 3);
}

TEST(Canvas, WorldOperationsMapThroughTheTransform)
{
    // Maps x to 2x + 10 and y to 100 - 2y, so (1,1) lands on (12,98). The transform is global,
    // which is why it is set back before the checks: a later test would otherwise inherit it.
    WorldXForm = TXForm{2, 0, 0, -2, 10, 100};
    TRecordingCanvas c;
    c.MoveToF({1, 1});
    // x becomes 14.5 and is rounded to the even 14.
    c.LineToXY(2.25, 0);
    c.TextOutF(QStringLiteral("x"), 0, 0);
    // The last argument is the index of the last point, not a count: 1 draws two of the three
    // points and -1 draws nothing. In PolylineF below, 5 lies past the end and is cut back to the
    // two points there are.
    c.PolygonF({{0, 0}, {1, 0}, {1, 1}}, 1);
    c.PolygonF({{0, 0}}, -1);
    c.PolylineF({{0, 0}, {1, 0}}, 5);
    // The y axis is flipped, so the world top 10 becomes 80 and the world bottom 0 becomes 100,
    // which leaves Top above Bottom on the device.
    c.RectangleF(FRect(0, 10, 5, 0));
    c.DrawFocusRectF(FRect(0, 10, 5, 0));
    // The centre goes through the transform to (10,100), but the radius stays 3 pixels and is not
    // doubled.
    c.CircleF({0, 0}, 3);
    WorldXForm = TXForm();
    EXPECT_EQ(c.Calls, QStringList({
                           QStringLiteral("MoveTo 12 98"),
                           QStringLiteral("LineTo 14 100 pen 0/1"),
                           QStringLiteral("TextOut 10 100 \"x\" colour 0 font default"),
                           QStringLiteral("Polygon (10,100) (12,100) pen 0/1 brush 16777215"),
                           QStringLiteral("Polyline (10,100) (12,100) pen 0/1"),
                           QStringLiteral("Rectangle 10 80 20 100"),
                           QStringLiteral("DrawFocusRect 10 80 20 100"),
                           QStringLiteral("Ellipse 7 97 13 103"),
                       }));
}

// Reads a PostScript file from memory: returns the text that ReadPSFile writes to the target and
// puts what it found for the key into value. The source is copied because QBuffer works on a
// QByteArray it may change.
QByteArray readBack(const QByteArray &source, const QByteArray &key, QString &value)
{
    QByteArray bytes = source;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QByteArray out;
    QBuffer target(&out);
    target.open(QIODevice::WriteOnly);
    value = ReadPSFile(in, target, key);
    return out;
}

TEST(PostScriptFile, WrittenFrameReadsBackAsPrologAndText)
{
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    WritePSHeader(buffer);
    // Covers what the reader drops and keeps: a line that starts with "%" goes, a "%" further
    // along a line stays, and the word showpage is taken out of the middle of a line together with
    // one space.
    const QByteArray text = "/mm{1 mul}def%Macro\r\n"
                            "%a comment line\r\n"
                            "  100 mm 50 mm 20 mm 10 mm (wall) r stroke\r\n"
                            "\tx%y showpage z\r\n";
    buffer.write(text);
    WritePSTrailer(buffer);
    EXPECT_TRUE(file.startsWith("%!PS-Adobe-2.0\r\n%%Title: Construction\r\n"));
    EXPECT_TRUE(file.endsWith("z\r\nshowpage\r\n"));

    QString creator;
    const QByteArray back = readBack(file, "Creator", creator);
    // The value is everything after the key itself, so it begins with the colon and the space.
    EXPECT_EQ(creator, QStringLiteral(": Ravo2D (MDL-ZBP, Quellbach)"));
    EXPECT_TRUE(creator.toLower().contains(QLatin1String(kPSCreatorMark)));
    EXPECT_EQ(back, QByteArray("matrix currentmatrix /originmat exch def\r\n"
                               "/umatrix {originmat matrix concatmatrix setmatrix} def\r\n"
                               "[2.83465 0 0 2.83465 1.0 1.0] umatrix\r\n"
                               "/name {3 copy pop moveto 5 5 rmoveto show} def\r\n"
                               "/Arial findfont 12 2.83465 div scalefont setfont\r\n"
                               "/mm{1 mul}def%Macro\r\n"
                               "  100 mm 50 mm 20 mm 10 mm (wall) r stroke\r\n"
                               "\tx%y z\r\n"));
}

TEST(PostScriptFile, OwnPrologIsFoundAtTheStartOfATextOnly)
{
    QByteArray header;
    QBuffer buffer(&header);
    buffer.open(QIODevice::WriteOnly);
    WritePSHeader(buffer);
    QString creator;
    const QByteArray prolog = OwnPSProlog();
    // What remains of a bare header after reading is by definition the prolog that
    // OwnPSPrologLength looks for.
    EXPECT_EQ(readBack(header, "Creator", creator), prolog);

    QByteArray lf = prolog;
    lf.replace("\r\n", "\n");
    QByteArray lastLineMissing = prolog;
    lastLineMissing.truncate(prolog.lastIndexOf("/Arial"));
    struct PrologCase {
        QByteArray text;
        qsizetype length;
    };
    // The length says how much to skip, 0 meaning that the text doesn't begin with the prolog.
    // Line ends may be LF, and a blank line after the prolog isn't counted. White space and a
    // comment line may come before it and do count: CR LF, 13 characters, CR LF and two spaces
    // make 19. A changed or missing last line, or a word in front, gives 0.
    const std::vector<PrologCase> cases = {
        {prolog + "1 mm", prolog.size()},
        {prolog, prolog.size()},
        {lf + "\nx", lf.size()},
        {"\r\n%%EndComments\r\n  " + prolog + "x", 19 + prolog.size()},
        {prolog.chopped(2) + "x\r\n", 0},
        {lastLineMissing + "x", 0},
        {"x " + prolog, 0},
        {"", 0},
    };
    for (const PrologCase &c : cases)
        EXPECT_EQ(OwnPSPrologLength(c.text), c.length) << c.text.toStdString();
}

TEST(PostScriptFile, SavedTextRunsThroughTheInterpreterWithoutItsProlog)
{
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    WritePSHeader(buffer);
    // The macro first takes the label and the point (20,10), leaving 100 and 50 on the stack. The
    // moves are then (0,50), (100,0) and (0,-50), giving the corners (20,60), (120,60) and
    // (120,10).
    buffer.write("/r{newpath name moveto dup 0 exch rlineto exch 0 rlineto 0 exch neg rlineto closepath}def\r\n"
                 "100 50 20 10 (wall) r stroke\r\n");
    WritePSTrailer(buffer);
    QString creator;
    const QByteArray text = readBack(file, "Creator", creator);

    ravotest::TRecordingPath path;
    ravotest::TRecordingLexer lexer(&path);
    TPSParser parser(&lexer, 0);
    ASSERT_EQ(MessageOf([&] { parser.Execute(text); }), QStringLiteral("<no exception>"));
    // The prolog sets a font and defines words of its own, so the absence of a SetFont event shows
    // that it was skipped and not run.
    EXPECT_EQ(path.Events, (QStringList{"NewPath", "Name wall", "AddPoint (20,10)", "AddPoint (20,60)",
                                        "AddPoint (120,60)", "AddPoint (120,10)", "ClosePath", "Stroke"}));
    // The page's scale does not count as the precision of the text.
    EXPECT_EQ(parser.Decimals, 0);
    // Elsewhere the prolog is no construction.
    EXPECT_EQ(MessageOf([&] { parser.Execute("1 " + text); }), QStringLiteral("Command \"matrix\" is not defined."));
}

TEST(PostScriptFile, EndsOfSourceAreReadCompletely)
{
    struct ReadCase {
        QByteArray source;
        QByteArray text;
        QString title;
    };
    // The sources end with and without a line end. The first title found wins, and a space and
    // control character at its end are cut off. A lone CR passes through unchanged. The byte E9
    // isn't valid UTF-8 by itself and is read as Windows-1252, giving an e with acute accent.
    const std::vector<ReadCase> cases = {
        {"a b\r\n%%Title: last \x01\r\n", "a b\r\n", QStringLiteral(": last")},
        {"a b\n%%Title:x", "a b\n", QStringLiteral(":x")},
        {"a\rb", "a\rb", QString()},
        {"%%Title: one\n%%Title: two\nend", "end", QStringLiteral(": one")},
        {"showpage", "", QString()},
        {"%%Title: Caf\xE9\n", "", QString::fromUtf8(": Caf\xC3\xA9")},
    };
    for (const ReadCase &c : cases) {
        QString title;
        EXPECT_EQ(readBack(c.source, "Title", title), c.text) << c.source.toStdString();
        EXPECT_EQ(title, c.title);
    }
}

} // namespace
