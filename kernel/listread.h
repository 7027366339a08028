// Free-format record reading of the kernel's text input files.
//
// The parameter file and the series files are read by position, without
// keywords.  A record read starts at the beginning of the line after the
// previous read and takes as many values as it needs, going on to the
// following lines; whatever stands on its last line after the last value it
// needs is ignored (this is where the main program puts its '#' comments).
//
// Values are separated by blanks, by a comma (with blanks around it or not)
// or by a line end.  r*v stands for r copies of v and r* for r null values;
// a null value (also two commas in a row, or a comma at the start of the
// record) and every value after a slash leave their variable unchanged.
// Integers are written without a decimal point; reals in any decimal or
// exponent form (1E5, 0.00025, 3.000000e-01, 1.0D0); a logical value is a
// token whose first letter, after an optional period, is T or F in either
// case; a text value is quoted with ' or " (a doubled quote inside stands
// for one) or runs to the next blank, comma or slash.
//
// Lines may end with LF, CR LF or CR.  Every error names the file, the record
// being read, the line and the offending token.  The end of the file inside a
// read is a ListEndOfFile, so that the readers of series files can tell it
// from a value that does not fit its type and start again at the top.
#pragma once

#include "errors.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace v2d {

// The end of a file inside a read.  Uncaught, it is a fatal input error like
// every other.
class ListEndOfFile : public InputError {
public:
    using InputError::InputError;
};

class ListReader {
public:
    class Record;

    // Reads the whole file at path.  kind says what the file is for the
    // message when it cannot be read ("parameter file", "step-length series").
    ListReader(std::string path, std::string_view kind);

    ListReader(const ListReader &) = delete;
    ListReader &operator=(const ListReader &) = delete;

    const std::string &path() const { return path_; }
    // Number (from 1) of the last line a read has touched; 0 before the first.
    int lineNumber() const { return next_; }
    // True when no line is left for the next read.
    bool atEnd() const { return next_ >= static_cast<int>(lines_.size()); }
    // The next read starts at the first line again.
    void rewind() { next_ = 0; }

    // A record read of values, starting on the next line; what names the
    // record in messages.  The record ends when the returned object does.
    Record record(std::string_view what);

    // The whole next line, unchanged (blanks included, the line end not).
    std::string getline(std::string_view what);
    // The first width characters of the next line, padded with blanks.
    std::string fixedline(std::string_view what, std::size_t width);

    [[noreturn]] void fail(std::string_view what, int line, std::string_view message) const;

private:
    friend class Record;

    struct Span {
        std::size_t begin = 0, size = 0;
    };
    std::string_view line(int index) const
    {
        const Span &s = lines_[static_cast<std::size_t>(index)];
        return std::string_view(text_).substr(s.begin, s.size);
    }
    [[noreturn]] void endOfFile(std::string_view what, std::string_view name) const;

    std::string path_;
    std::string text_;
    std::vector<Span> lines_;
    int next_ = 0;           // index (from 0) of the line where the next read starts
};

// One record read.  Each call takes the next value of the record into its
// variable (a null value leaves it unchanged) and names the variable for the
// messages.  Not copyable; it lives on the stack of the read that uses it.
class ListReader::Record {
public:
    Record(ListReader &reader, std::string_view what);
    ~Record();
    Record(const Record &) = delete;
    Record &operator=(const Record &) = delete;

    Record &integer(std::int32_t &v, std::string_view name);
    Record &shortint(std::int16_t &v, std::string_view name);
    Record &real(double &v, std::string_view name);
    Record &logical(bool &v, std::string_view name);
    // A text value cut to at most width bytes (on a character boundary).
    Record &text(std::string &v, std::size_t width, std::string_view name);

    // Line number (from 1) of the latest value taken.
    int line() const { return valueLine_ + 1; }
    // Raises a fatal input error about the latest value: "<what>, line L: name: message".
    [[noreturn]] void fail(std::string_view name, std::string_view message) const;
    // The same with the latest value as written first: "name: \"token\" message".
    [[noreturn]] void badToken(std::string_view name, std::string_view message) const;

private:
    // Takes the next item; false for a null value.
    bool next(std::string_view name);
    // An integer value that must fit T; range names T's range in the message.
    template <class T>
    Record &integral(T &v, std::string_view name, std::string_view range);
    void scanQuoted(char quote, std::string_view name);

    ListReader &r_;
    std::string what_;
    int line_;               // index of the current line
    std::size_t pos_ = 0;    // position in the current line
    int valueLine_;          // index of the line of the latest value
    bool atStart_ = true;    // no item taken yet
    bool afterComma_ = false;
    bool slash_ = false;
    long repeat_ = 0;        // further copies of the latest item
    bool repeatNull_ = false;
    std::string_view token_; // the latest value
    std::string quoted_;     // the latest quoted text, its doubled quotes undone
};

} // namespace v2d
