/*
 * Holds one physical quantity as text in the current unit system and converts it whenever a caller
 * sets or reads it in another. The text carries no mark of its system: readers take it to be in
 * whatever UnitSystem() returns at that moment. Setters return the permitted range when the input
 * lies outside it and an empty string otherwise, but they store the value in both cases.
 */
#include "TPQ.h"

#include "NumberFormat.h"
#include "Quantities.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ravo {

namespace {

std::vector<TPQ *> &registry()
{
    static std::vector<TPQ *> r;
    return r;
}

} // namespace

const std::vector<TPQ *> &RegisteredQuantities()
{
    return registry();
}

TPQ::TPQ(int index, const QString &caption, bool registerIt, const QString &initialText)
    : Caption(caption), Index(index), Registered_(registerIt)
{
    // Needs Index, which the initialiser list has already set, because both the range check and
    // the conversion depend on it.
    TPQ::SetValueText(kUnitSI, initialText);
    if (registerIt)
        registry().push_back(this);
}

TPQ::~TPQ()
{
    if (Registered_)
        std::erase(registry(), this);
}

void TPQ::CopyPQ(TPQ &target, const TPQ &source)
{
    target.Caption = source.Caption;
    // The value is not copied; the target keeps its own text.
    target.Index = source.Index;
}

QString TPQ::SetValueText(std::uint8_t system, const QString &text)
{
    QString range = IsTextOutOfRange(Index, text, system, 0) ? GetRangeText() : QString();
    if (system == UnitSystem()) {
        Value = text;
    } else {
        QString converted;
        // A text that cannot be converted leaves the previous Value in place.
        if (ConvertQuantityText(Index, text, system, UnitSystem(), 0, 0, converted))
            Value = converted;
    }
    return range;
}

QString TPQ::SetValue(std::uint8_t system, double number)
{
    QString range = IsOutOfRange(Index, system, 0, number) ? GetRangeText() : QString();
    QString converted;
    if (ConvertQuantityText(Index, FloatToStr(number), system, UnitSystem(), 0, 0, converted))
        Value = converted;
    return range;
}

bool TPQ::GetValue(std::uint8_t system, double &number, QString *rangeText) const
{
    if (rangeText)
        *rangeText = IsTextOutOfRange(Index, Value, UnitSystem(), 0) ? GetRangeText() : QString();
    double v = 0;
    // Text that is not a number goes into the conversion as NaN.
    if (!TryStrToFloatDot(Value, v))
        v = std::numeric_limits<double>::quiet_NaN();
    return ConvertQuantity(Index, v, UnitSystem(), system, 0, 0, number);
}

QString TPQ::GetValueText(std::uint8_t system, QString *rangeText) const
{
    // The check uses the current system, in which Value is held, while the range is worded in the
    // requested one to match the returned text.
    if (rangeText)
        *rangeText = IsTextOutOfRange(Index, Value, UnitSystem(), 0) ? RangeText(Index, system, 0) : QString();
    if (system == UnitSystem())
        return Value;
    QString text;
    ConvertQuantityText(Index, Value, UnitSystem(), system, 0, 0, text);
    return text;
}

QString TPQ::GetCaption() const
{
    QString name = QuantityName(Index, 0);
    if (Caption.isEmpty())
        return name;
    // Each ~ in the caption stands for the quantity name: "Initial ~" with the name "Pressure"
    // gives "Initial Pressure".
    return QString(Caption).replace(u'~', name, Qt::CaseInsensitive);
}

QString TPQ::GetShortName() const
{
    return QuantityShortName(Index, 0);
}

QString TPQ::GetUnitText(bool brackets) const
{
    return QuantityUnitText(Index, UnitSystem(), brackets, 0);
}

QString TPQ::GetRangeText() const
{
    return RangeText(Index, UnitSystem(), 0);
}

} // namespace ravo
