#include "h5headercheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>

namespace v2d::h5 {

namespace {

// Message types of an object header.
constexpr std::uint16_t kMsgContinuation = 0x0010;
constexpr std::uint16_t kMsgAttribute = 0x000C;
// A message stored in the shared message heap (message flag bit 1).
constexpr std::uint8_t kMsgShared = 0x02;
// Bytes before the messages of a version 1 header's first chunk.
constexpr std::uint64_t kPrefixV1 = 16;
// Bytes of a version 1 message's own header (type, size, flags, reserved).
constexpr std::uint32_t kMessageHeader = 8;
// More chunks than this in one header, or a larger chunk, are taken for a
// damaged header (a message holds at most 64 KiB).
constexpr std::size_t kMaxChunks = 4096;
constexpr std::uint64_t kMaxChunk = std::uint64_t{1} << 20;
// Datatypes nest (compound members, array and sequence bases) at most this deep.
constexpr int kMaxTypeDepth = 16;
// The library's largest dataspace rank.
constexpr unsigned kMaxRank = 32;

// Datatype classes.
enum TypeClass : unsigned {
    kFixed = 0,
    kFloat = 1,
    kString = 3,
    kCompound = 6,
    kReference = 7,
    kSequence = 9,
    kArray = 10,
};

std::uint64_t align8(std::uint64_t n) { return (n + 7) / 8 * 8; }

// The file's bytes, read where they are asked for.
class FileBytes {
public:
    explicit FileBytes(const std::string &path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        struct stat st {};
        if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && st.st_size > 0)
            size_ = static_cast<std::uint64_t>(st.st_size);
    }
    ~FileBytes()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;

    bool ok() const { return fd_ >= 0; }
    std::uint64_t size() const { return size_; }
    // n bytes from offset, all of them inside the file.
    bool read(std::uint64_t offset, std::uint64_t n, std::vector<std::uint8_t> &out) const
    {
        if (offset > size_ || n > size_ - offset)
            return false;
        out.assign(static_cast<std::size_t>(n), 0);
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t r = ::pread(fd_, out.data() + done, out.size() - done,
                                      static_cast<off_t>(offset + done));
            if (r <= 0)
                return false;
            done += static_cast<std::size_t>(r);
        }
        return true;
    }

private:
    int fd_;
    std::uint64_t size_ = 0;
};

// Little-endian reads inside [begin, end) of a buffer; a read beyond the end
// fails and leaves the reader failed.
class Reader {
public:
    Reader(const std::vector<std::uint8_t> &b, std::size_t begin, std::size_t end) : b_(b), at_(begin), end_(end) {}

    bool ok() const { return ok_; }
    std::size_t at() const { return at_; }
    std::size_t left() const { return ok_ && at_ < end_ ? end_ - at_ : 0; }
    std::uint64_t u(std::size_t n)
    {
        if (!ok_ || n > left()) {
            ok_ = false;
            return 0;
        }
        std::uint64_t v = 0;
        for (std::size_t k = 0; k < n; ++k)
            v |= static_cast<std::uint64_t>(b_[at_ + k]) << (8 * k);
        at_ += n;
        return v;
    }
    void skip(std::uint64_t n)
    {
        if (!ok_ || n > left())
            ok_ = false;
        else
            at_ += static_cast<std::size_t>(n);
    }
    // A NUL-terminated text that begins here and ends before `limit` bytes;
    // the reader stands behind its NUL.
    bool terminated(std::size_t limit)
    {
        const std::size_t n = std::min(limit, left());
        const void *nul = n > 0 ? std::memchr(b_.data() + at_, 0, n) : nullptr;
        if (!nul) {
            ok_ = false;
            return false;
        }
        at_ = static_cast<std::size_t>(static_cast<const std::uint8_t *>(nul) - b_.data()) + 1;
        return true;
    }

private:
    const std::vector<std::uint8_t> &b_;
    std::size_t at_, end_;
    bool ok_ = true;
};

