// Edit-descriptor output against strings that gfortran 12 wrote for the same
// descriptors and values (goldens, produced once).
#include "fortranformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace v2d;

namespace {

// NaN compares unequal even to itself; that does not matter here, since the tests compare the
// formatted text and not the number.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Case {
    const char *desc;
    double value;
    const char *expected;
};

// The rows sit at the limits of each descriptor. A result wider than its field becomes all
// asterisks: 999.995 rounds to 1000.00, seven characters in F6.2. Rounding works on the exact
// binary value, with ties to even: 0.125 gives 0.12 and 0.375 gives 0.38, but 2.675 is stored
// slightly below its decimal form and gives 2.67. A tight field drops the zero before the point
// (-.12 in F4.2). A three-digit exponent takes the place of the letter E (0.1000+100), and
// Infinity shrinks to Inf in the six-character field.
const Case kCases[] = {
    {"I7", 42, "     42"},
    {"I7", -1234567, "*******"},
    {"I7", 12345678, "*******"},
    {"I7", 0, "      0"},
    {"I7", -999999, "-999999"},
    {"I7", 9999999, "9999999"},
    {"I5", 99999, "99999"},
    {"I5", 100000, "*****"},
    {"I5", -9999, "-9999"},
    {"I5", -10000, "*****"},
    {"I5", 1, "    1"},
    {"I5", 0, "    0"},
    {"I4", 12, "  12"},
    {"I4", 9999, "9999"},
    {"I4", 10000, "****"},
    {"I4", -999, "-999"},
    {"I4", -1000, "****"},
    {"I3", 7, "  7"},
    {"I3", 999, "999"},
    {"I3", 1000, "***"},
    {"F6.2", 0e0, "  0.00"},
    {"F6.2", 0.123e0, "  0.12"},
    {"F6.2", 999.994e0, "999.99"},
    {"F6.2", 999.995e0, "******"},
    {"F6.2", -99.99e0, "-99.99"},
    {"F6.2", -100e0, "******"},
    {"F6.2", -0.001e0, " -0.00"},
    {"F6.2", 0.125e0, "  0.12"},
    {"F6.2", 0.375e0, "  0.38"},
    {"F6.2", 2.675e0, "  2.67"},
    {"F6.2", 1e0, "  1.00"},
    {"F6.2", -1e0, " -1.00"},
    {"F6.2", 0.5e0, "  0.50"},
    {"F6.2", 12.345e0, " 12.35"},
    {"F6.2", 1e10, "******"},
    {"F6.2", -0.0e0, " -0.00"},
    {"F6.2", kNaN, "   NaN"},
    {"F6.2", kInf, "   Inf"},
    {"F6.2", -kInf, "  -Inf"},
    {"F12.8", 50e0, " 50.00000000"},
    {"F12.8", 0.1e0, "  0.10000000"},
    {"F12.8", -0.5e0, " -0.50000000"},
    {"F12.8", 1234e0, "************"},
    {"F12.8", -123e0, "************"},
    {"F12.8", 99.999999995e0, " 99.99999999"},
    {"F12.8", 100e0, "100.00000000"},
    {"F12.8", -12.3456789e0, "-12.34567890"},
    {"F12.8", 80e0, " 80.00000000"},
    {"F12.8", kNaN, "         NaN"},
    {"F12.8", kInf, "    Infinity"},
    {"F12.8", -kInf, "   -Infinity"},
    {"F12.8", 1e-9, "  0.00000000"},
    {"F12.8", 5e-9, "  0.00000001"},
    {"F12.1", 3.25e0, "         3.2"},
    {"F12.1", 1e12, "************"},
    {"F12.1", 0.05e0, "         0.1"},
    {"F12.1", 0.15e0, "         0.1"},
    {"F12.1", 1721059e0, "   1721059.0"},
    {"F12.1", -1e10, "************"},
    {"F12.1", 99999999999.9e0, "************"},
    {"F12.1", kNaN, "         NaN"},
    {"F12.2", 1721059e0, "  1721059.00"},
    {"F12.2", 2451545.59e0, "  2451545.59"},
    {"F12.2", 0e0, "        0.00"},
    {"F4.2", 0.12e0, "0.12"},
    {"F4.2", -0.12e0, "-.12"},
    {"F4.2", 1.5e0, "1.50"},
    {"F3.2", 0.12e0, ".12"},
    {"E12.4", 0e0, "  0.0000E+00"},
    {"E12.4", 1e0, "  0.1000E+01"},
    {"E12.4", 123.456e0, "  0.1235E+03"},
    {"E12.4", -0.00012345e0, " -0.1234E-03"},
    {"E12.4", 1.23456e-120, "  0.1235-119"},
    {"E12.4", -1.23456e120, " -0.1235+121"},
    {"E12.4", 9.99996e0, "  0.1000E+02"},
    {"E12.4", kNaN, "         NaN"},
    {"E12.4", kInf, "    Infinity"},
    {"E12.4", -kInf, "   -Infinity"},
    {"E12.4", 1e-99, "  0.1000E-98"},
    {"E12.4", 1e-100, "  0.1000E-99"},
    {"E12.4", 1e99, "  0.1000+100"},
    {"E12.4", 9.99995e99, "  0.1000+101"},
    {"E12.4", 0.5e0, "  0.5000E+00"},
    {"E12.4", -0.5e0, " -0.5000E+00"},
    {"E12.4", 1e300, "  0.1000+301"},
    {"E12.4", 1e-310, "  0.1000-309"},
    {"E12.4", 2.5e-3, "  0.2500E-02"},
    {"E12.4", 0.00005e0, "  0.5000E-04"},
    {"E12.4", 12345.5e0, "  0.1235E+05"},
    {"E9.4", 1e0, ".1000E+01"},
    {"E9.4", -1e0, "*********"},
    {"E9.4", 1e100, ".1000+101"},
    {"E10.4", -1e0, "-.1000E+01"},
    {"E10.4", 0.5e0, "0.5000E+00"},
    {"E11.4", -1e0, "-0.1000E+01"},
    {"1PE12.5", 0e0, " 0.00000E+00"},
    {"1PE12.5", 1e0, " 1.00000E+00"},
    {"1PE12.5", 6.944444444444444e-4, " 6.94444E-04"},
    {"1PE12.5", 123456.789e0, " 1.23457E+05"},
    {"1PE12.5", -1.5e0, "-1.50000E+00"},
    {"1PE12.5", 1.5e100, " 1.50000+100"},
    {"1PE12.5", 1.5e-100, " 1.50000-100"},
    {"1PE12.5", kNaN, "         NaN"},
    {"1PE12.5", 9.999995e0, " 1.00000E+01"},
    {"1PE12.5", 1.000005e0, " 1.00001E+00"},
    {"1PE12.5", -9.999995e-10, "-9.99999E-10"},
    {"1PE12.5", 1.0 / 3.0, " 3.33333E-01"},
    {"1PE12.5", kInf, "    Infinity"},
    {"1PE12.5", -kInf, "   -Infinity"},
    {"1PE12.5", 1e-310, " 1.00000-310"},
    {"1PE12.5", 24e0, " 2.40000E+01"},
    {"1PE12.5", 8760e0, " 8.76000E+03"},
    {"1PE11.5", -1.5e0, "***********"},
    {"1PE11.5", 1.5e100, "1.50000+100"},
    {"L2", 1, " T"},
    {"L2", 0, " F"},
};

