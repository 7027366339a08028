// Number checks and fixed-point texts for input fields and tables, and the
// older description of quantities ("quantity info", types 0 to 33 with the
// numbering of the quantity table) that the database lists still use.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace ravo {

struct TQuantityInfo {
    QString Unit;          // in the current system
    double ToIPFactor = 1; // IP value = SI value x this
    double ToSIFactor = 1; // SI value = IP value x this
    double Minimum = 1;    // SI
    double Maximum = 1;    // SI
    QString Name;
    QString ShortName;
};

// True from start to end: the quantity info is given in SI.
bool InfoInSI();
// "0=3" ... "25=3": significant digits by quantity-info type.
const QStringList &DigitsList();

// False for an empty text, a text ending in "e" or "E" (an exponent still
// being typed), no number ("," read as "."), or a number outside
// [min, max]; value is 0 whenever the answer is false.
bool TryStrToFloatInRange(const QString &text, double min, double max, double &value);
// The number with `decimals` decimals right-aligned in `width` characters,
// then trimmed; empty unless decimals < width and width > 0.  commaDecimal
// turns the first "." into ","; stripZeros removes trailing zeros after the
// separator but keeps one digit.
QString FormatFixed(int width, int decimals, bool stripZeros, bool commaDecimal, double number);
int MinInt(int a, int b);
QString CommaToDot(const QString &text);

TQuantityInfo GetQuantityInfo(int type);
double ConvertUnitValue(int type, bool toSI, double number);
// The value in the info's system with the type's display digits; nothing for
// a text that is no number.  Types 26 to 33 show 3 digits; other types
// outside 0 to 25 raise EConvertError.
std::optional<QString> ConvertValueText(int type, const QString &text, bool textInSI);

} // namespace ravo
