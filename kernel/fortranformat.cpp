#include "fortranformat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace v2d::ffmt {

namespace {

std::string stars(int w) { return std::string(w > 0 ? static_cast<std::size_t>(w) : 0, '*'); }

std::string rightAlign(const std::string &s, int w)
{
    if (static_cast<int>(s.size()) > w)
        return stars(w);
    return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// NaN and infinities as the Fortran run time writes them in a field of width w.
std::string nonFinite(double value, int w)
{
    if (std::isnan(value))
        return w < 3 ? stars(w) : rightAlign("NaN", w);
    bool neg = value < 0;
    if (neg) {
        if (w >= 9)
            return rightAlign("-Infinity", w);
        if (w >= 4)
            return rightAlign("-Inf", w);
        return stars(w);
    }
    if (w >= 8)
        return rightAlign("Infinity", w);
    if (w >= 3)
        return rightAlign("Inf", w);
    return stars(w);
}

// Exponent part: "E+dd" for |e| <= 99, "+ddd" for |e| <= 999.
std::string exponentText(int e)
{
    char buf[16];
    int a = std::abs(e);
    char sign = e < 0 ? '-' : '+';
    if (a <= 99)
        std::snprintf(buf, sizeof buf, "E%c%02d", sign, a);
    else
        std::snprintf(buf, sizeof buf, "%c%03d", sign, a);
    return buf;
}

// Decimal digits and exponent of value rounded to nd significant digits:
// value = 0.DIGITS * 10^exp10 (digits holds exactly nd characters).
void significand(double value, int nd, std::string &digits, int &exp10)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", nd - 1, std::fabs(value));
    // buf = d.ddddde[+-]xx
    digits.clear();
    const char *p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits.push_back(*p);
    int e = std::atoi(p + 1);
    exp10 = value == 0.0 ? 0 : e + 1;
}

} // namespace

std::string I(long long value, int w)
{
    return rightAlign(std::to_string(value), w);
}

std::string F(double value, int w, int d)
{
    if (!std::isfinite(value))
        return nonFinite(value, w);
    char buf[512];
    int len = std::snprintf(buf, sizeof buf, "%.*f", d, value);
    if (len < 0 || len >= static_cast<int>(sizeof buf))
        return stars(w);
    std::string s(buf);
    if (d == 0)
        s += '.';
    if (static_cast<int>(s.size()) > w) {
        // The zero before the decimal point is optional.
        std::size_t z = s[0] == '-' ? 1 : 0;
        if (s.size() > z + 1 && s[z] == '0' && s[z + 1] == '.')
            s.erase(z, 1);
    }
    return rightAlign(s, w);
}

std::string E(double value, int w, int d)
{
    if (!std::isfinite(value))
        return nonFinite(value, w);
    std::string digits;
    int e = 0;
    significand(value, d, digits, e);
    std::string s = std::signbit(value) && value != 0.0 ? "-" : "";
    s += "0." + digits + exponentText(e);
    if (static_cast<int>(s.size()) > w) {
        std::size_t z = s[0] == '-' ? 1 : 0;
        s.erase(z, 1); // drop the optional leading zero
    }
    return rightAlign(s, w);
}

std::string PE(double value, int w, int d)
{
    if (!std::isfinite(value))
        return nonFinite(value, w);
    std::string digits;
    int e = 0;
    significand(value, d + 1, digits, e);
    std::string s = std::signbit(value) && value != 0.0 ? "-" : "";
    s += digits.substr(0, 1) + "." + digits.substr(1) + exponentText(value == 0.0 ? 0 : e - 1);
    return rightAlign(s, w);
}

std::string L(bool value, int w)
{
    return rightAlign(value ? "T" : "F", w);
}

namespace {

// The list-directed form of a real in a field of width w with d significant
// digits: the F form (with the blanks of the exponent after it) for values
// from 0.1 to 10^d, else one digit before the point and an exponent of
// expDigits digits.
std::string listDirected(double value, int w, int d, int expDigits)
{
    if (!std::isfinite(value))
        return nonFinite(value, w);
    std::string digits;
    int n = 0;
    significand(value, d, digits, n);
    const int expBlanks = expDigits + 2;
    if (value == 0.0 || (n >= 0 && n <= d)) {
        const int decimals = value == 0.0 ? d - 1 : d - n;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%#.*f", decimals, value);
        return rightAlign(buf, w - expBlanks) + std::string(static_cast<std::size_t>(expBlanks), ' ');
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", d - 1, std::fabs(value));
    const std::string m(buf);
    const std::size_t epos = m.find('e');
    const int e = std::atoi(m.c_str() + epos + 1);
    char ex[16];
    std::snprintf(ex, sizeof ex, "E%c%0*d", e < 0 ? '-' : '+', expDigits, std::abs(e));
    return rightAlign((std::signbit(value) ? "-" : "") + m.substr(0, epos) + ex, w);
}

} // namespace

std::string listReal(double value) { return listDirected(value, 25, 17, 3); }

void FreeLine::separate(bool textItem)
{
    if (first_)
        s_ = " ";
    if (textItem) {
        if (!first_ && !lastWasText_)
            s_ += ' ';
    } else if (!first_) {
        s_ += ' ';
    }
    first_ = false;
    lastWasText_ = textItem;
}

FreeLine &FreeLine::operator<<(std::string_view text)
{
    separate(true);
    s_ += text;
    return *this;
}

FreeLine &FreeLine::operator<<(std::int32_t value)
{
    separate(false);
    s_ += I(value, 11);
    return *this;
}

FreeLine &FreeLine::operator<<(std::int16_t value)
{
    separate(false);
    s_ += I(value, 6);
    return *this;
}

FreeLine &FreeLine::operator<<(std::int64_t value)
{
    separate(false);
    s_ += I(value, 20);
    return *this;
}

FreeLine &FreeLine::operator<<(double value)
{
    separate(false);
    s_ += listReal(value);
    return *this;
}

FreeLine &FreeLine::operator<<(float value)
{
    separate(false);
    s_ += listDirected(static_cast<double>(value), 16, 9, 2);
    return *this;
}

FreeLine &FreeLine::operator<<(bool value)
{
    separate(false);
    s_ += value ? 'T' : 'F';
    return *this;
}

} // namespace v2d::ffmt
