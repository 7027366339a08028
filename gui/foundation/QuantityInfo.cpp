/*
 * Describes the quantity types 0 to 33 with unit, factors, range and names, and converts numbers
 * and typed texts between SI and IP. GetQuantityInfo puts a description together from kInfo, the
 * limits in QuantityTable and the names in GT(). ConvertValueText parses a text, calls
 * ConvertUnitValue when the text is not in the system InfoInSI selects, and rounds to the digits
 * in DigitsList. ConvertUnitValue takes its factors from GetQuantityInfo except for types 9, 14
 * and 31, which a single factor cannot convert.
 */
#include "QuantityInfo.h"

#include "Exceptions.h"
#include "GlobalTexts.h"
#include "NumberFormat.h"
#include "TPQTable.h"

#include <charconv>
#include <cmath>

namespace ravo {

namespace {

constexpr double kSdPermFactor = 3.28;  // sd value [m] <-> perm
constexpr double kSdSmallest = 1e-10;
constexpr double kSdLargest = 1e10;
constexpr int kExtraTypeDigits = 3;      // types 26 .. 33, which have no digits entry
constexpr int kValueTextExponentDigits = 2;
// Entries of the global quantity-name arrays.
constexpr int kNameTemperature = 31;
constexpr int kNameWaterContent = 32;
constexpr int kNameDryingFactor = 35;
constexpr int kNameDewpoint = 36;

// toSI multiplies an IP value to give the SI one: 10 in x 0.0254 = 0.254 m. It is 1 for types 9,
// 14 and 31, which have their own formulas in ConvertUnitValue, so the factor alone does not
// convert those. Type 17 has a factor without an offset, as a temperature difference needs: 9 °F
// gives 5 °C.
struct InfoRow {
    const char16_t *si;
    const char16_t *ip;  // nullptr: as SI
    double toSI;
};

// Units and to-SI factors of the types 0 .. 33.
const InfoRow kInfo[34] = {
    {u"m", u"in", 0.0254},
    {u"kg/m³", u"lb/ft³", 16.01846337},
    {u"m³/m³", u"ft³/ft³", 1},
    {u"J/kgK", u"Btu/lb°F", 4186.800585},
    {u"W/mK", u"Btu/h ft°F", 1.730734908},
    {u" - ", u"perm in", 1},
    {u"kg/m³", u"lb/ft³", 16.01846337},
    {u"kg/m²s^0.5", u"lb/in²s^0.5", 703.0695796},
    {u"%/M.-%", nullptr, 1},
    {u"m", u"perm", 1},
    {u"m²K/W", u"h ft² °F/Btu", 0.1761101591},
    {u" - ", nullptr, 1},
    {u"m²/s", u"ft²/s", 0.09290304},
    {u"W/m²K", u"Btu/h ft²°F", 5.678264134},
    {u"°C", u"°F", 1},
    {u"kg/m²", u"lb/ft²", 4.882427636},
    {u"cm", u"in", 2.54},
    {u"°C", u"°F", 0.5555555556},
    {u"m", u"ft", 0.3048},
    {u"kPa", u"lbf/in²", 6.894757293},
    {u"mm", u"in", 25.4},
    {u"W/m²", u"Btu/h ft²", 3.154591186},
    {u"%", nullptr, 1},
    {u"Ltr/m²", u"in", 25.4},
    {u"M.-%", nullptr, 1},
    {u"g/(m²h)", nullptr, 1},
    {u"m³", u"ft³", 0.02831684659},
    {u"g/m³", u"lb/ft³", 16018.46337},
    {u"kg/h", u"lb/h", 0.45359237},
    {u"1/h", nullptr, 1},
    {u"h", nullptr, 1},
    {u"°C", u"°F", 1},
    {u"s/m", u"s/ft", 3.280839895},
    {u"-", nullptr, 1},
};

} // namespace

// Fixes SI as the system of the unit texts in GetQuantityInfo and of the results of
// ConvertValueText.
bool InfoInSI() { return true; }

// Entries read "type=digits", but ConvertValueText finds them by position, so entry n must stay
// the one for type n, without gaps or reordering.
const QStringList &DigitsList()
{
    static const QStringList list = {
        QStringLiteral("0=3"),  QStringLiteral("1=4"),  QStringLiteral("2=2"),  QStringLiteral("3=4"),
        QStringLiteral("4=3"),  QStringLiteral("5=3"),  QStringLiteral("6=3"),  QStringLiteral("7=3"),
        QStringLiteral("8=3"),  QStringLiteral("9=4"),  QStringLiteral("10=3"), QStringLiteral("11=3"),
        QStringLiteral("12=3"), QStringLiteral("13=3"), QStringLiteral("14=3"), QStringLiteral("15=3"),
        QStringLiteral("16=3"), QStringLiteral("17=3"), QStringLiteral("18=2"), QStringLiteral("19=3"),
        QStringLiteral("20=3"), QStringLiteral("21=3"), QStringLiteral("22=3"), QStringLiteral("23=3"),
        QStringLiteral("24=3"), QStringLiteral("25=3"),
    };
    return list;
}

bool TryStrToFloatInRange(const QString &text, double min, double max, double &value)
{
    // Set first, so each failing return below leaves 0 in value.
    value = 0;
    // An exponent letter with no digits after it, as in "1E", is refused before the parse.
    if (text.isEmpty() || text.endsWith(u'e') || text.endsWith(u'E'))
        return false;
    double v = 0;
    if (!TryStrToFloat(CommaToDot(text), v))
        return false;
    if (v < min || v > max)
        return false;
    value = v;
    return true;
}

QString FormatFixed(int width, int decimals, bool stripZeros, bool commaDecimal, double number)
{
    // Beyond this check width has no effect on the text returned, since the padding added below is
    // trimmed off again.
    if (!(decimals < width && width > 0) || decimals < 0)
        return {};
    QString s = FloatToStrF(number, TFloatFormat::ffFixed, 18, decimals).rightJustified(width);
    if (commaDecimal) {
        qsizetype dot = s.indexOf(u'.');
        if (dot >= 0)
            s[dot] = u',';
    }
    s = s.trimmed();
    if (stripZeros) {
        qsizetype sep = s.indexOf(commaDecimal ? u',' : u'.');
        if (sep >= 0) {
            qsizetype end = s.size();
            // Stops at one decimal: "2.500" becomes "2.5" and "3.000" becomes "3.0". Without a
            // separator nothing is cut, so "100" keeps its zeros.
            while (end > sep + 2 && s[end - 1] == u'0')
                --end;
            s.truncate(end);
        }
    }
    return s;
}

int MinInt(int a, int b) { return a < b ? a : b; }

QString CommaToDot(const QString &text) { return QString(text).replace(u',', u'.'); }

TQuantityInfo GetQuantityInfo(int type)
{
    TQuantityInfo info;
    if (type < 0 || type > 33)
        return info;
    const InfoRow &r = kInfo[type];
    QString si = QString::fromUtf16(r.si);
    QString ip = r.ip ? QString::fromUtf16(r.ip) : si;
    info.Unit = InfoInSI() ? si : ip;
    info.ToSIFactor = r.toSI;
    info.ToIPFactor = 1.0 / r.toSI;
    // Type 0 has fixed limits and does not read a row of QuantityTable.
    if (type == 0) {
        info.Minimum = 1e-10;
        info.Maximum = 1e300;
    } else {
        const TPQDataSet &row = QuantityTable().Row(type);
        // Brings the table limits to the units of kInfo: a limit of 1100 hPa becomes 110 kPa.
        double scale = type == 19 ? 0.1 : type == 28 ? 3600.0 : 1.0;  // kPa from hPa, kg/h from kg/s
        info.Minimum = row.Min * scale;
        info.Maximum = row.Max * scale;
    }
    // Names by meaning: water content, temperature, dew point, drying factor.
    auto names = [&info](int entry) {
        info.Name = GT().QuantityNames[static_cast<std::size_t>(entry)];
        info.ShortName = GT().QuantityShortNames[static_cast<std::size_t>(entry)];
    };
    // The entries passed to names are array positions, not types: entry 31 is temperature, while
    // type 31 is the dew point and takes entry 36.
    switch (type) {
    case 6: case 15: case 24: names(kNameWaterContent); break;
    case 14: names(kNameTemperature); break;
    case 31: names(kNameDewpoint); break;
    case 33: names(kNameDryingFactor); break;
    case 32: info.Name = info.ShortName = QStringLiteral("R2"); break;
    default: break;
    }
    return info;
}

double ConvertUnitValue(int type, bool toSI, double number)
{
    switch (type) {
    case 9: {
        // Catches zero and negative numbers too, before the division; they give 1e10 in both
        // directions.
        if (number <= kSdSmallest)
            return kSdLargest;
        double r = kSdPermFactor / number;
        // Toward SI a result under 1e-10 m, from more than 3.28e10 perm, becomes 0; toward IP it
        // is kept.
        return toSI && r < kSdSmallest ? 0 : r;
    }
    case 14:
    case 31:
        // The offset comes off before the scaling toward SI: 50 °F gives 18 / 1.8 = 10 °C.
        return toSI ? (number - 32) / 1.8 : number * 1.8 + 32;
    default: {
        TQuantityInfo info = GetQuantityInfo(type);
        return number * (toSI ? info.ToSIFactor : info.ToIPFactor);
    }
    }
}

std::optional<QString> ConvertValueText(int type, const QString &text, bool textInSI)
{
    double v = 0;
    // The text is checked before the type, so a text that is no number gives nullopt even for a
    // type that would raise the exception below.
    if (!TryStrToFloat(CommaToDot(text), v))
        return std::nullopt;
    // For type 0 the IP text "10" becomes 0.254 here and is written with three digits as "0.254".
    if (textInSI != InfoInSI())
        v = ConvertUnitValue(type, InfoInSI(), v);
    int digits = 0;
    if (type >= 0 && type < DigitsList().size())
        digits = DigitsList()[type].section(u'=', 1).toInt();
    else if (type >= 26 && type <= 33)
        digits = kExtraTypeDigits;
    else
        throw EConvertError(QStringLiteral("Quantity type %1 has no display digits").arg(type));
    return FloatToStrF(v, TFloatFormat::ffGeneral, digits, kValueTextExponentDigits);
}

} // namespace ravo
