/*
 * Stores the cells of a row and reads them back. The type code given at creation picks one
 * alternative of a cell's variant, and no later call changes that alternative. Byte and 32-bit
 * access works on a copy of the value's storage bytes, so a short value is not read past its end.
 * The row functions check the index and hand over to the cell. A row owns its cells, so copying a
 * row creates new ones and shares nothing.
 */
#include "TLS.h"

#include <cstring>

namespace ravo {

namespace {

template <class T> std::vector<std::uint8_t> bytesOf(const T &v)
{
    std::vector<std::uint8_t> b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

// The caller must pass at least sizeof(T) bytes, as the size is not checked here. Get32 tests for
// four bytes first, and SetByte returns bytes taken from a value of the same type.
template <class T> T fromBytes(const std::vector<std::uint8_t> &b)
{
    T v;
    std::memcpy(&v, b.data(), sizeof v);
    return v;
}

} // namespace

TLSO::TLSO(std::uint8_t typeCode, const QVariant &value) : TypeCode_(typeCode)
{
    const double number = value.toDouble();
    switch (typeCode) {
    case lso::String: Value_ = value.toString(); break;
    // The cast keeps the low bits only: 300 is stored as 44 and -1 as 255.
    case lso::Int8: Value_ = static_cast<std::uint8_t>(value.toLongLong()); break;
    case lso::Int16: Value_ = static_cast<std::int16_t>(value.toLongLong()); break;
    case lso::Int32: Value_ = static_cast<std::int32_t>(value.toLongLong()); break;
    case lso::Real48: Value_ = TReal48::FromDouble(number); break;
    case lso::Extended: Value_ = TExtended::FromDouble(number); break;
    case lso::Single: Value_ = static_cast<float>(number); break;
    case lso::Double: Value_ = number; break;
    case lso::Zero32: Value_ = std::uint32_t{0}; break;
    // An unknown code leaves std::monostate, yet TypeCode_ still keeps the code.
    default: break;
    }
}

std::vector<std::uint8_t> TLSO::bytes() const
{
    return std::visit(
        [](const auto &v) -> std::vector<std::uint8_t> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, QString>)
                return {};
            else
                return bytesOf(v);
        },
        Value_);
}

int TLSO::StorageSize() const
{
    return static_cast<int>(bytes().size());
}

QString TLSO::GetString() const
{
    if (const auto *s = std::get_if<QString>(&Value_))
        return *s;
    return {};
}

void TLSO::SetString(const QString &text)
{
    if (auto *s = std::get_if<QString>(&Value_))
        *s = text;
}

std::uint8_t TLSO::GetByte() const
{
    const std::vector<std::uint8_t> b = bytes();
    return b.empty() ? 0 : b[0];
}

void TLSO::SetByte(std::uint8_t value)
{
    std::vector<std::uint8_t> b = bytes();
    if (b.empty())
        return;
    // Replaces the first storage byte and keeps the others: on a little-endian machine a 32-bit
    // 256 set to 5 becomes 261.
    b[0] = value;
    std::visit(
        [&b](auto &v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (!std::is_same_v<T, std::monostate> && !std::is_same_v<T, QString>)
                v = fromBytes<T>(b);
        },
        Value_);
}

std::int32_t TLSO::GetInteger() const
{
    // An 8-bit value answers 0 here, while Get32 returns it.
    if (const auto *v = std::get_if<std::int16_t>(&Value_))
        return *v;
    if (const auto *v = std::get_if<std::int32_t>(&Value_))
        return *v;
    return 0;
}

std::int32_t TLSO::Get32() const
{
    const std::vector<std::uint8_t> b = bytes();
    // The first four bytes are reinterpreted, not converted: a single 1.0 gives 1065353216.
    if (b.size() >= 4)
        return fromBytes<std::int32_t>(b);
    if (const auto *v = std::get_if<std::uint8_t>(&Value_))
        return *v;
    if (const auto *v = std::get_if<std::int16_t>(&Value_))
        return *v;
    return 0;
}

double TLSO::GetNumber() const
{
    return std::visit(
        [](const auto &v) -> double {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, QString>)
                return 0;
            else if constexpr (std::is_same_v<T, TReal48> || std::is_same_v<T, TExtended>)
                return v.ToDouble();
            else
                return static_cast<double>(v);
        },
        Value_);
}

bool TLSO::SameValue(const TLSO &other) const
{
    if (TypeCode_ != other.TypeCode_ || Value_.index() != other.Value_.index())
        return false;
    if (const auto *s = std::get_if<QString>(&Value_))
        return *s == *std::get_if<QString>(&other.Value_);
    // Two values without content and with the same code both give 0 and so are equal; a NaN
    // differs even from itself.
    return GetNumber() == other.GetNumber();
}

void TLS::Add(std::uint8_t typeCode, const QVariant &value)
{
    Values.push_back(std::make_unique<TLSO>(typeCode, value));
}

TLSO *TLS::Item(int index) const
{
    // The test comes before the cast to size_t, which would turn -1 into a huge index.
    if (index < 0 || index >= Count())
        return nullptr;
    return Values[static_cast<std::size_t>(index)].get();
}

QString TLS::GetString(int index) const
{
    const TLSO *v = Item(index);
    return v ? v->GetString() : QString();
}

void TLS::SetString(int index, const QString &text)
{
    if (TLSO *v = Item(index))
        v->SetString(text);
}

std::uint8_t TLS::GetByte(int index) const
{
    const TLSO *v = Item(index);
    return v ? v->GetByte() : 0;
}

void TLS::SetByte(int index, std::uint8_t value)
{
    if (TLSO *v = Item(index))
        v->SetByte(value);
}

std::int32_t TLS::GetInteger(int index) const
{
    const TLSO *v = Item(index);
    return v ? v->GetInteger() : 0;
}

std::int32_t TLS::Get32(int index) const
{
    const TLSO *v = Item(index);
    return v ? v->Get32() : 0;
}

bool TLS::SameValues(const TLS &other) const
{
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (!Item(i)->SameValue(*other.Item(i)))
            return false;
    return true;
}

void TLS::CopyValuesTo(TLS &other) const
{
    // Without this exit, Clear would destroy the very values that are to be copied.
    if (&other == this)
        return;
    other.Clear();
    for (const auto &v : Values)
        other.Values.push_back(std::make_unique<TLSO>(*v));
}

void FreeLSLines(TLSLines &lines)
{
    lines.clear();
}

} // namespace ravo
