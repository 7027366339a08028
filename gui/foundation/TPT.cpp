/*
 * Interprets the kind codes of persistent fields and works on the storage behind them. Small
 * functions classify a code and give its size; the number and text types convert to and from
 * double and QString. Apart from DynArrayElementKind, the DynArray functions go through withArray,
 * which casts Data to the vector type that Kind names and passes it to a lambda with the element
 * size. That cast relies on Kind matching the real type, as MakePT checks.
 */
#include "TPT.h"

#include <cmath>
#include <string>

namespace ravo {

int KindSize(std::uint8_t kind)
{
    switch (kind) {
    case 10: case 20: case 50: case 51: return 1;
    case 11: case 21: case 52: return 2;
    case 12: case 13: case 22: case 23: case 30: case 53: case 70: return 4;
    case 24: case 31: case 32: case 35: case 60: return 8;
    case 33: return 6;
    case 34: return 10;
    default: return 0;
    }
}

// Kinds 10, 50 and 51 also share std::uint8_t as elements but keep their codes, so switches over
// normalised kinds list them side by side.
std::uint8_t NormaliseKind(std::uint8_t kind)
{
    switch (kind) {
    case 22: case 70: return 23;
    case 32: case 35: return 31;
    default: return kind;
    }
}

bool IsFloatKind(std::uint8_t kind) { return kind >= 30 && kind <= 35; }
bool IsIntegerKind(std::uint8_t kind) { return (kind >= 10 && kind <= 13) || (kind >= 20 && kind <= 24); }
bool IsBooleanKind(std::uint8_t kind) { return kind >= 50 && kind <= 53; }

bool IsKnownKind(std::uint16_t kind)
{
    std::uint8_t low = static_cast<std::uint8_t>(kind & 0xFF);
    if (low == PTKind::RawBlock || low == PTKind::RawArray)
        return (kind >> 8) > 0;
    // For example 127 + 256 x 40 = 10367, an array of texts, is known, while character buffers
    // (42) and raw blocks (126) are refused as elements.
    if (low == PTKind::DynArray) {
        std::uint8_t e = NormaliseKind(static_cast<std::uint8_t>(kind >> 8));
        return KindSize(e) > 0 || e == PTKind::String || e == PTKind::ShortString;
    }
    // A simple kind must leave the high byte 0, so 256 + 10 is unknown although its low byte is
    // valid.
    return (kind >> 8) == 0 && (KindSize(low) > 0 || low == 40 || low == 41 || low == 42);
}

// ---- six-byte real and extended ----------------------------------------

TReal48 TReal48::FromDouble(double v)
{
    TReal48 r;
    if (v == 0 || !std::isfinite(v))
        return r;  // the format has no infinities: they and NaN become 0
    int exp2 = 0;
    double m = std::frexp(std::fabs(v), &exp2);  // m in [0.5, 1)
    // value = 1.f x 2^(e-129)  with 1.f = 2m
    int e = exp2 - 1 + 129;
    double frac = m * 2 - 1;  // [0, 1)
    std::uint64_t mant = static_cast<std::uint64_t>(std::nearbyint(std::ldexp(frac, 39)));
    // A frac just below 1 can round up to 2^39, which does not fit 39 bits; the value is then 1.0
    // at the next exponent. This must come before the range checks, as it changes e.
    if (mant >> 39) {  // rounding carried into the integer bit
        mant = 0;
        ++e;
    }
    if (e <= 0)
        return r;  // too small: zero
    // Too large: clamped to the greatest magnitude, about 1.7e38; the sign is still set below.
    if (e > 255) {
        e = 255;
        mant = (std::uint64_t(1) << 39) - 1;
    }
    r.Bytes[0] = static_cast<std::uint8_t>(e);
    for (int i = 0; i < 5; ++i)
        r.Bytes[1 + i] = static_cast<std::uint8_t>(mant >> (8 * i));
    // mant has 39 bits, so the top bit of the last byte is free for the sign.
    if (v < 0)
        r.Bytes[5] |= 0x80;
    return r;
}

double TReal48::ToDouble() const
{
    if (Bytes[0] == 0)
        return 0;
    std::uint64_t mant = 0;
    for (int i = 0; i < 5; ++i)
        mant |= static_cast<std::uint64_t>(Bytes[1 + i]) << (8 * i);
    bool negative = (mant >> 39) & 1;
    mant &= (std::uint64_t(1) << 39) - 1;
    double v = std::ldexp(1.0 + std::ldexp(static_cast<double>(mant), -39), Bytes[0] - 129);
    return negative ? -v : v;
}

static_assert(sizeof(long double) >= 10, "the extended format needs an x87 long double");

TExtended TExtended::FromDouble(double v)
{
    TExtended r;
    long double l = v;
    // Only the first 10 bytes of an x87 long double carry the value; the rest is padding.
    std::memcpy(r.Bytes, &l, 10);
    return r;
}

double TExtended::ToDouble() const
{
    long double l = 0;
    std::memcpy(&l, Bytes, 10);
    return static_cast<double>(l);
}

// ---- texts ----------------------------------------------------------------

namespace {

// The longest prefix of at most max bytes that ends on a character boundary.
std::size_t utf8Cut(const QByteArray &bytes, std::size_t max)
{
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(bytes.size()), max);
    if (n == static_cast<std::size_t>(bytes.size()))
        return n;
    // bytes[n] is the first byte dropped. If it is a continuation byte (10xxxxxx), the cut lies
    // inside a character, so n moves back to its lead byte. With max 255 and a two-byte character
    // at 254 and 255, n becomes 254.
    while (n > 0 && (static_cast<unsigned char>(bytes[static_cast<qsizetype>(n)]) & 0xC0) == 0x80)
        --n;
    return n;
}

} // namespace

