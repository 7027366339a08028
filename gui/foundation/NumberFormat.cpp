/*
 * Converts numbers to text and back. The floating-point forms take their rounded digits from
 * std::to_chars, mostly through sigDigits, and then place the point, zeros, sign and exponent
 * themselves, always with "." and ",". FloatToStrF chooses between these forms, and Format reuses
 * them while it walks a "%" pattern with a cursor over the arguments. FormatFloat works in stages
 * instead: it splits the picture into sections, measures the chosen one, computes digits for that
 * layout and renders them, so layout and digits must belong to the same section. Reading text is
 * passed to the platform parsers.
 */
#include "NumberFormat.h"

#include "Exceptions.h"
#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace ravo {

namespace {

constexpr int kMaxGeneralPrecision = 15;
constexpr int kMaxExponentDigits = 4;
// Caps both the significant digits and the decimals of the fixed forms, and the significant digits
// of the exponent form.
constexpr int kMaxFixedPrecision = 18;

// Significant decimal digits of |v| (v finite, not zero) rounded to n digits,
// and the exponent E with |v| ~ 0.d1d2d3... x 10^E.
void sigDigits(double v, int n, std::string &digits, int &exp10)
{
    char buf[64];
    // One digit stands before the point in scientific form, so n - 1 decimals give n significant
    // digits; n must be at least 1, which the callers ensure by clamping.
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, n - 1);
    std::string s(buf, r.ptr);
    std::size_t e = s.find('e');
    digits.clear();
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] != '.')
            digits += s[i];
    // The exponent is raised by one because the digits are read as 0.d1d2d3: 1234.5 with n = 3
    // prints as 1.23e+03 and gives "123" and 4. Rounding is already included, so 999.6 gives "100"
    // and 4, not 3.
    exp10 = std::stoi(s.substr(e + 1)) + 1;
}

std::string exponentText(int exp, bool alwaysSign, int minDigits)
{
    std::string out = "E";
    if (exp < 0)
        out += '-';
    else if (alwaysSign)
        out += '+';
    std::string d = std::to_string(std::abs(exp));
    // Pads but never shortens: exponent 3 with two digits and a forced sign gives "E+03", and -120
    // gives "E-120".
    if (static_cast<int>(d.size()) < minDigits)
        d.insert(0, static_cast<std::size_t>(minDigits) - d.size(), '0');
    return out + d;
}

std::string special(double v)
{
    if (std::isnan(v))
        return "NAN";
    return v < 0 ? "-INF" : "INF";
}

std::string exponentForm(double v, int precision, int digits)
{
    precision = std::clamp(precision, 1, kMaxFixedPrecision);
    digits = std::clamp(digits, 0, kMaxExponentDigits);
    std::string ds;
    int e = 0;
    // Zero has no leading significant digit, so its digits are filled in by hand; e = 1 makes the
    // printed exponent 0, as in "0.00E+000" for precision 3 and three exponent digits.
    if (v == 0) {
        ds.assign(static_cast<std::size_t>(precision), '0');
        e = 1;
    } else {
        sigDigits(v, precision, ds, e);
    }
    std::string out = std::signbit(v) && v != 0 ? "-" : "";
    out += ds[0];
    if (precision > 1)
        out += "." + ds.substr(1);
    // Subtracting one undoes the 0.d1d2d3 reading, because a digit now stands before the point:
    // 1234.5 with precision 3 and two exponent digits gives "1.23E+03".
    return out + exponentText(e - 1, true, digits);
}

