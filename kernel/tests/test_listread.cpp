// Free-format record reading: values across lines, repeat counts, null
// values, the slash, the three line ends, and the errors that name the file.
#include "listread.h"

#include "runprocess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace v2d;

namespace {

// A reader over text written to a fresh file.
struct TextFile {
    std::string path;
    // The path is settled in the initialiser list before the body writes to it. Each object asks
    // makeTempDir for a directory, so tests can share the default name, and nothing here removes
    // the file afterwards.
    explicit TextFile(const std::string &text, const std::string &name = "in.dat")
        : path(ravotest::makeTempDir("listread") + "/" + name)
    {
        ravotest::writeFile(path, text);
    }
};

// The message of the InputError that f throws; fails the test when none is thrown.
template <class F>
std::string errorOf(F f)
{
    try {
        f();
    } catch (const InputError &e) {
        return e.what();
    }
    // ADD_FAILURE records the failure and goes on, which a function returning a value needs: FAIL
    // would return without one. The empty string then makes the callers' searches for message
    // fragments fail too.
    ADD_FAILURE() << "no input error";
    return {};
}

} // namespace

TEST(ListRead, RecordsStartOnNewLinesAndTakeWhatTheyNeedAcrossLines)
{
    // Values over two lines; the rest of the last line (a comment) is ignored;
    // the next record starts on the following line.
    TextFile f("1 2\n  3,4 # four values\n5 6 7 # rest ignored\n8\n");
    ListReader in(f.path, "test file");
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    {
        auto rec = in.record("first");
        rec.integer(a, "a").integer(b, "b").integer(c, "c").integer(d, "d");
        EXPECT_EQ(rec.line(), 2);
    }
    EXPECT_EQ(in.lineNumber(), 2);
    {
        auto rec = in.record("second");
        rec.integer(e, "e");
    }
    EXPECT_EQ((std::vector<int>{a, b, c, d, e}), (std::vector<int>{1, 2, 3, 4, 5}));
    auto rec = in.record("third");
    rec.integer(a, "a");
    EXPECT_EQ(a, 8);
    // The line end after the 8 closes the last line and does not count as a further empty one.
    EXPECT_TRUE(in.atEnd());
}

TEST(ListRead, RepeatCountsNullValuesAndSlash)
{
    struct Case {
        const char *text;
        std::vector<int> expected; // read into 1..6 preset to -1
    };
    // Surplus repeats are dropped: 12*1 fills six variables and the other six ones vanish. Nothing
    // between two commas is a null value that leaves its variable alone, and blanks around a comma
    // belong to it, so "3 , , 5" holds one null. "2*" without a value is two nulls, hence 1, -1,
    // -1, 4. A slash ends the record and leaves the remaining variables as they were. A comma at a
    // line end is followed by the value on the next line, not by a null.
    const Case cases[] = {
        {"12*1\n", {1, 1, 1, 1, 1, 1}},
        {"1 1\n1\n1 1 1\n", {1, 1, 1, 1, 1, 1}},
        {"2*3 4*0\n", {3, 3, 0, 0, 0, 0}},
        {"1,,3 , , 5 6\n", {1, -1, 3, -1, 5, 6}},
        {",2 3 4 5 6\n", {-1, 2, 3, 4, 5, 6}},
        {"1 2* 4 5 6\n", {1, -1, -1, 4, 5, 6}},
        {"1 2 / 9 9 9\n7\n", {1, 2, -1, -1, -1, -1}},
        {"1,\n2 3\n4,5,6\n", {1, 2, 3, 4, 5, 6}},
        {"\n\n1 2 3 4 5 6\n", {1, 2, 3, 4, 5, 6}},
        {"1\t2\t3 4 5 6\n", {1, 2, 3, 4, 5, 6}},
        {"+1 -2 3 4 5 0006\n", {1, -2, 3, 4, 5, 6}},
    };
    for (const Case &c : cases) {
        TextFile f(c.text);
        ListReader in(f.path, "test file");
        // No input holds -1, so a -1 in the result marks a variable the reader did not touch.
        std::vector<int> v(6, -1);
        {
            auto rec = in.record("values");
            for (int &x : v)
                rec.integer(x, "v");
        }
        EXPECT_EQ(v, c.expected) << c.text;
    }
    // Many repeats are taken without quadratic work: a million cells in one item.
    TextFile big("1000000*7 #comment\n");
    ListReader in(big.path, "test file");
    auto rec = in.record("field");
    // Only the repeated value has to fit the 2-byte target; the count of 1000000 is far beyond
    // that range.
    std::int16_t x = 0;
    long sum = 0;
    for (int k = 0; k < 1000000; ++k) {
        rec.shortint(x, "ks");
        sum += x;
    }
    EXPECT_EQ(sum, 7000000);
}

