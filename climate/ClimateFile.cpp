/*
 * Loads a whole regular file into memory, then hands it out line by line from one read position
 * that readLine, skipLines, rewind and rest share.
 */
#include "ClimateFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ravoclimate {

std::optional<ClimateFile> ClimateFile::open(const std::string &path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    // The size only reserves memory; the loop reads until read returns 0, so a different real
    // length does no harm.
    bytes.reserve(std::size_t(st.st_size));
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(chunk, std::size_t(n));
    }
    ::close(fd);
    return ClimateFile(std::move(bytes));
}

bool ClimateFile::readLine(std::string &line)
{
    line.clear();
    if (pos_ >= bytes_.size())
        return false;
    // A 3000-character line comes back as 2047 and then 953 characters, and skipLines counts both
    // pieces.
    while (pos_ < bytes_.size() && line.size() < kMaxLineLength) {
        char c = bytes_[pos_];
        if (c == '\n' || c == '\r')
            break;
        line += c;
        ++pos_;
    }
    // A line end right after the 2047th character is taken in the same call, so a full line leaves
    // no empty one behind.
    if (pos_ < bytes_.size()) {
        char c = bytes_[pos_];
        if (c == '\r') {
            ++pos_;
            if (pos_ < bytes_.size() && bytes_[pos_] == '\n')
                ++pos_;
        } else if (c == '\n') {
            ++pos_;
        }
    }
    return true;
}

bool ClimateFile::skipLines(long count)
{
    std::string line;
    for (long i = 0; i < count; ++i)
        if (!readLine(line))
            return false;
    return true;
}

} // namespace ravoclimate
