// Numbers as text in the class library's formats, independent of the process
// locale (the decimal separator is always ".").
//
// FloatToStrF(value, format, precision, digits):
//   ffGeneral   at most `precision` significant digits (1..15; 0 or less
//               means 15), trailing zeros and a trailing "." removed; plain
//               notation when the decimal exponent lies between -3 and
//               `precision` (that is 0.0001 <= |v| < 10^precision for
//               precision 15), otherwise d.ddd"E"[-]xx with a minus sign only
//               for negative exponents and at least `digits` (0..4) exponent
//               digits: 1E-5, 2.5E-008 (digits 3), 1E20.
//   ffExponent  d.ddd"E"+xxx: exactly `precision` significant digits, the
//               exponent's sign always, at least `digits` exponent digits.
//   ffFixed     `digits` decimals (0: no "."); scientific as ffExponent when
//               the integer part has more than `precision` digits.
//   ffNumber    as ffFixed with "," between groups of thousands.
// Rounding is to the nearest, ties to even, on the exact binary value.
// NaN and infinities give "NAN", "INF" and "-INF".
//
// Format(pattern, args) follows the class library's format function:
// %[index:][-][width][.precision]type with "*" for width or precision taken
// from the arguments; types d, u, x (upper-case hexadecimal), e (ffExponent,
// precision default 15, 3 exponent digits), f (ffFixed, default 2 decimals),
// g (ffGeneral, default 15 digits, 3 exponent digits), n (ffNumber), s, and
// "%%".  A pattern that does not fit its arguments raises EConvertError.
#pragma once

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <variant>

namespace ravo {

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber };

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);
// ffGeneral with 15 digits and no minimum exponent digits.
QString FloatToStr(double value);
// A currency value (the number times 10000 as a 64-bit integer) in the
// general form: exact, at most four decimals, trailing zeros removed.
QString CurrToStr(std::int64_t scaled);

class TVarRec {
public:
    TVarRec(int v) : v_(static_cast<std::int64_t>(v)) {}
    TVarRec(long v) : v_(static_cast<std::int64_t>(v)) {}
    TVarRec(long long v) : v_(static_cast<std::int64_t>(v)) {}
    TVarRec(unsigned v) : v_(static_cast<std::uint64_t>(v)) {}
    TVarRec(unsigned long v) : v_(static_cast<std::uint64_t>(v)) {}
    TVarRec(unsigned long long v) : v_(static_cast<std::uint64_t>(v)) {}
    TVarRec(double v) : v_(v) {}
    TVarRec(float v) : v_(static_cast<double>(v)) {}
    TVarRec(const QString &v) : v_(v) {}
    TVarRec(const char *v) : v_(QString::fromUtf8(v)) {}

    const std::variant<std::int64_t, std::uint64_t, double, QString> &value() const { return v_; }

private:
    std::variant<std::int64_t, std::uint64_t, double, QString> v_;
};

QString Format(const QString &pattern, std::initializer_list<TVarRec> args);

// FormatFloat(picture, value) follows the class library's picture format:
//   0        a digit, "0" where the number has none
//   #        a digit, nothing where the number has none
//   .        the decimal point (the first one; later ones are ignored)
//   ,        anywhere before the point: groups of thousands in the integer part
//   E+ E- e+ e-  scientific notation; the "0"s that follow (at most 4) give
//            the least number of exponent digits; "+" shows the sign always
//   "xx" 'xx'  literal text; every other character is copied as it stands
//   ;        separates the sections for positive, negative and zero values;
//            an empty or missing section is replaced by the first, which
//            then writes "-" in front of a negative number
// The number is rounded to as many decimals as the picture has placeholders
// after the point (to the nearest, ties to even, on the exact binary value);
// trailing zeros are dropped down to the last "0" placeholder, and the point
// goes with them when no decimal is left.  The integer digits fill the
// placeholders from the right, the ones that do not fit go in front of the
// first; a value that rounds to zero takes the zero section and shows no
// sign.  "#0.#" writes 0.25 as "0.2" and 3 as "3"; "####" writes 0 as "".
QString FormatFloat(const QString &picture, double value);

// Whole-text parses with "." as the decimal separator (blanks around allowed).
bool TryStrToFloat(const QString &text, double &value);
bool TryStrToInt(const QString &text, std::int32_t &value);
bool TryStrToInt64(const QString &text, std::int64_t &value);
// As the Try forms, raising EConvertError "'%s' is not a valid integer value"
// or "'%s' is not a valid floating point value".
std::int32_t StrToInt(const QString &text);
double StrToFloat(const QString &text);
// Pascal Val for reals: 0 on success, else the 1-based position of the first
// bad character; value holds the number read up to there.
int Val(const QString &text, double &value);

} // namespace ravo