// What the superblock fixes for every address and length.
struct Layout {
    std::uint64_t base = 0;   // file offset of address 0 (where the superblock is)
    std::size_t addrsize = 8; // bytes of an address
    std::size_t lensize = 8;  // bytes of a length
};

// Finds the superblock (at 0, 512, 1024, ...) and reads the layout and the
// address of the root group's header from it.  False without one; cause
// set when one was found that this check cannot read.
bool superblock(const FileBytes &file, Layout &l, std::uint64_t &root, std::string &cause)
{
    static const std::uint8_t signature[8] = {0x89, 'H', 'D', 'F', '\r', '\n', 0x1a, '\n'};
    for (std::uint64_t at = 0; at < file.size(); at = at == 0 ? 512 : 2 * at) {
        std::vector<std::uint8_t> b;
        if (!file.read(at, 8, b) || std::memcmp(b.data(), signature, 8) != 0)
            continue;
        cause = "a superblock that cannot be read";
        if (!file.read(at, std::min<std::uint64_t>(file.size() - at, 256), b) || b.size() < 16)
            return false;
        Reader r(b, 8, b.size());
        const std::uint64_t version = r.u(1);
        std::size_t rootat = 0;
        if (version <= 1) {
            r.skip(4);
            l.addrsize = static_cast<std::size_t>(r.u(1));
            l.lensize = static_cast<std::size_t>(r.u(1));
            // Base, free space, end of file and driver addresses, then the
            // root entry: its name's offset and its header's address.
            rootat = (version == 1 ? 28 : 24) + 5 * l.addrsize;
        } else if (version <= 3) {
            l.addrsize = static_cast<std::size_t>(r.u(1));
            l.lensize = static_cast<std::size_t>(r.u(1));
            // Base, extension and end of file addresses, then the root's.
            rootat = 12 + 3 * l.addrsize;
        } else {
            return false;
        }
        if ((l.addrsize != 4 && l.addrsize != 8) || (l.lensize != 4 && l.lensize != 8))
            return false;
        Reader a(b, rootat, b.size());
        root = a.u(l.addrsize);
        if (!a.ok())
            return false;
        // The library takes the superblock's place for the base address.
        l.base = at;
        cause.clear();
        return true;
    }
    return false;
}

// The name of the file an object belongs to.
std::string fileOf(hid_t obj)
{
    const ssize_t n = H5Fget_name(obj, nullptr, 0);
    if (n <= 0)
        return {};
    std::vector<char> name(static_cast<std::size_t>(n) + 1, '\0');
    if (H5Fget_name(obj, name.data(), name.size()) != n)
        return {};
    return std::string(name.data(), static_cast<std::size_t>(n));
}

