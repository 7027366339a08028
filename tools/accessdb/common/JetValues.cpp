/*
 * Decodes the stored bytes of a single field into a DbValue or a text, keeping no state between
 * calls. isJetFixedNumber and jetFixedValue rest on the same size table, so a type the first
 * accepts is one the second can decode when enough bytes are given. A Jet 3 text needs two steps:
 * jet3CodePage turns a number into a code page name, and jet3Text falls back on that name when the
 * bytes are not UTF-8.
 */
#include "JetValues.h"

#include "TextCodec.h"

#include <charconv>
#include <cstring>
#include <stdexcept>

namespace ravo::accessdb {

namespace {

template <class T>
T little(const unsigned char *data)
{
    // The file is little-endian, as is every machine this is built for.
    T value;
    // Copied instead of read through a cast pointer, because a field may start at an address that
    // is not aligned for T.
    std::memcpy(&value, data, sizeof value);
    return value;
}

std::size_t fixedSize(int type)
{
    switch (type) {
    case jetByte: return 1;
    case jetInt: return 2;
    case jetLong:
    case jetComplex:
    case jetFloat: return 4;
    case jetDouble:
    case jetDateTime:
    case jetMoney: return 8;
    default: return 0;
    }
}

} // namespace

bool isJetFixedNumber(int type)
{
    return fixedSize(type) != 0;
}

DbValue jetFixedValue(int type, const unsigned char *data, std::size_t length)
{
    const std::size_t need = fixedSize(type);
    if (need == 0)
        throw std::invalid_argument("column type " + std::to_string(type) + " is not a fixed-size number");
    // Checked before any byte is read. A longer field is accepted, and just its first bytes count.
    if (length < need || !data)
        throw std::invalid_argument("a field of type " + std::to_string(type) + " has " + std::to_string(length) +
                                    " bytes");
    switch (type) {
    case jetByte: return DbValue::integer(data[0]);
    case jetInt: return DbValue::integer(little<std::int16_t>(data));
    case jetLong:
    case jetComplex: return DbValue::integer(little<std::int32_t>(data));
    case jetFloat: return DbValue::real(jetSingleToDouble(little<float>(data)));
    case jetDouble: return DbValue::real(little<double>(data));
    case jetDateTime: return DbValue::date(little<double>(data));
    // A stored 12345 becomes 1.2345.
    case jetMoney: return DbValue::real(static_cast<double>(little<std::int64_t>(data)) / 10000.0);
    }
    // Reached only if fixedSize knows a type that the switch lacks, so a new type needs an entry
    // in both.
    throw std::invalid_argument("unreachable");
}

bool jetBoolean(std::string_view bound)
{
    return bound == "1" || bound == "TRUE" || bound == "true" || bound == "-1";
}

double jetSingleToDouble(float value)
{
    char buffer[64];
    // to_chars without a precision writes the shortest text that reads back as the same float. The
    // single nearest to 0.35 gives "0.35", where a plain cast would give 0.3499999940395355.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc())
        return static_cast<double>(value);
    double out = 0;
    std::from_chars(buffer, end, out);
    return out;
}

std::string jet3CodePage(unsigned codePage)
{
    switch (codePage) {
    case 874:
    case 932:
    case 936:
    case 949:
    case 950:
    case 1250:
    case 1251:
    case 1252:
    case 1253:
    case 1254:
    case 1255:
    case 1256:
    case 1257:
    case 1258: return "CP" + std::to_string(codePage);
    default: return "CP1252";
    }
}

std::string jet3Text(std::string_view latin1AsUtf8, const std::string &codePage)
{
    // Back to the stored bytes: every character is below U+0100.
    std::string bytes;
    bytes.reserve(latin1AsUtf8.size());
    for (std::size_t i = 0; i < latin1AsUtf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(latin1AsUtf8[i]);
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < latin1AsUtf8.size()) {
            const auto next = static_cast<unsigned char>(latin1AsUtf8[++i]);
            // The lead byte carries the top two bits: C3 A9 gives 0xC0 | 0x29 = 0xE9.
            bytes += static_cast<char>(((c & 0x03) << 6) | (next & 0x3F));
        } else {
            // Replaced byte by byte, so a three-byte character turns into three question marks.
            bytes += '?';
        }
    }
    if (platform::isValidUtf8(bytes))
        return bytes;
    return platform::toUtf8(bytes, codePage.c_str());
}

} // namespace ravo::accessdb
