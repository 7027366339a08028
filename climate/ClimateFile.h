// A climate file read into memory, with the header line reading of the text
// formats: lines of at most 2047 characters (a longer line continues as the
// next line); LF, CR LF and CR end a line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ravoclimate {

class ClimateFile {
public:
    // Opens and reads a regular file; none when it cannot be read.
    static std::optional<ClimateFile> open(const std::string &path);

    bool readLine(std::string &line);
    // Skips up to count lines; false when the file ended first.
    bool skipLines(long count);
    void rewind() { pos_ = 0; }
    const std::string &bytes() const { return bytes_; }
    // Everything from the current position to the end.
    std::string_view rest() const { return std::string_view(bytes_).substr(pos_); }

    static constexpr std::size_t kMaxLineLength = 2047;

private:
    explicit ClimateFile(std::string bytes) : bytes_(std::move(bytes)) {}
    std::string bytes_;
    std::size_t pos_ = 0;
};

} // namespace ravoclimate