std::string generalForm(double v, int precision, int digits)
{
    // Zero or an excessive precision means the full 15 digits here, unlike the other forms, which
    // clamp to the nearest limit.
    if (precision <= 0 || precision > kMaxGeneralPrecision)
        precision = kMaxGeneralPrecision;
    digits = std::clamp(digits, 0, kMaxExponentDigits);
    if (v == 0)
        return "0";
    std::string ds;
    int e = 0;
    sigDigits(v, precision, ds, e);
    while (ds.size() > 1 && ds.back() == '0')
        ds.pop_back();
    std::string out = v < 0 ? "-" : "";
    // Plain notation holds as long as the integer part fits the precision and at most three zeros
    // follow the point. 0.0001 has e = -3 and stays "0.0001"; 0.00001 has e = -4 and becomes
    // "1E-5". At precision 15, 1E14 is written out in full and 1E15 is not.
    if (e > precision || e < -3) {
        out += ds[0];
        if (ds.size() > 1)
            out += "." + ds.substr(1);
        return out + exponentText(e - 1, false, digits);
    }
    if (e <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-e), '0');
        return out + ds;
    }
    // Trailing zeros were stripped above, so an integer may have lost some of its own: 1500
    // arrives as "15" with e = 4 and gets two zeros back.
    if (static_cast<int>(ds.size()) <= e) {
        out += ds;
        out.append(static_cast<std::size_t>(e) - ds.size(), '0');
        return out;
    }
    return out + ds.substr(0, static_cast<std::size_t>(e)) + "." + ds.substr(static_cast<std::size_t>(e));
}

std::string fixedForm(double v, int precision, int decimals, bool thousands)
{
    precision = std::clamp(precision, 1, kMaxFixedPrecision);
    decimals = std::clamp(decimals, 0, kMaxFixedPrecision);
    std::string intPart, fracPart;
    // The sign is only noted here, since whether it is shown depends on the digits left after
    // rounding.
    bool negative = std::signbit(v);
    if (v != 0) {
        std::string ds;
        int e = 0;
        sigDigits(v, precision, ds, e);
        // The integer part needs more digits than the precision allows, so the exponent form is
        // used, with the decimals (at most 4) as its exponent digits.
        if (e > precision)
            return exponentForm(v, precision, decimals > kMaxExponentDigits ? kMaxExponentDigits : decimals);
        if (e + decimals <= precision) {
            // The decimals limit the digits: one exact rounding.
            char buf[400];
            // Formatting the value itself, not the digits from sigDigits, avoids rounding twice.
            // With precision 18 and 2 decimals, 1234.5 has e = 4, and 4 + 2 fits, so this path
            // gives "1234.50".
            auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, decimals);
            std::string s(buf, r.ptr);
            std::size_t dot = s.find('.');
            intPart = s.substr(0, dot);
            if (dot != std::string::npos)
                fracPart = s.substr(dot + 1);
        } else {
            // The precision limits them: the rounded digits, padded with zeros.
            if (e <= 0) {
                intPart = "0";
                // A value below 0.1 has zeros between the point and its first digit: e = -3 stands
                // for three of them.
                fracPart.assign(static_cast<std::size_t>(-e), '0');
                fracPart += ds;
            } else {
                // With precision 6 and 4 decimals, 1234.5678 becomes "123457" with e = 4; it
                // splits into "1234" and "57", and the padding below makes "1234.5700".
                intPart = ds.substr(0, static_cast<std::size_t>(e));
                fracPart = ds.substr(static_cast<std::size_t>(e));
            }
            if (static_cast<int>(fracPart.size()) < decimals)
                fracPart.append(static_cast<std::size_t>(decimals) - fracPart.size(), '0');
            fracPart.resize(static_cast<std::size_t>(decimals));
        }
    } else {
        intPart = "0";
        fracPart.assign(static_cast<std::size_t>(decimals), '0');
    }
    if (thousands) {
        std::string grouped;
        int n = static_cast<int>(intPart.size());
        for (int i = 0; i < n; ++i) {
            // Counts from the right: a comma goes before a digit when the digits left, itself
            // included, are a multiple of 3, so 1234567 gives "1,234,567".
            if (i > 0 && (n - i) % 3 == 0)
                grouped += ',';
            grouped += intPart[static_cast<std::size_t>(i)];
        }
        intPart = grouped;
    }
    // A negative value that rounds to nothing loses its minus: -0.004 with two decimals is "0.00".
    // The grouping commas must be passed over in this test.
    bool allZero = std::all_of(intPart.begin(), intPart.end(), [](char c) { return c == '0' || c == ','; }) &&
                   std::all_of(fracPart.begin(), fracPart.end(), [](char c) { return c == '0'; });
    std::string out = negative && !allZero ? "-" : "";
    out += intPart;
    if (decimals > 0)
        out += "." + fracPart;
    return out;
}

