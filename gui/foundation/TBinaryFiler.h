// The binary encoding of field records (little-endian, a flat sequence of
// values; sections write nothing).
//
//   list        signed 32-bit count, then the values in order
//   fixed kind  kind byte (normalised: 22, 70 -> 23; 32, 35 -> 31; 50 -> 51
//               with true 255), then the value's bytes
//   40, 41      kind byte, signed 32-bit byte length, the UTF-8 bytes
//   42          kind byte 42 and a length of 0
//   126         126, one byte n, the n bytes
//   127, 128    kind byte, normalised element kind (128: element size),
//               signed 32-bit count, then count x size bytes, or for text
//               elements every element as a value of its own
//
// Reading trusts nothing: a negative count or length, or one larger than the
// data that is left, raises EFilerError before anything is allocated.  Texts
// that are not valid UTF-8 are read as CP1252.  A stored kind other than the
// field's is converted (numbers between widths and between integer and float,
// Booleans as 1 and 0, currency, dates); values that do not fit raise.
#pragma once

#include "TPTFiler.h"

namespace ravo {

class TBinaryFiler : public TPTFiler {
public:
    using TPTFiler::TPTFiler;

    void WriteValue(const TPT &pt) override;
    void ReadValue(const TPT &pt) override;
    void WritePTs(const TPTList &list) override;
    // Reads as many values as both the stored count and the list allow;
    // stored values beyond the list are left unread.
    void ReadPTs(const TPTList &list) override;

protected:
    void WriteFixed(const TPT &pt);
    void ReadFixed(const TPT &pt, std::uint8_t storedKind);
    void WriteArray(const TPT &pt);
    void ReadArray(const TPT &pt, std::uint8_t storedKind);

private:
    void put(const void *data, qint64 n);
    void putByte(std::uint8_t b) { put(&b, 1); }
    void putInt32(std::int32_t v);
    void putText(std::uint8_t kind, const QByteArray &utf8);
    QByteArray take(qint64 n);
    std::uint8_t takeByte();
    std::int32_t takeInt32();
    qint64 remaining() const;
    // A stored length or count: not negative and within the remaining data.
    qint64 checkedLength(std::int32_t n, qint64 elementSize, const char *what);
    [[noreturn]] void damaged(const QString &why);
};

} // namespace ravo