// Checks a datatype message that occupies the reader's bytes up to `end`
// and gives the bytes one element takes in the file.  Only the classes the
// kernel's files hold (numbers, texts, references, their sequences, arrays
// and compounds) are accepted.
bool datatype(Reader &r, std::size_t end, const Layout &l, int depth, std::uint64_t &elementsize)
{
    if (depth > kMaxTypeDepth || r.at() > end)
        return false;
    const std::uint64_t head = r.u(1);
    const unsigned cls = static_cast<unsigned>(head & 0x0F), version = static_cast<unsigned>(head >> 4);
    const std::uint64_t bits = r.u(3);
    const std::uint64_t size = r.u(4);
    // Versions 1 to 3 are those this library reads.
    if (!r.ok() || version < 1 || version > 3 || size == 0)
        return false;
    elementsize = size;
    switch (cls) {
    case kFixed:
    case kFloat: {
        const std::uint64_t offset = r.u(2), precision = r.u(2);
        if (precision == 0 || offset + precision > 8 * size)
            return false;
        if (cls == kFloat) {
            const std::uint64_t exploc = r.u(1), expsize = r.u(1), mantloc = r.u(1), mantsize = r.u(1);
            r.u(4); // exponent bias
            if (exploc + expsize > precision || mantloc + mantsize > precision || expsize == 0 || mantsize == 0)
                return false;
        }
        break;
    }
    case kString:
        break;
    case kReference:
        // An object or a region reference.
        if ((bits & 0x0F) > 1)
            return false;
        break;
    case kSequence: {
        std::uint64_t base = 0;
        if (!datatype(r, end, l, depth + 1, base))
            return false;
        // In the file an element is a length, a heap address and an index;
        // the library copies as many bytes as the stated size, if more.
        elementsize = std::max<std::uint64_t>(size, 4 + l.addrsize + 4);
        break;
    }
    case kArray: {
        const std::uint64_t rank = r.u(1);
        if (rank == 0 || rank > kMaxRank)
            return false;
        if (version < 3)
            r.skip(3);
        std::uint64_t count = 1;
        for (std::uint64_t d = 0; d < rank; ++d) {
            const std::uint64_t n = r.u(4);
            if (n == 0 || count > std::numeric_limits<std::uint32_t>::max() / n)
                return false;
            count *= n;
        }
        if (version < 3)
            r.skip(4 * rank); // permutation
        std::uint64_t base = 0;
        if (!datatype(r, end, l, depth + 1, base) || base == 0 || count > size / base)
            return false;
        break;
    }
    case kCompound: {
        // Named members that lie apart inside the compound.
        const std::uint64_t members = bits & 0xFFFF;
        if (members == 0)
            return false;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
        for (std::uint64_t m = 0; m < members; ++m) {
            const std::size_t namestart = r.at();
            if (!r.terminated(end - std::min(end, r.at())) || r.at() - namestart < 2)
                return false;
            if (version < 3)
                r.skip(align8(r.at() - namestart) - (r.at() - namestart));
            // The member's offset: 4 bytes up to version 2, then as few as
            // the compound's size needs.
            std::size_t width = 4;
            if (version >= 3)
                width = size <= 0xFF ? 1 : size <= 0xFFFF ? 2 : size <= 0xFFFFFF ? 3 : 4;
            const std::uint64_t offset = r.u(width);
            // Version 1 describes array members here; the kernel writes none.
            if (version == 1 && r.u(1) != 0)
                return false;
            if (version == 1)
                r.skip(3 + 4 + 4 + 16); // reserved, permutation, reserved, sizes
            std::uint64_t membersize = 0;
            if (!datatype(r, end, l, depth + 1, membersize) || offset > size || membersize > size - offset)
                return false;
            spans.emplace_back(offset, offset + membersize);
        }
        std::sort(spans.begin(), spans.end());
        for (std::size_t m = 1; m < spans.size(); ++m)
            if (spans[m].first < spans[m - 1].second)
                return false;
        break;
    }
    default:
        return false;
    }
    return r.ok() && r.at() <= end;
}

// Checks a dataspace message within the reader's bytes up to `end` and gives
// its number of elements.
bool dataspace(Reader &r, std::size_t end, const Layout &l, std::uint64_t &points)
{
    const std::uint64_t version = r.u(1), rank = r.u(1), flags = r.u(1);
    if (!r.ok() || rank > kMaxRank || (flags & ~std::uint64_t{1}) != 0)
        return false;
    points = 1;
    if (version == 1) {
        r.skip(5);
    } else if (version == 2) {
        const std::uint64_t type = r.u(1);
        if (type > 2 || (type != 1 && rank != 0))
            return false;
        if (type == 2)
            points = 0;
    } else {
        return false;
    }
    for (int set = 0; set < ((flags & 1) ? 2 : 1); ++set)
        for (std::uint64_t d = 0; d < rank; ++d) {
            const std::uint64_t n = r.u(l.lensize);
            if (set == 0) {
                if (n != 0 && points > std::numeric_limits<std::uint64_t>::max() / n)
                    return false;
                points *= n;
            }
        }
    return r.ok() && r.at() <= end;
}

