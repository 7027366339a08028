// Little-endian integers in the binary material record.  Writing raises
// EFileError when the stream does not take the bytes; reading raises
// EFilerError when the data end early.
#pragma once

#include <QIODevice>

#include <cstdint>

namespace ravo {

void WriteUInt8(QIODevice &stream, std::uint8_t value);
void WriteUInt16LE(QIODevice &stream, std::uint16_t value);
void WriteInt32LE(QIODevice &stream, std::int32_t value);
std::uint8_t ReadUInt8(QIODevice &stream);
std::uint16_t ReadUInt16LE(QIODevice &stream);
std::int32_t ReadInt32LE(QIODevice &stream);

} // namespace ravo
