/*
 * Turns the bytes of a DXF stream into lines and the lines into integers, doubles or trimmed
 * strings. The typed reads first check the parity of the line count, then fetch one line and parse
 * it. The parsers work on text alone and report a status, which the reads pass on to the reader,
 * where the first problem stays until it is cleared. A missing line changes no status; callers
 * tell its cause from the end and error flags of the stream.
 */
#include "dxfreader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>

namespace dxf2ravo {

namespace {

// White space as the C library's number conversions skip it.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Returns end when nothing but white space is left, so callers compare with end before they look
// at the character.
const char *skipSpace(const char *p, const char *end)
{
    while (p != end && isSpace(*p))
        ++p;
    return p;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads one character and turns CR LF and a lone CR into LF.
int getChar(std::FILE *f)
{
    int c = std::getc(f);
    if (c == '\r') {
        int next = std::getc(f);
        // The character after a lone CR belongs to the next line and is put back.
        if (next != '\n' && next != EOF)
            std::ungetc(next, f);
        c = '\n';
    }
    return c;
}

} // namespace

const char *describe(read_status status)
{
    switch (status) {
    case read_status::ok:
        return "no error";
    case read_status::invalid_argument:
        return "a group code or number was expected";
    case read_status::out_of_range:
        return "a number lies beyond the range of its type";
    }
    return "unknown error";
}

dxf_reader::~dxf_reader()
{
    if (stream)
        std::fclose(stream);
}

bool dxf_reader::open(const std::string &name)
{
    file_name = name;
    // Binary mode hands CR through unchanged on every platform; getChar does the line end
    // conversion.
    stream = std::fopen(name.c_str(), "rb");
    return stream != nullptr;
}

void dxf_reader::set_status(read_status s)
{
    // The first problem is kept together with its line, so later ones cannot hide where the
    // trouble began.
    if (status != read_status::ok)
        return;
    status = s;
    status_line = lines;
}

bool is_binary_dxf(dxf_reader &r)
{
    static const char kSentinel[] = "AutoCAD Binary DXF";
    char head[sizeof kSentinel - 1];
    // A file shorter than the sentinel gives a short count and is not binary. The rewind does not
    // touch the line count, so this test belongs before the first line is read.
    const std::size_t got = std::fread(head, 1, sizeof head, r.stream);
    std::rewind(r.stream);
    return got == sizeof head && std::equal(head, head + sizeof head, kSentinel);
}

std::optional<std::string> private_get_line_as_string(dxf_reader &r)
{
    // Old flags are cleared so that at_end() and failed() describe this read. An unterminated last
    // line is still returned, although at_end() is already true then.
    std::clearerr(r.stream);
    errno = 0;
    std::string text;
    int c = 0;
    // The size is tested first, so no character is taken from the stream once the text is full.
    while (text.size() < kMaxLine && (c = getChar(r.stream)) != EOF) {
        text.push_back(static_cast<char>(c));
        if (c == '\n')
            break;
    }
    if (!text.empty() && text.back() != '\n') {
        // Longer than kMaxLine (or the last line without a line end): skip
        // the rest of it.
        while ((c = getChar(r.stream)) != EOF && c != '\n') {
        }
    }
    if (std::ferror(r.stream)) {
        r.error_number = errno;
        return std::nullopt;
    }
    // An empty line still holds its LF; empty text therefore means that the file ended before any
    // character.
    if (text.empty())
        return std::nullopt;
    // Only a yielded line counts, so a failed read leaves the parity as it was.
    ++r.lines;
    return text;
}

std::int32_t parse_line_int(const std::string &line, read_status &status)
{
    status = read_status::ok;
    const char *end = line.data() + line.size();
    const char *p = skipSpace(line.data(), end);
    // from_chars refuses a leading '+', so it is skipped here, but only before a digit: "+-5"
    // stays invalid.
    if (p != end && *p == '+' && p + 1 != end && isDigit(p[1]))
        ++p;
    std::int32_t value = 0;
    auto res = std::from_chars(p, end, value);
    // The text 2147483647 also returns the value of kNoInteger, but with status ok; only the
    // status tells the two apart.
    if (res.ec == std::errc::result_out_of_range || (res.ec == std::errc() && value == kNoLine)) {
        // The lowest integer would read as the sentinel of a missing line.
        status = read_status::out_of_range;
        return kNoInteger;
    }
    if (res.ec != std::errc()) {
        status = read_status::invalid_argument;
        return kNoInteger;
    }
    return value;
}

double parse_line_double(const std::string &line, double factor, read_status &status)
{
    status = read_status::ok;
    const char *end = line.data() + line.size();
    const char *p = skipSpace(line.data(), end);
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
        // from_chars accepts a '-' itself, so without this test "+-5" would be read as -5.
        if (p != end && (*p == '+' || *p == '-')) {
            status = read_status::invalid_argument;
            return kNoNumber;
        }
    }
    double value = 0;
    auto res = std::from_chars(p, end, value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // A negative exponent underflows to zero; anything else overflows.
        bool underflow = false;
        // Only the matched number is searched, so text after it has no influence. 1e-400 becomes 0
        // with status ok, while 1e400 becomes infinite and is refused below.
        for (const char *q = p; q + 1 < res.ptr; ++q)
            if ((*q == 'e' || *q == 'E') && q[1] == '-')
                underflow = true;
        value = underflow ? 0.0 : kNoNumber;
    } else if (res.ec != std::errc() || std::isnan(value)) {
        status = read_status::invalid_argument;
        return kNoNumber;
    }
    double product = (negative ? -value : value) * factor;
    // Catches an infinite value, the text "inf" included, as well as a product that overflows
    // through factor.
    if (!std::isfinite(product)) {
        status = read_status::out_of_range;
        return kNoNumber;
    }
    return product;
}

std::string trim_right(std::string text)
{
    std::size_t keep = text.find_last_not_of(" \t\r\n");
    // A value of blanks only becomes an empty string, which get_value_string still returns as a
    // value, unlike a missing line.
    text.erase(keep == std::string::npos ? 0 : keep + 1);
    return text;
}

std::int32_t private_get_code_or_value_int(dxf_reader &r)
{
    std::optional<std::string> line = private_get_line_as_string(r);
    if (!line)
        return kNoLine;
    read_status s;
    std::int32_t value = parse_line_int(*line, s);
    if (s != read_status::ok)
        r.set_status(s);
    return value;
}

std::int32_t get_group_code(dxf_reader &r)
{
    // A refused read takes no line, so the stream and the parity stay where they were.
    if (!r.code_expected()) {
        r.set_status(read_status::invalid_argument);
        return kNoLine;
    }
    return private_get_code_or_value_int(r);
}

std::int32_t get_value_int(dxf_reader &r)
{
    if (r.code_expected()) {
        r.set_status(read_status::invalid_argument);
        return kNoLine;
    }
    return private_get_code_or_value_int(r);
}

double get_value_double(dxf_reader &r, double factor)
{
    if (r.code_expected()) {
        r.set_status(read_status::invalid_argument);
        return kNoLineDouble;
    }
    std::optional<std::string> line = private_get_line_as_string(r);
    if (!line)
        return kNoLineDouble;
    read_status s;
    // A line without a usable number is consumed all the same, so the next read is again due a
    // group code.
    double value = parse_line_double(*line, factor, s);
    if (s != read_status::ok)
        r.set_status(s);
    return value;
}

std::optional<std::string> get_value_string(dxf_reader &r)
{
    if (r.code_expected()) {
        r.set_status(read_status::invalid_argument);
        return std::nullopt;
    }
    std::optional<std::string> line = private_get_line_as_string(r);
    if (!line)
        return std::nullopt;
    return trim_right(std::move(*line));
}

} // namespace dxf2ravo