TEST(ListRead, RealLogicalAndTextForms)
{
    // An exponent may use D, or a sign alone: 1.5+3 is 1.5 times 10 to the 3, or 1500. A value too
    // small for a double, 1e-400, becomes 0 without an error, whereas 1e999 is refused in the
    // error test below.
    TextFile f("1E5 0.00025 3.000000e-01 -1E-040 1.0D0 .5 7 1.5+3 1e-400\n"
               "T F .TRUE. .false. true f\n"
               "'it''s a name' \"two\" plain/ignored\n"
               "Heat lamp\n"
               "123456789012345678901234567890 'x'\n");
    ListReader in(f.path, "test file");
    double r[9];
    {
        auto rec = in.record("reals");
        for (double &x : r)
            rec.real(x, "r");
    }
    EXPECT_EQ(r[0], 1e5);
    EXPECT_EQ(r[1], 0.00025);
    // Exact equality asks for the double nearest to the decimal text; scaling 3.0 by 0.1 would
    // miss it in the last bit.
    EXPECT_EQ(r[2], 0.3);
    EXPECT_EQ(r[3], -1e-40);
    EXPECT_EQ(r[4], 1.0);
    EXPECT_EQ(r[5], 0.5);
    EXPECT_EQ(r[6], 7.0);
    EXPECT_EQ(r[7], 1500.0);
    EXPECT_EQ(r[8], 0.0);
    bool l[6];
    {
        auto rec = in.record("logicals");
        for (bool &x : l)
            rec.logical(x, "l");
    }
    EXPECT_TRUE(l[0] && !l[1] && l[2] && !l[3] && l[4] && !l[5]);
    std::string a, b, c = "unchanged";
    {
        auto rec = in.record("texts");
        // Inside quotes a doubled quote stands for one. The slash ends the unquoted text, so c
        // still receives "plain" before the record closes.
        rec.text(a, 50, "a").text(b, 50, "b").text(c, 50, "c");
    }
    EXPECT_EQ(a, "it's a name");
    EXPECT_EQ(b, "two");
    EXPECT_EQ(c, "plain");
    {
        auto rec = in.record("name");
        // Unquoted text stops at the first blank, so "lamp" is left over and dropped with the
        // line.
        rec.text(a, 50, "name");
    }
    EXPECT_EQ(a, "Heat");
    {
        auto rec = in.record("long name");
        // Text longer than the given length is cut without an error: ten of the thirty digits
        // stay.
        rec.text(a, 10, "name");
    }
    EXPECT_EQ(a, "1234567890");
}

TEST(ListRead, NotANumberAndInfinityAreReals)
{
    TextFile f("NaN inf -Infinity\n");
    ListReader in(f.path, "test file");
    double a = 0, b = 0, c = 0;
    auto rec = in.record("reals");
    rec.real(a, "a").real(b, "b").real(c, "c");
    EXPECT_TRUE(std::isnan(a));
    // std::isinf accepts both signs, so the sign is tested separately.
    EXPECT_TRUE(std::isinf(b) && b > 0);
    EXPECT_TRUE(std::isinf(c) && c < 0);
}

TEST(ListRead, WholeLinesAndTheThreeLineEnds)
{
    for (const char *eol : {"\n", "\r\n", "\r"}) {
        const std::string e = eol;
        // Two line ends after the title make one empty line. "\r\n" must count as a single end, or
        // the later reads would each meet the wrong line.
        TextFile f("  Title with blanks  " + e + e + "1.10.2025_0.00 more" + e + "3 4" + e + "last");
        ListReader in(f.path, "test file");
        EXPECT_EQ(in.getline("title"), "  Title with blanks  ");
        EXPECT_EQ(in.getline("empty"), "");
        // The date has 14 characters, so a width of 16 also takes the blank and the "m"; the rest
        // of the line is skipped.
        EXPECT_EQ(in.fixedline("date", 16), "1.10.2025_0.00 m");
        int a = 0, b = 0;
        {
            auto rec = in.record("pair");
            rec.integer(a, "a").integer(b, "b");
        }
        EXPECT_EQ(a + b, 7);
        EXPECT_EQ(in.getline("last line without a line end"), "last");
        EXPECT_TRUE(in.atEnd());
        in.rewind();
        EXPECT_FALSE(in.atEnd());
        EXPECT_EQ(in.getline("title"), "  Title with blanks  ");
        // A short line is padded to the fixed width.
        in.rewind();
        // Passes over the title so that the fixed-width read meets the empty second line.
        in.getline("title");
        EXPECT_EQ(in.fixedline("empty", 4), "    ");
    }
}

