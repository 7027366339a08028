/*
 * Adds a form to a quantity's text. Value is held in UnitSystem() and in the form read through
 * FormSetting; setter and getter convert between that pair and the system and form the caller
 * names. Names, units and ranges are looked up with the current form, so a change of the setting
 * gives the same Value a new meaning.
 */
#include "TPQDiff.h"

#include "Quantities.h"

namespace ravo {

TPQDiff::TPQDiff(int index, const QString &caption, bool registerIt, const QString &initialText)
    : TPQ(index, caption, registerIt), FormSetting(&QuantitySettings().DiffUnitMode)
{
    // Set here and not by TPQ's constructor, because it reads FormSetting, which exists only after
    // the base is built.
    SetValueText(kUnitSI, 0, initialText);
}

QString TPQDiff::SetValueText(std::uint8_t system, int form, const QString &text)
{
    QString range = IsTextOutOfRange(Index, text, system, form) ? GetRangeText() : QString();
    if (system == UnitSystem() && form == this->form()) {
        Value = text;
    } else {
        QString converted;
        // A text that does not convert leaves the old Value in place.
        if (ConvertQuantityText(Index, text, system, UnitSystem(), form, this->form(), converted))
            Value = converted;
    }
    return range;
}

QString TPQDiff::GetValueText(std::uint8_t system, int form, QString *rangeText) const
{
    // Checked in the stored form, but worded for the system and form asked for.
    if (rangeText)
        *rangeText = IsTextOutOfRange(Index, Value, UnitSystem(), this->form()) ? RangeText(Index, system, form)
                                                                                 : QString();
    if (system == UnitSystem() && form == this->form())
        return Value;
    QString text;
    ConvertQuantityText(Index, Value, UnitSystem(), system, this->form(), form, text);
    return text;
}

QString TPQDiff::GetCaption() const
{
    QString name = QuantityName(Index, form());
    if (Caption.isEmpty())
        return name;
    return QString(Caption).replace(u'~', name, Qt::CaseInsensitive);
}

QString TPQDiff::GetShortName() const
{
    return QuantityShortName(Index, form());
}

QString TPQDiff::GetUnitText(bool brackets) const
{
    return QuantityUnitText(Index, UnitSystem(), brackets, form());
}

QString TPQDiff::GetRangeText() const
{
    return RangeText(Index, UnitSystem(), form());
}

} // namespace ravo
