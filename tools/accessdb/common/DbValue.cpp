/*
 * Converts a stored field value to the type a reader asks for. Each reading visits the variant
 * with one handler per stored type, and either returns a converted value or throws
 * std::invalid_argument. Texts pass through parseNumberText or textToDate first, and integer
 * readings of reals, texts and dates all end in roundToInteger, so they share one rounding and one
 * range check.
 */
#include "DbValue.h"

#include "DateTime.h"
#include "NumberFormat.h"
#include "NumberText.h"

#include <QString>

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace ravo::accessdb {

namespace {

// Joins several lambdas into one callable, so that std::visit picks the handler by the type held.
// A type added to the variant needs a handler in every visit below, or the code does not compile.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
// Lets the compiler deduce the lambda types from the braces.
template <class... F>
Overload(F...) -> Overload<F...>;

std::int64_t roundToInteger(double v)
{
    if (!std::isfinite(v) || std::fabs(v) > 9.2e18)
        throw std::invalid_argument("the number " + std::to_string(v) + " is out of the integer range");
    return static_cast<std::int64_t>(std::nearbyint(v));
}

// Surrounding blanks are ignored for parsing, but the message quotes the text as stored.
double textToDate(const std::string &text)
{
    TDateTime value = 0;
    if (!TryTextToDateTime(QString::fromStdString(text).trimmed(), value))
        throw std::invalid_argument("'" + text + "' is no date");
    return value;
}

} // namespace

// The comma is replaced in a copy, so "2,5" is parsed as "2.5" and the caller's text stays
// unchanged.
bool parseNumberText(std::string_view text, double &value)
{
    std::string s(text);
    for (char &c : s)
        if (c == ',')
            c = '.';
    return platform::tryParseDouble(s, value);
}

std::int64_t DbValue::asInteger() const
{
    return std::visit(Overload{
                          [](std::monostate) -> std::int64_t { return 0; },
                          [](std::int64_t v) { return v; },
                          [](double v) { return roundToInteger(v); },
                          [](const std::string &v) -> std::int64_t {
                              // A text goes through a real, so it need not be a whole number:
                              // "2,5" becomes 2.5 and then 2.
                              double d = 0;
                              if (!parseNumberText(v, d))
                                  throw std::invalid_argument("'" + v + "' is not a valid integer value");
                              return roundToInteger(d);
                          },
                          [](bool v) -> std::int64_t { return v ? -1 : 0; },
                          [](OleDate v) { return roundToInteger(v.days); },
                          [](const Blob &) -> std::int64_t {
                              throw std::invalid_argument("a binary value is no integer");
                          },
                      },
                      v_);
}

std::int32_t DbValue::asInt32() const
{
    // The range is tested after rounding: 2147483647.4 becomes 2147483647 and fits, while
    // 2147483647.5 becomes 2147483648 and throws.
    const std::int64_t v = asInteger();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw std::invalid_argument("the number " + std::to_string(v) + " does not fit into 32 bits");
    return static_cast<std::int32_t>(v);
}

double DbValue::asReal() const
{
    // True reads as -1.0, in step with asInteger. Integers beyond 2^53 may lose their last digits
    // in a double.
    return std::visit(Overload{
                          [](std::monostate) { return 0.0; },
                          [](std::int64_t v) { return static_cast<double>(v); },
                          [](double v) { return v; },
                          [](const std::string &v) {
                              double d = 0;
                              if (!parseNumberText(v, d))
                                  throw std::invalid_argument("'" + v + "' is not a valid floating point value");
                              return d;
                          },
                          [](bool v) { return v ? -1.0 : 0.0; },
                          [](OleDate v) { return v.days; },
                          [](const Blob &) -> double { throw std::invalid_argument("a binary value is no number"); },
                      },
                      v_);
}

bool DbValue::asBool() const
{
    return std::visit(Overload{
                          [](std::monostate) { return false; },
                          [](std::int64_t v) { return v != 0; },
                          [](double v) { return v != 0; },
                          [](const std::string &v) {
                              // The words are tried before the number, in any letter case and
                              // without surrounding blanks. A blank text counts as false here and
                              // never reaches the number parser.
                              const QString t = QString::fromStdString(v).trimmed();
                              if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                                  t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
                                  return true;
                              if (t.isEmpty() || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
                                  t.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
                                  return false;
                              // Any other text must be a number, and every value but zero is true:
                              // "-1" and "0,5" both give true.
                              double d = 0;
                              if (!parseNumberText(v, d))
                                  throw std::invalid_argument("'" + v + "' is not a valid boolean value");
                              return d != 0;
                          },
                          [](bool v) { return v; },
                          [](OleDate v) { return v.days != 0; },
                          [](const Blob &) -> bool { throw std::invalid_argument("a binary value is no boolean"); },
                      },
                      v_);
}

std::string DbValue::asText() const
{
    return std::visit(Overload{
                          [](std::monostate) { return std::string(); },
                          [](std::int64_t v) { return std::to_string(v); },
                          [](double v) { return FloatToStr(v).toStdString(); },
                          [](const std::string &v) { return v; },
                          [](bool v) { return std::string(v ? "True" : "False"); },
                          [](OleDate v) {
                              // The time is left out when hour, minute and second are all zero:
                              // 2.0 gives "1900-01-01", while 2.5 also gets its time, 12:00:00.
                              const TDateTimeParts p = DecodeDateTime(v.days);
                              if (p.Hour == 0 && p.Minute == 0 && p.Second == 0)
                                  return dateText(v.days);
                              return DateTimeToText(v.days).toStdString();
                          },
                          [](const Blob &v) { return v.bytes; },
                      },
                      v_);
}

double DbValue::asDate() const
{
    // Numbers are taken directly as day counts, so the integer 2 means 1900-01-01. NULL gives 0,
    // the same result as the date 1899-12-30; callers that must tell them apart need isNull.
    return std::visit(Overload{
                          [](std::monostate) { return 0.0; },
                          [](std::int64_t v) { return static_cast<double>(v); },
                          [](double v) { return v; },
                          [](const std::string &v) { return textToDate(v); },
                          [](bool) -> double { throw std::invalid_argument("a boolean is no date"); },
                          [](OleDate v) { return v.days; },
                          [](const Blob &) -> double { throw std::invalid_argument("a binary value is no date"); },
                      },
                      v_);
}

// The reference points into this value and is valid only until the value is changed or destroyed.
// Unlike the other readings, this one converts nothing, so NULL and texts throw as well.
const std::string &DbValue::blobBytes() const
{
    if (const Blob *b = std::get_if<Blob>(&v_))
        return b->bytes;
    throw std::invalid_argument("the value is not binary");
}

// Drops the time of day; the year is padded to four digits and month and day to two.
std::string dateText(double days)
{
    const TDateTimeParts p = DecodeDateTime(days);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", p.Year, p.Month, p.Day);
    return buffer;
}

} // namespace ravo::accessdb