// Parses the descriptor text and calls the matching formatter, so that the table can keep the
// Fortran notation. "1PE12.5" loses its first two characters and becomes "E12.5", which gives
// width 12 and 5 digits. A malformed number makes std::stoi throw, which fails the test.
std::string apply(const std::string &desc, double v)
{
    if (desc[0] == 'I')
        return ffmt::I(static_cast<long long>(v), std::stoi(desc.substr(1)));
    if (desc[0] == 'L')
        return ffmt::L(v != 0, std::stoi(desc.substr(1)));
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
    bool scaled = desc.rfind("1P", 0) == 0;
    std::string d = scaled ? desc.substr(2) : desc;
    int w = std::stoi(d.substr(1, d.find('.') - 1));
    int digits = std::stoi(d.substr(d.find('.') + 1));
    // The scale factor is decided first and the letter after it is not looked at, so a row with
    // "1P" must be an E descriptor.
    if (scaled)
        return ffmt::PE(v, w, digits);
    if (d[0] == 'F')
        return ffmt::F(v, w, digits);
    // Whatever is neither I, L, scaled nor F ends here, so a new kind of descriptor in the table
    // needs its own branch above.
    return ffmt::E(v, w, digits);
}

} // namespace

TEST(FortranFormat, EditDescriptorsMatchGfortran)
{
    // EXPECT_EQ does not stop the loop, so one run reports each row that differs, with its
    // descriptor and value.
    for (const Case &c : kCases)
        EXPECT_EQ(apply(c.desc, c.value), c.expected) << c.desc << " of " << c.value;
}