// Checks one attribute message: its body is bytes [begin, begin + size).
std::string attribute(const std::vector<std::uint8_t> &b, std::size_t begin, std::size_t size, const Layout &l)
{
    const std::size_t end = begin + size;
    Reader r(b, begin, end);
    const std::uint64_t version = r.u(1), flags = r.u(1);
    const std::uint64_t namesize = r.u(2), typesize = r.u(2), spacesize = r.u(2);
    if (version == 3)
        r.u(1); // character set of the name
    if (!r.ok() || version < 1 || version > 3)
        return "an attribute message of an unknown version";
    if (version >= 2 && flags != 0)
        return "an attribute with a shared datatype or dataspace";
    const auto part = [&](std::uint64_t n) { return version == 1 ? align8(n) : n; };

    // The name, not empty and NUL-terminated exactly at its stated end: the
    // library takes the stated length for the name's, and fails on a name
    // that ends before it.
    const std::size_t name = r.at();
    if (namesize < 2 || part(namesize) > r.left() || b[name + namesize - 1] != 0 ||
        std::memchr(b.data() + name, 0, namesize - 1) != nullptr)
        return "an attribute name that does not fill its stated length";
    r.skip(part(namesize));

    // The datatype and the dataspace, each read within its stated size.
    const auto section = [&](const char *what, std::uint64_t size, auto read) -> std::string {
        const std::size_t at = r.at();
        if (part(size) > r.left())
            return std::string("an attribute ") + what + " that does not fit its message";
        Reader inside(b, at, at + size);
        if (!read(inside, at + size))
            return std::string("an attribute ") + what + " that cannot be read";
        r.skip(part(size));
        return {};
    };
    std::uint64_t element = 0, points = 0;
    std::string why = section("datatype", typesize,
                              [&](Reader &in, std::size_t end) { return datatype(in, end, l, 0, element); });
    if (why.empty())
        why = section("dataspace", spacesize,
                      [&](Reader &in, std::size_t end) { return dataspace(in, end, l, points); });
    if (!why.empty())
        return why;

    if (!r.ok() || (points != 0 && element > r.left() / points))
        return "attribute data that do not fit their message";
    return {};
}

// Walks the messages of a version 1 header and calls found(type, flags,
// buffer, body, size) for each; false with the cause when the header cannot
// be walked.
template <class F>
bool walkv1(const FileBytes &file, const Layout &l, std::uint64_t addr, std::string &cause, F found)
{
    std::vector<std::uint8_t> prefix;
    if (!file.read(l.base + addr, kPrefixV1, prefix)) {
        cause = "an object header beyond the end of the file";
        return false;
    }
    Reader p(prefix, 0, prefix.size());
    p.skip(8); // version, reserved, message count, reference count
    const std::uint64_t first = p.u(4);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> chunks{{l.base + addr + kPrefixV1, first}};
    std::set<std::uint64_t> seen;
    for (std::size_t c = 0; c < chunks.size(); ++c) {
        const auto [offset, length] = chunks[c];
        std::vector<std::uint8_t> chunk;
        if (chunks.size() > kMaxChunks || length > kMaxChunk || !seen.insert(offset).second ||
            !file.read(offset, length, chunk)) {
            cause = "an object header whose parts cannot be read";
            return false;
        }
        Reader r(chunk, 0, chunk.size());
        while (r.left() >= kMessageHeader) {
            const std::uint64_t msgtype = r.u(2), size = r.u(2), flags = r.u(1);
            r.skip(3);
            const std::size_t body = r.at();
            if (size > r.left()) {
                cause = "an object header message that does not fit its header";
                return false;
            }
            if (msgtype == kMsgContinuation) {
                Reader m(chunk, body, body + size);
                const std::uint64_t at = m.u(l.addrsize), n = m.u(l.lensize);
                if (!m.ok()) {
                    cause = "a continuation of an object header that cannot be read";
                    return false;
                }
                chunks.emplace_back(l.base + at, n);
            }
            if (!found(static_cast<std::uint16_t>(msgtype), static_cast<std::uint8_t>(flags), chunk, offset, body,
                       static_cast<std::size_t>(size), cause))
                return false;
            r.skip(size);
        }
    }
    return true;
}

