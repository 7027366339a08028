// CRC-32 checksums of files and streams, by which the main program detects
// changed files: polynomial 0x04C11DB7, most significant bit first, start
// value 0xFFFFFFFF, no reflection and no final inversion (the CRC-32/MPEG-2
// parameters).
#pragma once

#include <QString>

#include <cstdint>

class QIODevice;

namespace ravo {

// The running value over length bytes of data.
std::uint32_t BlockCRC32(const void *data, std::size_t length, std::uint32_t value);
// From the device's position to its end, in blocks of up to 1024 bytes;
// starts at 0xFFFFFFFF; raises EFileError when the device cannot be read.
std::int32_t StreamCRC32(QIODevice &stream);
// The whole file; raises EFileError naming the file when it cannot be read.
std::int32_t FileCRC32(const QString &fileName);

} // namespace ravo
