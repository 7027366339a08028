// The line reader: length limit, line ends, parity of codes and values, and
// the sentinels of the number reads.
#include "dxfreader.h"
#include "dxftestfile.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dxf2ravo;
using dxf2ravo::test::DxfText;

// The 300 characters only have to exceed kMaxLine. A cut line still uses up its whole source line,
// so the next read starts at "next" and codes and values keep their alternation.
TEST(DxfLines, LongLineIsCutAtTheLimitAndTheRestSkipped)
{
    const std::string longLine(300, 'a');
    DxfText f(longLine + "\nnext\n");
    // The limit counts the line end too, so a line cut at it comes back as kMaxLine characters
    // without "\n".
    auto first = private_get_line_as_string(f.reader);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, std::string(kMaxLine, 'a'));
    EXPECT_EQ(f.reader.lines, 1);
    EXPECT_EQ(private_get_line_as_string(f.reader), "next\n");
    EXPECT_EQ(f.reader.lines, 2);
    // A read at the end of the file returns nothing and leaves the line count at 2.
    EXPECT_FALSE(private_get_line_as_string(f.reader));
    EXPECT_TRUE(f.reader.at_end());
    EXPECT_EQ(f.reader.lines, 2);
}

TEST(DxfLines, LineEndsAreNormalisedBeforeTheLimitIsCounted)
{
    // 256 characters and CR LF still fit with their line end.
    const std::string fits(kMaxLine - 1, 'b');
    // With CR LF the second line takes kMaxLine + 1 bytes, but kMaxLine once the pair has become
    // one "\n"; counted before that, it would be cut. After "d", LF followed by CR LF makes two
    // line ends, hence the empty line.
    DxfText f("a\r\n" + fits + "\r\nc\rd\n\r\nlast");
    EXPECT_EQ(private_get_line_as_string(f.reader), "a\n");
    EXPECT_EQ(private_get_line_as_string(f.reader), fits + "\n");
    EXPECT_EQ(private_get_line_as_string(f.reader), "c\n");  // a lone CR ends a line
    EXPECT_EQ(private_get_line_as_string(f.reader), "d\n");
    EXPECT_EQ(private_get_line_as_string(f.reader), "\n");
    EXPECT_EQ(private_get_line_as_string(f.reader), "last");  // no line end at the end of the file
    EXPECT_FALSE(private_get_line_as_string(f.reader));
}

TEST(DxfLines, ReadsAtTheWrongParityAreRefusedWithTheStatusSet)
{
    DxfText f("  0\nSECTION\n");
    // No line has been read yet, so a group code is due. The refused value reads consume nothing,
    // which is why the code 0 can still be read below.
    EXPECT_EQ(get_value_int(f.reader), kNoLine);
    EXPECT_EQ(f.reader.status, read_status::invalid_argument);
    EXPECT_EQ(f.reader.lines, 0);
    f.reader.clear_status();
    EXPECT_EQ(get_value_double(f.reader, 1.0), kNoLineDouble);
    EXPECT_FALSE(get_value_string(f.reader));

    EXPECT_EQ(get_group_code(f.reader), 0);  // leading blanks are allowed
    // Cleared so that the status checked next can only come from the refused second code read.
    f.reader.clear_status();
    EXPECT_EQ(get_group_code(f.reader), kNoLine);
    EXPECT_EQ(f.reader.status, read_status::invalid_argument);
    EXPECT_EQ(get_value_string(f.reader), "SECTION");
    EXPECT_EQ(get_group_code(f.reader), kNoLine);  // end of the file
}

TEST(DxfLines, StringsLoseTrailingWhiteSpaceOnly)
{
    DxfText f("1\n  Wall \t\r\n");
    // The code line has to be consumed first, or the string read would be refused for its parity.
    get_group_code(f.reader);
    EXPECT_EQ(get_value_string(f.reader), "  Wall");
}

TEST(DxfNumbers, IntegerLines)
{
    struct Case {
        const char *line;
        std::int32_t value;
        read_status status;
    };
    const Case cases[] = {
        {"  10\n", 10, read_status::ok},
        {"+5\n", 5, read_status::ok},
        {"-7 trailing\n", -7, read_status::ok},
        {"7xyz\n", 7, read_status::ok},
        {"abc\n", kNoInteger, read_status::invalid_argument},
        {"\n", kNoInteger, read_status::invalid_argument},
        {"+-3\n", kNoInteger, read_status::invalid_argument},
        {"99999999999\n", kNoInteger, read_status::out_of_range},
        {"-99999999999\n", kNoInteger, read_status::out_of_range},
        // The lowest integer would be taken for a missing line.
        {"-2147483648\n", kNoInteger, read_status::out_of_range},
    };
    for (const Case &c : cases) {
        // s starts without a value, so the parse must set it on success as well as on failure.
        read_status s;
        EXPECT_EQ(parse_line_int(c.line, s), c.value) << c.line;
        EXPECT_EQ(s, c.status) << c.line;
    }
}

TEST(DxfNumbers, DoubleLines)
{
    struct Case {
        const char *line;
        double factor;
        double value;
        read_status status;
    };
    // The sentinel is compared with ==, so it has to be a value equal to itself, which a NaN is
    // not.
    const double inf = kNoNumber;
    // The range check covers the scaled result: 1e308 fits a double, but times 10 it overflows and
    // is refused. Underflow is no error, so 1e-400 reads as 0.
    const Case cases[] = {
        {"1.5\n", 2.0, 3.0, read_status::ok},
        {" -0.25\n", 1.0, -0.25, read_status::ok},
        {"+2e3\n", 0.001, 2.0, read_status::ok},
        {".5\n", 1.0, 0.5, read_status::ok},
        {"12.5 m\n", 1.0, 12.5, read_status::ok},
        {"1,5\n", 1.0, 1.0, read_status::ok},  // a decimal comma ends the number
        {"1e-400\n", 1.0, 0.0, read_status::ok},
        {"abc\n", 1.0, inf, read_status::invalid_argument},
        {"nan\n", 1.0, inf, read_status::invalid_argument},
        {"--1\n", 1.0, inf, read_status::invalid_argument},
        {"1e400\n", 1.0, inf, read_status::out_of_range},
        {"inf\n", 1.0, inf, read_status::out_of_range},
        {"1e308\n", 10.0, inf, read_status::out_of_range},
    };
    for (const Case &c : cases) {
        read_status s;
        EXPECT_EQ(parse_line_double(c.line, c.factor, s), c.value) << c.line;
        EXPECT_EQ(s, c.status) << c.line;
    }
}

TEST(DxfNumbers, TheStatusIsStickyAndKeepsItsFirstLine)
{
    DxfText f("10\nabc\n20\n1e999\n30\n1.0\n");
    get_group_code(f.reader);
    EXPECT_EQ(get_value_double(f.reader, 1.0), kNoNumber);
    get_group_code(f.reader);
    EXPECT_EQ(get_value_double(f.reader, 1.0), kNoNumber);
    get_group_code(f.reader);
    // An earlier failure does not block later reads, so a caller can read on and check the status
    // once at the end.
    EXPECT_EQ(get_value_double(f.reader, 1.0), 1.0);
    EXPECT_EQ(f.reader.status, read_status::invalid_argument);
    EXPECT_EQ(f.reader.status_line, 2);
}
