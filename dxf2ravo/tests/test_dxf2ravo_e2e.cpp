// dxf2ravo as a program: drawings written by ezdxf, the command line, line
// ends and locale, comment mode and the fatal errors.
#include "runprocess.h"

#include <gtest/gtest.h>

#include <filesystem>

using ravotest::runProcess;

namespace {

const std::string kProgram = DXF2RAVO_PATH;

// Each test gets a fresh temporary directory, made in SetUp and removed with its content in
// TearDown, so the files of one test cannot reach another.
class Dxf2Ravo : public ::testing::Test {
protected:
    void SetUp() override { dir_ = ravotest::makeTempDir("dxf2ravo-e2e"); }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // Writes the named drawing of make_drawing.py.
    std::string drawing(const std::string &name)
    {
        // The file is named after the drawing, so after drawing("mixed") a test can also reach it
        // as path("mixed.dxf").
        const std::string path = dir_ + "/" + name + ".dxf";
        auto r = runProcess(SYSTEM_PYTHON, {MAKE_DRAWING_PY, name, path});
        // An EXPECT, because the ASSERT macros return without a value and so cannot stand in a
        // function that returns a string. A failed script is recorded and the test runs on.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return path;
    }

    std::string path(const std::string &name) const { return dir_ + "/" + name; }

