// zlib streams (RFC 1950) and gzip files, with a cap on what inflating may
// produce so that damaged or hostile data cannot exhaust the memory.
#pragma once

#include <QByteArray>
#include <QString>

namespace ravo {

constexpr qint64 kMaxInflatedSize = qint64(512) * 1024 * 1024;

// The data in the zlib format with the default compression level.
QByteArray ZlibDeflate(const QByteArray &data);
// Inflates zlib data; raises EFilerError naming `source` when the data is
// damaged, ends early or would inflate beyond maxSize.
QByteArray ZlibInflate(const QByteArray &data, const QString &source, qint64 maxSize = kMaxInflatedSize);
// Inflates gzip data (several members are concatenated); raises EFilerError
// naming `source` when the data is damaged or would inflate beyond maxSize.
QByteArray GunzipData(const QByteArray &data, const QString &source, qint64 maxSize = kMaxInflatedSize);
// The content of a gzip-compressed file (as GunzipData); raises EFileError
// when it cannot be read.
QByteArray GunzipFile(const QString &path, qint64 maxSize = kMaxInflatedSize);
// gzip-compresses data (for writing language and unit files).
QByteArray GzipCompress(const QByteArray &data);

} // namespace ravo
