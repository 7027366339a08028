#include "MotionTypes.h"

#include "Translator.h"

namespace ravo::viewer {

namespace {

struct TQuantityNames {
    QString Key, ShortName, LongName, Unit;
};

const std::array<TQuantityNames, kQuantityCodes> &EnglishNames()
{
    static const std::array<TQuantityNames, kQuantityCodes> table = {{
        {"Watercontent", "Watercontent", "Watercontent", QString::fromUtf8("[kg/m³]")},
        {"rel.Humidity", "rel. Humidity", "rel. Humidity", "[-]"},
        {"Temperature", "Temperature", "Temperature", QString::fromUtf8("[°C]")},
        {"part.Pres.", "part. Pres.", "part. Pressure of Vapour", "[Pa]"},
        {"Cap.Flux", "Cap. Flux", "Capillary Flux", QString::fromUtf8("[kg/(m²s)]")},
        {"Diff.Flux", "Diff. Flux", "Diffusion Flux", QString::fromUtf8("[kg/(m²s)]")},
        {"HeatFlux", "Heat Flux", "Heat Flux", QString::fromUtf8("[J/(m²s)]")},
        {"Velocity", "Velocity", "Air Velocity", "[m/s]"},
        {"dkEmpty", "dkEmpty", "dkEmpty", ""},
    }};
    return table;
}

// The names shown: key, short and long name through translate, the unit
// appended to the short and long name.
std::array<TQuantityNames, kQuantityCodes> ShownNames(QString (*translate)(const QString &))
{
    std::array<TQuantityNames, kQuantityCodes> shown;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const TQuantityNames &e = EnglishNames()[i];
        shown[i] = {translate(e.Key), translate(e.ShortName) + u' ' + e.Unit, translate(e.LongName) + u' ' + e.Unit,
                    e.Unit};
    }
    return shown;
}

QString Untranslated(const QString &text) { return text; }

std::array<TQuantityNames, kQuantityCodes> &Shown()
{
    static std::array<TQuantityNames, kQuantityCodes> table = ShownNames(Untranslated);
    return table;
}

const TQuantityNames &Names(int code)
{
    return Shown()[static_cast<std::size_t>(code >= 0 && code < kQuantityCodes ? code : qcEmpty)];
}

} // namespace

void TranslateQuantityNames() { Shown() = ShownNames(TranslateText); }

const QString &QuantityKey(int code) { return Names(code).Key; }
const QString &QuantityShortName(int code) { return Names(code).ShortName; }
const QString &QuantityLongName(int code) { return Names(code).LongName; }
const QString &QuantityUnit(int code) { return Names(code).Unit; }

} // namespace ravo::viewer
