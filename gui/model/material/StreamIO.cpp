/*
 * Moves integers of one, two and four bytes through a QIODevice by shifting, so the byte order in
 * the stream does not depend on the machine.
 */
#include "StreamIO.h"

#include "Exceptions.h"

namespace ravo {

namespace {

template <std::size_t N> void put(QIODevice &s, std::uint64_t v)
{
    // The lowest byte goes first: 0x0102 in two bytes is written as 02 01.
    char b[N];
    for (std::size_t i = 0; i < N; ++i)
        b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    if (s.write(b, N) != static_cast<qint64>(N))
        throw EFileError(QStringLiteral("Cannot write a material record: %1").arg(s.errorString()));
}

template <std::size_t N> std::uint64_t take(QIODevice &s)
{
    char b[N];
    if (s.read(b, N) != static_cast<qint64>(N))
        throw EFilerError(QStringLiteral("Damaged material record: the data end too early"));
    std::uint64_t v = 0;
    // The step through unsigned char keeps a byte such as 0xFF from being sign-extended and
    // setting all higher bits of v.
    for (std::size_t i = 0; i < N; ++i)
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(b[i])) << (8 * i);
    return v;
}

} // namespace

void WriteUInt8(QIODevice &stream, std::uint8_t value) { put<1>(stream, value); }
void WriteUInt16LE(QIODevice &stream, std::uint16_t value) { put<2>(stream, value); }
// -2 goes out as FE FF FF FF, and ReadInt32LE reverses the casts.
void WriteInt32LE(QIODevice &stream, std::int32_t value) { put<4>(stream, static_cast<std::uint32_t>(value)); }
std::uint8_t ReadUInt8(QIODevice &stream) { return static_cast<std::uint8_t>(take<1>(stream)); }
std::uint16_t ReadUInt16LE(QIODevice &stream) { return static_cast<std::uint16_t>(take<2>(stream)); }
std::int32_t ReadInt32LE(QIODevice &stream) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(take<4>(stream))); }

} // namespace ravo