// Checks the spacing of list-directed output, where the type sets the field. A record starts with
// a blank, yet adjacent strings join without one (" ab"). Doubles show 17 significant digits and
// floats 9. From 0.1 up to below 1e17 the double rows use fixed notation, followed by five blanks
// where an exponent such as E-005 would stand; 0.0 is fixed too, while -0.01 and 1e17 take an
// exponent.
TEST(FortranFormat, ListDirectedRecordsMatchGfortran)
{
    using ffmt::FreeLine;
    // The integer's size sets its width: with the leading blank, 7 characters for 16 bits, 12 for
    // a plain int and 21 for 64 bits.
    const std::int16_t i2 = 7;
    // Too large for 32 bits, so a narrowing conversion on the way would change the digits.
    const std::int64_t i8 = 123456789012LL;
    struct Rec {
        // Holds finished text: each FreeLine is converted to a string while the array is being
        // initialised, before the comparisons start.
        std::string got;
        const char *expected;
    } recs[] = {
        {FreeLine() << "Using " << 3 << " OpenMP Threads", " Using            3  OpenMP Threads"},
        {FreeLine() << "global count of iterations:" << 12345, " global count of iterations:       12345"},
        {FreeLine() << "abc", " abc"},
        {FreeLine(), ""},
        {FreeLine() << 1.5, "   1.5000000000000000     "},
        {FreeLine() << "x" << 1.5 << "y", " x   1.5000000000000000      y"},
        {FreeLine() << 0.1 << 1e-5 << 1e20 << -2.25,
         "  0.10000000000000001        1.0000000000000001E-005   1.0000000000000000E+020  -2.2500000000000000     "},
        {FreeLine() << kNaN << kInf << -kInf,
         "                       NaN                  Infinity                 -Infinity"},
        {FreeLine() << 0.0 << 1e16 << 1e17 << 123456.789,
         "   0.0000000000000000        10000000000000000.        1.0000000000000000E+017   123456.78900000000     "},
        {FreeLine() << -0.01 << 2.0 / 3.0 << 1e100 << 9.9999e15,
         "  -1.0000000000000000E-002  0.66666666666666663        1.0000000000000000E+100   9999900000000000.0     "},
        {FreeLine() << i2 << "z" << true, "      7 z T"},
        {FreeLine() << -5, "          -5"},
        {FreeLine() << "a" << "b", " ab"},
        {FreeLine() << i8, "         123456789012"},
        {FreeLine() << 1.0f << 0.1f << 1e-5f << -2.5e12f,
         "   1.00000000      0.100000001       9.99999975E-06  -2.49999996E+12"},
        {FreeLine() << false << "q" << true << 3, " F q T           3"},
        {FreeLine() << 1.5 << 2, "   1.5000000000000000                2"},
        {FreeLine() << "Warning: " << -2147483647 << "x", " Warning:  -2147483647 x"},
    };
    // The comparison is exact, so the trailing blanks in the expected strings count and must
    // survive any editing.
    for (const Rec &r : recs)
        EXPECT_EQ(r.got, r.expected);
}
