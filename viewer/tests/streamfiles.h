// Older result streams built byte by byte for the reader's tests: every
// version (0 to 4) in the plain, prefixed and record-framed framings, with
// values that tell the step, the block and the cell apart.
#pragma once

#include <QtEndian>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace streamtest {

enum class Framing { Plain, Prefixed, Framed };

struct StreamSpec {
    int version = 2;
    Framing framing = Framing::Plain;
    int nx = 4, ny = 3;
    // Versions 1-4: one flag per slot (low byte set: the slot shows code i);
    // version 0: the code of each slot (negative: none).
    std::array<std::int16_t, 8> flags{};
    int steps = 3;
    double dt = 3600.0;            // seconds between steps
    bool trailer = true;           // versions 0-2: the "$minmax$" block at the end
    bool closingBlock = false;     // version 4: the kernel writer's closing block
    std::string date = "1.10.2020_7.00";
    int materials = 1;
    std::optional<std::int32_t> materialCount; // stored count, when not materials
    std::vector<std::int16_t> counts; // point counts of every material (4 for v1, 9 else; default 2)
    std::vector<std::int16_t> storedCounts; // counts written in their place, when not empty
    std::vector<std::string> names;    // material names as bytes; default "Material n"
    std::optional<std::int32_t> storedNx, storedNy; // grid written in place of nx, ny
    std::string cut;               // bytes appended after the records (an incomplete record)
};

// Values of the file: step s, block b (in record order), cell k.
inline float CellValue(int s, int b, int k) { return static_cast<float>(s * 100 + b * 10) + 0.001f * static_cast<float>(k); }
inline float TableValue(int table, int point, int v) { return static_cast<float>(table * 10 + point) + 0.25f * static_cast<float>(v); }
inline float RangeValue(int code, bool max) { return static_cast<float>(code) * (max ? 3.0f : -2.0f) + (max ? 1.0f : 0.0f); }
inline std::int16_t ClassValue(int k) { return static_cast<std::int16_t>(k % 3); }

class Bytes {
public:
    std::string b;
    template <class T>
    Bytes &put(T v)
    {
        unsigned char raw[sizeof(T)];
        qToLittleEndian<T>(v, raw);
        b.append(reinterpret_cast<const char *>(raw), sizeof(T));
        return *this;
    }
    Bytes &raw(const std::string &s)
    {
        b += s;
        return *this;
    }
    // A text of exactly width bytes, padded with blanks.
    Bytes &text(const std::string &s, std::size_t width)
    {
        b += s.substr(0, width) + std::string(width - std::min(width, s.size()), ' ');
        return *this;
    }
    // A length byte and the text in a field of fieldBytes.
    Bytes &shortString(const std::string &s, std::size_t fieldBytes)
    {
        const std::size_t n = std::min(s.size(), fieldBytes - 1);
        put<std::uint8_t>(static_cast<std::uint8_t>(n));
        b += s.substr(0, n) + std::string(fieldBytes - 1 - n, '\0');
        return *this;
    }
};

inline int Blocks(const StreamSpec &sp)
{
    int n = 0;
    for (int i = 0; i < 8; ++i) {
        int code = sp.version == 0 ? sp.flags[static_cast<std::size_t>(i)] : ((sp.flags[static_cast<std::size_t>(i)] & 0xFF) ? i : 8);
        if (code < 0)
            code = 8;
        if (code != 8)
            n += code >= 4 && code <= 7 ? 2 : 1;
    }
    return n;
}