    std::string dir_;
};

// The program is expected to put the name it was started with into the text in three places, so
// the expected text is built from the path the tests use.
std::string usageText(const std::string &program)
{
    return "DXF2Ravo Version 1.1\n"
           "Converts the closed outlines of a DXF drawing into rectangles of the construction language\n"
           "\nusage:\n    " +
           program +
           " -h | [-c] [-u mm|cm|m] dxf-file\n\n"
           "    -h: display this help\n"
           "    -u mm|cm|m: dimension of sourcefile, if not entered m are used\n"
           "    -c: display ENTITY start and unsupported ENTITIES as comments\n\n"
           "Example\n" +
           program +
           " drawing.dxf\n\n"
           "Copy the export and paste it into the geometry editor of Ravo 2D\n"
           "If you want the output to be written into a textfile you have to enter the following:\n\n" +
           program + " drawing.dxf >output.txt\n\n";
}

std::string replaceAll(std::string text, const std::string &from, const std::string &to)
{
    // Stepping over the inserted text keeps the search from finding it again: with "\n" replaced
    // by "\r\n", the new line feed would otherwise be matched without end.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

TEST_F(Dxf2Ravo, DrawingsConvertToTheirRectangleLines)
{
    struct Case {
        const char *drawing;
        std::vector<std::string> switches;
        std::string expected;
    };
    // lw-small is 2 by 1 drawing units: 2 mm by 1 mm with -u mm, 20 mm by 10 mm with -u cm. Given
    // -u cm and then -u m, the later switch decides and the result is 2000 mm by 1000 mm.
    // hatch-with-hole leaves the square from 1000 to 3000 mm free in both directions. A lone
    // triangle gives empty output and still exit code 0.
    const Case cases[] = {
        {"l-shape", {},
         "2000 mm 1000 mm 0 mm 0 mm (layer0-poly1-rect1) r stroke\n"
         "1000 mm 1000 mm 0 mm 1000 mm (layer0-poly1-rect2) r stroke\n"},
        {"lw-rectangle", {}, "1365 mm 1200 mm 0 mm 0 mm (Wall__new_-poly1) r stroke\n"},
        {"lw-small", {"-u", "mm"}, "2 mm 1 mm 0 mm 0 mm (layer0-poly1) r stroke\n"},
        {"lw-small", {"-u", "cm", "-u", "m"}, "2000 mm 1000 mm 0 mm 0 mm (layer0-poly1) r stroke\n"},
        {"lw-small", {"-u", "cm"}, "20 mm 10 mm 0 mm 0 mm (layer0-poly1) r stroke\n"},
        {"solid-z-order", {}, "1000 mm 1000 mm 0 mm 0 mm (layer3-poly1) r stroke\n"},
        {"hatch-with-hole", {},
         "4000 mm 1000 mm 0 mm 0 mm (layer3-SOLID-poly1-rect1) r stroke\n"
         "1000 mm 2000 mm 0 mm 1000 mm (layer3-SOLID-poly1-rect2) r stroke\n"
         "1000 mm 2000 mm 3000 mm 1000 mm (layer3-SOLID-poly1-rect3) r stroke\n"
         "4000 mm 1000 mm 0 mm 3000 mm (layer3-SOLID-poly1-rect4) r stroke\n"},
        {"two-triangles", {}, "1000 mm 1000 mm 0 mm 0 mm (layer0-SOLID-poly1) r stroke\n"},
        {"one-triangle", {}, ""},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = c.switches;
        args.push_back(drawing(c.drawing));
        auto r = runProcess(kProgram, args);
        EXPECT_EQ(r.exitCode, 0) << c.drawing << ": " << r.err;
        EXPECT_EQ(r.out, c.expected) << c.drawing;
        EXPECT_EQ(r.err, "") << c.drawing;
    }
}

TEST_F(Dxf2Ravo, ASliverThatRoundsToNothingIsNamedInsteadOfWritten)
{
    auto r = runProcess(kProgram, {drawing("wall-and-sliver")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "1000 mm 100 mm 0 mm 0 mm (layer0-poly1) r stroke\n");
    // A comment of the construction language, harmless where both streams
    // are read as one.
    EXPECT_EQ(r.err, "% dxf2ravo: Foil-poly1 is left out: its width of 0.3 mm rounds to 0 mm\n");
}

TEST_F(Dxf2Ravo, UsageTextAndBadCommandLines)
{
    auto help = runProcess(kProgram, {"-h"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out, usageText(kProgram));

    // No argument at all counts as a request for help and ends with 0; the bad command lines below
    // print the same text but end with 1.
    auto none = runProcess(kProgram, {});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.out, usageText(kProgram));

    const std::string file = drawing("lw-small");
    // In order: an unknown unit, an unknown switch, a unit without a file, -c without a file, the
    // file where the unit belongs, two files, and a unit in capitals.
    const std::vector<std::vector<std::string>> bad = {
        {"-u", "km", file}, {"-x", file}, {"-u", "mm"}, {"-c"}, {"-u", file}, {file, file}, {"-u", "MM", file},
    };
    for (const auto &args : bad) {
        auto r = runProcess(kProgram, args);
        EXPECT_EQ(r.exitCode, 1) << args.front();
        EXPECT_EQ(r.out, usageText(kProgram)) << args.front();
    }
}

TEST_F(Dxf2Ravo, LineEndsAndLocaleDoNotChangeTheOutput)
{
    const std::string lf = ravotest::readFile(drawing("mixed"));
    // The text must have bare line feeds, or the replacement below would leave doubled carriage
    // returns.
    ASSERT_EQ(lf.find('\r'), std::string::npos);
    ravotest::writeFile(path("crlf.dxf"), replaceAll(lf, "\n", "\r\n"));
    ravotest::writeFile(path("cr.dxf"), replaceAll(lf, "\n", "\r"));

    // This run in the C locale is the reference that the later runs must match byte for byte.
    auto plain = runProcess(kProgram, {"-c", path("mixed.dxf")}, {}, {"LC_ALL=C"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    // The rectangles of every kind of entity, the overlapping ones as comments.
    EXPECT_NE(plain.out.find("365 mm 1000 mm 0 mm 200 mm (layer0-poly1) r stroke\n"), std::string::npos);
    // A comment because it lies inside the rectangle above: x 100 to 200 within 0 to 365, y 300 to
    // 400 within 200 to 1200.
    EXPECT_NE(plain.out.find("% 100 mm 100 mm 100 mm 300 mm (layer0-poly2) r stroke\n"), std::string::npos);
    EXPECT_NE(plain.out.find("1000 mm 1000 mm 1000 mm 1000 mm (Wall__new_-poly1-rect2) r stroke\n"),
              std::string::npos);
    EXPECT_NE(plain.out.find("% LINE\n"), std::string::npos);

    auto crlf = runProcess(kProgram, {"-c", path("crlf.dxf")});
    EXPECT_EQ(crlf.exitCode, 0);
    EXPECT_EQ(crlf.out, plain.out);
    auto cr = runProcess(kProgram, {"-c", path("cr.dxf")});
    EXPECT_EQ(cr.out, plain.out);
    // German number format has a decimal comma, so reading or printing that followed the locale
    // would change the output.
    auto german = runProcess(kProgram, {"-c", path("mixed.dxf")}, {}, {"LC_ALL=de_DE.UTF-8", "LANG=de_DE.UTF-8"});
    EXPECT_EQ(german.exitCode, 0);
    EXPECT_EQ(german.out, plain.out);
}

TEST_F(Dxf2Ravo, CommentModeEchoesUnsupportedEntities)
{
    const std::string file = drawing("with-point");
    // The POINT entity as written: from its type line to the next code 0.
    const std::string text = ravotest::readFile(file);
    // The match starts at the line feed before POINT and is 7 characters long, so type + 7 is the
    // first character after the type line.
    const std::size_t type = text.find("\nPOINT\n");
    ASSERT_NE(type, std::string::npos);
    const std::size_t end = text.find("\n  0\n", type + 1);
    std::string echo = "%   0\n% POINT\n";
    std::size_t at = type + 7;
    // end is the line feed that closes the entity's last line. After that line has been copied, at
    // is end + 1 and the loop stops before the next code 0.
    while (at <= end) {
        const std::size_t eol = text.find('\n', at);
        echo += "% " + text.substr(at, eol - at + 1);
        at = eol + 1;
    }

    auto r = runProcess(kProgram, {"-c", file});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, echo + "2000 mm 1000 mm 0 mm 0 mm (layer0-poly1) r stroke\n");

    auto quiet = runProcess(kProgram, {file});
    EXPECT_EQ(quiet.out, "2000 mm 1000 mm 0 mm 0 mm (layer0-poly1) r stroke\n");
}

TEST_F(Dxf2Ravo, FatalErrorsNameTheFileAndWriteNoRectangles)
{
    const std::string lf = ravotest::readFile(drawing("mixed"));

    // An unusable coordinate in an outline that is then dropped; the
    // rectangles read before it are not written either.
    const std::size_t vertex = lf.find("AcDb2dVertex\n 10\n");
    ASSERT_NE(vertex, std::string::npos);
    std::string broken = lf;
    // vertex + 17 skips the matched marker and code lines, so the search finds the end of the x
    // value, whose last three characters are replaced: 0.0 becomes x.0. A value shorter than three
    // characters would lose the line feed before it.
    broken.replace(broken.find("\n", vertex + 17) - 3, 3, "x.0");
    ravotest::writeFile(path("broken.dxf"), broken);

    // A drawing cut short inside its ENTITIES section.
    const std::size_t hatch = lf.find("\nHATCH\n", lf.find("\nENTITIES\n"));
    ASSERT_NE(hatch, std::string::npos);
    // The inner search starts at the ENTITIES section, so an earlier HATCH elsewhere is not taken.
    // Keeping 7 characters from the match ends the file right after the type line.
    ravotest::writeFile(path("cut.dxf"), lf.substr(0, hatch + 7));

    const std::string binary = drawing("binary");

    struct Case {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {path("missing.dxf"), "FATAL Could not open input file: " + path("missing.dxf") + ": No such file or directory\n"},
        {dir_, "FATAL Read error: " + dir_ + ": Is a directory\n"},
        {path("broken.dxf"), "FATAL Read error: " + path("broken.dxf") + ": line "},
        {path("cut.dxf"), "FATAL Read error: " + path("cut.dxf") + ": the file ends inside the ENTITIES section\n"},
        {binary, "FATAL Read error: " + binary + ": a binary DXF file"},
    };
    for (const Case &c : cases) {
        auto r = runProcess(kProgram, {c.file});
        EXPECT_EQ(r.exitCode, 1) << c.file;
        EXPECT_EQ(r.out, "") << c.file;
        // Compared as a prefix, because some messages go on with details such as the line number.
        EXPECT_EQ(r.err.substr(0, c.message.size()), c.message) << r.err;
    }
}

TEST_F(Dxf2Ravo, OutputThatCannotBeWrittenEndsWithExitCode1)
{
    const std::string file = drawing("hatch-with-hole");
    // The shell takes the program as $0 and the drawing as $1, so their paths need no quoting of
    // their own. Writes to /dev/full fail with "no space left"; with buffered output that may show
    // only at the flush, which must still lead to exit code 1.
    auto r = runProcess("/bin/sh", {"-c", "\"$0\" \"$1\" >/dev/full", kProgram, file});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "FATAL Write error: standard output: No space left on device\n");
}
