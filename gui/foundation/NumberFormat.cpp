#include "NumberFormat.h"

#include "Exceptions.h"
#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace ravo {

namespace {

constexpr int kMaxGeneralPrecision = 15;
constexpr int kMaxExponentDigits = 4;
constexpr int kMaxFixedPrecision = 18;

// Significant decimal digits of |v| (v finite, not zero) rounded to n digits,
// and the exponent E with |v| ~ 0.d1d2d3... x 10^E.
void sigDigits(double v, int n, std::string &digits, int &exp10)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, n - 1);
    std::string s(buf, r.ptr);
    std::size_t e = s.find('e');
    digits.clear();
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] != '.')
            digits += s[i];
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
    return out + exponentText(e - 1, true, digits);
}

std::string generalForm(double v, int precision, int digits)
{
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
    bool negative = std::signbit(v);
    if (v != 0) {
        std::string ds;
        int e = 0;
        sigDigits(v, precision, ds, e);
        if (e > precision)
            return exponentForm(v, precision, decimals > kMaxExponentDigits ? kMaxExponentDigits : decimals);
        if (e + decimals <= precision) {
            // The decimals limit the digits: one exact rounding.
            char buf[400];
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
                fracPart.assign(static_cast<std::size_t>(-e), '0');
                fracPart += ds;
            } else {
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
            if (i > 0 && (n - i) % 3 == 0)
                grouped += ',';
            grouped += intPart[static_cast<std::size_t>(i)];
        }
        intPart = grouped;
    }
    bool allZero = std::all_of(intPart.begin(), intPart.end(), [](char c) { return c == '0' || c == ','; }) &&
                   std::all_of(fracPart.begin(), fracPart.end(), [](char c) { return c == '0'; });
    std::string out = negative && !allZero ? "-" : "";
    out += intPart;
    if (decimals > 0)
        out += "." + fracPart;
    return out;
}

[[noreturn]] void badFormat(const QString &pattern)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(pattern));
}

} // namespace

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits)
{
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
    std::uint64_t u = negative ? static_cast<std::uint64_t>(-(scaled + 1)) + 1 : static_cast<std::uint64_t>(scaled);
    std::string s = std::to_string(u / 10000);
    std::string frac = std::to_string(u % 10000);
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
                if (value > 100000)
                    badFormat(pattern);
                ++i;
                any = true;
            }
            return any;
        };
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
            if (precision > static_cast<int>(digits.size()))
                digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
            text = (negative ? "-" : "") + digits;
            break;
        }
        case 'x': {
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
            stext = precision >= 0 ? s->left(precision) : *s;
            isString = true;
            break;
        }
        default:
            badFormat(pattern);
        }
        QString item = isString ? stext : QString::fromLatin1(text);
        if (item.size() < width)
            item = left ? item.leftJustified(width) : item.rightJustified(width);
        out += item;
    }
    return out;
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
    for (QChar c : text)
        ascii += c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\x01';
    return platform::valDouble(ascii, value);
}

} // namespace ravo
