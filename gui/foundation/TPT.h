// One persistent field of a model object: where its value lives, how to read
// the bytes there (the kind code), its name in the XML encoding and whether it
// is an attribute there.
//
// Kind codes and the C++ type that a registered field must have:
//
//   10 unsigned 8-bit            std::uint8_t          1 byte
//   11 unsigned 16-bit           std::uint16_t         2
//   12, 13 unsigned 32-bit       std::uint32_t         4
//   20 signed 8-bit              std::int8_t           1
//   21 signed 16-bit             std::int16_t          2
//   22, 23 signed 32-bit         std::int32_t          4
//   24 signed 64-bit             std::int64_t          8
//   30 single                    float                 4
//   31, 32 double                double                8
//   33 six-byte real             TReal48               6
//   34 80-bit extended           TExtended             10
//   35 date and time             TDateTime (double: days since 1899-12-30)
//   40 text                      QString               variable
//   41 short string              TShortString          variable (<= 255 bytes)
//   42 character buffer          TCharBuffer           variable
//   50 Boolean (0/1)             bool                  1
//   51 byte Boolean              TByteBool             1 (true stored as 255)
//   52 16-bit Boolean            TWordBool             2 (true: all bits set)
//   53 32-bit Boolean            TLongBool             4 (true: all bits set)
//   60 currency (value x 10000)  TCurrency             8
//   70 colour (red in low byte)  TColor                4
//   126 + 256 n  raw block of n bytes: any type of exactly n bytes
//   127 + 256 k  dynamic array of kind k: std::vector<T> with T the type of
//                the normalised kind k (22 and 70 -> 23, 32 and 35 -> 31;
//                elements of kind 50 are std::uint8_t); texts are
//                std::vector<QString>, short strings std::vector<TShortString>
//   128 + 256 n  dynamic array of n-byte raw blocks: TRawArray
//
// The registration functions check the field's type against its kind and
// throw std::logic_error on a mismatch, so a wrong registration cannot write
// past a field.
#pragma once

#include <QString>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace ravo {

namespace PTKind {
constexpr std::uint16_t UInt8 = 10, UInt16 = 11, UInt32 = 12, UInt32b = 13;
constexpr std::uint16_t Int8 = 20, Int16 = 21, Int32 = 22, Int32b = 23, Int64 = 24;
constexpr std::uint16_t Single = 30, Double = 31, Double2 = 32, Real48 = 33, Extended = 34, DateTime = 35;
constexpr std::uint16_t String = 40, ShortString = 41, CharBuffer = 42;
constexpr std::uint16_t Boolean = 50, ByteBool = 51, WordBool = 52, LongBool = 53;
constexpr std::uint16_t Currency = 60, Color = 70;
constexpr std::uint16_t RawBlock = 126, DynArray = 127, RawArray = 128;
} // namespace PTKind

using TDateTime = double;
using TColor = std::int32_t;
using TCurrency = std::int64_t;
using TByteBool = std::uint8_t;
using TWordBool = std::uint16_t;
using TLongBool = std::uint32_t;

// The six-byte real: exponent byte (bias 129, 0 for zero), then 39 mantissa
// bits, lowest byte first, and the sign in the top bit of the last byte.
struct TReal48 {
    std::uint8_t Bytes[6] = {};
    static TReal48 FromDouble(double v);
    double ToDouble() const;
};

// The 80-bit extended float (64-bit mantissa with explicit integer bit).
struct TExtended {
    std::uint8_t Bytes[10] = {};
    static TExtended FromDouble(double v);
    double ToDouble() const;
};

// A short string: a length byte and up to 255 bytes of UTF-8 text.
struct TShortString {
    std::uint8_t Length = 0;
    char Chars[255] = {};
    QString ToString() const;
    // Keeps at most 255 bytes, never cutting a character in two.
    static TShortString FromString(const QString &text);
    bool operator==(const TShortString &o) const
    {
        return Length == o.Length && std::memcmp(Chars, o.Chars, Length) == 0;
    }
};

// A NUL-terminated UTF-8 buffer that the field owner provides.
struct TCharBuffer {
    char *Data = nullptr;
    std::uint32_t Capacity = 0;  // bytes, the terminating NUL included
    QString ToString() const;
    // At most Capacity - 1 bytes (whole characters), then the NUL.
    void Assign(const QString &text);
};

// Elements of n raw bytes each.
struct TRawArray {
    std::vector<std::uint8_t> Bytes;
};

struct TPT {
    void *Data = nullptr;
    std::uint16_t Kind = 0;
    QString Name;
    bool AsAttribute = false;
};

using TPTList = std::vector<TPT>;

constexpr std::uint16_t PTDynArray(std::uint8_t elementKind)
{
    return static_cast<std::uint16_t>(elementKind * 256 + PTKind::DynArray);
}
constexpr std::uint16_t PTRawBlock(std::uint8_t size)
{
    return static_cast<std::uint16_t>(size * 256 + PTKind::RawBlock);
}
constexpr std::uint16_t PTRawArray(std::uint8_t elementSize)
{
    return static_cast<std::uint16_t>(elementSize * 256 + PTKind::RawArray);
}

