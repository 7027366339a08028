// A value of a physical quantity as the user typed it: a text in the current
// unit system (UnitSystem), with the quantity's name, unit and range.
// Operations never raise for bad input: a value out of range is stored all
// the same and reported through the range text they return.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace ravo {

class TPQ {
public:
    // Sets index and caption, then SetValueText(SI, initialText); a
    // registered object is in RegisteredQuantities() while it lives.
    TPQ(int index, const QString &caption = {}, bool registerIt = false, const QString &initialText = {});
    virtual ~TPQ();
    TPQ(const TPQ &) = delete;
    TPQ &operator=(const TPQ &) = delete;

    bool IsEmpty() const { return Value.isEmpty(); }
    // Caption and index, not the value.
    static void CopyPQ(TPQ &target, const TPQ &source);

    // Returns the range text when the text is out of range or no number.
    virtual QString SetValueText(std::uint8_t system, const QString &text);
    virtual QString SetValue(std::uint8_t system, double number);
    // The value converted to `system`; NaN when the stored text is no number
    // (rangeText then tells so).  The answer is the conversion's.
    virtual bool GetValue(std::uint8_t system, double &number, QString *rangeText = nullptr) const;
    virtual QString GetValueText(std::uint8_t system, QString *rangeText = nullptr) const;
    // Caption with every "~" replaced by the quantity's name (the name alone
    // for an empty caption).
    virtual QString GetCaption() const;
    virtual QString GetShortName() const;
    virtual QString GetUnitText(bool brackets) const;
    virtual QString GetRangeText() const;

    QString Caption;
    QString Value;
    int Index;

private:
    bool Registered_;
};

const std::vector<TPQ *> &RegisteredQuantities();

} // namespace ravo