inline std::string Build(const StreamSpec &sp)
{
    const bool framed = sp.framing == Framing::Framed;
    const int nmat = sp.version == 0 ? 0 : sp.materials;
    std::vector<std::string> items; // header items after the header block, in order
    const auto item = [&](const Bytes &x) { items.push_back(x.b); };

    Bytes title;
    title.text("a title", 64);
    if (framed && sp.version == 0) {
        for (int r = 0; r < 8; ++r)
            item(Bytes().raw(title.b.substr(static_cast<std::size_t>(8 * r), 8)));
    } else {
        item(title);
    }
    if (framed) {
        item(Bytes().put<std::uint8_t>(static_cast<std::uint8_t>(sp.date.size())));
        item(Bytes().raw(sp.date));
    } else {
        item(Bytes().shortString(sp.date, 17));
    }
    Bytes flags;
    for (std::int16_t f : sp.flags)
        flags.put(f);
    item(flags);
    if (sp.version == 0) {
        Bytes titles;
        for (int i = 0; i < 8; ++i)
            titles.text("view " + std::to_string(i), 32);
        item(titles);
    }
    item(Bytes().raw(std::string("\xff\x00\xff\x01\x02\x03\x04\x05\x06", 9)));
    if (sp.version >= 3) {
        Bytes mm;
        for (int c = 0; c < (sp.version == 4 ? 12 : 8); ++c)
            mm.put(RangeValue(c, false)).put(RangeValue(c, true));
        item(mm);
    }
    Bytes grid;
    grid.put<std::int32_t>(sp.storedNx.value_or(sp.nx)).put<std::int32_t>(sp.storedNy.value_or(sp.ny));
    for (int i = 0; i < sp.nx; ++i)
        grid.put(0.1f * static_cast<float>(i));
    for (int j = 0; j < sp.ny; ++j)
        grid.put(0.2f * static_cast<float>(j));
    item(grid);
    if (sp.version >= 1) {
        item(Bytes().put<std::int32_t>(sp.materialCount.value_or(nmat)));
        Bytes map;
        for (int k = 0; k < sp.nx * sp.ny; ++k)
            map.put(ClassValue(k));
        item(map);
    }
    for (int m = 0; m < nmat; ++m) {
        const std::string name = static_cast<std::size_t>(m) < sp.names.size() ? sp.names[static_cast<std::size_t>(m)]
                                                                               : "Material " + std::to_string(m + 1);
        std::vector<std::int16_t> counts = sp.counts;
        counts.resize(sp.version == 1 ? 4 : 9, 2);
        std::vector<std::int16_t> stored = sp.storedCounts.empty() ? counts : sp.storedCounts;
        stored.resize(counts.size(), 2);
        Bytes scalars;
        for (int s = 0; s < 11; ++s)
            scalars.put(100.0f * static_cast<float>(m) + static_cast<float>(s));
        if (sp.version == 1) {
            item(Bytes().shortString(name, 50));
            item(Bytes().raw("123456"));
            Bytes c;
            for (std::int16_t v : stored)
                c.put(v);
            item(c);
            item(scalars);
            // lamw x, diff x, storage (3 floats a point), suction x (5).
            const int order[4][2] = {{0, 3}, {1, 3}, {3, 3}, {2, 5}};
            for (const auto &o : order) {
                Bytes t;
                for (int p = 0; p < std::max<int>(0, counts[static_cast<std::size_t>(o[0])]); ++p)
                    for (int v = 0; v < o[1]; ++v)
                        t.put(TableValue(o[0], p, v));
                item(t);
            }
        } else {
            Bytes e;
            if (sp.version == 4)
                e.text(name, 72);
            else
                e.shortString(name, 50);
            e.raw("123456");
            for (std::int16_t v : stored)
                e.put(v);
            e.raw(scalars.b);
            for (int t = 0; t < 9; ++t)
                for (int p = 0; p < std::max<int>(0, counts[static_cast<std::size_t>(t)]); ++p)
                    for (int v = 0; v < (t == 8 ? 3 : 2); ++v)
                        e.put(TableValue(t, p, v));
            item(e);
        }
    }

    // The header: framing, header block, items.
    Bytes head;
    if (sp.framing == Framing::Prefixed)
        head.raw("\xca\xfe\xeb\xbe");
    std::string body;
    if (framed && sp.version == 0) // two lengths and six 16-bit values
        body += Bytes().put<std::int32_t>(36).put<std::int32_t>(12).raw(std::string(12, '\x05')).b;
    for (const std::string &it : items) {
        if (framed) {
            Bytes r;
            r.put<std::int32_t>(static_cast<std::int32_t>(it.size())).raw(it).put<std::int32_t>(static_cast<std::int32_t>(it.size()));
            body += r.b;
        } else {
            body += it;
        }
    }
    const std::size_t extra = sp.version >= 3 && !framed ? 4 : 0;
    const std::size_t blockAt = head.b.size() + (framed ? 4 : 0);
    const std::int32_t firstStep = static_cast<std::int32_t>(blockAt + 36 + (framed ? 4 : 0) + extra + body.size());
    Bytes block;
    block.put<std::uint8_t>(9).raw("$v2dflow$").put<std::int16_t>(static_cast<std::int16_t>(sp.version));
    block.put<std::int32_t>(0).put<std::int32_t>(44).put<std::int32_t>(108).put<std::int32_t>(156).put<std::int32_t>(165);
    block.put<std::int32_t>(firstStep);
    if (framed)
        head.put<std::int32_t>(36).raw(block.b).put<std::int32_t>(36);
    else
        head.raw(block.b);
    if (extra)
        head.put<std::int32_t>(7);
    std::string file = head.b + body;

    const int blocks = Blocks(sp);
    const int cells = sp.nx * sp.ny;
    for (int s = 0; s < sp.steps; ++s) {
        Bytes r;
        if (framed)
            r.put<std::int32_t>(8);
        r.put(s * sp.dt);
        if (framed)
            r.put<std::int32_t>(8);
        for (int b = 0; b < blocks; ++b) {
            if (framed)
                r.put<std::int32_t>(4 * cells);
            for (int k = 0; k < cells; ++k)
                r.put(CellValue(s, b, k));
            if (framed)
                r.put<std::int32_t>(4 * cells);
        }
        file += r.b;
    }
    file += sp.cut;
    if (sp.trailer && sp.version <= 2) {
        Bytes t;
        if (framed) {
            t.put<std::int32_t>(8).raw("$minmax$").put<std::int32_t>(8).put<std::int32_t>(64);
        } else {
            t.put<std::uint8_t>(8).raw("$minmax$");
        }
        for (int c = 0; c < 8; ++c)
            t.put(RangeValue(c, false)).put(RangeValue(c, true));
        if (framed)
            t.put<std::int32_t>(64);
        file += t.b;
    }
    if (sp.closingBlock) {
        Bytes t;
        t.put<std::uint8_t>(8).raw("$minmax$");
        for (int c = 0; c < 12; ++c)
            t.put(1.0f).put(2.0f);
        file += t.b;
    }
    return file;
}

} // namespace streamtest