QString TShortString::ToString() const
{
    return QString::fromUtf8(Chars, Length);
}

TShortString TShortString::FromString(const QString &text)
{
    TShortString s;
    QByteArray b = text.toUtf8();
    std::size_t n = utf8Cut(b, 255);
    s.Length = static_cast<std::uint8_t>(n);
    std::memcpy(s.Chars, b.constData(), n);
    return s;
}

QString TCharBuffer::ToString() const
{
    if (!Data || Capacity == 0)
        return {};
    // strnlen stops at Capacity, so a buffer without a NUL is not read past its end.
    return QString::fromUtf8(Data, static_cast<qsizetype>(strnlen(Data, Capacity)));
}

void TCharBuffer::Assign(const QString &text)
{
    if (!Data || Capacity == 0)
        return;
    QByteArray b = text.toUtf8();
    std::size_t n = utf8Cut(b, Capacity - 1);
    std::memcpy(Data, b.constData(), n);
    Data[n] = '\0';
}

namespace detail {

void KindMismatch(std::uint16_t kind, const QString &name)
{
    throw std::logic_error("field \"" + name.toStdString() + "\" does not have the type of kind " +
                           std::to_string(kind));
}

// Calls f with the field's vector, typed by the normalised element kind.
template <class F> auto withArray(const TPT &pt, F &&f)
{
    std::uint8_t low = static_cast<std::uint8_t>(pt.Kind & 0xFF);
    // Raw blocks reach f as a plain byte vector, so a size above 1 is how the lambdas tell them
    // from byte elements.
    if (low == PTKind::RawArray)
        return f(static_cast<TRawArray *>(pt.Data)->Bytes, static_cast<int>(pt.Kind >> 8));
    if (low != PTKind::DynArray)
        throw std::logic_error("not an array field: " + pt.Name.toStdString());
    void *d = pt.Data;
    // f is instantiated for each vector type below and must return the same type for all of them.
    // Texts pass size 0.
    switch (NormaliseKind(static_cast<std::uint8_t>(pt.Kind >> 8))) {
    case 10: case 50: case 51: return f(*static_cast<std::vector<std::uint8_t> *>(d), 1);
    case 11: case 52: return f(*static_cast<std::vector<std::uint16_t> *>(d), 2);
    case 12: case 13: case 53: return f(*static_cast<std::vector<std::uint32_t> *>(d), 4);
    case 20: return f(*static_cast<std::vector<std::int8_t> *>(d), 1);
    case 21: return f(*static_cast<std::vector<std::int16_t> *>(d), 2);
    case 23: return f(*static_cast<std::vector<std::int32_t> *>(d), 4);
    case 24: case 60: return f(*static_cast<std::vector<std::int64_t> *>(d), 8);
    case 30: return f(*static_cast<std::vector<float> *>(d), 4);
    case 31: return f(*static_cast<std::vector<double> *>(d), 8);
    case 33: return f(*static_cast<std::vector<TReal48> *>(d), 6);
    case 34: return f(*static_cast<std::vector<TExtended> *>(d), 10);
    case 40: return f(*static_cast<std::vector<QString> *>(d), 0);
    case 41: return f(*static_cast<std::vector<TShortString> *>(d), 0);
    default: throw std::logic_error("unsupported array element kind: " + pt.Name.toStdString());
    }
}

} // namespace detail

