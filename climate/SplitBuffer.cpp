/*
 * Overwrites the separators in its own copy of the text with '\0', so that a token is a run of
 * other characters and reading only moves pos_ forward.
 */
#include "SplitBuffer.h"

#include "textutil.h"

#include <climits>
#include <cmath>

namespace ravoclimate {

SplitBuffer::SplitBuffer(std::string_view data, char separator)
    : buffer_(data)
{
    // Trailing TAB, LF and CR characters of the data part are dropped.
    while (!buffer_.empty() && (buffer_.back() == '\t' || buffer_.back() == '\n' || buffer_.back() == '\r'))
        buffer_.pop_back();
    // Only a line closed by LF is counted: with ';' as separator, "1;2;3\n4;5" gives 3 fields.
    int separatorsOnLine = 0;
    for (char &c : buffer_) {
        if (c == '\n') {
            lastLineFields_ = separatorsOnLine + 1;
            separatorsOnLine = 0;
            c = '\0';
        } else if (c == '\t' || c == '\r' || c == ' ') {
            c = '\0';
        } else if (separator != '\0' && c == separator) {
            ++separatorsOnLine;
            c = '\0';
        }
    }
}

bool SplitBuffer::hasToken()
{
    while (pos_ < buffer_.size() && buffer_[pos_] == '\0')
        ++pos_;
    return pos_ < buffer_.size();
}

double SplitBuffer::nextFloat()
{
    if (!hasToken())
        return 0.0;
    std::size_t end = pos_;
    while (end < buffer_.size() && buffer_[end] != '\0')
        ++end;
    double value = parseDouble(std::string_view(buffer_).substr(pos_, end - pos_));
    pos_ = end < buffer_.size() ? end + 1 : end;
    return value;
}

int SplitBuffer::nextInt()
{
    double v = std::trunc(nextFloat());
    // Written as a negation so that NaN fails the test too and becomes 0; after both bounds the
    // cast cannot overflow.
    if (!(v >= double(INT_MIN)))
        return v != v ? 0 : INT_MIN;
    if (v > double(INT_MAX))
        return INT_MAX;
    return int(v);
}

} // namespace ravoclimate
