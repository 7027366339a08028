// Reader of a per-surface climate file.
//
// The main program writes one such file per climate surface ("<surface>.bcli"):
// no header, records of seven 4-byte IEEE reals, little-endian, back to back,
// one record per kernel time step.  The kernel reads it cyclically: after the
// last whole record the next read starts again at the first, so a climate of
// one year repeats in a run of several years.  A trailing part shorter than a
// record is never read.  A file without one whole record is a fatal input
// error, found when the file is opened and again should it shrink later; so
// is a record with a value that is not a finite number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace v2d {

class ClimateFile {
public:
    static constexpr int kValues = 7;
    static constexpr std::size_t kRecordBytes = kValues * 4;
    using Record = std::array<float, kValues>;

    // Opens the existing file at path; kind names it in messages ("climate
    // file of boundary 2").
    ClimateFile(std::string path, std::string kind);
    ~ClimateFile();
    ClimateFile(const ClimateFile &) = delete;
    ClimateFile &operator=(const ClimateFile &) = delete;

    const std::string &path() const { return path_; }

    // The next whole record; at the end of the file the first one again.
    Record next();

private:
    // Refills the buffer from the file; false at the end of the file.
    bool fill();
    void restart();
    [[noreturn]] void fail(const std::string &message) const;

    std::string path_;
    std::string kind_;
    int fd_ = -1;
    std::vector<unsigned char> buf_;
    std::size_t begin_ = 0, end_ = 0; // unread bytes of buf_
    std::size_t record_ = 0;          // number (from 1) of the record last taken
};

} // namespace v2d
