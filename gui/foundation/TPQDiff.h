// A value of vapour or heat transfer that can be shown in resistance or in
// conductance form; its text is held in the form that DiffUnitMode names.
#pragma once

#include "TPQ.h"

namespace ravo {

class TPQDiff : public TPQ {
public:
    TPQDiff(int index, const QString &caption = {}, bool registerIt = false, const QString &initialText = {});

    using TPQ::GetValueText;
    using TPQ::SetValueText;
    QString SetValueText(std::uint8_t system, int form, const QString &text);
    QString GetValueText(std::uint8_t system, int form, QString *rangeText = nullptr) const;

    QString GetCaption() const override;
    QString GetShortName() const override;
    QString GetUnitText(bool brackets) const override;
    QString GetRangeText() const override;

    // The process-wide form setting.
    const std::uint8_t *FormSetting;

private:
    int form() const { return *FormSetting; }
};

} // namespace ravo
