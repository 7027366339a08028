/*
 * Converts physical quantities between SI and IP and between their resistance and conductance
 * forms, checks values against the ranges in QuantityTable, and writes units, names and ranges as
 * text. A quantity index picks a table row, and QuantityRow swaps in the conductance row when form
 * is 1. Text input goes through TryStrToFloatDot and then ConvertQuantity, which the range check
 * also uses to bring a value to SI and form 0 before comparing. The reference air conditions and
 * the AsciiUnits switch are read from the one object behind QuantitySettings at each use, so a
 * change there affects later results.
 */
#include "Quantities.h"

#include "NumberFormat.h"
#include "TPQTable.h"
#include "UnitTexts.h"

#include <cmath>

namespace ravo {

namespace {

constexpr double kFahrenheitScale = 1.8;
constexpr double kFahrenheitOffset = 32;
// Finite, so that a zero resistance gives a large number instead of infinity. It does not convert
// back to zero: the reciprocal of 1e10 is 1e-10.
constexpr double kReciprocalOfZero = 1e10;
// Vapour permeability of air: 196800 x (T + 273)^0.81 / (100 x P).
constexpr double kVapourPermeabilityCoefficient = 196800;
constexpr double kVapourPermeabilityExponent = 0.81;
constexpr double kCelsiusToKelvinOffset = 273;
// Turns the reference pressure from hPa into Pa: 1013.25 becomes 101325.
constexpr double kHectopascal = 100;
constexpr int kRangeDigits = 2;

bool isTemperature(int index) { return index == kQuantityTemperature || index == kQuantityDewpoint; }

// Quantities without a separate conductance row keep their index, so form 1 changes nothing in
// their units, names or same-form conversions.
int conductanceRow(int index)
{
    switch (index) {
    case 5: return 34;
    case 9: return 35;
    case 10: return 13;
    default: return index;
    }
}

// Guards the table lookups below; negative indexes are refused as well as those past the end.
bool validIndex(int index) { return index >= 0 && index < kQuantityCount; }

} // namespace

TQuantitySettings &QuantitySettings()
{
    // Built on the first call and handed out by mutable reference, so callers read and change the
    // same settings.
    static TQuantitySettings s;
    return s;
}

std::uint8_t UnitSystem() { return QuantitySettings().UnitSystem; }
std::uint8_t WaterContentMode() { return QuantitySettings().WaterContentMode; }
std::uint8_t DiffUnitMode() { return QuantitySettings().DiffUnitMode; }

int QuantityRow(int index, int form)
{
    return form == 1 ? conductanceRow(index) : index;
}

// Factor is the number of SI units in one IP unit, hence the division here and the multiplication
// in QuantityIPToSI. Temperatures also need an offset and are handled before the table is used: 20
// °C gives 20 x 1.8 + 32 = 68 °F. An unknown index returns the value unchanged.
double QuantitySIToIP(int index, double value)
{
    if (isTemperature(index))
        return value * kFahrenheitScale + kFahrenheitOffset;
    if (!validIndex(index))
        return value;
    return value / QuantityTable().Row(index).Factor;
}

double QuantityIPToSI(int index, double value)
{
    if (isTemperature(index))
        return (value - kFahrenheitOffset) / kFahrenheitScale;
    if (!validIndex(index))
        return value;
    return value * QuantityTable().Row(index).Factor;
}

double SafeReciprocal(double x)
{
    return x == 0 ? kReciprocalOfZero : 1.0 / x;
}

double AirVapourPermeability(std::uint8_t system)
{
    const TQuantitySettings &s = QuantitySettings();
    // With the start settings of 10 °C and 1013.25 hPa this is 196800 x 283^0.81 / 101325, about
    // 188.
    double delta = kVapourPermeabilityCoefficient *
                   std::pow(s.ReferenceAirTemperature + kCelsiusToKelvinOffset, kVapourPermeabilityExponent) /
                   (kHectopascal * s.ReferenceAirPressure);
    return system == kUnitIP ? QuantitySIToIP(34, delta) : delta;
}

bool ConvertQuantity(int index, double value, std::uint8_t fromSystem, std::uint8_t toSystem, int fromForm,
                     int toForm, double &result)
{
    if (!validIndex(index))
        return false;
    // Without a change of form only the unit differs, so the factor of that form's row is enough:
    // quantity 10 in form 1 uses row 13.
    if (fromForm == toForm) {
        int row = QuantityRow(index, fromForm);
        if (fromSystem == toSystem)
            result = value;
        else if (toSystem == kUnitIP)
            result = QuantitySIToIP(row, value);
        else
            result = QuantityIPToSI(row, value);
        return true;
    }
    const bool toIP = toSystem == kUnitIP;
    const bool toConductance = toForm == 1;
    // The two forms are reciprocals. Across systems the unit step is made on the resistance, with
    // row 10 in either direction: a conductance is inverted first, a resistance is converted first
    // and then inverted.
    if (index == 10) {
        if (fromSystem == toSystem)
            result = SafeReciprocal(value);
        else if (!toConductance)
            result = toIP ? QuantitySIToIP(10, SafeReciprocal(value)) : QuantityIPToSI(10, SafeReciprocal(value));
        else
            result = toIP ? SafeReciprocal(QuantitySIToIP(10, value)) : SafeReciprocal(QuantityIPToSI(10, value));
        return true;
    }
    // The two forms multiply to the permeability of air, so one division serves both directions:
    // at about 188 a factor of 50 becomes 3.76, and 188 / 3.76 gives 50 again. Across systems the
    // division is made in SI with delta: IP input is converted before it, IP output after it,
    // using row index for a resistance and row c for a conductance.
    if (index == 5 || index == 9) {
        const int c = conductanceRow(index);
        const double delta = AirVapourPermeability(kUnitSI);
        if (fromSystem == toSystem)
            result = AirVapourPermeability(fromSystem) * SafeReciprocal(value);
        else if (toIP && !toConductance)
            result = QuantitySIToIP(index, delta * SafeReciprocal(value));
        else if (!toIP && toConductance)
            result = delta * SafeReciprocal(QuantityIPToSI(index, value));
        else if (!toIP && !toConductance)
            result = delta * SafeReciprocal(QuantityIPToSI(c, value));
        else
            result = QuantitySIToIP(c, delta * SafeReciprocal(value));
        return true;
    }
    // Other quantities have no second form; result is left untouched.
    return false;
}

bool TryStrToFloatDot(const QString &text, double &value)
{
    if (text.isEmpty())
        return false;
    // A comma is taken as the decimal separator, not as a thousands mark: "1,000" is read as 1.
    return TryStrToFloat(QString(text).replace(u',', u'.'), value);
}

bool ConvertQuantityText(int index, const QString &text, std::uint8_t fromSystem, std::uint8_t toSystem,
                         int fromForm, int toForm, QString &result)
{
    double v = 0, r = 0;
    if (!TryStrToFloatDot(text, v))
        return false;
    if (!ConvertQuantity(index, v, fromSystem, toSystem, fromForm, toForm, r))
        return false;
    // The index is valid here because ConvertQuantity refused any other. The digits come from the
    // quantity's own row even when the target is form 1.
    const TPQDataSet &row = QuantityTable().Row(index);
    int digits = toSystem == kUnitIP ? row.IPDigits : row.SIDigits;
    result = FloatToStrF(r, TFloatFormat::ffGeneral, digits, digits);
    return true;
}

bool IsOutOfRange(int index, std::uint8_t system, int form, double value)
{
    double si = 0;
    // The limits in row index are SI values in form 0, so the value is brought there first. Where
    // that conversion fails there is nothing to compare, and the answer is false.
    if (!ConvertQuantity(index, value, system, kUnitSI, form, 0, si))
        return false;
    const TPQDataSet &row = QuantityTable().Row(index);
    return si < row.Min || si > row.Max;
}

bool IsTextOutOfRange(int index, const QString &text, std::uint8_t system, int form)
{
    double v = 0;
    if (!TryStrToFloatDot(text, v))
        return true;
    return IsOutOfRange(index, system, form, v);
}

QString RangeText(int index, std::uint8_t system, int form)
{
    if (!validIndex(index))
        return QStringLiteral("???");
    const TPQDataSet &row = QuantityTable().Row(QuantityRow(index, form));
    auto text = [&](double v) {
        // Min and Max already belong to the row of this form, so form is passed twice and only the
        // unit changes. With two significant digits 123 is written as 1.2E02.
        double r = v;
        ConvertQuantity(index, v, kUnitSI, system, form, form, r);
        return FloatToStrF(r, TFloatFormat::ffGeneral, kRangeDigits, kRangeDigits);
    };
    QString out = row.Min == kOpenAtZero ? QStringLiteral("]0..") : u'[' + text(row.Min) + QStringLiteral("..");
    return out + text(row.Max) + u']';
}

namespace {

// The unit with "^2", "^3" and "deg" for the characters superscript two,
// superscript three and degree when AsciiUnits is on.
QString shownUnit(QString unit)
{
    // unit is a copy, so the table text stays as it is: "kg/m³" is shown as "kg/m^3" and "°C" as
    // "degC".
    if (QuantitySettings().AsciiUnits) {
        unit.replace(QChar(0x00B2), QStringLiteral("^2"));
        unit.replace(QChar(0x00B3), QStringLiteral("^3"));
        unit.replace(QChar(0x00B0), QStringLiteral("deg"));
    }
    return unit;
}

} // namespace

QString QuantityUnitText(int index, std::uint8_t system, bool brackets, int form)
{
    if (!validIndex(index))
        return QStringLiteral("???");
    const TPQDataSet &row = QuantityTable().Row(QuantityRow(index, form));
    const QString unit = shownUnit(system == kUnitIP ? row.IPUnit : row.SIUnit);
    return brackets ? u'[' + unit + u']' : unit;
}

QString UnitLabel(const QString &key) { return shownUnit(UnitText(key).trimmed()); }

QString BracketedUnit(const QString &key) { return u'[' + UnitLabel(key) + u']'; }

QString NameWithUnit(const QString &name, const QString &key) { return name + u' ' + BracketedUnit(key); }

QString QuantityName(int index, int form)
{
    return validIndex(index) ? QuantityTable().Row(QuantityRow(index, form)).Name : QStringLiteral("???");
}

QString QuantityShortName(int index, int form)
{
    return validIndex(index) ? QuantityTable().Row(QuantityRow(index, form)).ShortName : QStringLiteral("???");
}

} // namespace ravo
