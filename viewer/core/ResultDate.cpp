/*
 * Converts between a result's start date and its two text forms. Both parsers split the text into
 * TDateTimeParts and leave the final check, whether such a day and time exist, to
 * TryEncodeDateTime. The Try functions report bad text by returning false, and ParseResultDate
 * turns that into an exception for its callers.
 */
#include "ResultDate.h"

#include "Exceptions.h"
#include "NumberFormat.h"
#include "Translator.h"

#include <QRegularExpression>

namespace ravo::viewer {

namespace {

constexpr int kYearWithoutYear = 1991;

// A part of the date text: digits only (blanks around allowed); an empty
// part is 0 when allowed.
bool Part(const QString &text, bool emptyIsZero, int &value)
{
    const QString t = text.trimmed();
    // The caller decides about an empty part: hour and minute may be missing, day, month and a
    // year introduced by its dot may not.
    if (t.isEmpty()) {
        value = 0;
        return emptyIsZero;
    }
    // isDigit also accepts digits of other scripts, hence the limit to ASCII. Signs and inner
    // blanks fail here too.
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    std::int32_t v = 0;
    // Digits alone can still exceed 32 bits, as in "99999999999".
    if (!TryStrToInt(t, v))
        return false;
    value = v;
    return true;
}

} // namespace

bool TryParseResultDate(const QString &text, TDateTime &value)
{
    const QString t = text.trimmed();
    const qsizetype dot1 = t.indexOf('.');
    if (dot1 < 0)
        return false;
    TDateTimeParts p;
    if (!Part(t.left(dot1), false, p.Day))
        return false;
    const qsizetype under = t.indexOf('_', dot1 + 1);
    const qsizetype dot2 = t.indexOf('.', dot1 + 1);
    QString timePart;
    // The order of the separators decides. In "1.2_6.30" the "_" comes before the second dot, so
    // that dot belongs to the time; in "1.2.95_6.30" it ends the month.
    if (dot2 < 0 || (under >= 0 && under < dot2)) {
        // No year: the month runs to the "_" (or to the end).
        const qsizetype end = under >= 0 ? under : t.size();
        if (!Part(t.mid(dot1 + 1, end - dot1 - 1), false, p.Month))
            return false;
        p.Year = kYearWithoutYear;
        if (under >= 0)
            timePart = t.mid(under + 1);
    } else {
        if (!Part(t.mid(dot1 + 1, dot2 - dot1 - 1), false, p.Month))
            return false;
        const qsizetype end = under >= 0 ? under : t.size();
        if (!Part(t.mid(dot2 + 1, end - dot2 - 1), false, p.Year))
            return false;
        // 95 becomes 1995 and 5 becomes 1905; 2004 stays.
        if (p.Year < 100)
            p.Year += 1900;
        if (under >= 0)
            timePart = t.mid(under + 1);
    }
    const qsizetype dot3 = timePart.indexOf('.');
    // "6.30" gives 6 and 30, "6" gives 6 and 0, and no time at all gives midnight. A further dot
    // as in "6.30.15" stays in the minutes and is refused.
    if (!Part(dot3 < 0 ? timePart : timePart.left(dot3), true, p.Hour))
        return false;
    if (!Part(dot3 < 0 ? QString() : timePart.mid(dot3 + 1), true, p.Minute))
        return false;
    return TryEncodeDateTime(p, value);
}

TDateTime ParseResultDate(const QString &text)
{
    // Tested before trimming: a text of blanks only is not empty here and raises the error.
    if (text.isEmpty())
        return -1;
    TDateTime v = 0;
    if (!TryParseResultDate(text, v))
        throw EConvertError(TranslateFmt("'%s' is not a valid date", {text}));
    return v;
}

// Adding half a minute before the split carries into hour and day, so 23:59:40 becomes 0.00 of the
// next day.
QString FormatResultDate(TDateTime value)
{
    // To the nearest minute: the text has no seconds.
    const TDateTimeParts p = DecodeDateTime(value + (value >= 0 ? 0.5 : -0.5) / 1440.0);
    return QStringLiteral("%1.%2.%3_%4.%5")
        .arg(p.Day)
        .arg(p.Month)
        .arg(p.Year)
        .arg(p.Hour)
        .arg(p.Minute, 2, 10, QLatin1Char('0'));
}

bool TryParseXmlDateTime(const QString &text, TDateTime &value)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:T(\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?)?(?:Z|[+-]\d{2}:\d{2})?$)"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    TDateTimeParts p;
    // A group that took no part in the match yields an empty string, which toInt turns into 0; a
    // date alone therefore means midnight.
    p.Year = m.captured(1).toInt();
    p.Month = m.captured(2).toInt();
    p.Day = m.captured(3).toInt();
    p.Hour = m.captured(4).toInt();
    p.Minute = m.captured(5).toInt();
    p.Second = m.captured(6).toInt();
    return TryEncodeDateTime(p, value);
}

} // namespace ravo::viewer
