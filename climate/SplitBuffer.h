// A data part split into tokens in place: TAB, CR, blank and LF end tokens
// (LF also closes a line) and an optional separator character too. Numbers
// are then taken in order across line ends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ravoclimate {

class SplitBuffer {
public:
    explicit SplitBuffer(std::string_view data, char separator = '\0');

    // Number of separator-delimited fields of the last line closed by LF
    // (separators on that line + 1); 1 when no line was closed.
    int lastLineFieldCount() const { return lastLineFields_; }

    // Whether a further token follows.
    bool hasToken();
    // Skips separators, reads the token by atof rules (0 without a number)
    // and moves past the separator that ends it; 0 at the end.
    double nextFloat();
    // nextFloat truncated toward zero, clamped to the int range.
    int nextInt();

    std::size_t position() const { return pos_; }
    void setPosition(std::size_t pos) { pos_ = pos < buffer_.size() ? pos : buffer_.size(); }
    // Character at i, or '\0' past the end.
    char at(std::size_t i) const { return i < buffer_.size() ? buffer_[i] : '\0'; }
    void clearAt(std::size_t i)
    {
        if (i < buffer_.size())
            buffer_[i] = '\0';
    }

private:
    std::string buffer_;
    std::size_t pos_ = 0;
    int lastLineFields_ = 1;
};

} // namespace ravoclimate
