// Reads the group-code/value pairs of an ASCII DXF file line by line.
//
// A DXF file alternates group-code lines and value lines, so the parity of
// the number of lines read so far tells what the next line is: even, a group
// code; odd, a value.  Every typed read checks that parity and refuses a read
// of the wrong kind.  Lines are read with at most kMaxLine characters; a
// longer line is cut there and the rest of it skipped.  CR LF and a lone CR
// end a line like LF, and the yielded line end is always "\n".
//
// Numbers are read without the process locale.  Problems with a value do not
// stop the reader: they set a sticky status that the entity handlers test
// when an entity yields nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

namespace dxf2ravo {

// Longest line the reader keeps, line end included.
inline constexpr std::size_t kMaxLine = 257;

// Integer sentinels: no line (end of file, read error, or a read refused at
// the wrong parity), and a line that holds no integer or one beyond the range.
inline constexpr std::int32_t kNoLine = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t kNoInteger = std::numeric_limits<std::int32_t>::max();

// Double sentinels: -infinity for no line or a refused read, +infinity for a
// value without a usable number (it then counts as absent).
inline constexpr double kNoLineDouble = -std::numeric_limits<double>::infinity();
inline constexpr double kNoNumber = std::numeric_limits<double>::infinity();

// The sticky indicator of the reader and the entity handlers.
enum class read_status {
    ok,
    invalid_argument,  // a read at the wrong parity, or a value without a number
    out_of_range,      // a number beyond the range of its type
};

const char *describe(read_status status);

struct dxf_reader {
    std::string file_name;
    std::FILE *stream = nullptr;
    std::int64_t lines = 0;  // lines read so far; its parity selects code or value

    read_status status = read_status::ok;
    std::int64_t status_line = 0;  // the line on which status was set first
    int error_number = 0;          // errno of the last failed read of the stream

    dxf_reader() = default;
    dxf_reader(const dxf_reader &) = delete;
    dxf_reader &operator=(const dxf_reader &) = delete;
    ~dxf_reader();

    // Opens file_name for reading; false (with errno set) when it cannot.
    bool open(const std::string &name);

    bool at_end() const { return stream && std::feof(stream); }
    bool failed() const { return stream && std::ferror(stream); }

    // Sets the sticky status unless it is set already.
    void set_status(read_status s);
    void clear_status() { status = read_status::ok; }
    bool code_expected() const { return lines % 2 == 0; }
};

// True when the file starts with the sentinel of a binary DXF file, which this
// reader cannot read.  Leaves the stream at its start.
bool is_binary_dxf(dxf_reader &r);

// The next line with its line end when it fitted, else its first kMaxLine
// characters; nothing at the end of the file or on a read error.
std::optional<std::string> private_get_line_as_string(dxf_reader &r);

// The next line as a base-10 integer (leading white space allowed, trailing
// text ignored); kNoLine or kNoInteger as described above.
std::int32_t private_get_code_or_value_int(dxf_reader &r);

std::int32_t get_group_code(dxf_reader &r);
std::int32_t get_value_int(dxf_reader &r);
// The value times factor; kNoLineDouble or kNoNumber as described above.
double get_value_double(dxf_reader &r, double factor);
// The value without its trailing white space; nothing when it cannot be read.
std::optional<std::string> get_value_string(dxf_reader &r);

// Integer value of a line as private_get_code_or_value_int reads it, with the
// status it would set (ok, invalid_argument or out_of_range).
std::int32_t parse_line_int(const std::string &line, read_status &status);
// A line's number times factor as get_value_double reads it.
double parse_line_double(const std::string &line, double factor, read_status &status);

// text without trailing line end, carriage return, blanks and tabs.
std::string trim_right(std::string text);

} // namespace dxf2ravo
