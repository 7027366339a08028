// Text output in the layout of Fortran edit descriptors.
//
// The kernel's console lines and monitor files are read by other programs by
// column, so numbers are written exactly as the edit descriptors Iw, Fw.d,
// Ew.d and 1PEw.d and the list-directed ("free-format") write lay them out:
// right-aligned, asterisks when a value does not fit its width, exponents
// above 99 without the letter E, NaN and Infinity spelled out.  Nothing here
// depends on the process locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace v2d::ffmt {

std::string I(long long value, int w);           // Iw
std::string F(double value, int w, int d);       // Fw.d
std::string E(double value, int w, int d);       // Ew.d: 0.ddddE+ee
std::string PE(double value, int w, int d);      // 1PEw.d: d.ddddE+ee
std::string L(bool value, int w);                // Lw

// One list-directed output record: it starts with one blank; texts follow
// each other without separators, every number or logical is preceded by one
// blank separator (the record's own blank for the first item), and a text
// that follows a number is preceded by one blank.  Widths: 4-byte integers
// I11, 2-byte I6, 8-byte I20, 8-byte reals in a 25-character G field with 17
// significant digits, 4-byte reals in a 16-character field with 9.
class FreeLine {
public:
    FreeLine &operator<<(std::string_view text);
    FreeLine &operator<<(const char *text) { return *this << std::string_view(text); }
    FreeLine &operator<<(const std::string &text) { return *this << std::string_view(text); }
    FreeLine &operator<<(std::int32_t value);
    FreeLine &operator<<(std::int16_t value);
    FreeLine &operator<<(std::int64_t value);
    FreeLine &operator<<(double value);
    FreeLine &operator<<(float value);
    FreeLine &operator<<(bool value);

    const std::string &str() const { return s_; }
    operator const std::string &() const { return s_; }
    operator std::string_view() const { return s_; }

private:
    void separate(bool textItem);

    std::string s_;  // a record without items is an empty line
    bool first_ = true;
    bool lastWasText_ = false;
};

// The list-directed form of one 8-byte real (25 characters, no separator).
std::string listReal(double value);

} // namespace v2d::ffmt
