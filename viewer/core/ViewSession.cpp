/*
 * Moves one view's state between memory and its ini section, with key tables that saving and
 * loading share so that both use the same names. SaveViewSession and LoadViewSession work on an
 * ini object the caller supplies and do not open the session file themselves. KeptViewSize instead
 * loads the file from disk on its own, for a caller that needs only the size. Loading passes the
 * current values as defaults, except for the number of colours and Active.
 */
#include "ViewSession.h"

#include "SpecialFolders.h"
#include "TFloatIniFile.h"
#include "TLegend.h"

#include <QFileInfo>

#include <stdexcept>

namespace ravo::viewer {

namespace {

struct TFlagKey {
    const char *Key;
    std::uint8_t Bit;
};
// SidePanels and MatBorders have no key here, so they are not stored and loading leaves their bits
// as they were.
constexpr std::array<TFlagKey, 6> kFlagKeys = {{
    {"Colorized", df::Colorized},
    {"WireFrame", df::WireFrame},
    {"Outline", df::GridLines},
    {"Arrow", df::Arrows},
    {"ArrowNorm", df::ArrowNorm},
    {"ArrowLog", df::ArrowLog},
}};

struct TTransformKey {
    const char *Key;
    float TTransformValues::*Value;
};
// AxisX, AxisY, AxisZ and Angle have no key, so loading leaves the rotation about the free axis
// unchanged.
constexpr std::array<TTransformKey, 9> kTransformKeys = {{
    {"TransX", &TTransformValues::TranX},
    {"TransY", &TTransformValues::TranY},
    {"TransZ", &TTransformValues::TranZ},
    {"AngleX", &TTransformValues::AngleX},
    {"AngleY", &TTransformValues::AngleY},
    {"AngleZ", &TTransformValues::AngleZ},
    {"ScaleX", &TTransformValues::ScaleX},
    {"ScaleY", &TTransformValues::ScaleY},
    {"ScaleZ", &TTransformValues::ScaleZ},
}};

struct TPlacementKey {
    const char *Key;
    int TWindowPlacement::*Value;
};
constexpr std::array<TPlacementKey, 5> kPlacementKeys = {{
    {"Left", &TWindowPlacement::Left},
    {"Top", &TWindowPlacement::Top},
    {"Width", &TWindowPlacement::Width},
    {"Height", &TWindowPlacement::Height},
    {"WindowState", &TWindowPlacement::WindowState},
}};

QString K(const char *key) { return QString::fromLatin1(key); }
QString ColorKey(int k) { return QStringLiteral("Color%1").arg(k); }

} // namespace

QString SessionFilePath()
{
    return QString::fromStdString(platform::appDataDir()) + QStringLiteral("/Ravo/Ravo2D/Ravo2DMotion.session");
}

QSize KeptViewSize(const QString &section)
{
    const QString file = SessionFilePath();
    if (!QFileInfo(file).isFile())
        return {};
    TFloatIniFile ini;
    try {
        ini.load(file.toStdString());
    } catch (const std::runtime_error &) {
        // An unreadable session keeps no size; opening the view goes on.
        return {};
    }
    const QSize size(ini.ReadInteger(section, K("Width"), 0), ini.ReadInteger(section, K("Height"), 0));
    // QSize counts 0 as valid, so a missing key needs this test: Width=800 without Height would
    // otherwise give a valid 800 x 0.
    return size.width() > 0 && size.height() > 0 ? size : QSize();
}

void SaveViewSession(TFloatIniFile &ini, const QString &s, const TViewState &state, const TTransformValues &t,
                     const TLegend &legend, const TWindowPlacement &place)
{
    for (const TFlagKey &f : kFlagKeys)
        ini.WriteBool(s, K(f.Key), (state.Flags & f.Bit) != 0);
    ini.WriteInteger(s, K("Shade"), state.Shade);
    ini.WriteFloat(s, K("Threshold"), state.Threshold);
    ini.WriteInteger(s, K("GridDepthTest"), state.GridDepthTest);
    ini.WriteInteger(s, K("MatDepthTest"), state.MatDepthTest);
    ini.WriteFloat(s, K("Scale"), state.ArrowScale);
    for (const TTransformKey &k : kTransformKeys)
        ini.WriteFloat(s, K(k.Key), t.*k.Value);
    ini.WriteInteger(s, K("nColors"), legend.BoxCount());
    // Boxes count from 1 but their keys from 0: with three boxes, box 1 goes to Color0 and box 3
    // to Color2.
    for (int k = 1; k <= legend.BoxCount(); ++k)
        ini.WriteInteger(s, ColorKey(k - 1), static_cast<std::int32_t>(legend.BoxColorAt(k)));
    ini.WriteBool(s, K("LinCol"), legend.ColorsLinear());
    ini.WriteFloat(s, K("MinCol"), legend.MinValAct());
    ini.WriteFloat(s, K("MaxCol"), legend.MaxValAct());
    for (const TPlacementKey &k : kPlacementKeys)
        ini.WriteInteger(s, K(k.Key), place.*k.Value);
    ini.WriteBool(s, K("Active"), place.Active);
}

void LoadViewSession(const TFloatIniFile &ini, const QString &s, TViewState &state, TTransformValues &t,
                     TLegend &legend, TWindowPlacement &place)
{
    for (const TFlagKey &f : kFlagKeys) {
        const bool on = ini.ReadBool(s, K(f.Key), (state.Flags & f.Bit) != 0);
        // Changes only the bit of this key. With Flags 65 (Colorized and SidePanels), a stored
        // Colorized=0 gives 64 and SidePanels stays set.
        state.Flags = static_cast<std::uint8_t>(on ? state.Flags | f.Bit : state.Flags & ~f.Bit);
    }
    state.Shade = ini.ReadInteger(s, K("Shade"), state.Shade);
    state.Threshold = static_cast<float>(ini.ReadFloat(s, K("Threshold"), state.Threshold));
    state.GridDepthTest = ini.ReadInteger(s, K("GridDepthTest"), state.GridDepthTest);
    state.MatDepthTest = ini.ReadInteger(s, K("MatDepthTest"), state.MatDepthTest);
    state.ArrowScale = static_cast<float>(ini.ReadFloat(s, K("Scale"), state.ArrowScale));
    for (const TTransformKey &k : kTransformKeys)
        t.*k.Value = static_cast<float>(ini.ReadFloat(s, K(k.Key), t.*k.Value));

    legend.SetColorsLinear(false);
    legend.SetMinValAct(ini.ReadFloat(s, K("MinCol"), legend.MinValAct()));
    legend.SetMaxValAct(ini.ReadFloat(s, K("MaxCol"), legend.MaxValAct()));
    // The default is 0, not the current count, so that a missing key leaves the legend's number of
    // boxes alone.
    const int count = ini.ReadInteger(s, K("nColors"), 0);
    if (count > 0)
        legend.SetBoxCount(count);
    // Runs after the count is set, so that the colours go to the final boxes. A count of 3 reads
    // Color0 to Color2; a count of 0 still reads Color0 for box 1, with that box's current colour
    // as the default.
    for (int k = 1; k <= std::max(count, 1); ++k)
        legend.SetBoxColorAt(
            k, static_cast<TColor>(ini.ReadInteger(s, ColorKey(k - 1), static_cast<std::int32_t>(legend.BoxColorAt(k)))));

    for (const TPlacementKey &k : kPlacementKeys)
        place.*k.Value = ini.ReadInteger(s, K(k.Key), place.*k.Value);
    // A missing key means not active, whatever the placement held before.
    place.Active = ini.ReadBool(s, K("Active"), false);
}

} // namespace ravo::viewer
