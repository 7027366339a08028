/*
 * Writes typed fields to a stream as tagged values and reads them back, converting where the
 * stored kind differs from the field's. WriteValue and ReadValue branch on a kind byte: fixed-size
 * values, texts, raw blocks and arrays each have their own layout, and list calls put a count in
 * front. When kinds differ, a fixed-size value passes through a Scalar, which decode fills and
 * encode fits into the field. Input goes through take, which checks the remaining size first, and
 * format errors end in damaged, which throws. Values carry no names, so they must be read in the
 * order they were written.
 */
#include "TBinaryFiler.h"

#include "Exceptions.h"
#include "NumberFormat.h"
#include "TextCodec.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace ravo {

namespace {

// The low byte of Kind selects the type. The bits above it carry extra data, such as the length of
// a raw block, and must not reach the kind switches.
std::uint8_t lowKind(const TPT &pt) { return static_cast<std::uint8_t>(pt.Kind & 0xFF); }

// The kind byte a fixed-size field is stored under.
std::uint8_t storedKindOf(std::uint8_t k) { return k == PTKind::Boolean ? PTKind::ByteBool : NormaliseKind(k); }

QString decodeText(const QByteArray &bytes)
{
    return QString::fromStdString(platform::utf8OrCp1252(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
}

// A fixed-size value in a form that converts between kinds.
struct Scalar {
    // type tells which one of the four members below is valid; the others stay at their defaults.
    enum Type { Int, UInt, Float, Bool } type = Int;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double f = 0;
    bool b = false;
    // Integers beyond 2^53 may be rounded here, which is why encode handles integer targets
    // through intValue instead.
    double asDouble() const
    {
        switch (type) {
        case Int: return static_cast<double>(i);
        case UInt: return static_cast<double>(u);
        case Float: return f;
        case Bool: return b ? 1.0 : 0.0;
        }
        return 0;
    }
};

// Copies with memcpy because the bytes need not be aligned for T. The caller must supply at least
// sizeof(T) bytes, as no length check is made here.
template <class T> T loadAs(const QByteArray &b)
{
    T v;
    std::memcpy(&v, b.constData(), sizeof v);
    return v;
}

// Expects b to hold KindSize(kind) bytes, which ReadFixed ensures. Signed kinds leave type at its
// default Int, and a kind without a case yields integer 0.
Scalar decode(std::uint8_t kind, const QByteArray &b)
{
    Scalar s;
    switch (kind) {
    case 10: s.type = Scalar::UInt; s.u = loadAs<std::uint8_t>(b); break;
    case 11: s.type = Scalar::UInt; s.u = loadAs<std::uint16_t>(b); break;
    case 12: case 13: s.type = Scalar::UInt; s.u = loadAs<std::uint32_t>(b); break;
    case 20: s.i = loadAs<std::int8_t>(b); break;
    case 21: s.i = loadAs<std::int16_t>(b); break;
    case 22: case 23: case 70: s.i = loadAs<std::int32_t>(b); break;
    case 24: s.i = loadAs<std::int64_t>(b); break;
    case 30: s.type = Scalar::Float; s.f = loadAs<float>(b); break;
    case 31: case 32: case 35: s.type = Scalar::Float; s.f = loadAs<double>(b); break;
    case 33: s.type = Scalar::Float; s.f = loadAs<TReal48>(b).ToDouble(); break;
    case 34: s.type = Scalar::Float; s.f = loadAs<TExtended>(b).ToDouble(); break;
    case 50: case 51: s.type = Scalar::Bool; s.b = loadAs<std::uint8_t>(b) != 0; break;
    case 52: s.type = Scalar::Bool; s.b = loadAs<std::uint16_t>(b) != 0; break;
    case 53: s.type = Scalar::Bool; s.b = loadAs<std::uint32_t>(b) != 0; break;
    // Currency is kept as an integer count of ten-thousandths: a stored 12500 becomes 1.25.
    case 60: s.type = Scalar::Float; s.f = static_cast<double>(loadAs<std::int64_t>(b)) / 10000.0; break;
    default: break;
    }
    return s;
}

template <class T> void storeAs(void *d, T v) { std::memcpy(d, &v, sizeof v); }

// Stores s into the field; false when the value does not fit.
bool encode(const TPT &pt, const Scalar &s)
{
    std::uint8_t k = lowKind(pt);
    void *d = pt.Data;
    // Brings s into [lo, hi] as an integer. hi is unsigned so that one signature covers signed and
    // unsigned targets. Floats are rounded before the range test: for a target of 0 to 255, 255.4
    // becomes 255 and fits, while 255.6 becomes 256 and is refused.
    auto intValue = [&](std::int64_t lo, std::uint64_t hi, std::int64_t &out) -> bool {
        if (s.type == Scalar::Float) {
            // NaN and infinities have no integer form, and casting them would be undefined.
            if (!std::isfinite(s.f))
                return false;
            double r = std::nearbyint(s.f);
            if (r < static_cast<double>(lo) || r > static_cast<double>(hi))
                return false;
            out = static_cast<std::int64_t>(r);
            return true;
        }
        if (s.type == Scalar::UInt) {
            if (s.u > hi)
                return false;
            out = static_cast<std::int64_t>(s.u);
            return true;
        }
        std::int64_t v = s.type == Scalar::Bool ? (s.b ? 1 : 0) : s.i;
        // The lower bound is tested as signed, and the cast to unsigned is made only for positive
        // values; a negative one would otherwise turn into a huge number and fail against hi.
        if (v < lo || (v > 0 && static_cast<std::uint64_t>(v) > hi))
            return false;
        out = v;
        return true;
    };
    std::int64_t v = 0;
    switch (k) {
    case 10: if (!intValue(0, 0xFF, v)) return false; storeAs(d, static_cast<std::uint8_t>(v)); return true;
    case 11: if (!intValue(0, 0xFFFF, v)) return false; storeAs(d, static_cast<std::uint16_t>(v)); return true;
    case 12: case 13:
        if (!intValue(0, 0xFFFFFFFFu, v)) return false;
        storeAs(d, static_cast<std::uint32_t>(v));
        return true;
    case 20: if (!intValue(-128, 127, v)) return false; storeAs(d, static_cast<std::int8_t>(v)); return true;
    case 21: if (!intValue(-32768, 32767, v)) return false; storeAs(d, static_cast<std::int16_t>(v)); return true;
    case 22: case 23: case 70:
        if (!intValue(INT32_MIN, INT32_MAX, v)) return false;
        storeAs(d, static_cast<std::int32_t>(v));
        return true;
    case 24:
        if (s.type == Scalar::UInt && s.u > static_cast<std::uint64_t>(INT64_MAX)) return false;
        // As a double, INT64_MAX rounds up to 2^63, so the test in intValue would let 2^63 through
        // and the cast would overflow. This tighter limit stops it first, and the negated
        // comparison also catches NaN.
        if (s.type == Scalar::Float && !(std::fabs(s.f) < 9.2e18)) return false;
        if (!intValue(INT64_MIN, static_cast<std::uint64_t>(INT64_MAX), v)) return false;
        storeAs(d, v);
        return true;
    case 30: storeAs(d, static_cast<float>(s.asDouble())); return true;
    case 31: case 32: case 35: storeAs(d, s.asDouble()); return true;
    case 33: storeAs(d, TReal48::FromDouble(s.asDouble())); return true;
    case 34: storeAs(d, TExtended::FromDouble(s.asDouble())); return true;
    // Assigned as a bool rather than copied as bytes, because a bool object may hold only true or
    // false.
    case 50: *static_cast<bool *>(d) = s.asDouble() != 0; return true;
    // True sets all bits of the byte, and likewise in the two wider Boolean kinds below, so a
    // reader that tests for nonzero sees true in each.
    case 51: storeAs(d, static_cast<std::uint8_t>(s.asDouble() != 0 ? 0xFF : 0)); return true;
    case 52: storeAs(d, static_cast<std::uint16_t>(s.asDouble() != 0 ? 0xFFFF : 0)); return true;
    case 53: storeAs(d, static_cast<std::uint32_t>(s.asDouble() != 0 ? 0xFFFFFFFFu : 0)); return true;
    case 60: {
        // Scaling comes before rounding, so 1.25 is stored as 12500 and digits past the fourth
        // decimal are rounded away. The limit lies just under 2^63 and keeps the cast defined; NaN
        // fails it too.
        double r = std::nearbyint(s.asDouble() * 10000.0);
        if (!(std::fabs(r) < 9.2e18)) return false;
        storeAs(d, static_cast<std::int64_t>(r));
        return true;
    }
    // A text field accepts a stored number or Boolean in its written form: integer 42 becomes "42"
    // and true becomes "TRUE".
    case 40: case 41: case 42: {
        QString t;
        switch (s.type) {
        case Scalar::Int: t = QString::number(s.i); break;
        case Scalar::UInt: t = QString::number(s.u); break;
        case Scalar::Float: t = FloatToStr(s.f); break;
        case Scalar::Bool: t = s.b ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); break;
        }
        if (k == 40) *static_cast<QString *>(d) = t;
        else if (k == 41) *static_cast<TShortString *>(d) = TShortString::FromString(t);
        else static_cast<TCharBuffer *>(d)->Assign(t);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

// ---- low-level stream access ---------------------------------------------

void TBinaryFiler::damaged(const QString &why)
{
    // The offset is where reading stopped, usually just behind the bytes that proved wrong, not
    // the start of the value.
    qint64 pos = Stream ? Stream->pos() : 0;
    throw EFilerError(QStringLiteral("Damaged data in \"%1\" at offset %2: %3").arg(Source).arg(pos).arg(why));
}

void TBinaryFiler::put(const void *data, qint64 n)
{
    if (n == 0)
        return;
    // A short write counts as failure. It raises EFileError, whereas malformed data raises
    // EFilerError, so callers can tell a device problem from a format problem.
    if (Stream->write(static_cast<const char *>(data), n) != n)
        throw EFileError(QStringLiteral("Cannot write \"%1\": %2").arg(Source, Stream->errorString()));
}

void TBinaryFiler::putInt32(std::int32_t v)
{
    put(&v, 4);
}

void TBinaryFiler::putText(std::uint8_t kind, const QByteArray &utf8)
{
    // The length field is a signed 32-bit number; a longer text would wrap to a wrong or negative
    // length and make the stream unreadable.
    if (utf8.size() > INT32_MAX)
        throw EFilerError(QStringLiteral("A text is too long for \"%1\"").arg(Source));
    putByte(kind);
    putInt32(static_cast<std::int32_t>(utf8.size()));
    put(utf8.constData(), utf8.size());
}

// Needs a stream with a known size, such as a file or a buffer; on a sequential device the
// difference would be meaningless.
qint64 TBinaryFiler::remaining() const
{
    return Stream->size() - Stream->pos();
}

QByteArray TBinaryFiler::take(qint64 n)
{
    // Tested before the read, so a corrupt length cannot cause a large allocation.
    if (n > remaining())
        damaged(QStringLiteral("the data ends too early"));
    QByteArray b = Stream->read(n);
    // The read itself can still fail or come up short although the size promised enough.
    if (b.size() != n)
        damaged(QStringLiteral("the data ends too early"));
    return b;
}

std::uint8_t TBinaryFiler::takeByte()
{
    return static_cast<std::uint8_t>(take(1)[0]);
}

std::int32_t TBinaryFiler::takeInt32()
{
    return loadAs<std::int32_t>(take(4));
}

qint64 TBinaryFiler::checkedLength(std::int32_t n, qint64 elementSize, const char *what)
{
    if (n < 0)
        damaged(QStringLiteral("negative %1 %2").arg(QLatin1String(what)).arg(n));
    // The product is formed in 64 bits so a large count cannot overflow it. A count of 1000 with
    // 8-byte elements needs 8000 bytes left.
    if (static_cast<qint64>(n) * elementSize > remaining())
        damaged(QStringLiteral("%1 %2 exceeds the remaining data").arg(QLatin1String(what)).arg(n));
    return n;
}

// ---- writing ----------------------------------------------------------------

void TBinaryFiler::WritePTs(const TPTList &list)
{
    putInt32(static_cast<std::int32_t>(list.size()));
    for (const TPT &pt : list)
        WriteValue(pt);
}

void TBinaryFiler::WriteFixed(const TPT &pt)
{
    std::uint8_t k = lowKind(pt);
    std::uint8_t stored = storedKindOf(k);
    putByte(stored);
    // A bool in memory is 0 or 1, but the stored form of true is 255, so the byte is built here
    // instead of copied.
    if (k == PTKind::Boolean)
        putByte(*static_cast<const bool *>(pt.Data) ? 0xFF : 0);
    else
        put(pt.Data, KindSize(k));
}

void TBinaryFiler::WriteArray(const TPT &pt)
{
    std::uint8_t k = lowKind(pt);
    std::uint8_t ek = DynArrayElementKind(pt);
    std::size_t n = DynArrayCount(pt);
    if (n > static_cast<std::size_t>(INT32_MAX))
        throw EFilerError(QStringLiteral("An array is too long for \"%1\"").arg(Source));
    putByte(k);
    putByte(ek);
    putInt32(static_cast<std::int32_t>(n));
    int size = DynArrayElementSize(pt);
    // A positive element size means plain data that goes out as one block; otherwise the elements
    // are texts of varying length and each is written with its own kind byte and length.
    if (size > 0) {
        if (n > 0)
            put(DynArrayData(pt), static_cast<qint64>(n) * size);
        return;
    }
    for (std::size_t i = 0; i < n; ++i)
        putText(ek, DynArrayText(pt, i).toUtf8());
}

void TBinaryFiler::WriteValue(const TPT &pt)
{
    std::uint8_t k = lowKind(pt);
    // Extra bits above the low byte rule out the plain layout, so such a kind goes to the switch
    // instead.
    if (KindSize(k) > 0 && (pt.Kind >> 8) == 0) {
        WriteFixed(pt);
        return;
    }
    switch (k) {
    case PTKind::String:
        putText(k, static_cast<const QString *>(pt.Data)->toUtf8());
        break;
    case PTKind::ShortString: {
        const auto *s = static_cast<const TShortString *>(pt.Data);
        putText(k, QByteArray(s->Chars, s->Length));
        break;
    }
    // The buffer's content is not saved. The zero length keeps the layout like that of the other
    // texts, and reading it back leaves the field as it was.
    case PTKind::CharBuffer:
        putByte(k);
        putInt32(0);
        break;
    case PTKind::RawBlock: {
        // The block length sits in the byte above the kind: 12 bytes of kind 126 give Kind 12 x
        // 256 + 126 = 3198. One byte of length limits a block to 255 bytes.
        std::uint8_t n = static_cast<std::uint8_t>(pt.Kind >> 8);
        putByte(k);
        putByte(n);
        put(pt.Data, n);
        break;
    }
    case PTKind::DynArray:
    case PTKind::RawArray:
        WriteArray(pt);
        break;
    default:
        throw EFilerError(QStringLiteral("Kind %1 of \"%2\" cannot be written").arg(pt.Kind).arg(pt.Name));
    }
}

// ---- reading ----------------------------------------------------------------

void TBinaryFiler::ReadPTs(const TPTList &list)
{
    std::int32_t stored = takeInt32();
    // Must come before the cast below: -1 as size_t would be huge, and the minimum would then
    // select the whole list.
    if (stored < 0)
        damaged(QStringLiteral("negative value count %1").arg(stored));
    // When fewer values are stored than the list has fields, the remaining fields keep their
    // present content, so give them defaults before reading.
    std::size_t n = std::min(static_cast<std::size_t>(stored), list.size());
    for (std::size_t i = 0; i < n; ++i)
        ReadValue(list[i]);
}

void TBinaryFiler::ReadFixed(const TPT &pt, std::uint8_t stored)
{
    QByteArray bytes = take(KindSize(stored));
    std::uint8_t k = lowKind(pt);
    // Equal kinds are copied byte for byte, which keeps full precision where a detour through
    // double could lose digits. Kinds that share a stored form count as equal, so a field of kind
    // 22 takes a stored 23 directly.
    if ((pt.Kind >> 8) == 0 && KindSize(k) > 0 && stored == storedKindOf(k)) {
        // Any nonzero byte means true; copying 255 straight into a bool would be undefined.
        if (k == PTKind::Boolean)
            *static_cast<bool *>(pt.Data) = bytes[0] != 0;
        else
            std::memcpy(pt.Data, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        return;
    }
    // Fields with extra bits above the kind take no conversion, and encode is not tried for them.
    // A stored 16-bit 200 fits an 8-bit field, while 300 raises.
    if ((pt.Kind >> 8) != 0 || !encode(pt, decode(stored, bytes)))
        damaged(QStringLiteral("a value of kind %1 does not fit the field \"%2\" of kind %3")
                    .arg(stored).arg(pt.Name).arg(pt.Kind));
}

void TBinaryFiler::ReadArray(const TPT &pt, std::uint8_t stored)
{
    std::uint8_t ek = takeByte();
    std::int32_t count = takeInt32();
    // For a raw array the second byte is the element size itself; for a dynamic array it is a kind
    // whose size must be looked up.
    int size = stored == PTKind::RawArray ? ek : KindSize(ek);
    bool textElements = stored == PTKind::DynArray && (ek == PTKind::String || ek == PTKind::ShortString);
    if (size <= 0 && !textElements)
        damaged(QStringLiteral("unknown array element kind %1").arg(ek));
    // Every text element takes at least its kind byte and its length.
    qint64 n = checkedLength(count, textElements ? 5 : size, "element count");
    // Unlike single values, arrays are not converted: container and element kind must both match
    // the field, even when the stored count is 0.
    if (lowKind(pt) != stored || DynArrayElementKind(pt) != ek)
        damaged(QStringLiteral("the stored array does not fit the field \"%1\" of kind %2").arg(pt.Name).arg(pt.Kind));
    if (!textElements) {
        // Taken before the resize, so data that ends early leaves the field's array untouched.
        QByteArray bytes = take(n * size);
        DynArrayResize(pt, static_cast<std::size_t>(n));
        if (n > 0)
            std::memcpy(DynArrayData(pt), bytes.constData(), static_cast<std::size_t>(bytes.size()));
        return;
    }
    // Texts are collected first and the field is changed only after the last one was read, so a
    // damaged element does not leave it half filled. The reserve is bounded by the count check
    // above.
    std::vector<QString> texts;
    texts.reserve(static_cast<std::size_t>(n));
    for (qint64 i = 0; i < n; ++i) {
        std::uint8_t tk = takeByte();
        if (tk != PTKind::String && tk != PTKind::ShortString)
            damaged(QStringLiteral("array element of kind %1 where a text was expected").arg(tk));
        qint64 len = checkedLength(takeInt32(), 1, "text length");
        texts.push_back(decodeText(take(len)));
    }
    DynArrayResize(pt, static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < texts.size(); ++i)
        DynArraySetText(pt, i, texts[i]);
}

void TBinaryFiler::ReadValue(const TPT &pt)
{
    // The stored kind, not the field's, decides how many bytes follow; the field's kind matters
    // only when the value is placed.
    std::uint8_t stored = takeByte();
    std::uint8_t k = lowKind(pt);
    if (KindSize(stored) > 0) {
        ReadFixed(pt, stored);
        return;
    }
    switch (stored) {
    case PTKind::String:
    case PTKind::ShortString: {
        qint64 len = checkedLength(takeInt32(), 1, "text length");
        QString text = decodeText(take(len));
        if (k == PTKind::String) {
            *static_cast<QString *>(pt.Data) = text;
        } else if (k == PTKind::ShortString) {
            *static_cast<TShortString *>(pt.Data) = TShortString::FromString(text);
        } else if (k == PTKind::CharBuffer) {
            static_cast<TCharBuffer *>(pt.Data)->Assign(text);
        } else {
            // A number stored as text.
            Scalar s;
            // The number travels as a double and then follows the rounding and range rules of
            // encode: the text "300" is refused by an 8-bit field.
            s.type = Scalar::Float;
            if ((pt.Kind >> 8) != 0 || !TryStrToFloat(text, s.f) || !encode(pt, s))
                damaged(QStringLiteral("the text \"%1\" does not fit the field \"%2\"").arg(text, pt.Name));
        }
        return;
    }
    case PTKind::CharBuffer: {
        qint64 len = checkedLength(takeInt32(), 1, "text length");
        // The bytes are still consumed, because the next value starts right behind them.
        take(len);  // the buffer keeps its content
        return;
    }
    case PTKind::RawBlock: {
        std::uint8_t n = takeByte();
        QByteArray bytes = take(n);
        // A block is copied only at exactly the field's length; a longer one would write past the
        // field.
        if (k != PTKind::RawBlock || (pt.Kind >> 8) != n)
            damaged(QStringLiteral("a raw block of %1 bytes does not fit the field \"%2\"").arg(n).arg(pt.Name));
        std::memcpy(pt.Data, bytes.constData(), n);
        return;
    }
    case PTKind::DynArray:
    case PTKind::RawArray:
        ReadArray(pt, stored);
        return;
    default:
        // The length of an unknown kind cannot be known, so the reader cannot skip it and has to
        // give up.
        damaged(QStringLiteral("unknown value kind %1").arg(stored));
    }
}

} // namespace ravo