TEST(ListRead, ErrorsNameTheFileTheRecordTheLineAndTheToken)
{
    struct Case {
        const char *text;
        char kind; // i 4-byte integer, s 2-byte integer, r real, l logical
        std::vector<std::string> fragments;
    };
    // The integer limits are tried just outside the range, with -32769 and 2147483648. For 0*5 the
    // message quotes only the count and its star. A # is no comment sign while a value is still
    // due, so "#comment" is converted and refused.
    const Case cases[] = {
        {"1\nabc\n", 'i', {"control, line 2: v: \"abc\" is not an integer"}},
        {"1 1x\n", 'i', {"line 1: v: \"1x\" is not an integer"}},
        {"1 1500.0\n", 'i', {"\"1500.0\" has a decimal point where an integer is due"}},
        {"40000\n", 's', {"\"40000\" does not fit a 2-byte integer"}},
        {"-32769\n", 's', {"\"-32769\" does not fit a 2-byte integer"}},
        {"2147483648\n", 'i', {"\"2147483648\" does not fit a 4-byte integer"}},
        {"0*5\n", 'i', {"\"0*\" has a repeat count that is not a positive integer"}},
        {"1.2.3\n", 'r', {"\"1.2.3\" is not a real number"}},
        {"1e\n", 'r', {"\"1e\" is not a real number"}},
        {"#comment 1\n", 'r', {"\"#comment\" is not a real number"}},
        {"1e999\n", 'r', {"\"1e999\" is too large for an 8-byte real"}},
        {"X\n", 'l', {"\"X\" is not a logical value"}},
        {"1\n", 'l', {"\"1\" is not a logical value"}},
    };
    for (const Case &c : cases) {
        TextFile f(c.text, "param.dat");
        ListReader in(f.path, "test file");
        std::string msg = errorOf([&] {
            auto rec = in.record("control");
            for (int k = 0; k < 2; ++k) {
                std::int32_t i = 0;
                std::int16_t s = 0;
                double r = 0;
                bool l = false;
                switch (c.kind) {
                case 'i': rec.integer(i, "v"); break;
                case 's': rec.shortint(s, "v"); break;
                case 'r': rec.real(r, "v"); break;
                default: rec.logical(l, "v"); break;
                }
            }
        });
        EXPECT_NE(msg.find(f.path + ": "), std::string::npos) << msg;
        for (const std::string &frag : c.fragments)
            EXPECT_NE(msg.find(frag), std::string::npos) << c.text << " -> " << msg;
    }
}

TEST(ListRead, EndOfFileIsItsOwnError)
{
    TextFile f("1 2\n3\n");
    ListReader in(f.path, "test file");
    int v[4] = {};
    try {
        auto rec = in.record("four values");
        // The file holds three values for four variables, so the fourth read meets the end.
        for (int &x : v)
            rec.integer(x, "x(k)");
        FAIL() << "no end of file";
    } catch (const ListEndOfFile &e) {
        EXPECT_NE(std::string(e.what()).find(f.path + ": four values: the file ends after line 2 before x(k) is read"),
                  std::string::npos)
            << e.what();
    }
    // The values read before the end are kept.
    EXPECT_EQ(v[2], 3);
    // The end of the file persists: a whole-line read fails, and so does opening a record, before
    // any value is asked for.
    EXPECT_THROW(in.getline("name"), ListEndOfFile);
    EXPECT_THROW(in.record("next"), ListEndOfFile);

    // A conversion error is not an end of file.
    TextFile g("x\n");
    ListReader bad(g.path, "test file");
    try {
        int x = 0;
        bad.record("one").integer(x, "x");
        FAIL();
    } catch (const ListEndOfFile &) {
        // This handler stands first so that an end of file is caught here even if it also counts
        // as an InputError.
        FAIL() << "a conversion error is no end of file";
    } catch (const InputError &) {
    }

    // An empty file ends before the first read; a quoted text may not stop at the end.
    TextFile empty("");
    ListReader none(empty.path, "test file");
    EXPECT_TRUE(none.atEnd());
    EXPECT_THROW(none.getline("title"), ListEndOfFile);
    // The search for the closing quote runs past the line end to the end of the file, so no
    // partial text is accepted.
    TextFile open("'never closed\n");
    ListReader quoted(open.path, "test file");
    std::string s;
    EXPECT_THROW(quoted.record("name").text(s, 50, "name"), ListEndOfFile);
}

TEST(ListRead, MissingFileIsNamed)
{
    std::string dir = ravotest::makeTempDir("listread");
    // The constructor itself opens the file, and its second argument is the description that
    // appears in the message.
    std::string msg = errorOf([&] { ListReader in(dir + "/dt.dat", "step-length series"); });
    EXPECT_NE(msg.find(dir + "/dt.dat: the step-length series cannot be opened"), std::string::npos) << msg;
    // The directory exists, so it gets a message of its own, different from that for a missing
    // file.
    msg = errorOf([&] { ListReader in(dir, "parameter file"); });
    EXPECT_NE(msg.find("is not a regular file"), std::string::npos) << msg;
}
