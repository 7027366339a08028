#include "MotionTypes.h"

#include "Quantities.h"
#include "Translator.h"

namespace ravo::viewer {

namespace {

struct TQuantityNames {
    QString Key, ShortName, LongName, Unit;
};

// The quantities' names and the keys of their units in the unit table:
// what the result file's attributes write as "kg/m^3" or "J/m^2 s" is shown
// as every window writes it.
const std::array<TQuantityNames, kQuantityCodes> &EnglishNames()
{
    static const std::array<TQuantityNames, kQuantityCodes> table = [] {
        const auto unit = [](const char *key) { return BracketedUnit(QString::fromLatin1(key)); };
        return std::array<TQuantityNames, kQuantityCodes>{{
            {"Watercontent", "Watercontent", "Watercontent", unit("SI_DEN")},
            {"rel.Humidity", "rel. Humidity", "rel. Humidity", unit("NONE")},
            {"Temperature", "Temperature", "Temperature", unit("SI_TE")},
            {"part.Pres.", "part. Pres.", "part. Pressure of Vapour", unit("SI_PDIFF")},
            {"Cap.Flux", "Cap. Flux", "Capillary Flux", unit("SI_MFLU")},
            {"Diff.Flux", "Diff. Flux", "Diffusion Flux", unit("SI_MFLU")},
            {"HeatFlux", "Heat Flux", "Heat Flux", unit("SI_HFLU")},
            {"Velocity", "Velocity", "Air Velocity", unit("SI_VELO")},
            {"dkEmpty", "dkEmpty", "dkEmpty", ""},
        }};
    }();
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

QString TitleWithQuantityUnit(const QString &title, int code)
{
    const QString t = title.trimmed();
    const qsizetype open = t.lastIndexOf(u'[');
    if (!t.endsWith(u']') || open < 0 || QuantityUnit(code).isEmpty())
        return t;
    return t.left(open).trimmed() + u' ' + QuantityUnit(code);
}

} // namespace ravo::viewer