// Marked noreturn so that the lambdas and switch branches that end in it need no value after the
// call.
[[noreturn]] void badFormat(const QString &pattern)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(pattern));
}

} // namespace

// The last argument changes its meaning with the format: the least number of exponent digits for
// ffGeneral and ffExponent, but the number of decimals for ffFixed and ffNumber.
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits)
{
    // Infinity and NaN have to leave here, because sigDigits looks for an "e" that their text does
    // not contain.
    if (!std::isfinite(value))
        return QString::fromLatin1(special(value));
    switch (format) {
    case TFloatFormat::ffGeneral:
        return QString::fromLatin1(generalForm(value, precision, digits));
    case TFloatFormat::ffExponent:
        return QString::fromLatin1(exponentForm(value, precision, digits));
    case TFloatFormat::ffFixed:
        return QString::fromLatin1(fixedForm(value, precision, digits, false));
    case TFloatFormat::ffNumber:
        return QString::fromLatin1(fixedForm(value, precision, digits, true));
    }
    return {};
}

QString FloatToStr(double value)
{
    return FloatToStrF(value, TFloatFormat::ffGeneral, kMaxGeneralPrecision, 0);
}

QString CurrToStr(std::int64_t scaled)
{
    bool negative = scaled < 0;
    // The lowest 64-bit value has no positive counterpart, so one is added before negating and
    // given back after the change to unsigned.
    std::uint64_t u = negative ? static_cast<std::uint64_t>(-(scaled + 1)) + 1 : static_cast<std::uint64_t>(scaled);
    std::string s = std::to_string(u / 10000);
    std::string frac = std::to_string(u % 10000);
    // The remainder needs its leading zeros before trailing ones are cut: 120050 splits into 12
    // and "50", which becomes "0050" and ends as "12.005".
    frac.insert(0, 4 - frac.size(), '0');
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    if (!frac.empty())
        s += "." + frac;
    return QString::fromLatin1((negative ? "-" : "") + s);
}

