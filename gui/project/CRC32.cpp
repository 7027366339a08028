/*
 * Computes CRC-32 checksums through a 256-entry table built at compile time. A file is opened and
 * read as a device, whose blocks pass in turn through the table loop. The running value is carried
 * from block to block, so block borders do not affect the result. A direct caller of the block
 * function supplies the start value itself.
 */
#include "CRC32.h"

#include "Exceptions.h"
#include "Translator.h"

#include <QFile>

#include <array>

namespace ravo {

namespace {

constexpr std::uint32_t kPolynomial = 0x04C11DB7u;
constexpr std::uint32_t kStart = 0xFFFFFFFFu;
constexpr qint64 kBlockBytes = 1024;

constexpr std::array<std::uint32_t, 256> makeTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t v = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            v = (v & 0x80000000u) ? (v << 1) ^ kPolynomial : v << 1;
        table[i] = v;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kTable = makeTable();

} // namespace

std::uint32_t BlockCRC32(const void *data, std::size_t length, std::uint32_t value)
{
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    for (std::size_t i = 0; i < length; ++i)
        value = kTable[((value >> 24) ^ bytes[i]) & 0xFF] ^ (value << 8);
    return value;
}

std::int32_t StreamCRC32(QIODevice &stream)
{
    std::uint32_t value = kStart;
    char block[kBlockBytes];
    for (;;) {
        const qint64 n = stream.read(block, kBlockBytes);
        // Checked apart from the end of data, or a failed read would pass for a checksum of the
        // part read so far.
        if (n < 0)
            throw EFileError(TranslateFmt(QStringLiteral("Read error: %s"), {stream.errorString()}));
        if (n == 0)
            break;
        value = BlockCRC32(block, static_cast<std::size_t>(n), value);
    }
    // Keeps the bit pattern but may turn negative: an empty device gives 0xFFFFFFFF, that is -1.
    return static_cast<std::int32_t>(value);
}

std::int32_t FileCRC32(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(TranslateFmt(QStringLiteral("Cannot open file \"%s\". %s"), {fileName, file.errorString()}));
    return StreamCRC32(file);
}

} // namespace ravo
