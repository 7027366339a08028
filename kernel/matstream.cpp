/*
 * Stores material records in a result stream and restores them, values as 4-byte floats, with the
 * caller's pos carried from one call to the next. One table list and one scalar list fix the entry
 * order for both directions, so writematstream and readmatstream stay in step. matstreamcount
 * supplies the same clamped counts for the stored header, the tables and matstreamlength. On
 * reading, the stored counts decide how much is allocated and how many bytes follow. The last
 * three functions write single tables or values in the same encoding.
 */
#include "matstream.h"

#include "errors.h"

#include <algorithm>
#include <iconv.h>
#include <string>

namespace v2d {

namespace {

// The eight two-column tables of an entry, with their counts, in entry order.
struct TabRef {
    std::int16_t material2d::*count;
    Array1<tab> material2d::*table;
};
// The place in this list is also the place of the count in the entry's fixed part and of the table
// behind it, so reordering it changes the stream layout.
constexpr TabRef kTabTables[kMatTabTables] = {
    {&material2d::nlmbx, &material2d::bltabx},   {&material2d::nlmby, &material2d::bltaby},
    {&material2d::nmyx, &material2d::bmytabx},   {&material2d::nmyy, &material2d::bmytaby},
    {&material2d::nfksx, &material2d::fktabsx},  {&material2d::nfksy, &material2d::fktabsy},
    {&material2d::nfkrx, &material2d::fktabrx},  {&material2d::nfkry, &material2d::fktabry},
};

// The eleven scalars of an entry; nullptr slots are written as 0.0 and
// skipped on reading.
constexpr double material2d::*kScalars[kMatScalars] = {
    &material2d::rho, nullptr, &material2d::cap, nullptr, nullptr, nullptr,
    &material2d::por, &material2d::wf, &material2d::wmax, &material2d::teini, &material2d::fiini,
};

// count must already be clamped to the table's size, because the loop indexes t without a check; 0
// writes nothing.
void putTab(Bytes &b, const Array1<tab> &t, int count)
{
    for (int p = 1; p <= count; ++p) {
        putLE(b, static_cast<float>(t(p).x));
        putLE(b, static_cast<float>(t(p).y));
    }
}

void putTabd(Bytes &b, const Array1<tabd> &t, int count)
{
    for (int p = 1; p <= count; ++p) {
        putLE(b, static_cast<float>(t(p).x));
        putLE(b, static_cast<float>(t(p).y));
        putLE(b, static_cast<float>(t(p).dy));
    }
}

std::string rtrim(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

bool validUtf8(const std::string &s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // more is the number of continuation bytes the lead byte announces, or -1 for a byte that
        // cannot lead. The top three bits of 0xC3 are 110, so more is 1 and one byte of the form
        // 10xxxxxx has to follow.
        const int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // A sequence cut off by the end of the string fails here, before the loop below could read
        // past it.
        if (more < 0 || i + static_cast<std::size_t>(more) >= s.size())
            return false;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0xC0u) != 0x80u)
                return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

// A material name as stored: UTF-8, or Windows-1252 in streams written on
// Windows.
std::string nameFromStream(const std::string &raw)
{
    if (validUtf8(raw))
        return raw;
    iconv_t cd = iconv_open("UTF-8", "CP1252");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return raw;
    // Four output bytes per input byte are more than a Windows-1252 character needs in UTF-8, so
    // the buffer cannot run full.
    std::string in = raw, out(4 * raw.size(), '\0');
    char *ip = in.data(), *op = out.data();
    std::size_t il = in.size(), ol = out.size();
    const std::size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1))
        return raw;
    // iconv lowers ol by the bytes it writes, which leaves the unused tail to cut off.
    out.resize(out.size() - ol);
    return out;
}

} // namespace

int matstreamcount(int count, int points)
{
    // Raising points to at least 0 keeps the bounds in order, as std::clamp requires. A count of 5
    // with 3 points gives 3, and -1 gives 0.
    return std::clamp(count, 0, std::max(points, 0));
}

std::int64_t matstreamlength(const material2d &m)
{
    // Two points in bltabx, three in sortab and none elsewhere give 140 + 16 + 36 = 192 bytes.
    std::int64_t len = kMatFixedBytes;
    for (const TabRef &t : kTabTables)
        len += 8 * matstreamcount(m.*t.count, (m.*t.table).size());
    len += 12 * matstreamcount(m.nsor, m.sortab.size());
    return len;
}