std::size_t DynArrayCount(const TPT &pt)
{
    return detail::withArray(pt, [](auto &v, int size) -> std::size_t {
        using V = std::decay_t<decltype(v)>;
        // A raw array of 3-byte blocks that holds 12 bytes counts 4 elements.
        if constexpr (std::is_same_v<V, std::vector<std::uint8_t>>)
            return size > 1 ? v.size() / static_cast<std::size_t>(size) : v.size();
        else
            return v.size();
    });
}

void DynArrayResize(const TPT &pt, std::size_t n)
{
    detail::withArray(pt, [n](auto &v, int size) {
        using V = std::decay_t<decltype(v)>;
        // Resizing v itself would keep old elements. Pointers from DynArrayData and
        // DynArrayElementPtr are invalid after the swap.
        V fresh;
        if constexpr (std::is_same_v<V, std::vector<std::uint8_t>>)
            fresh.resize(size > 1 ? n * static_cast<std::size_t>(size) : n);
        else
            fresh.resize(n);
        v.swap(fresh);
    });
}

void *DynArrayData(const TPT &pt)
{
    return detail::withArray(pt, [](auto &v, int) -> void * {
        using E = typename std::decay_t<decltype(v)>::value_type;
        if constexpr (std::is_same_v<E, QString> || std::is_same_v<E, TShortString>)
            return nullptr;
        else
            return v.empty() ? nullptr : static_cast<void *>(v.data());
    });
}

int DynArrayElementSize(const TPT &pt)
{
    return detail::withArray(pt, [](auto &, int size) { return size; });
}

std::uint8_t DynArrayElementKind(const TPT &pt)
{
    std::uint8_t high = static_cast<std::uint8_t>(pt.Kind >> 8);
    // A block size must not be normalised: 22 bytes would turn into 23.
    if ((pt.Kind & 0xFF) == PTKind::RawArray)
        return high;
    return NormaliseKind(high);
}

void *DynArrayElementPtr(const TPT &pt, std::size_t index)
{
    return detail::withArray(pt, [index](auto &v, int size) -> void * {
        using E = typename std::decay_t<decltype(v)>::value_type;
        // Index 2 of 3-byte blocks is byte 6. at() throws std::out_of_range for an index beyond
        // the end.
        if constexpr (std::is_same_v<E, std::uint8_t>)
            return &v.at(index * static_cast<std::size_t>(size > 1 ? size : 1));
        else
            return static_cast<void *>(&v.at(index));
    });
}

QString DynArrayText(const TPT &pt, std::size_t index)
{
    return detail::withArray(pt, [index](auto &v, int) -> QString {
        using E = typename std::decay_t<decltype(v)>::value_type;
        // if constexpr keeps the text code out of the instantiations for number elements, where it
        // would not compile; those throw at run time.
        if constexpr (std::is_same_v<E, QString>)
            return v.at(index);
        else if constexpr (std::is_same_v<E, TShortString>)
            return v.at(index).ToString();
        else
            throw std::logic_error("not a text array");
    });
}

void DynArraySetText(const TPT &pt, std::size_t index, const QString &text)
{
    detail::withArray(pt, [index, &text](auto &v, int) {
        using E = typename std::decay_t<decltype(v)>::value_type;
        // A short string keeps at most 255 bytes, so DynArrayText may return less than was set
        // here.
        if constexpr (std::is_same_v<E, QString>)
            v.at(index) = text;
        else if constexpr (std::is_same_v<E, TShortString>)
            v.at(index) = TShortString::FromString(text);
        else
            throw std::logic_error("not a text array");
    });
}

} // namespace ravo
