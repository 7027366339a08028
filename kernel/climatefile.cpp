#include "climatefile.h"

#include "errors.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace v2d {

namespace {
// Records taken from the file with one read.
constexpr std::size_t kBufferRecords = 1024;
// What the values of a record stand for, in their order.
constexpr const char *kValueNames[ClimateFile::kValues] = {
    "relative humidity", "air temperature", "radiation",    "rain",
    "heat transfer coefficient", "air pressure", "long-wave radiation"};
} // namespace

ClimateFile::ClimateFile(std::string path, std::string kind) : path_(std::move(path)), kind_(std::move(kind))
{
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        fail("the " + kind_ + " cannot be opened: " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        fail("the " + kind_ + " is not a regular file");
    }
    if (static_cast<unsigned long long>(st.st_size) < kRecordBytes) {
        const long long size = st.st_size;
        ::close(fd_);
        fd_ = -1;
        fail("the " + kind_ + " holds no whole record of " + std::to_string(kRecordBytes) + " bytes (" +
             std::to_string(size) + " bytes)");
    }
    buf_.resize(kBufferRecords * kRecordBytes);
}

ClimateFile::~ClimateFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void ClimateFile::fail(const std::string &message) const { throw InputError(path_, message); }

bool ClimateFile::fill()
{
    // Keep the unread rest (shorter than a record) at the front.
    const std::size_t rest = end_ - begin_;
    std::memmove(buf_.data(), buf_.data() + begin_, rest);
    begin_ = 0;
    end_ = rest;
    while (end_ < kRecordBytes) {
        const ssize_t got = ::read(fd_, buf_.data() + end_, buf_.size() - end_);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail("the " + kind_ + " cannot be read: " + std::strerror(errno));
        if (got == 0)
            return false;
        end_ += static_cast<std::size_t>(got);
    }
    return true;
}

void ClimateFile::restart()
{
    if (::lseek(fd_, 0, SEEK_SET) != 0)
        fail("the " + kind_ + " cannot be read from its start again: " + std::strerror(errno));
    begin_ = end_ = 0;
    record_ = 0;
}

ClimateFile::Record ClimateFile::next()
{
    if (end_ - begin_ < kRecordBytes && !fill()) {
        // The end of the file, or a trailing part shorter than a record.
        restart();
        if (!fill())
            fail("the " + kind_ + " holds no whole record of " + std::to_string(kRecordBytes) + " bytes");
    }
    Record r{};
    const unsigned char *p = buf_.data() + begin_;
    for (int v = 0; v < kValues; ++v, p += 4) {
        const std::uint32_t u = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
        r[static_cast<std::size_t>(v)] = std::bit_cast<float>(u);
    }
    begin_ += kRecordBytes;
    ++record_;
    // A value that is not a number or infinite would spread through the whole
    // model; the damaged record is named instead.
    for (int v = 0; v < kValues; ++v)
        if (!std::isfinite(r[static_cast<std::size_t>(v)]))
            fail("record " + std::to_string(record_) + " (bytes " + std::to_string((record_ - 1) * kRecordBytes) +
                 " to " + std::to_string(record_ * kRecordBytes - 1) + "): the " + kValueNames[v] + " (value " +
                 std::to_string(v + 1) + ") is not a finite number");
    return r;
}

} // namespace v2d
