// Rows of typed values, as the database lists deliver them (a coating, a heat
// transfer coefficient, an sd value, a driving-rain coefficient, a material)
// and as the surface dialog reads their cells.
//
// A value keeps its type code and its value in that type:
//
//   0 string   1 8-bit integer   2 signed 16-bit   3 signed 32-bit
//   4 48-bit real   5 80-bit extended   6 single   7 double
//   8 a 4-byte value created as 0
//
// Any other code makes a value without content.  The byte and 32-bit
// getters read the value's own bytes (little-endian) and never more than the
// value holds: a 1- or 2-byte integer answers its own value, a string or a
// value without content answers 0.
#pragma once

#include "Interface.h"
#include "TIObj.h"
#include "TPT.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace ravo {

namespace lso {
constexpr std::uint8_t String = 0, Int8 = 1, Int16 = 2, Int32 = 3, Real48 = 4, Extended = 5, Single = 6,
                       Double = 7, Zero32 = 8;
}

class TLSO {
public:
    // The string or the number of the variant in the type of the code (code
    // 8 ignores the variant).
    TLSO(std::uint8_t typeCode, const QVariant &value);

    std::uint8_t TypeCode() const { return TypeCode_; }
    // The bytes the value occupies (0 for a string and for no content).
    int StorageSize() const;
    QString GetString() const;
    void SetString(const QString &text);
    std::uint8_t GetByte() const;
    void SetByte(std::uint8_t value);
    std::int32_t GetInteger() const;
    std::int32_t Get32() const;
    // The value as a number (0 for strings and no content).
    double GetNumber() const;
    bool SameValue(const TLSO &other) const;

private:
    using TValue = std::variant<std::monostate, QString, std::uint8_t, std::int16_t, std::int32_t, TReal48,
                                TExtended, float, double, std::uint32_t>;
    // The value's bytes in storage order.
    std::vector<std::uint8_t> bytes() const;

    std::uint8_t TypeCode_;
    TValue Value_;
};

// The values of a row; owns them.
using TListaLSO = std::vector<std::unique_ptr<TLSO>>;

class TLS : public TIObj {
public:
    TLS() = default;

    void Add(std::uint8_t typeCode, const QVariant &value);
    int Count() const { return static_cast<int>(Values.size()); }
    void Clear() { Values.clear(); }
    // The value at the index, nullptr outside the row.
    TLSO *Item(int index) const;

    // Outside the row the getters give an empty text or 0 and the setters
    // change nothing.
    QString GetString(int index) const;
    void SetString(int index, const QString &text);
    std::uint8_t GetByte(int index) const;
    void SetByte(int index, std::uint8_t value);
    // Codes 2 and 3 only; 0 for others.
    std::int32_t GetInteger(int index) const;
    std::int32_t Get32(int index) const;

    // Same length and, position by position, the same type code and an equal
    // value (strings case-sensitive, numbers by value).
    virtual bool SameValues(const TLS &other) const;
    // Clears the other row and gives it a copy of every value.
    virtual void CopyValuesTo(TLS &other) const;

    TListaLSO Values;
};

// Lines of a list that carry a row each.
using TLSLines = std::vector<std::pair<QString, IPtr<TLS>>>;
// Lets every row go and clears the lines.
void FreeLSLines(TLSLines &lines);

} // namespace ravo
