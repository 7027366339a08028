/*
 * Turns text into doubles and integers, and doubles into text, without using the process locale.
 * Reals take two steps: scanReal checks the syntax and measures the number, then convertReal
 * computes the value of the part found valid. For the try functions, tryParseUInt64 handles
 * prefixes, digits and the unsigned limit, and tryParseIntBits adds the sign and the signed range
 * on top of it. valInt32 scans by itself because it must report a position. The try functions
 * store a value only on success, the val functions in every case.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace ravo::platform {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Scans a decimal real from the start of s: [sign] digits [. digits] [e [sign] digits].
// Returns the number of characters that form a valid number (0 when none)
// and sets 'end' to where scanning stopped (first bad character).
struct RealScan {
    std::size_t validLength = 0;  // longest prefix that is a complete number
    std::size_t stop = 0;         // first character that cannot continue the number
    bool sawDigit = false;
};

// Keeps two lengths because an unfinished exponent splits them: "1e+" has validLength 1, the
// number 1, but stop 3, where a digit was expected. "1e5" gives 3 for both.
RealScan scanReal(std::string_view s)
{
    RealScan r;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    while (i < s.size() && isDigit(s[i])) {
        ++i;
        r.sawDigit = true;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) {
            ++i;
            r.sawDigit = true;
        }
    }
    if (!r.sawDigit) {
        r.stop = i;
        return r;
    }
    r.validLength = i;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        bool expDigit = false;
        while (j < s.size() && isDigit(s[j])) {
            ++j;
            expDigit = true;
        }
        if (expDigit)
            r.validLength = j;
        r.stop = j;
        return r;
    }
    r.stop = i;
    return r;
}

// Converts a syntactically valid real (as found by scanReal) to a double.
// Overflow fails; underflow gives a signed zero.
bool convertReal(std::string_view s, double &value)
{
    // from_chars takes a minus but no plus, so the sign is taken off here and put back at the end.
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    double v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Decide between overflow and underflow from the decimal exponent.
        long long intDigits = 0, lead = 0;
        std::size_t i = 0;
        bool nonzeroSeen = false;
        while (i < s.size() && isDigit(s[i])) {
            if (s[i] != '0')
                nonzeroSeen = true;
            // Leading zeros must not count: "0012" has two integer digits.
            if (nonzeroSeen)
                ++intDigits;
            ++i;
        }
        if (!nonzeroSeen && i < s.size() && s[i] == '.') {
            ++i;
            while (i < s.size() && s[i] == '0') {
                --lead;
                ++i;
            }
        }
        long long exp10 = 0;
        std::size_t e = s.find_first_of("eE");
        if (e != std::string_view::npos) {
            std::string_view ex = s.substr(e + 1);
            bool eneg = false;
            if (!ex.empty() && (ex.front() == '+' || ex.front() == '-')) {
                eneg = ex.front() == '-';
                ex.remove_prefix(1);
            }
            for (char c : ex) {
                exp10 = exp10 * 10 + (c - '0');
                // Stops a very long exponent from overflowing exp10.
                if (exp10 > 100000)
                    break;
            }
            if (eneg)
                exp10 = -exp10;
        }
        // Places the number as 0.d... times ten to this power: "1e400" gives 400 + 1 = 401 and
        // fails, "0.001e-400" gives -400 - 2 = -402 and becomes zero.
        long long magnitude = exp10 + (intDigits > 0 ? intDigits : lead);
        if (magnitude > 0)
            return false;
        v = 0.0;
    } else if (res.ec != std::errc() || res.ptr != s.data() + s.size()) {
        return false;
    }
    value = negative ? -v : v;
    return true;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool tryParseDouble(std::string_view text, double &value)
{
    std::string_view s = trimBlanks(text);
    if (s.empty())
        return false;
    RealScan r = scanReal(s);
    if (r.validLength != s.size())
        return false;
    return convertReal(s, value);
}

int valDouble(std::string_view text, double &value)
{
    std::size_t start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    std::string_view s = text.substr(start);
    RealScan r = scanReal(s);
    double partial = 0;
    // Converts just the valid prefix, so "1e" still stores 1 although the returned position is 3.
    // An overflow is marked with infinity, which convertReal itself never stores, so the test
    // below can recognise it.
    if (r.validLength > 0 && !convertReal(s.substr(0, r.validLength), partial))
        partial = std::numeric_limits<double>::infinity();
    value = partial;
    if (r.validLength == s.size() && r.validLength > 0)
        return std::isinf(partial) ? static_cast<int>(start + 1) : 0;
    // The first bad character is where the scan stopped (just past the end
    // when the text ends inside a number, as in "1e").
    std::size_t bad = r.stop;
    // Both start and stop count from zero: "  12x" has start 2 and stop 2, giving 5, the position
    // of the x.
    return static_cast<int>(start + bad + 1);
}

bool tryParseUInt64(std::string_view text, std::uint64_t &value, int bits)
{
    std::string_view s = trimBlanks(text);
    if (s.empty())
        return false;
    // Shifting a 64-bit value by 64 is undefined, so the full width gets its limit separately.
    std::uint64_t limit = bits >= 64 ? std::numeric_limits<std::uint64_t>::max()
                                     : (std::uint64_t(1) << bits) - 1;
    bool hex = false;
    if (s.front() == '$') {
        hex = true;
        s.remove_prefix(1);
    } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        hex = true;
        s.remove_prefix(2);
    } else if (s.front() == 'x' || s.front() == 'X') {
        hex = true;
        s.remove_prefix(1);
    } else if (s.front() == '+') {
        s.remove_prefix(1);
    }
    if (s.empty())
        return false;
    std::uint64_t v = 0;
    for (char c : s) {
        int d = hex ? hexValue(c) : (isDigit(c) ? c - '0' : -1);
        if (d < 0)
            return false;
        std::uint64_t base = hex ? 16 : 10;
        // Tests before multiplying, so v cannot wrap. With 8 bits the limit is 255: for "256" v is
        // 25 and (255 - 6) / 10 is 24, so it fails; for "255" the bound is 25 and it passes.
        if (v > (limit - static_cast<std::uint64_t>(d)) / base)
            return false;
        v = v * base + static_cast<std::uint64_t>(d);
    }
    value = v;
    return true;
}

bool tryParseIntBits(std::string_view text, std::int64_t &value, int bits)
{
    std::string_view s = trimBlanks(text);
    if (s.empty())
        return false;
    bool negative = false;
    if (s.front() == '-' || s.front() == '+') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return false;
    // Determined before the call because tryParseUInt64 returns the value but not the base, and
    // the base decides how the top bit is read.
    bool hex = s.front() == '$' || s.front() == 'x' || s.front() == 'X' ||
               (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'));
    std::uint64_t u = 0;
    if (!tryParseUInt64(s, u, bits))
        return false;
    std::int64_t v;
    // In 8 bits "$FF" is 255 with bit 7 set, and 255 - 128 * 2 gives -1; "$7F" stays 127.
    if (hex) {
        // A bit pattern of the width, taken as a signed number.
        if (bits < 64 && (u & (std::uint64_t(1) << (bits - 1))))
            v = static_cast<std::int64_t>(u) - (std::int64_t(1) << (bits - 1)) * 2;
        else
            v = static_cast<std::int64_t>(u);
        if (negative)
            v = -v;
    } else {
        // The negative range reaches one further: in 8 bits maxPos is 127, so "-128" is accepted
        // and "128" refused.
        std::uint64_t maxPos = (std::uint64_t(1) << (bits - 1)) - 1;
        if (negative) {
            if (u > maxPos + 1)
                return false;
            // At 64 bits the magnitude 2^63 has no positive signed form to negate, so the minimum
            // is given as a constant.
            v = u == maxPos + 1 ? (bits == 64 ? std::numeric_limits<std::int64_t>::min()
                                             : -static_cast<std::int64_t>(u))
                                : -static_cast<std::int64_t>(u);
        } else {
            if (u > maxPos)
                return false;
            v = static_cast<std::int64_t>(u);
        }
    }
    value = v;
    return true;
}

bool tryParseInt32(std::string_view text, std::int32_t &value)
{
    std::int64_t v = 0;
    if (!tryParseIntBits(text, v, 32))
        return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

bool tryParseInt64(std::string_view text, std::int64_t &value)
{
    return tryParseIntBits(text, value, 64);
}

int valInt32(std::string_view text, std::int32_t &value)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < text.size() && text[i] == '$') {
        hex = true;
        ++i;
    }
    std::int64_t v = 0;
    std::size_t firstDigit = i;
    for (; i < text.size(); ++i) {
        int d = hex ? hexValue(text[i]) : (isDigit(text[i]) ? text[i] - '0' : -1);
        if (d < 0)
            break;
        // v is at most 0xFFFFFFFF before each step, so the product fits in 64 bits.
        v = v * (hex ? 16 : 10) + d;
        if (v > 0xFFFFFFFFLL) {
            value = static_cast<std::int32_t>(negative ? -(v / 10) : v / 10);
            return static_cast<int>(i + 1);
        }
    }
    std::int64_t signedV = negative ? -v : v;
    value = static_cast<std::int32_t>(signedV);
    // No digit at all, as in "" or "$", is an error even at the end of the text; the results are 1
    // and 2.
    if (i == firstDigit)
        return static_cast<int>(i + 1);
    if (i < text.size())
        return static_cast<int>(i + 1);
    // Hexadecimal may use all 32 bits, so "$FFFFFFFF" stores -1 and returns 0. Decimal must fit
    // the signed range: "3000000000" passes the limit in the loop but returns 10 here, the
    // position of its last digit.
    if (!hex && (signedV > std::numeric_limits<std::int32_t>::max() ||
                 signedV < std::numeric_limits<std::int32_t>::min()))
        return static_cast<int>(i);
    return 0;
}

std::string shortestDouble(double value)
{
    char buf[64];
    // to_chars writes no terminating zero, so res.ptr marks the end. The shortest form of a double
    // needs at most 24 characters, which the buffer holds.
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

} // namespace ravo::platform
