// Numbers in text, read the same way whatever the process locale is.
//
// The decimal separator is always ".", exponents are "e" or "E".  These
// parsers follow the rules of the class library's number routines that the
// programs rely on: a whole-text parse for "is this a number", and the Pascal
// Val form that reports the 1-based position of the first bad character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ravo::platform {

// The whole text is a decimal floating-point number: optional blanks around
// it, an optional sign, digits with at most one ".", at least one digit, and
// an optional exponent ("e" or "E", optional sign, at least one digit).
bool tryParseDouble(std::string_view text, double &value);

// Pascal Val for reals: leading blanks are skipped, the number must reach
// the end of the text.  Returns 0 on success, else the 1-based position of
// the first character that does not belong to a number (the length + 1 when
// the text ends too early).  value holds the number read up to that point.
int valDouble(std::string_view text, double &value);

// Integer texts: optional blanks around, optional sign, decimal digits, or a
// hexadecimal form "$ff", "0xff" or "xff" read as an unsigned bit pattern of
// the width and then taken as it stands (so "$FFFFFFFF" is -1 in 32 bits).
// False when the text is no integer or does not fit.
bool tryParseInt32(std::string_view text, std::int32_t &value);
bool tryParseInt64(std::string_view text, std::int64_t &value);
bool tryParseUInt64(std::string_view text, std::uint64_t &value, int bits = 64);
// Signed integer of the given width (8, 16, 32 or 64 bits).
bool tryParseIntBits(std::string_view text, std::int64_t &value, int bits);

// Pascal Val for integers (decimal or "$" hexadecimal, 32-bit): 0 on success,
// else the 1-based position of the first bad character; value holds the
// digits read before it.
int valInt32(std::string_view text, std::int32_t &value);

// Shortest text that reads back as the same double ("." as separator).
std::string shortestDouble(double value);

} // namespace ravo::platform