void writematstream(StreamFile &stream, const KernelState &s, std::int64_t &pos)
{
    for (const material2d &m : s.mat) {
        // The entry is collected in memory and written in one piece, in the order in which
        // readmatstream takes it apart.
        Bytes b;
        b.reserve(static_cast<std::size_t>(matstreamlength(m)));
        putText(b, m.name, kMatNameBytes);
        for (std::int16_t c : m.color)
            putLE(b, c);
        for (const TabRef &t : kTabTables)
            putLE(b, static_cast<std::int16_t>(matstreamcount(m.*t.count, (m.*t.table).size())));
        const int nsor = matstreamcount(m.nsor, m.sortab.size());
        putLE(b, static_cast<std::int16_t>(nsor));
        for (double material2d::*v : kScalars)
            putLE(b, v ? static_cast<float>(m.*v) : 0.0f);
        for (const TabRef &t : kTabTables)
            putTab(b, m.*t.table, matstreamcount(m.*t.count, (m.*t.table).size()));
        putTabd(b, m.sortab, nsor);
        stream.writeAt(pos, b);
        pos += static_cast<std::int64_t>(b.size());
    }
}

void readmatstream(StreamFile &stream, KernelState &s, std::int64_t &pos)
{
    int index = 0;
    for (material2d &m : s.mat) {
        ++index;
        const Bytes h = stream.readAt(pos, kMatFixedBytes);
        const std::int64_t start = pos;
        pos += kMatFixedBytes;
        const unsigned char *p = h.data();
        m.name = nameFromStream(rtrim(std::string(reinterpret_cast<const char *>(p), kMatNameBytes)));
        p += kMatNameBytes;
        for (std::int16_t &c : m.color) {
            c = getLE<std::int16_t>(p);
            p += 2;
        }
        std::int16_t counts[kMatTabTables + 1];
        for (std::int16_t &c : counts) {
            c = getLE<std::int16_t>(p);
            p += 2;
            // A negative count would become a huge length once it is cast to std::size_t for
            // readAt.
            if (c < 0)
                throw FatalError(kExitResultFile,
                                 stream.path() + ": material " + std::to_string(index) +
                                     " at byte position " + std::to_string(start) +
                                     " has a negative table length " + std::to_string(c));
        }
        for (double material2d::*v : kScalars) {
            const float f = getLE<float>(p);
            // p moves on for the nullptr slots too, so that the next scalar is read from its own
            // place.
            p += 4;
            if (v)
                m.*v = f;
        }
        for (int t = 0; t < kMatTabTables; ++t) {
            m.*kTabTables[t].count = counts[t];
            Array1<tab> &table = m.*kTabTables[t].table;
            table.allocate(counts[t]);
            const Bytes d = stream.readAt(pos, 8 * static_cast<std::size_t>(counts[t]));
            pos += static_cast<std::int64_t>(d.size());
            for (int k = 1; k <= counts[t]; ++k) {
                // Points count from 1 but bytes from 0: point 3 starts at byte 16.
                const unsigned char *q = d.data() + 8 * (k - 1);
                table(k).x = getLE<float>(q);
                table(k).y = getLE<float>(q + 4);
            }
        }
        const int nsor = counts[kMatTabTables];
        m.nsor = static_cast<std::int16_t>(nsor);
        m.sortab.allocate(nsor);
        const Bytes d = stream.readAt(pos, 12 * static_cast<std::size_t>(nsor));
        pos += static_cast<std::int64_t>(d.size());
        for (int k = 1; k <= nsor; ++k) {
            const unsigned char *q = d.data() + 12 * (k - 1);
            m.sortab(k).x = getLE<float>(q);
            m.sortab(k).y = getLE<float>(q + 4);
            m.sortab(k).dy = getLE<float>(q + 8);
        }
    }
}

void writetabstream(StreamFile &stream, const Array1<tab> &t, int count, std::int64_t &pos)
{
    Bytes b;
    // The clamp keeps putTab inside the table, and pos then moves by the bytes actually collected.
    putTab(b, t, matstreamcount(count, t.size()));
    stream.writeAt(pos, b);
    pos += static_cast<std::int64_t>(b.size());
}

void writetabdstream(StreamFile &stream, const Array1<tabd> &t, int count, std::int64_t &pos)
{
    Bytes b;
    putTabd(b, t, matstreamcount(count, t.size()));
    stream.writeAt(pos, b);
    pos += static_cast<std::int64_t>(b.size());
}

void writevaluestream(StreamFile &stream, double value, std::int64_t &pos)
{
    Bytes b;
    putLE(b, static_cast<float>(value));
    stream.writeAt(pos, b);
    pos += 4;
}

} // namespace v2d
