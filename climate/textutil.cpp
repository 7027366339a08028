/*
 * Turns text into numbers, words, lines and angles without regard to the process locale.
 * parseDouble and parseInt are the base: they skip leading blanks, take one sign, read as far as
 * the number goes and give 0 when there is none; the readers of columns and angles cut out a piece
 * and hand it to them. As 0 is also a real value, a caller that must tell the two apart uses the
 * consumed count or startsWithNumber. rangeText and splitLines return views, so the text passed in
 * must outlive their results, while the other splitters return copies. The functions share no
 * state and can be called in any order.
 */
#include "textutil.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace ravoclimate {

namespace {

// Plain comparisons, because std::isspace depends on the locale and must not be given the negative
// values that bytes such as B0 have where char is signed.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// The consumed count includes the skipped blanks and the sign and stays 0 when no number is found:
// " -3.5;" gives -3.5 and 5.
double parseDouble(std::string_view text, std::size_t *consumed)
{
    if (consumed)
        *consumed = 0;
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars takes no sign of its own; a second sign is no number.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        return 0.0;
    double value = 0.0;
    const char *first = text.data() + i;
    const char *last = text.data() + text.size();
    // On a value out of range from_chars leaves the variable as it was but still moves the pointer
    // past the number. The result must then be chosen here, while the consumed count remains
    // right.
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ptr == first)
        return 0.0;
    if (ec == std::errc::result_out_of_range) {
        // Magnitude too large or too small: look at the exponent's sign.
        std::string_view token(first, std::size_t(ptr - first));
        std::size_t e = token.find_first_of("eE");
        // 1e-999 becomes 0 and 1e999 infinity; the sign of the number is applied at the end.
        bool tiny = e != std::string_view::npos && e + 1 < token.size() && token[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    if (consumed)
        *consumed = std::size_t(ptr - text.data());
    return negative ? -value : value;
}

int parseInt(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    bool any = false;
    while (i < text.size() && isDigit(text[i])) {
        any = true;
        // Stops adding digits once the value has passed the int range, so long digit strings
        // cannot overflow. The largest value still multiplied is 2147483647, and ten times that
        // fits easily; the remaining digits are only skipped.
        if (value < (long long)INT_MAX + 1)
            value = value * 10 + (text[i] - '0');
        ++i;
    }
    if (!any)
        return 0;
    // Done in the wider type, where 2147483648 exists, so that -2147483648 can be reached before
    // the limits are applied.
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

// Reads one integer more than there are separators, so out needs room for separators.size() + 1
// values. Returns how many were stored; entries after those keep their old content.
int scanInts(std::string_view text, std::string_view separators, int *out)
{
    const int count = int(separators.size()) + 1;
    std::size_t i = 0;
    for (int k = 0; k < count; ++k) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        const std::size_t start = i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        const std::size_t digits = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        // The digits are counted from behind the sign, so a sign alone is not a number.
        if (i == digits)
            return k;
        out[k] = parseInt(text.substr(start, i - start));
        // Nothing is required after the last number, and whatever follows it is ignored.
        if (k + 1 == count)
            break;
        if (i >= text.size() || text[i] != separators[std::size_t(k)])
            return k + 1;
        ++i;
    }
    return count;
}

bool startsWithNumber(std::string_view text)
{
    std::size_t consumed = 0;
    parseDouble(text, &consumed);
    return consumed > 0;
}

// Gives one part more than there are delimiters, empty ones included, so an empty text yields one
// empty part.
std::vector<std::string> splitString(std::string_view text, char delimiter)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(delimiter, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::vector<std::string> splitWords(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i]))
            ++i;
        if (i >= text.size())
            break;
        // A quote counts only at the start of a word. Empty quotes give an empty word, and text
        // directly behind the closing quote starts a new one.
        if (text[i] == '"') {
            std::size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos) {
                words.emplace_back(text.substr(i + 1));
                break;
            }
            words.emplace_back(text.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        std::size_t start = i;
        while (i < text.size() && !isSpace(text[i]))
            ++i;
        words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

void replaceAll(std::string &text, std::string_view from, std::string_view to)
{
    // An empty pattern is found at every position, so the loop would not end.
    if (from.empty())
        return;
    // Scanning again from the start after each replacement would not end when
    // to contains from; then a single left-to-right pass is made.
    const bool rescan = to.find(from) == std::string_view::npos;
    std::size_t start = 0;
    for (;;) {
        // Starting over lets a replacement form a new match: with two blanks replaced by one, four
        // blanks shrink to three, two and finally one.
        std::size_t at = text.find(from, rescan ? 0 : start);
        if (at == std::string::npos)
            return;
        text.replace(at, from.size(), to);
        start = at + to.size();
    }
}

// Removes tabs as well as line ends, but keeps blanks, even those in front of the line end.
std::string trimLineEnd(std::string_view text)
{
    std::size_t n = text.size();
    while (n > 0 && (text[n - 1] == '\t' || text[n - 1] == '\n' || text[n - 1] == '\r'))
        --n;
    return std::string(text.substr(0, n));
}

// Changes the letters a to z only; bytes above 127 pass through, so UTF-8 text stays intact.
std::string upperCase(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

// Counts from 0 and excludes the column to. A line that ends early gives a shorter or empty piece,
// which the number readers turn into 0.
std::string_view rangeText(std::string_view line, std::size_t from, std::size_t to)
{
    if (from >= line.size() || to <= from)
        return {};
    return line.substr(from, std::min(to, line.size()) - from);
}

float rangeFloat(std::string_view line, std::size_t from, std::size_t to)
{
    return float(parseDouble(rangeText(line, from, to)));
}

// Here columns count from 1 and last is included: 5 to 9 means indices 4 to 8. Blanks are dropped
// even between digits.
int rangeInt(std::string_view line, std::size_t first, std::size_t last)
{
    std::string digits;
    for (char c : rangeText(line, first - 1, last))
        if (c != ' ')
            digits += c;
    return parseInt(digits);
}

double parseAngle(std::string_view text)
{
    std::string_view t = text;
    double sign = 1.0;
    // The letters are tried in this order, not in the order of the text. The first one found ends
    // the number, and S or W makes it negative.
    for (char letter : {'N', 'S', 'O', 'W', 'E'}) {
        std::size_t at = t.find(letter);
        if (at != std::string_view::npos) {
            t = t.substr(0, at);
            sign = (letter == 'S' || letter == 'W') ? -1.0 : 1.0;
            break;
        }
    }
    std::size_t mark = std::string_view::npos;
    std::size_t markLength = 0;
    for (std::string_view degree : {std::string_view("\xB0"), std::string_view("\xEF\xBF\xBD"),
                                    std::string_view("\xC2\xB0")}) {
        std::size_t at = t.find(degree);
        if (at != std::string_view::npos) {
            mark = at;
            markLength = degree.size();
            break;
        }
    }
    // With no degree mark, or nothing in front of it, the text is read as plain decimal degrees.
    if (mark == std::string_view::npos || mark == 0)
        return sign * parseDouble(t);
    double degrees = parseDouble(t.substr(0, mark));
    std::string_view after = t.substr(mark + markLength);
    std::size_t apostrophe = after.find('\'');
    if (apostrophe != std::string_view::npos)
        degrees += parseDouble(after.substr(0, apostrophe)) / 60.0;
    else
        degrees += parseDouble(after);
    // The sign comes last so that it covers the minutes too: 52 degrees 30' S is -(52 + 0.5) =
    // -52.5.
    return sign * degrees;
}

// Magnus formula with the temperature in degrees Celsius and the result in pascal, using separate
// constants over ice below 0 and over water from 0 on. 20 degrees give 610.78 * exp(341.6 /
// 254.18), about 2342 Pa.
double saturationPressure(double temperature)
{
    if (temperature < 0.0)
        return 610.71 * std::exp(22.44 * temperature / (272.44 + temperature));
    return 610.78 * std::exp(17.08 * temperature / (234.18 + temperature));
}

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0, i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(text.substr(start, i - start));
            // CR followed by LF is one line end; without this step the LF would add an empty line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        ++i;
    }
    // Keeps a last line without a line end, while a text that ends with one gets no extra empty
    // line.
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

} // namespace ravoclimate
