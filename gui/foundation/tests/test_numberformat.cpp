// The class-library number formats and parsers, under the C and a German
// locale: the output must not change.
#include "QtPrinters.h"
#include "Exceptions.h"
#include "NumberFormat.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

using namespace ravo;

namespace {

// Feeds tables of values and expected texts through the number formatting and parsing functions.
// One function holds all the checks and runs twice, first under the C locale and then after the C
// library, the C++ library and Qt have all been switched to German. The expected texts are the
// same in both runs, so a result that follows the locale fails the second time. The locales are
// settings of the whole process, and the test puts them back at its end.
struct FloatCase {
    double value;
    TFloatFormat format;
    int precision, digits;
    const char *expected;
};

// In general and exponent format, precision counts significant digits and digits is the least
// number of exponent digits: 1500 with 6 and 3 gives 1.50000E+003. In fixed and number format,
// digits counts the decimals: 1234.5678 with 2 gives 1234.57.
const FloatCase kFloatCases[] = {
    // General format, 15 digits: plain for 0.0001 <= |v| < 10^15.
    {0, TFloatFormat::ffGeneral, 15, 0, "0"},
    {1.5, TFloatFormat::ffGeneral, 15, 0, "1.5"},
    {-2.5, TFloatFormat::ffGeneral, 15, 0, "-2.5"},
    {0.1, TFloatFormat::ffGeneral, 15, 0, "0.1"},
    {1.0 / 3.0, TFloatFormat::ffGeneral, 15, 0, "0.333333333333333"},
    {static_cast<double>(0.1f), TFloatFormat::ffGeneral, 15, 0, "0.100000001490116"},
    {0.0001, TFloatFormat::ffGeneral, 15, 0, "0.0001"},
    {0.00001, TFloatFormat::ffGeneral, 15, 0, "1E-5"},
    {999999999999999.0, TFloatFormat::ffGeneral, 15, 0, "999999999999999"},
    {1e15, TFloatFormat::ffGeneral, 15, 0, "1E15"},
    {123456.0, TFloatFormat::ffGeneral, 15, 0, "123456"},
    // "%g" digits: at least three exponent digits.
    {1e-40, TFloatFormat::ffGeneral, 15, 3, "1E-040"},
    {2.5e-8, TFloatFormat::ffGeneral, 15, 3, "2.5E-008"},
    // Significant digits of the quantity table; ties go to the even digit.
    {1.730734908, TFloatFormat::ffGeneral, 4, 4, "1.731"},
    {0.05 / 0.0254, TFloatFormat::ffGeneral, 3, 3, "1.97"},
    {0.123456, TFloatFormat::ffGeneral, 4, 4, "0.1235"},
    {1.0 / 3.0, TFloatFormat::ffGeneral, 4, 0, "0.3333"},
    {-100, TFloatFormat::ffGeneral, 2, 2, "-1E02"},
    {1000, TFloatFormat::ffGeneral, 2, 2, "1E03"},
    {1e10, TFloatFormat::ffGeneral, 2, 2, "1E10"},
    {2.5, TFloatFormat::ffGeneral, 1, 0, "2"},
    {3.5, TFloatFormat::ffGeneral, 1, 0, "4"},
    {0.125, TFloatFormat::ffGeneral, 2, 0, "0.12"},
    {0.375, TFloatFormat::ffGeneral, 2, 0, "0.38"},
    {850, TFloatFormat::ffGeneral, 0, 0, "850"},  // precision 0 shows every digit
    // Exponent format: all digits, the exponent's sign always.
    {20, TFloatFormat::ffExponent, 15, 4, "2.00000000000000E+0001"},
    {1500, TFloatFormat::ffExponent, 6, 3, "1.50000E+003"},
    {-0.01, TFloatFormat::ffExponent, 3, 0, "-1.00E-2"},
    // Fixed and number formats.
    {1234.5678, TFloatFormat::ffFixed, 15, 2, "1234.57"},
    {2, TFloatFormat::ffFixed, 15, 0, "2"},
    {-0.001, TFloatFormat::ffFixed, 15, 2, "0.00"},
    {1e20, TFloatFormat::ffFixed, 15, 2, "1.00000000000000E+20"},
    {1234567.891, TFloatFormat::ffNumber, 15, 2, "1,234,567.89"},
};

struct FormatCase {
    const char *pattern;
    // An initializer_list only refers to its elements. They live as long as the table that was
    // built with them, so a case must not be copied out to outlast it.
    std::initializer_list<TVarRec> args;
    const char *expected;
};

void checkAll()
{
    for (const FloatCase &c : kFloatCases)
        EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits).toStdString(), c.expected)
            << c.value << " " << c.precision << " " << c.digits;
    EXPECT_EQ(FloatToStr(0.1).toStdString(), "0.1");
    // Infinity gives a word instead of digits, so it cannot be read as a number by accident.
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::infinity()).toStdString(), "INF");
    // A currency value is an integer counting ten-thousandths: 12345 is 1.2345. Zeros at the end
    // are dropped, so -50000 gives -5.
    EXPECT_EQ(CurrToStr(12345).toStdString(), "1.2345");
    EXPECT_EQ(CurrToStr(-50000).toStdString(), "-5");

    // For %e the precision counts all digits, not decimals as in C: "%8.2e" turns 1e-6 into
    // 1.0E-006. A star takes its number from the arguments. An index also moves the position for
    // what follows, so after %0:s a plain %s takes argument 1. Without a precision, %f shows two
    // decimals. 1234.5 at four digits is a tie and goes to the even digit, 1.234.
    const FormatCase formats[] = {
        {"%8.2e", {1e-6}, "1.0E-006"},
        {"%*.*e", {0, 6, 1500.0}, "1.50000E+003"},
        {"%e", {0.01}, "1.00000000000000E-002"},
        {"%0.6e %0.6e", {8760.0, 15.0}, "8.76000E+003 1.50000E+001"},
        {"%.4e", {1234.5}, "1.234E+003"},
        {"%g", {1e-40}, "1E-040"},
        {"%g", {0.0}, "0"},
        {"%6.5g", {0.5}, "   0.5"},
        {"%4.2f|%5.3f|%8.6f", {3.14159, 2.5, 1.0}, "3.14|2.500|1.000000"},
        {"%.*f", {2, 0.125}, "0.12"},
        {"%f", {1.5}, "1.50"},
        {"%.2f", {2.675}, "2.67"},
        {"%d|%5d|%-5d|%.3d", {7, 7, 7, 7}, "7|    7|7    |007"},
        {"%u", {-1}, "4294967295"},
        {"$%x|%.6x", {255, 255}, "$FF|0000FF"},
        {"$%x", {-1}, "$FFFFFFFF"},
        {"%s and %.2s", {"text", "abc"}, "text and ab"},
        {"%1:s %0:s %s", {"a", "b"}, "b a b"},
        {"100%%", {}, "100%"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"stage%d/step%d (time=%f)", {1, 2, 0.25}, "stage1/step2 (time=0.25)"},
    };
    for (const FormatCase &c : formats)
        EXPECT_EQ(Format(QString::fromUtf8(c.pattern), c.args).toStdString(), c.expected) << c.pattern;
    // Three errors must throw instead of giving a partial text: an argument of the wrong type, too
    // few arguments and an unknown format letter.
    EXPECT_THROW(Format(QStringLiteral("%d"), {QStringLiteral("x")}), EConvertError);
    EXPECT_THROW(Format(QStringLiteral("%s %s"), {QStringLiteral("x")}), EConvertError);
    EXPECT_THROW(Format(QStringLiteral("%q"), {1}), EConvertError);

    // A # shows a digit only where one is needed, so "####" makes nothing of 0, while a 0 in the
    // picture forces a digit. Exact ties go to the even digit, 0.25 to 0.2. The double nearest to
    // 0.35 lies just below it and gives 0.3. A value that rounds to zero loses its minus sign. Up
    // to three sections serve positive, negative and zero values in that order.
    const struct {
        const char *picture;
        double value;
        const char *expected;
    } pictures[] = {
        // The pictures of the initial conditions of a polygon.
        {"#0.#", 0.25, "0.2"}, {"#0.#", 0.35, "0.3"}, {"#0.#", 3, "3"}, {"#0.#", 0, "0"},
        {"#0.#", 200.04, "200"}, {"#0.#", 12.96, "13"}, {"#0.#", -1.26, "-1.3"}, {"#0.#", -0.04, "0"},
        {"####", 0, ""}, {"####", 200, "200"}, {"####", 1234.5, "1234"}, {"####", 12345.6, "12346"},
        {"0.######", 1.01, "1.01"}, {"0.######", 0.8, "0.8"}, {"0.######", 0.1234567, "0.123457"},
        {"0.######", 1, "1"}, {"0.######", 0, "0"},
        // Grouping, exponents, sections and literals.
        {"#,##0.00", 1234567.891, "1,234,567.89"}, {"#,##0", 12, "12"},
        {"0.00E+00", 1234.5, "1.23E+03"}, {"0.00E-00", 0.00012, "1.20E-04"}, {"0.0e-0", 25, "2.5e1"},
        {"0;(0);zero", -5, "(5)"}, {"0;(0);zero", 0, "zero"}, {"0;(0);zero", 5, "5"},
        {"00\"h\"", 7, "07h"}, {"0.0", -0.04, "0.0"}, {"0.00", 2.675, "2.67"},
    };
    for (const auto &c : pictures)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.picture), c.value).toStdString(), c.expected)
            << c.picture << " " << c.value;

    double v = 0;
    // Spaces around the number are accepted. A decimal comma is refused, also in the second run,
    // where the German locale would allow it.
    EXPECT_TRUE(TryStrToFloat(QStringLiteral(" 1.5e3 "), v));
    EXPECT_EQ(v, 1500);
    EXPECT_FALSE(TryStrToFloat(QStringLiteral("1,5"), v));
    // A leading dollar sign marks hexadecimal, the form that "$%x" produces above.
    EXPECT_EQ(StrToInt(QStringLiteral("$FF")), 255);
    EXPECT_THROW(StrToInt(QStringLiteral("1.5")), EConvertError);
    EXPECT_THROW(StrToFloat(QStringLiteral("abc")), EConvertError);
}

TEST(NumberFormat, TheSameUnderEveryLocale)
{
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    checkAll();
    // setlocale returns null when the locale is not installed. Stopping here keeps the second pass
    // from silently repeating the first.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the German locale is missing (package locales-all)";
    std::locale::global(std::locale("de_DE.UTF-8"));
    // Qt keeps a default locale of its own, which the two calls above do not replace.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    char probe[16];
    // snprintf follows the C locale, so the comma proves that the switch took effect before the
    // checks run again.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5");  // the process formats with a comma now
    checkAll();
    // All three settings go back to the C locale, because tests that run later in this process
    // would otherwise format and parse with a comma.
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
    QLocale::setDefault(QLocale::c());
}

} // namespace
