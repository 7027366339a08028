// psrun end to end: the project header and the editor's default text draw a
// rectangle; the export is PostScript that Ghostscript runs, and reading it
// back gives the text that runs again; errors end the run with their message.
#include "PSFile.h"

#include "runprocess.h"

#include <QBuffer>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

using namespace ravo;

namespace {

// The operands of r lie as width, height, left, bottom, text. name and moveto use up the last
// three; then dup 0 exch rlineto goes up by the height, exch 0 rlineto right by the width and 0
// exch neg rlineto down again. The closing CR LF matters, because the tests append their own line
// directly.
const char kDefaultText[] = "/r{%Macro for rectangle. Parameter: width height left bottom\r\n"
                            "  newpath \r\n"
                            "  name\r\n"
                            "  moveto \r\n"
                            "  dup 0 exch rlineto\r\n"
                            "  exch 0 rlineto\r\n"
                            "  0 exch neg rlineto\r\n"
                            "  closepath\r\n"
                            "} def\r\n"
                            "0 0 0 setrgbcolor\r\n"
                            "/mm{1 mul}def%Macro for dimension mm\r\n"
                            "/cm{10 mul}def%Macro for dimension cm\r\n";

// GoogleTest builds a new fixture for each test, so SetUp asks for a directory per test; the child
// processes get the same place as TMPDIR.
class PsRun : public testing::Test {
protected:
    void SetUp() override { dir_ = ravotest::makeTempDir("psrun"); }

    std::string file(const std::string &name, const std::string &content)
    {
        const std::string path = dir_ + "/" + name;
        ravotest::writeFile(path, content);
        return path;
    }

    ravotest::ProcessResult psrun(std::vector<std::string> args)
    {
        return ravotest::runProcess(PSRUN, args, dir_, {"TMPDIR=" + dir_});
    }

    std::string dir_;
};

TEST_F(PsRun, HeaderOrDefaultTextDrawTheRectangle)
{
    const std::string line = "1000 mm 200 mm 0 mm 0 mm (layer1) r stroke";
    // With mm as a factor of 1 the path starts at (0,0), goes up 200, right 1000 and down 200. The
    // colour command of the default text leaves no line here, so one expected text fits all three
    // runs.
    const std::string expected = "NewPath\nName layer1\nAddPoint (0,0)\nAddPoint (0,200)\nAddPoint (1000,200)\n"
                                 "AddPoint (1000,0)\nClosePath\nStroke\nStack: empty\nDecimals: 0\n";
    const std::string bare = file("bare.txt", line);
    const std::string withDefault = file("default.txt", kDefaultText + line + "\r\n");
    // The bare line defines neither r nor mm and needs --header; the second file brings both
    // itself; the third run defines them twice, which must not change the drawing.
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             {"--header", bare}, {withDefault}, {"--header", withDefault}}) {
        const ravotest::ProcessResult r = psrun(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, expected);
    }
}

TEST_F(PsRun, ExportIsPostScriptThatGhostscriptRunsAndThatReadsBack)
{
    const std::string line = "100 mm 50 mm 20 mm 10 mm (wall) r stroke";
    const std::string text = file("wall.txt", kDefaultText + line + "\r\n");
    const std::string ps = dir_ + "/c.ps";
    const ravotest::ProcessResult r = psrun({"--ps", ps, text});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;

    const ravotest::ProcessResult gs = ravotest::runProcess(
        GHOSTSCRIPT, {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", ps}, dir_, {"TMPDIR=" + dir_});
    ASSERT_EQ(gs.exitCode, 0) << gs.err << gs.out;
    // The bbox device reports on stderr, so both streams are joined before the search.
    const std::string output = gs.out + gs.err;
    const auto at = output.find("%%HiResBoundingBox:");
    ASSERT_NE(at, std::string::npos) << output;
    // 19 is the length of "%%HiResBoundingBox:".
    std::istringstream box(output.substr(at + 19));
    double b[4] = {};
    box >> b[0] >> b[1] >> b[2] >> b[3];
    // Corners in points, widened by half the default line width of one unit: left is 20 * 2.83465
    // + 1 - 1.417 = 56.28, right is 120 * 2.83465 + 1 + 1.417 = 342.58; bottom and top follow from
    // 10 and 60 in the same way.
    const double expected[4] = {56.28, 27.93, 342.58, 172.50};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(b[i], expected[i], 0.5) << output;

    QByteArray bytes = QByteArray::fromStdString(ravotest::readFile(ps));
    QBuffer source(&bytes);
    source.open(QIODevice::ReadOnly);
    QByteArray back;
    QBuffer target(&back);
    target.open(QIODevice::WriteOnly);
    EXPECT_EQ(ReadPSFile(source, target, "Creator"), QStringLiteral(": Ravo2D (MDL-ZBP, Quellbach)"));
    // The prolog scales millimetres to points and shifts by one point. The font size is divided by
    // the same factor, so the text comes out 12 points high.
    const QByteArray prolog = "matrix currentmatrix /originmat exch def\r\n"
                              "/umatrix {originmat matrix concatmatrix setmatrix} def\r\n"
                              "[2.83465 0 0 2.83465 1.0 1.0] umatrix\r\n"
                              "/name {3 copy pop moveto 5 5 rmoveto show} def\r\n"
                              "/Arial findfont 12 2.83465 div scalefont setfont\r\n";
    EXPECT_EQ(back, prolog + kDefaultText + QByteArray::fromStdString(line) + "\r\n");

    // The text read back runs as the text that was saved.
    const ravotest::ProcessResult saved = psrun({text});
    const ravotest::ProcessResult reloaded = psrun({file("back.txt", back.toStdString())});
    EXPECT_EQ(reloaded.exitCode, 0) << reloaded.out << reloaded.err;
    EXPECT_EQ(reloaded.out, saved.out);
}

TEST_F(PsRun, ErrorsEndTheRunOrGoOnWithTheHook)
{
    const ravotest::ProcessResult noHook = psrun({file("exch.txt", "1 exch")});
    EXPECT_EQ(noHook.exitCode, 1);
    EXPECT_EQ(noHook.out, "Error: stack underflow in exch\nStack: int 1\nDecimals: 0\n");

    // Names are case-sensitive. With the hook the run passes over the unknown command, still
    // pushes 1.5 and ends with 0 although an error was printed.
    const ravotest::ProcessResult go = psrun({"--hook", "go", "--decimals", "2", file("undef.txt", "Moveto 1.5")});
    EXPECT_EQ(go.exitCode, 0);
    EXPECT_EQ(go.out, "Error: Command \"Moveto\" is not defined.\nStack: float 1.5\nDecimals: 2\n");

    const ravotest::ProcessResult self = psrun({"--hook", "go", file("self.txt", "/x {x x} def x")});
    EXPECT_EQ(self.exitCode, 1);
    EXPECT_EQ(self.out, "Error: Definitions are nested more than 1000 deep at \"x\". Does a definition call itself?\n"
                        "Run aborted\nStack: empty\nDecimals: 0\n");

    // Files that cannot be read or written give 2 instead of 1, with the message on stderr.
    const ravotest::ProcessResult missing = psrun({dir_ + "/none.txt"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("none.txt"), std::string::npos) << missing.err;

    const ravotest::ProcessResult unwritable = psrun({"--ps", dir_ + "/no/such/dir/c.ps", file("ok.txt", "1")});
    EXPECT_EQ(unwritable.exitCode, 2);
    EXPECT_NE(unwritable.err.find("c.ps"), std::string::npos) << unwritable.err;
}

} // namespace
