#include "MotionTypes.h"

namespace ravo::viewer {

namespace {

struct TQuantityNames {
    QString Key, ShortName, LongName, Unit;
};

const TQuantityNames &Names(int code)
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
    return table[static_cast<std::size_t>(code >= 0 && code < kQuantityCodes ? code : qcEmpty)];
}

} // namespace

const QString &QuantityKey(int code) { return Names(code).Key; }
const QString &QuantityShortName(int code) { return Names(code).ShortName; }
const QString &QuantityLongName(int code) { return Names(code).LongName; }
const QString &QuantityUnit(int code) { return Names(code).Unit; }

} // namespace ravo::viewer
