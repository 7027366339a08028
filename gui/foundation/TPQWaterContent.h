// A water content that can be shown related to volume (kg/m³, quantity 6)
// or in mass percent (quantity 24) with the help of the material's bulk
// density.  Mode 0 is related to volume, 1 mass percent.
#pragma once

#include "TPQ.h"

namespace ravo {

class TPQWaterContent : public TPQ {
public:
    // An empty value of quantity 24 when WaterContentMode is mass percent,
    // else of quantity 6.  density is not owned and may be nullptr.
    explicit TPQWaterContent(const QString &caption = {}, bool registerIt = false, TPQ *density = nullptr);

    using TPQ::GetValueText;
    using TPQ::SetValue;
    using TPQ::SetValueText;
    // Message: the range text, or "no bulkdensity available".
    QString GetValueText(std::uint8_t system, int mode, QString *message) const;
    double GetValueInMode(std::uint8_t system, int mode, QString *message) const;
    QString SetValueText(std::uint8_t system, int mode, const QString &text);
    QString SetValue(std::uint8_t system, int mode, double number);

    TPQ *Density;

private:
    bool density(std::uint8_t system, double &value) const;
};

} // namespace ravo
