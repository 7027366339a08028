/*
 * Wraps zlib for data held in memory; the public functions choose the zlib or gzip format through
 * windowBits. Both workers hand zlib the whole input at once and collect the output through a 64
 * KiB buffer until the stream ends. Once zlib has started, its state is released before they raise
 * an error of their own.
 */
#include "Zlib.h"

#include "Exceptions.h"
#include "Tools.h"

#include <zlib.h>

namespace ravo {

namespace {

// windowBits: 15 zlib, 15 + 16 gzip, 15 + 32 automatic.
QByteArray inflateData(const QByteArray &data, int windowBits, const QString &source, qint64 maxSize,
                       bool multiMember)
{
    z_stream zs{};
    if (inflateInit2(&zs, windowBits) != Z_OK)
        throw EFilerError(QStringLiteral("Cannot decompress \"%1\": zlib cannot start").arg(source));
    QByteArray out;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = static_cast<uInt>(data.size());
    char buf[65536];
    int rc = Z_OK;
    for (;;) {
        zs.next_out = reinterpret_cast<Bytef *>(buf);
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        qint64 got = static_cast<qint64>(sizeof buf - zs.avail_out);
        // Tested before appending, so the result never grows past maxSize; exactly maxSize bytes
        // are still accepted.
        if (out.size() + got > maxSize) {
            inflateEnd(&zs);
            throw EFilerError(QStringLiteral("Cannot decompress \"%1\": the data would exceed %2 bytes")
                                  .arg(source).arg(maxSize));
        }
        out.append(buf, static_cast<qsizetype>(got));
        if (rc == Z_STREAM_END) {
            // inflateReset keeps the input position, so the next member is appended to the same
            // output and counts towards the same limit. Without multiMember, bytes after the end
            // of the stream are ignored.
            if (multiMember && zs.avail_in > 0) {
                inflateReset(&zs);
                continue;
            }
            break;
        }
        // Input that is cut short ends here: with all bytes consumed, the next inflate makes no
        // progress and returns Z_BUF_ERROR. A full output buffer with Z_OK just leads to another
        // round.
        if (rc != Z_OK || (zs.avail_in == 0 && got == 0 && zs.avail_out != 0)) {
            inflateEnd(&zs);
            QString why = rc == Z_OK || rc == Z_BUF_ERROR ? QStringLiteral("the data ends too early")
                                                          : QString::fromLatin1(zs.msg ? zs.msg : "damaged data");
            throw EFilerError(QStringLiteral("Cannot decompress \"%1\": %2").arg(source, why));
        }
    }
    inflateEnd(&zs);
    return out;
}

QByteArray deflateData(const QByteArray &data, int windowBits)
{
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Exception(QStringLiteral("zlib cannot start compressing"));
    QByteArray out;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = static_cast<uInt>(data.size());
    char buf[65536];
    int rc;
    do {
        zs.next_out = reinterpret_cast<Bytef *>(buf);
        zs.avail_out = sizeof buf;
        // Z_FINISH fits from the first call because no more input follows. Z_OK then means that
        // the buffer was too small for the rest: 150000 compressed bytes take three rounds of
        // 65536, 65536 and 18928.
        rc = deflate(&zs, Z_FINISH);
        out.append(buf, static_cast<qsizetype>(sizeof buf - zs.avail_out));
    } while (rc == Z_OK);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw Exception(QStringLiteral("zlib failed to compress"));
    return out;
}

} // namespace

QByteArray ZlibDeflate(const QByteArray &data)
{
    return deflateData(data, 15);
}

QByteArray ZlibInflate(const QByteArray &data, const QString &source, qint64 maxSize)
{
    return inflateData(data, 15, source, maxSize, false);
}

QByteArray GunzipData(const QByteArray &data, const QString &source, qint64 maxSize)
{
    return inflateData(data, 15 + 16, source, maxSize, true);
}

QByteArray GunzipFile(const QString &path, qint64 maxSize)
{
    // The path also serves as the source name, so a decompression error names the file.
    return GunzipData(ReadFileBytes(path), path, maxSize);
}

QByteArray GzipCompress(const QByteArray &data)
{
    return deflateData(data, 15 + 16);
}

} // namespace ravo
