// Text helpers of the climate file readers. Numbers are read independently of
// the process locale ('.' is the decimal point).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ravoclimate {

// atof rules: leading white space skipped, the longest numeric prefix, 0 when
// there is none. consumed (optional) receives the characters used.
double parseDouble(std::string_view text, std::size_t *consumed = nullptr);

// atoi rules (also a formatted stream read of an int): white space, optional
// sign, digits; 0 when there are none; clamped to the int range.
int parseInt(std::string_view text);

// Integers separated by the given characters, as the formatted scan
// "%d<s0>%d<s1>%d..." reads them: blanks before each number, an optional
// sign, digits, then the next separator. Returns how many of the
// separators.size() + 1 numbers were read into out.
int scanInts(std::string_view text, std::string_view separators, int *out);

// Whether text starts (after white space) with a number.
bool startsWithNumber(std::string_view text);

// The pieces between the delimiters, including empty ones.
std::vector<std::string> splitString(std::string_view text, char delimiter);

// Words separated by white space; a word that begins with a double quote
// loses its quotes and runs, blanks included, up to the next double quote.
std::vector<std::string> splitWords(std::string_view text);

// Replaces every occurrence of from by to, scanning again from the start
// after each replacement.
void replaceAll(std::string &text, std::string_view from, std::string_view to);

// Without trailing TAB, LF and CR characters.
std::string trimLineEnd(std::string_view text);

// ASCII upper case.
std::string upperCase(std::string_view text);

// Characters from .. to-1 (0-based) of line; positions past its end are absent.
std::string_view rangeText(std::string_view line, std::size_t from, std::size_t to);

// The number in the character positions from .. to-1 of line (atof rules).
float rangeFloat(std::string_view line, std::size_t from, std::size_t to);

// The characters of columns first..last (1-based, both included) with every
// blank removed, read as an integer (atoi rules, 0 when empty).
int rangeInt(std::string_view line, std::size_t first, std::size_t last);

// Degrees from a text like 52°30'N, 13.4W or 52°.
double parseAngle(std::string_view text);

// Saturation vapour pressure [Pa] over ice below 0 °C, over water above.
double saturationPressure(double temperature);

// Lines of a data part: LF, CR and CR LF end a line.
std::vector<std::string_view> splitLines(std::string_view text);

} // namespace ravoclimate