// Fixed storage size of a kind (low byte), 0 for the variable kinds and for
// unknown codes.
int KindSize(std::uint8_t kind);
// Kinds that share a storage form: 22, 70 -> 23; 32, 35 -> 31.
std::uint8_t NormaliseKind(std::uint8_t kind);
bool IsFloatKind(std::uint8_t kind);     // 30 .. 35
bool IsIntegerKind(std::uint8_t kind);   // 10 .. 13, 20 .. 24
bool IsBooleanKind(std::uint8_t kind);   // 50 .. 53
bool IsKnownKind(std::uint16_t kind);

namespace detail {

template <class T> struct IsVector : std::false_type {};
template <class E, class A> struct IsVector<std::vector<E, A>> : std::true_type {};

template <class T> bool ScalarFits(std::uint8_t k)
{
    if constexpr (std::is_same_v<T, bool>) {
        return k == PTKind::Boolean;
    } else if constexpr (std::is_integral_v<T>) {
        constexpr bool s = std::is_signed_v<T>;
        constexpr std::size_t n = sizeof(T);
        switch (k) {
        case 10: case 51: return !s && n == 1;
        case 11: case 52: return !s && n == 2;
        case 12: case 13: case 53: return !s && n == 4;
        case 20: return s && n == 1;
        case 21: return s && n == 2;
        case 22: case 23: case 70: return s && n == 4;
        case 24: case 60: return s && n == 8;
        default: return false;
        }
    } else if constexpr (std::is_same_v<T, float>) {
        return k == PTKind::Single;
    } else if constexpr (std::is_same_v<T, double>) {
        return k == PTKind::Double || k == PTKind::Double2 || k == PTKind::DateTime;
    } else if constexpr (std::is_same_v<T, TReal48>) {
        return k == PTKind::Real48;
    } else if constexpr (std::is_same_v<T, TExtended>) {
        return k == PTKind::Extended;
    } else if constexpr (std::is_same_v<T, QString>) {
        return k == PTKind::String;
    } else if constexpr (std::is_same_v<T, TShortString>) {
        return k == PTKind::ShortString;
    } else if constexpr (std::is_same_v<T, TCharBuffer>) {
        return k == PTKind::CharBuffer;
    } else {
        return false;
    }
}

template <class E> bool ElementFits(std::uint8_t k)
{
    switch (NormaliseKind(k)) {
    case 10: case 51: case 50: return std::is_same_v<E, std::uint8_t>;
    case 11: case 52: return std::is_same_v<E, std::uint16_t>;
    case 12: case 13: case 53: return std::is_same_v<E, std::uint32_t>;
    case 20: return std::is_same_v<E, std::int8_t>;
    case 21: return std::is_same_v<E, std::int16_t>;
    case 23: return std::is_same_v<E, std::int32_t>;
    case 24: case 60: return std::is_same_v<E, std::int64_t>;
    case 30: return std::is_same_v<E, float>;
    case 31: return std::is_same_v<E, double>;
    case 33: return std::is_same_v<E, TReal48>;
    case 34: return std::is_same_v<E, TExtended>;
    case 40: return std::is_same_v<E, QString>;
    case 41: return std::is_same_v<E, TShortString>;
    default: return false;
    }
}

template <class T> bool FieldFits(std::uint16_t kind)
{
    const std::uint8_t low = static_cast<std::uint8_t>(kind & 0xFF);
    const std::uint8_t high = static_cast<std::uint8_t>(kind >> 8);
    if constexpr (IsVector<T>::value) {
        return low == PTKind::DynArray && ElementFits<typename T::value_type>(high);
    } else if constexpr (std::is_same_v<T, TRawArray>) {
        return low == PTKind::RawArray && high > 0;
    } else {
        if (low == PTKind::RawBlock)
            return high > 0 && sizeof(T) == high && std::is_trivially_copyable_v<T>;
        return high == 0 && ScalarFits<T>(low);
    }
}

[[noreturn]] void KindMismatch(std::uint16_t kind, const QString &name);

} // namespace detail

// A field record for a value of type T; throws std::logic_error when T is not
// the storage type of the kind.
template <class T> TPT MakePT(T *data, std::uint16_t kind, const QString &name = {}, bool asAttribute = false)
{
    if (!detail::FieldFits<T>(kind))
        detail::KindMismatch(kind, name);
    return TPT{static_cast<void *>(data), kind, name, asAttribute};
}

// Operations on a dynamic-array field (kind 127 or 128), for the filers and
// the copy and compare of model objects.
std::size_t DynArrayCount(const TPT &pt);
// Replaces the array with a new zero-filled one of n elements.
void DynArrayResize(const TPT &pt, std::size_t n);
// First element of an array of fixed-size elements (nullptr when empty).
void *DynArrayData(const TPT &pt);
// Size of one element in bytes, 0 for texts and short strings.
int DynArrayElementSize(const TPT &pt);
// The normalised element kind (for 128: the raw block size).
std::uint8_t DynArrayElementKind(const TPT &pt);
// Address of element index (any element type), for reading element by element.
void *DynArrayElementPtr(const TPT &pt, std::size_t index);
// Text elements (kind 40 or 41 elements).
QString DynArrayText(const TPT &pt, std::size_t index);
void DynArraySetText(const TPT &pt, std::size_t index, const QString &text);

} // namespace ravo
