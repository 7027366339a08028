/*
 * Encodes fixed-width text and moves bytes between memory and a file at 1-based positions. An open
 * call sets the descriptor, the path used in error messages and the current position; the
 * positioned transfers then work from the descriptor and move the position only once the whole
 * length is done. An unpositioned write is a positioned one at the current position. Each object
 * owns its descriptor, with -1 meaning closed, and moving hands it over.
 */
#include "streamfile.h"

#include "errors.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace v2d {

void putText(Bytes &b, std::string_view text, std::size_t width)
{
    // The byte at n is the first one dropped; while it is a UTF-8 continuation byte, the cut would
    // split a character. For "aé" (61 C3 A9) and width 2, n goes from 2 to 1, giving "a" and one
    // blank.
    std::size_t n = std::min(text.size(), width);
    // Do not leave the first bytes of a multi-byte character behind.
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0u) == 0x80u)
            --n;
    b.insert(b.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
    b.insert(b.end(), width - n, static_cast<unsigned char>(' '));
}

StreamFile::~StreamFile() { close(); }

StreamFile::StreamFile(StreamFile &&o) noexcept
    : fd_(o.fd_), path_(std::move(o.path_)), current_(o.current_)
{
    // Without this the source's destructor would close the descriptor that now belongs to this
    // object.
    o.fd_ = -1;
}

StreamFile &StreamFile::operator=(StreamFile &&o) noexcept
{
    if (this != &o) {
        close();
        fd_ = o.fd_;
        path_ = std::move(o.path_);
        current_ = o.current_;
        o.fd_ = -1;
    }
    return *this;
}

void StreamFile::fail(const std::string &what) const
{
    throw FatalError(kExitResultFile, path_ + ": " + what);
}

void StreamFile::openWrite(const std::string &path, std::string_view status, bool atEnd)
{
    // The old file is closed before the status is checked, so a refused status leaves the stream
    // closed.
    close();
    path_ = path;
    std::string st(status);
    std::transform(st.begin(), st.end(), st.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // "old" adds no flag: a missing file makes the open fail, and existing content stays.
    int flags = O_WRONLY | O_CLOEXEC;
    if (st == "replace")
        flags |= O_CREAT | O_TRUNC;
    else if (st == "new")
        flags |= O_CREAT | O_EXCL;
    else if (st == "unknown")
        flags |= O_CREAT;
    else if (st != "old")
        fail("unknown open status \"" + std::string(status) + "\"");
    fd_ = ::open(path.c_str(), flags, 0666);
    if (fd_ < 0)
        fail(std::string("cannot be opened for writing: ") + std::strerror(errno));
    // A file of 100 bytes opened at its end stands at 101.
    current_ = atEnd ? size() + 1 : 1;
}

void StreamFile::openRead(const std::string &path)
{
    close();
    path_ = path;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        fail(std::string("cannot be opened for reading: ") + std::strerror(errno));
    current_ = 1;
}

void StreamFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

std::int64_t StreamFile::size() const
{
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0)
        fail(std::string("cannot determine the file size: ") + std::strerror(errno));
    return static_cast<std::int64_t>(st.st_size);
}

void StreamFile::writeAt(std::int64_t pos, const void *data, std::size_t len)
{
    if (fd_ < 0)
        fail("the stream is not open");
    if (pos < 1)
        fail("write at byte position " + std::to_string(pos));
    const auto *p = static_cast<const unsigned char *>(data);
    std::size_t done = 0;
    // One call may transfer less than asked. With pos 11 and len 8, a first call that writes 5
    // bytes is followed by one for 3 bytes at offset 15.
    while (done < len) {
        ssize_t r = ::pwrite(fd_, p + done, len - done, static_cast<off_t>(pos - 1 + static_cast<std::int64_t>(done)));
        if (r < 0 && errno == EINTR)
            continue;
        // A zero return sets no errno, so EIO is reported; retrying it could loop forever.
        if (r <= 0)
            fail("cannot write " + std::to_string(len) + " bytes at byte position " + std::to_string(pos) +
                 ": " + std::strerror(r < 0 ? errno : EIO));
        done += static_cast<std::size_t>(r);
    }
    current_ = pos + static_cast<std::int64_t>(len);
}

void StreamFile::write(const void *data, std::size_t len) { writeAt(current_, data, len); }

void StreamFile::readAt(std::int64_t pos, void *data, std::size_t len)
{
    if (fd_ < 0)
        fail("the stream is not open");
    if (pos < 1)
        fail("read at byte position " + std::to_string(pos));
    auto *p = static_cast<unsigned char *>(data);
    std::size_t done = 0;
    while (done < len) {
        ssize_t r = ::pread(fd_, p + done, len - done, static_cast<off_t>(pos - 1 + static_cast<std::int64_t>(done)));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            fail("cannot read " + std::to_string(len) + " bytes at byte position " + std::to_string(pos) +
                 ": " + std::strerror(errno));
        // Bytes before the end may already be in the caller's buffer when this throws.
        if (r == 0)
            fail("the file ends after " + std::to_string(size()) + " bytes; " + std::to_string(len) +
                 " bytes were to be read at byte position " + std::to_string(pos));
        done += static_cast<std::size_t>(r);
    }
    current_ = pos + static_cast<std::int64_t>(len);
}

Bytes StreamFile::readAt(std::int64_t pos, std::size_t len)
{
    Bytes b(len);
    readAt(pos, b.data(), len);
    return b;
}

} // namespace v2d