QString Format(const QString &pattern, std::initializer_list<TVarRec> argList)
{
    const TVarRec *args = argList.begin();
    const int argCount = static_cast<int>(argList.size());
    // The cursor is shared by values and by "*" numbers, so the order of reading matters: "%*.*f"
    // takes width, then precision, then the value.
    int next = 0;
    auto takeInt = [&]() -> long long {
        if (next >= argCount)
            badFormat(pattern);
        const auto &v = args[next++].value();
        if (const auto *i = std::get_if<std::int64_t>(&v))
            return *i;
        if (const auto *u = std::get_if<std::uint64_t>(&v))
            return static_cast<long long>(*u);
        badFormat(pattern);
    };
    QString out;
    const int n = static_cast<int>(pattern.size());
    int i = 0;
    while (i < n) {
        QChar c = pattern[i];
        if (c != u'%') {
            out += c;
            ++i;
            continue;
        }
        ++i;
        if (i < n && pattern[i] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        // [index:] [-] [width] [.precision] type
        auto readNumber = [&](int &value) -> bool {
            if (i < n && pattern[i] == u'*') {
                value = static_cast<int>(takeInt());
                ++i;
                return true;
            }
            bool any = false;
            value = 0;
            while (i < n && pattern[i].isDigit()) {
                value = value * 10 + pattern[i].digitValue();
                // Checked after each digit, which keeps value far below the int limit however long
                // the number is.
                if (value > 100000)
                    badFormat(pattern);
                ++i;
                any = true;
            }
            return any;
        };
        // A leading number is an index or a width, and only the next character tells which. "%1:s"
        // moves the cursor to argument 1, counted from 0, and later items go on from there; "%5d"
        // keeps the 5 as width. A "-" is accepted just where no width has been read yet.
        int first = 0;
        bool haveFirst = readNumber(first);
        if (haveFirst && i < n && pattern[i] == u':') {
            next = first;
            ++i;
            haveFirst = false;
        }
        bool left = false;
        if (!haveFirst && i < n && pattern[i] == u'-') {
            left = true;
            ++i;
        }
        int width = 0;
        if (haveFirst)
            width = first;
        else
            readNumber(width);
        // -1 marks an absent precision, for which each type has its own default; a point without
        // digits means 0.
        int precision = -1;
        if (i < n && pattern[i] == u'.') {
            ++i;
            if (!readNumber(precision))
                precision = 0;
        }
        if (i >= n)
            badFormat(pattern);
        char type = static_cast<char>(pattern[i].toLower().toLatin1());
        ++i;
        if (next >= argCount)
            badFormat(pattern);
        const auto &v = args[next++].value();
        std::string text;
        QString stext;
        bool isString = false;
        // Integer arguments are accepted for the floating types; a string raises the format error.
        auto asDouble = [&]() -> double {
            if (const auto *d = std::get_if<double>(&v))
                return *d;
            if (const auto *i64 = std::get_if<std::int64_t>(&v))
                return static_cast<double>(*i64);
            if (const auto *u = std::get_if<std::uint64_t>(&v))
                return static_cast<double>(*u);
            badFormat(pattern);
        };
        switch (type) {
        case 'd':
        case 'u': {
            std::string digits;
            bool negative = false;
            if (const auto *i64 = std::get_if<std::int64_t>(&v)) {
                negative = *i64 < 0;
                std::uint64_t mag = negative ? static_cast<std::uint64_t>(-(*i64 + 1)) + 1
                                             : static_cast<std::uint64_t>(*i64);
                // A negative number under "u" is shown as its unsigned 32-bit pattern, so -1 gives
                // 4294967295.
                if (type == 'u' && negative) {
                    mag = static_cast<std::uint64_t>(*i64) & 0xFFFFFFFFull;
                    negative = false;
                }
                digits = std::to_string(mag);
            } else if (const auto *u = std::get_if<std::uint64_t>(&v)) {
                digits = std::to_string(*u);
            } else {
                badFormat(pattern);
            }
            // For integers the precision is a minimum digit count, with the sign outside it: -7
            // under "%.4d" gives "-0007".
            if (precision > static_cast<int>(digits.size()))
                digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
            text = (negative ? "-" : "") + digits;
            break;
        }
        case 'x': {
            // Negative values in the 32-bit range are cut to 32 bits, so -1 gives FFFFFFFF; lower
            // ones show all 64 bits.
            std::uint64_t bits = 0;
            if (const auto *i64 = std::get_if<std::int64_t>(&v))
                bits = (*i64 < 0 && *i64 >= INT32_MIN) ? static_cast<std::uint64_t>(*i64) & 0xFFFFFFFFull
                                                       : static_cast<std::uint64_t>(*i64);
            else if (const auto *u = std::get_if<std::uint64_t>(&v))
                bits = *u;
            else
                badFormat(pattern);
            char buf[32];
            auto r = std::to_chars(buf, buf + sizeof buf, bits, 16);
            text.assign(buf, r.ptr);
            std::transform(text.begin(), text.end(), text.begin(), [](char ch) {
                return static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            });
            if (precision > static_cast<int>(text.size()))
                text.insert(0, static_cast<std::size_t>(precision) - text.size(), '0');
            break;
        }
        case 'e':
            // The precision counts significant digits, the one before the point included: 1234.5
            // under "%.3e" gives "1.23E+003".
            text = std::isfinite(asDouble()) ? exponentForm(asDouble(), precision < 0 ? 15 : std::max(precision, 1), 3)
                                             : special(asDouble());
            break;
        case 'f':
            text = std::isfinite(asDouble()) ? fixedForm(asDouble(), kMaxFixedPrecision, precision < 0 ? 2 : precision, false)
                                             : special(asDouble());
            break;
        case 'n':
            text = std::isfinite(asDouble()) ? fixedForm(asDouble(), kMaxFixedPrecision, precision < 0 ? 2 : precision, true)
                                             : special(asDouble());
            break;
        case 'g':
            text = std::isfinite(asDouble()) ? generalForm(asDouble(), precision < 0 ? 15 : precision, 3)
                                             : special(asDouble());
            break;
        case 's': {
            const auto *s = std::get_if<QString>(&v);
            if (!s)
                badFormat(pattern);
            // For strings the precision is a maximum length, so "%.3s" keeps the first three
            // UTF-16 units.
            stext = precision >= 0 ? s->left(precision) : *s;
            isString = true;
            break;
        }
        default:
            badFormat(pattern);
        }
        QString item = isString ? stext : QString::fromLatin1(text);
        // The width only pads; a longer item goes out whole.
        if (item.size() < width)
            item = left ? item.leftJustified(width) : item.rightJustified(width);
        out += item;
    }
    return out;
}

namespace {

// One section of a picture: where its placeholders stand.
struct PictureLayout {
    int IntPlaces = 0;     // "0" and "#" before the point
    int IntMinDigits = 0;  // placeholders from the first "0" before the point on
    int DecPlaces = 0;     // placeholders after the point
    int DecMinDigits = 0;  // placeholders after the point up to the last "0"
    bool Thousands = false;
    bool Scientific = false;
    bool ExpSign = false;  // "E+": the exponent's sign always
    int ExpDigits = 0;
};

constexpr int kMaxPictureExpDigits = 4;

bool isQuote(QChar c) { return c == u'"' || c == u'\''; }

bool isExponentAt(const QString &s, int i)
{
    // The sign is required, so that an "E" in ordinary literal text is not taken for an exponent.
    return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-');
}

std::vector<QString> pictureSections(const QString &picture)
{
    // Starts with one section, so callers may read sections[0] even for an empty picture. Quotes
    // stay in the text because the later passes need them to skip literals; a ";" inside quotes
    // does not split.
    std::vector<QString> sections(1);
    QChar quote;
    for (QChar c : picture) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == u';') {
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

PictureLayout layoutOf(const QString &s)
{
    // The picture "#,##0.00" gives 4 integer places with at least 1 digit, 2 decimals that are
    // both kept, and grouping. In "0.0#" just the first decimal is kept when it is zero.
    PictureLayout l;
    bool afterPoint = false;
    bool zeroSeen = false;
    for (int i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        if (isQuote(c)) {
            int end = s.indexOf(c, i + 1);
            // An unclosed quote runs to the end of the section; renderSection reads it the same
            // way, which keeps the two passes in step.
            i = end < 0 ? static_cast<int>(s.size()) : end;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++l.DecPlaces;
                if (c == u'0')
                    l.DecMinDigits = l.DecPlaces;
            } else {
                ++l.IntPlaces;
                zeroSeen = zeroSeen || c == u'0';
                if (zeroSeen)
                    ++l.IntMinDigits;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            l.Thousands = l.Thousands || !afterPoint;
        } else if (isExponentAt(s, i)) {
            l.Scientific = true;
            l.ExpSign = s[i + 1] == u'+';
            for (i += 2; i < s.size() && s[i] == u'0'; ++i)
                ++l.ExpDigits;
            l.ExpDigits = std::min(l.ExpDigits, kMaxPictureExpDigits);
            break;  // placeholders end at the exponent
        }
    }
    return l;
}

// The digits of |v| for a layout: the integer digits without leading zeros
// (empty for zero), the decimals and the exponent (scientific only).
struct PictureDigits {
    std::string Int;
    std::string Frac;
    int Exponent = 0;
    bool Zero = true;
};

PictureDigits digitsFor(double v, const PictureLayout &l)
{
    PictureDigits d;
    char buf[400];
    v = std::fabs(v);
    if (l.Scientific) {
        int total = std::max(l.IntPlaces + l.DecPlaces, 1);
        std::string ds;
        int e = 0;
        if (v == 0) {
            ds.assign(static_cast<std::size_t>(total), '0');
        } else {
            sigDigits(v, total, ds, e);  // v ~ 0.d1d2... x 10^e
            // The integer places take their digits first and the exponent makes up for them.
            // 1234.5 under "0.00E+00" gives "123" and 4 - 1 = 3, thus 1.23E+03; under "00.0E+0" it
            // gives 12.3E+2.
            e -= l.IntPlaces;
        }
        d.Exponent = e;
        d.Int = ds.substr(0, static_cast<std::size_t>(std::min(l.IntPlaces, total)));
        d.Frac = ds.substr(d.Int.size());
    } else {
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, l.DecPlaces);
        std::string s(buf, r.ptr);
        std::size_t dot = s.find('.');
        d.Int = s.substr(0, dot);
        if (dot != std::string::npos)
            d.Frac = s.substr(dot + 1);
    }
    // Tested after rounding but before zeros are stripped or added, so 0.004 under "0.00" counts
    // as zero.
    d.Zero = std::all_of(d.Int.begin(), d.Int.end(), [](char c) { return c == '0'; }) &&
             std::all_of(d.Frac.begin(), d.Frac.end(), [](char c) { return c == '0'; });
    // For all zeros the search finds nothing, and the minimum with the size then erases the whole
    // text. This is why 0.5 under "#.##" shows ".5".
    d.Int.erase(0, std::min(d.Int.find_first_not_of('0'), d.Int.size()));
    while (static_cast<int>(d.Frac.size()) > l.DecMinDigits && d.Frac.back() == '0')
        d.Frac.pop_back();
    if (static_cast<int>(d.Int.size()) < l.IntMinDigits)
        d.Int.insert(0, static_cast<std::size_t>(l.IntMinDigits) - d.Int.size(), '0');
    return d;
}

std::string grouped(const std::string &digits)
{
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += ',';
        out += digits[static_cast<std::size_t>(i)];
    }
    return out;
}

QString renderSection(const QString &s, const PictureLayout &l, const PictureDigits &d)
{
    QString out;
    const std::string intText = l.Thousands && !l.Scientific ? grouped(d.Int) : d.Int;
    // The digits that have no placeholder of their own; negative when there are more placeholders
    // than digits.
    const int excess = static_cast<int>(d.Int.size()) - l.IntPlaces;
    int intIndex = 0, decIndex = 0;
    bool afterPoint = false;
    auto emitIntegerRest = [&] {
        // A picture without integer placeholders still shows the integer digits.
        if (l.IntPlaces == 0)
            out += QString::fromLatin1(intText);
    };
    for (int i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        if (isQuote(c)) {
            int end = s.indexOf(c, i + 1);
            out += s.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? static_cast<int>(s.size()) : end;
        } else if ((c == u'0' || c == u'#') && !afterPoint) {
            if (l.Thousands && !l.Scientific) {
                // Grouped digits go out in one piece at the first placeholder, and the others add
                // nothing.
                if (intIndex == 0)
                    out += QString::fromLatin1(intText);
            } else {
                // Surplus digits come before the first placeholder's own: 1234 under "00" writes
                // "12", then "3" and "4". With too few digits, at is negative for the leading
                // placeholders and they print nothing, as for 7 under "##0".
                if (intIndex == 0 && excess > 0)
                    out += QString::fromLatin1(d.Int.substr(0, static_cast<std::size_t>(excess)));
                int at = static_cast<int>(d.Int.size()) - l.IntPlaces + intIndex;
                if (at >= 0)
                    out += QChar::fromLatin1(d.Int[static_cast<std::size_t>(at)]);
            }
            ++intIndex;
        } else if ((c == u'0' || c == u'#') && afterPoint) {
            if (decIndex < static_cast<int>(d.Frac.size()))
                out += QChar::fromLatin1(d.Frac[static_cast<std::size_t>(decIndex)]);
            ++decIndex;
        } else if (c == u'.') {
            // The point appears only with decimals left behind it, so 3 under "0.##" is "3". A
            // second point is dropped.
            if (!afterPoint) {
                emitIntegerRest();
                if (!d.Frac.empty())
                    out += u'.';
            }
            afterPoint = true;
        } else if (c == u',') {
            // grouping only
        } else if (isExponentAt(s, i)) {
            if (!afterPoint)
                emitIntegerRest();
            // Also keeps the closing emitIntegerRest from writing the integer digits a second
            // time.
            afterPoint = true;
            out += c;
            if (d.Exponent < 0)
                out += u'-';
            else if (l.ExpSign)
                out += u'+';
            QString e = QString::number(std::abs(d.Exponent));
            out += e.rightJustified(l.ExpDigits, u'0');
            for (i += 2; i < s.size() && s[i] == u'0'; ++i) {
            }
            // Steps back onto the last exponent zero, because the outer loop advances again.
            --i;
        } else {
            out += c;
        }
    }
    if (!afterPoint)
        emitIntegerRest();
    return out;
}

} // namespace

