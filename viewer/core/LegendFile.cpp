/*
 * Stores a legend as ini text and restores it. Both directions go through a TFloatIniFile in
 * memory and share the section names and the numbering of the colour keys, which starts at 1.
 * Reading has two phases: values are first collected in locals, where an error can still leave the
 * legend alone, and only then handed to its setters. During the second phase the change handler is
 * detached, so that listeners do not see a half-updated legend.
 */
#include "LegendFile.h"

#include "Exceptions.h"
#include "TFloatIniFile.h"
#include "TLegend.h"
#include "Translator.h"

#include <QFileInfo>

#include <map>
#include <optional>
#include <stdexcept>

namespace ravo::viewer {

namespace {

const QString kLegend = QStringLiteral("Legend");
const QString kCustom = QStringLiteral("CustomColors");

QString ColorKey(int k) { return QStringLiteral("Color%1").arg(k); }

} // namespace

void WriteLegendFile(const TLegend &legend, const QString &path)
{
    TFloatIniFile ini;
    ini.WriteFloat(kLegend, QStringLiteral("MinValDefault"), legend.MinVal());
    ini.WriteFloat(kLegend, QStringLiteral("MaxValDefault"), legend.MaxVal());
    ini.WriteFloat(kLegend, QStringLiteral("MinVal"), legend.MinValAct());
    ini.WriteFloat(kLegend, QStringLiteral("MaxVal"), legend.MaxValAct());
    ini.WriteInteger(kLegend, QStringLiteral("Digits"), legend.Digits());
    ini.WriteInteger(kLegend, QStringLiteral("Count"), legend.BoxCount());
    for (int k = 1; k <= legend.BoxCount(); ++k)
        ini.WriteString(kLegend, ColorKey(k), ColorToString(legend.BoxColorAt(k)));
    ini.WriteString(kLegend, QStringLiteral("Background"), ColorToString(legend.Color()));
    for (const QString &entry : legend.CustomColor) {
        // An entry has the form key=value and is split at its first "="; one without "=" or with
        // nothing before it is skipped, as it would have no key.
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq > 0)
            ini.WriteString(kCustom, entry.left(eq), entry.mid(eq + 1));
    }
    try {
        ini.save(path.toStdString());
    } catch (const std::exception &e) {
        throw EFileError(QString::fromUtf8(e.what()));
    }
}

void ReadLegendFile(TLegend &legend, const QString &path)
{
    TFloatIniFile ini;
    try {
        if (!ini.load(path.toStdString()))
            throw EFileError(TranslateFmt("Can not open File %s: it does not exist", {path}));
    } catch (const std::runtime_error &e) {
        throw EFileError(QString::fromUtf8(e.what()));
    }
    // Returns the exception instead of throwing it, so the throw stays visible where it happens.
    const auto bad = [&](const QString &key, const QString &text) {
        return EConvertError(TranslateFmt("%s, key %s: '%s' is not a valid colour", {QFileInfo(path).fileName(), key, text}));
    };
    // Tells a missing key from a bad one: nullopt means that the legend's colour stays, while a
    // text that cannot be converted raises the error.
    const auto color = [&](const QString &key) -> std::optional<TColor> {
        if (!ini.ValueExists(kLegend, key))
            return std::nullopt;
        const QString text = ini.ReadString(kLegend, key, QString());
        const std::optional<TColor> c = StringToColor(text);
        if (!c)
            throw bad(key, text);
        return c;
    };

    // Everything is read and checked before the legend changes.
    const double minDefault = ini.ReadFloat(kLegend, QStringLiteral("MinValDefault"), legend.MinVal());
    const double maxDefault = ini.ReadFloat(kLegend, QStringLiteral("MaxValDefault"), legend.MaxVal());
    // The shown interval falls back to the data range just read, not to the legend's present
    // interval: a file with MaxValDefault=50 and no MaxVal gives 50 for both.
    const double minAct = ini.ReadFloat(kLegend, QStringLiteral("MinVal"), minDefault);
    const double maxAct = ini.ReadFloat(kLegend, QStringLiteral("MaxVal"), maxDefault);
    const int digits = ini.ReadInteger(kLegend, QStringLiteral("Digits"), legend.Digits());
    const int count = ini.ReadInteger(kLegend, QStringLiteral("Count"), legend.BoxCount());
    // Checked before the number serves as a loop bound and reaches the legend.
    if (count < 0 || count > 255)
        throw EConvertError(TranslateFmt("%s, key %s: %d is not a number of colours (0 to 255)",
                                         {QFileInfo(path).fileName(), QStringLiteral("Count"), count}));
    // With a count of 0 the colour keys are looked up for the boxes that the legend has now.
    const int boxes = count > 0 ? count : legend.BoxCount();
    // Holds just the boxes whose key exists; the others get no SetBoxColorAt call below.
    std::map<int, TColor> colors;
    for (int k = 1; k <= boxes; ++k)
        if (const std::optional<TColor> c = color(ColorKey(k)))
            colors[k] = *c;
    const std::optional<TColor> background = color(QStringLiteral("BackGround"));
    QStringList custom;
    for (const std::string &key : ini.sectionKeys(kCustom.toStdString())) {
        QString value = ini.ReadString(kCustom, QString::fromStdString(key), QString());
        // A key without a value becomes black, so each entry keeps a colour text after its "=".
        if (value.isEmpty())
            value = QStringLiteral("000000");
        custom << QString::fromStdString(key) + QLatin1Char('=') + value;
    }

    // Then applied in the legend's order, its colour change told once.
    std::function<void()> changed = std::move(legend.OnColorChanged);
    // A moved-from std::function is in an unspecified state, so it is emptied explicitly before
    // the setters run.
    legend.OnColorChanged = nullptr;
    legend.SetColorsLinear(false);
    legend.SetMinVal(minDefault);
    legend.SetMaxVal(maxDefault);
    legend.SetMinValAct(minAct);
    legend.SetMaxValAct(maxAct);
    legend.SetDigits(digits);
    // The count goes before the colours, whose box numbers run up to it.
    legend.SetBoxCount(count);
    for (const auto &[k, c] : colors)
        legend.SetBoxColorAt(k, c);
    if (background)
        legend.SetColor(*background);
    // A file without custom colours leaves the present list in place.
    if (!custom.isEmpty())
        legend.CustomColor = custom;
    legend.OnColorChanged = std::move(changed);
    if (legend.OnColorChanged)
        legend.OnColorChanged();
}

} // namespace ravo::viewer
