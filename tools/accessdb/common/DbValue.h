// One field value of a material database, as the readers see it whatever
// the file is (an Access file through libmdb or its SQLite stand-in).
//
// The conversions follow what the Access layer of the old programs gave:
// a boolean read as an integer is -1 or 0, a real read as an integer is
// rounded to the nearest (ties to even), a number read as text is written in
// the general format with at most 15 significant digits and "." as the
// decimal separator, NULL reads as 0, false or the empty text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ravo::accessdb {

// A date of the class library: days since 1899-12-30 plus the fraction of
// the day.
struct OleDate {
    double days = 0;
    bool operator==(const OleDate &) const = default;
};

struct Blob {
    std::string bytes;
    bool operator==(const Blob &) const = default;
};

class DbValue {
public:
    DbValue() = default;
    static DbValue integer(std::int64_t v) { return DbValue(v); }
    static DbValue real(double v) { return DbValue(v); }
    static DbValue text(std::string v) { return DbValue(std::move(v)); }
    static DbValue boolean(bool v) { return DbValue(v); }
    static DbValue date(double days) { return DbValue(OleDate{days}); }
    static DbValue blob(std::string bytes) { return DbValue(Blob{std::move(bytes)}); }

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isInteger() const { return std::holds_alternative<std::int64_t>(v_); }
    bool isReal() const { return std::holds_alternative<double>(v_); }
    bool isText() const { return std::holds_alternative<std::string>(v_); }
    bool isBool() const { return std::holds_alternative<bool>(v_); }
    bool isDate() const { return std::holds_alternative<OleDate>(v_); }
    bool isBlob() const { return std::holds_alternative<Blob>(v_); }
    bool isNumber() const { return isInteger() || isReal(); }

    // The readings below throw std::invalid_argument when the value cannot
    // be read that way (a text that is no number read as an integer).
    std::int64_t asInteger() const;
    std::int32_t asInt32() const;
    double asReal() const;
    bool asBool() const;
    // The field's text: "" for NULL, integers in decimal, reals in the
    // general format (15 digits), booleans "True"/"False", dates
    // "yyyy-mm-dd" with " hh:mm:ss" when the time is not midnight.
    std::string asText() const;
    // Days since 1899-12-30; a text is read as "yyyy-mm-dd[ hh:mm[:ss]]".
    double asDate() const;
    const std::string &blobBytes() const;

    const auto &variant() const { return v_; }
    bool operator==(const DbValue &) const = default;

private:
    template <class T>
    explicit DbValue(T v) : v_(std::move(v))
    {
    }
    std::variant<std::monostate, std::int64_t, double, std::string, bool, OleDate, Blob> v_;
};

// "yyyy-mm-dd" of a date value.
std::string dateText(double days);

// A number text as the old programs wrote it, with "," or "." as decimal
// separator: false when it is no number.
bool parseNumberText(std::string_view text, double &value);

} // namespace ravo::accessdb