// Reads the header at addr and calls found for every message of a version 1
// header; a version 2 header is not walked.
template <class F>
bool walkheader(const FileBytes &file, const Layout &l, std::uint64_t addr, std::string &cause, F found)
{
    std::vector<std::uint8_t> head;
    if (!file.read(l.base + addr, 4, head)) {
        cause = "an object header beyond the end of the file";
        return false;
    }
    if (std::memcmp(head.data(), "OHDR", 4) == 0)
        return true;
    if (head[0] != 1) {
        cause = "an object header of an unknown version";
        return false;
    }
    return walkv1(file, l, addr, cause,
                  [&](std::uint16_t type, std::uint8_t flags, const std::vector<std::uint8_t> &chunk,
                      std::uint64_t chunkoffset, std::size_t body, std::size_t size, std::string &why) {
                      return found(type, flags, chunk, chunkoffset, body, size, l, why);
                  });
}

// The header at addr: its chunks and every attribute message in them.
std::string checkheader(const FileBytes &file, const Layout &l, std::uint64_t addr)
{
    std::string cause;
    const bool walked = walkheader(file, l, addr, cause,
                                   [](std::uint16_t type, std::uint8_t flags, const std::vector<std::uint8_t> &chunk,
                                      std::uint64_t, std::size_t body, std::size_t size, const Layout &layout,
                                      std::string &why) {
                                       if (type != kMsgAttribute)
                                           return true;
                                       if (flags & kMsgShared)
                                           why = "a shared attribute message";
                                       else
                                           why = attribute(chunk, body, size, layout);
                                       return why.empty();
                                   });
    return walked ? std::string() : cause;
}

} // namespace

std::string checkrootheader(const std::string &path)
{
    const FileBytes file(path);
    Layout l;
    std::uint64_t root = 0;
    std::string cause;
    if (!file.ok() || !superblock(file, l, root, cause))
        return cause;
    return checkheader(file, l, root);
}

std::string checklinkedheader(hid_t group, const char *name)
{
    H5L_info_t link{};
    if (H5Lexists(group, name, H5P_DEFAULT) <= 0 || H5Lget_info(group, name, &link, H5P_DEFAULT) < 0)
        return {};
    if (link.type != H5L_TYPE_HARD)
        return "a link to an object outside the file";
    const FileBytes file(fileOf(group));
    Layout l;
    std::uint64_t root = 0;
    std::string cause;
    if (!file.ok() || !superblock(file, l, root, cause))
        return cause.empty() ? "a file whose superblock cannot be found" : cause;
    return checkheader(file, l, link.u.address);
}

bool attributemessages(hid_t obj, std::vector<AttributeMessage> &messages, std::string &cause)
{
    messages.clear();
    const FileBytes file(fileOf(obj));
    Layout l;
    std::uint64_t root = 0;
    H5O_info_t info{};
    if (!file.ok() || !superblock(file, l, root, cause) || H5Oget_info2(obj, &info, H5O_INFO_BASIC) < 0) {
        cause = "the object cannot be located in its file";
        return false;
    }
    return walkheader(file, l, info.addr, cause,
                      [&](std::uint16_t type, std::uint8_t, const std::vector<std::uint8_t> &,
                          std::uint64_t chunkoffset, std::size_t body, std::size_t size, const Layout &,
                          std::string &) {
                          if (type == kMsgAttribute)
                              messages.push_back(
                                  {chunkoffset + body - kMessageHeader, static_cast<std::uint32_t>(size)});
                          return true;
                      });
}

} // namespace v2d::h5
