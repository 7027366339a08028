// A binary byte-stream file addressed by 1-based byte positions, and the
// little-endian encoding of the numbers in it.
//
// The older result stream and its restart reader put every item at an
// explicit position: position p is byte offset p - 1.  After a positioned
// write or read the file stands directly behind what was transferred, so a
// following unpositioned write continues there.  Every failure throws a
// FatalError that names the file and the cause.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace v2d {

using Bytes = std::vector<unsigned char>;

// Appends value to b as little-endian bytes (integers two's complement,
// floats IEEE 754).
template <class T>
void putLE(Bytes &b, T value)
{
    using U = std::conditional_t<sizeof(T) == 1, std::uint8_t,
              std::conditional_t<sizeof(T) == 2, std::uint16_t,
              std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
    static_assert(sizeof(T) == sizeof(U));
    U u = std::bit_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        b.push_back(static_cast<unsigned char>((u >> (8 * i)) & 0xFFu));
}

// The value of type T stored little-endian at p.
template <class T>
T getLE(const unsigned char *p)
{
    using U = std::conditional_t<sizeof(T) == 1, std::uint8_t,
              std::conditional_t<sizeof(T) == 2, std::uint16_t,
              std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
    static_assert(sizeof(T) == sizeof(U));
    U u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        u = static_cast<U>(u | (static_cast<U>(p[i]) << (8 * i)));
    return std::bit_cast<T>(u);
}

// Appends text as exactly width bytes: cut after the last whole UTF-8
// character that fits, then padded with blanks.
void putText(Bytes &b, std::string_view text, std::size_t width);

class StreamFile {
public:
    StreamFile() = default;
    ~StreamFile();
    StreamFile(const StreamFile &) = delete;
    StreamFile &operator=(const StreamFile &) = delete;
    StreamFile(StreamFile &&o) noexcept;
    StreamFile &operator=(StreamFile &&o) noexcept;

    // Opens path for writing with an open status: "replace" (create or
    // empty), "new" (must not exist), "old" (must exist), "unknown" (create
    // when missing, keep the content); letter case does not matter.  The
    // file stands at its start, or at its end when atEnd is true.  Any other
    // status is refused.
    void openWrite(const std::string &path, std::string_view status, bool atEnd = false);
    // Opens an existing file for reading.
    void openRead(const std::string &path);
    void close();

    bool isOpen() const { return fd_ >= 0; }
    const std::string &path() const { return path_; }

    // 1-based position of the byte that an unpositioned write would go to.
    std::int64_t current() const { return current_; }
    std::int64_t size() const;

    void writeAt(std::int64_t pos, const void *data, std::size_t len);
    void writeAt(std::int64_t pos, const Bytes &b) { writeAt(pos, b.data(), b.size()); }
    void write(const void *data, std::size_t len);
    void write(const Bytes &b) { write(b.data(), b.size()); }
    // Reads exactly len bytes at pos; a file that ends earlier is an error.
    void readAt(std::int64_t pos, void *data, std::size_t len);
    Bytes readAt(std::int64_t pos, std::size_t len);

private:
    [[noreturn]] void fail(const std::string &what) const;

    int fd_ = -1;
    std::string path_;
    std::int64_t current_ = 1;
};

} // namespace v2d
