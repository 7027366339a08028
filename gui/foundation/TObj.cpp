/*
 * Copies, compares, saves and loads an object using only its list of registered fields. Assign and
 * IsEqual walk two lists in step and hand each pair to AssignField or FieldEqual, which first ask
 * sameStorage whether the two fields may be treated alike. Save and Load pass the whole list to
 * the current filer, so a filer must be open before either is called. Because pairs are matched by
 * position alone, the registration order decides which fields meet.
 */
#include "TObj.h"

#include "Exceptions.h"
#include "TFilerStack.h"
#include "TPTFiler.h"

#include <cstring>

namespace ravo {

namespace {

const TPTList &emptyList()
{
    static const TPTList empty;
    return empty;
}

std::uint8_t low(const TPT &pt) { return static_cast<std::uint8_t>(pt.Kind & 0xFF); }

// Pairs whose storage differs are never copied or compared byte-wise: that
// would read or write past a field.
bool sameStorage(const TPT &a, const TPT &b)
{
    std::uint8_t la = low(a), lb = low(b);
    // Different kinds still match when both have a fixed size, the sizes agree and they normalise
    // to the same kind; kinds without a fixed size must be identical.
    if (la != lb)
        return KindSize(la) > 0 && KindSize(la) == KindSize(lb) && NormaliseKind(la) == NormaliseKind(lb);
    if (la == PTKind::DynArray)
        return DynArrayElementKind(a) == DynArrayElementKind(b);
    // For these kinds the bits above the low byte of Kind must agree as well.
    if (la == PTKind::RawArray || la == PTKind::RawBlock)
        return (a.Kind >> 8) == (b.Kind >> 8);
    return true;
}

} // namespace

const TPTList &TObj::GetPTs() const
{
    return Registered_ ? PTs_ : emptyList();
}

void TObj::AddPT(const TPT &pt)
{
    PTs_.push_back(pt);
    Registered_ = true;
}

void TObj::ClearPTs()
{
    PTs_.clear();
    Registered_ = false;
}

void AssignField(const TPT &t, const TPT &s)
{
    // Two descriptors of the same address need no copy, and memcpy must not be given overlapping
    // memory.
    if (t.Data == s.Data || !sameStorage(t, s))
        return;
    std::uint8_t k = low(s);
    if (int size = KindSize(k); size > 0) {
        std::memcpy(t.Data, s.Data, static_cast<std::size_t>(size));
        return;
    }
    switch (k) {
    case PTKind::String:
        *static_cast<QString *>(t.Data) = *static_cast<const QString *>(s.Data);
        break;
    case PTKind::ShortString:
        *static_cast<TShortString *>(t.Data) = *static_cast<const TShortString *>(s.Data);
        break;
    case PTKind::CharBuffer:
        static_cast<TCharBuffer *>(t.Data)->Assign(static_cast<const TCharBuffer *>(s.Data)->ToString());
        break;
    case PTKind::DynArray:
    case PTKind::RawArray: {
        std::size_t n = DynArrayCount(s);
        // The target is resized before its data pointer is fetched, since resizing may move the
        // elements.
        DynArrayResize(t, n);
        int es = DynArrayElementSize(s);
        if (es > 0) {
            if (n > 0)
                std::memcpy(DynArrayData(t), DynArrayData(s), n * static_cast<std::size_t>(es));
        } else {
            // Elements without a fixed size are texts, which own their storage and so are copied
            // one by one instead of byte-wise.
            for (std::size_t i = 0; i < n; ++i)
                DynArraySetText(t, i, DynArrayText(s, i));
        }
        break;
    }
    default:  // raw blocks are not copied
        break;
    }
}

bool FieldEqual(const TPT &a, const TPT &b)
{
    if (!sameStorage(a, b))
        return false;
    std::uint8_t k = low(a);
    if (int size = KindSize(k); size > 0) {
        if (a.Data == b.Data)
            return true;
        const auto *pa = static_cast<const std::uint8_t *>(a.Data);
        const auto *pb = static_cast<const std::uint8_t *>(b.Data);
        // With an eight-byte float, byte 0 is ignored and bytes 1 to 7 must match. This is not a
        // numeric tolerance: low bytes 00 FF and 01 00 are one step apart, yet byte 1 differs, so
        // they compare unequal.
        int skip = -1;
        if (IsFloatKind(k))
            // The lowest mantissa byte: the first byte in storage, except for
            // the six-byte real, whose first byte is its exponent.
            skip = k == PTKind::Real48 ? 1 : 0;
        for (int i = 0; i < size; ++i)
            if (i != skip && pa[i] != pb[i])
                return false;
        return true;
    }
    switch (k) {
    case PTKind::String:
        return *static_cast<const QString *>(a.Data) == *static_cast<const QString *>(b.Data);
    case PTKind::ShortString:
        return *static_cast<const TShortString *>(a.Data) == *static_cast<const TShortString *>(b.Data);
    case PTKind::DynArray:
    case PTKind::RawArray: {
        std::size_t n = DynArrayCount(a);
        if (n != DynArrayCount(b))
            return false;
        int es = DynArrayElementSize(a);
        if (es > 0)
            return n == 0 || std::memcmp(DynArrayData(a), DynArrayData(b), n * static_cast<std::size_t>(es)) == 0;
        for (std::size_t i = 0; i < n; ++i)
            if (DynArrayText(a, i) != DynArrayText(b, i))
                return false;
        return true;
    }
    default:  // character buffers and raw blocks are not compared
        return true;
    }
}

void TObj::Assign(const TObj *source)
{
    if (!source || source == this)
        return;
    const TPTList &s = source->GetPTs();
    const TPTList &t = GetPTs();
    // Only the positions both lists have are copied; further fields of a longer target keep their
    // values.
    std::size_t n = std::min(s.size(), t.size());
    for (std::size_t i = 0; i < n; ++i)
        AssignField(t[i], s[i]);
}

bool TObj::IsEqual(const TObj *other) const
{
    if (!other)
        return false;
    const TPTList &a = GetPTs();
    const TPTList &b = other->GetPTs();
    // Surplus fields of the longer list are not looked at, so an object with no registered fields
    // equals every other non-null object.
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (!FieldEqual(a[i], b[i]))
            return false;
    return true;
}

void TObj::Save()
{
    TPTFiler *f = CurrentFiler();
    if (!f)
        throw Exception(QStringLiteral("No file is open for saving"));
    f->WritePTs(GetPTs());
}

void TObj::Load()
{
    TPTFiler *f = CurrentFiler();
    if (!f)
        throw Exception(QStringLiteral("No file is open for loading"));
    f->ReadPTs(GetPTs());
}

} // namespace ravo