QString FormatFloat(const QString &picture, double value)
{
    if (!std::isfinite(value))
        return QString::fromLatin1(special(value));
    const std::vector<QString> sections = pictureSections(picture);
    // A missing or empty section falls back to the first. It returns a reference into the vector,
    // so that the address can be compared below.
    auto section = [&](std::size_t i) -> const QString & {
        return i < sections.size() && !sections[i].isEmpty() ? sections[i] : sections[0];
    };
    if (sections[0].isEmpty() && (sections.size() == 1 || (value >= 0 && sections.size() < 3)))
        return FloatToStr(value);
    // A negative section of its own replaces the minus: -2.5 gives "(2.5)" under "0.0;(0.0)" but
    // "-2.5" under "0.0".
    const bool ownNegative = value < 0 && sections.size() > 1 && !sections[1].isEmpty();
    const QString &s = value > 0 ? section(0) : value < 0 ? section(1) : section(2);
    PictureLayout l = layoutOf(s);
    PictureDigits d = digitsFor(value, l);
    if (d.Zero) {
        const QString &z = section(2);
        // A value that merely rounds to zero switches to the zero section, whose digits are
        // computed anew for its layout. So 0.004 under "0.00;;'zero'" gives "zero", and -0.004
        // under "0.00;(0.00)" gives "0.00" without brackets or minus.
        if (&z != &s) {
            PictureLayout lz = layoutOf(z);
            return renderSection(z, lz, digitsFor(0, lz));
        }
        return renderSection(s, l, d);
    }
    QString text = renderSection(s, l, d);
    return value < 0 && !ownNegative ? u'-' + text : text;
}

bool TryStrToFloat(const QString &text, double &value)
{
    return platform::tryParseDouble(text.toStdString(), value);
}

bool TryStrToInt(const QString &text, std::int32_t &value)
{
    return platform::tryParseInt32(text.toStdString(), value);
}

bool TryStrToInt64(const QString &text, std::int64_t &value)
{
    return platform::tryParseInt64(text.toStdString(), value);
}

std::int32_t StrToInt(const QString &text)
{
    std::int32_t v = 0;
    // Turns the false result into an EConvertError that quotes the text; callers that expect bad
    // input use the Try form.
    if (!TryStrToInt(text, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

double StrToFloat(const QString &text)
{
    double v = 0;
    if (!TryStrToFloat(text, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

int Val(const QString &text, double &value)
{
    // Positions count UTF-16 units; a non-ASCII character always stops the number.
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(text.size()));
    // One char per unit keeps positions aligned; UTF-8 would spend two bytes on "é" and shift what
    // follows.
    for (QChar c : text)
        ascii += c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\x01';
    return platform::valDouble(ascii, value);
}

} // namespace ravo
