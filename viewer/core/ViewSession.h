// The state of a result view that the session file keeps between runs of
// the viewer, and the session file itself: an ini file with one section per
// view, named by the key of its quantity ("Temperature", ...).
//
// The file is "Ravo/Ravo2D/Ravo2DMotion.session" in the user's
// configuration folder ($XDG_CONFIG_HOME).  Numbers are written with "." and
// read with "." or ","; booleans are 1 or 0 and read as true for any integer
// other than 0.
#pragma once

#include <QSize>
#include <QString>

#include <array>
#include <cstdint>

namespace ravo::viewer {

class TFloatIniFile;
class TLegend;

// OpenGL codes that the state holds and the file stores.
namespace glcode {
constexpr int Less = 0x0201, Equal = 0x0202, LEqual = 0x0203, Greater = 0x0204, GEqual = 0x0206, Always = 0x0207;
constexpr int Flat = 0x1D00, Smooth = 0x1D01;
} // namespace glcode

// Drawing flags.
namespace df {
constexpr std::uint8_t Colorized = 1 << 0, WireFrame = 1 << 1, GridLines = 1 << 2, Arrows = 1 << 3,
                       ArrowNorm = 1 << 4, ArrowLog = 1 << 5, SidePanels = 1 << 6, MatBorders = 1 << 7;
}

// A model-view transform: translation in model units, a rotation about a
// free axis, rotations about x, y and z (degrees), a zoom per axis.
struct TTransformValues {
    float TranX = 0, TranY = 0, TranZ = 0;
    float AxisX = 0, AxisY = 0, AxisZ = 0, Angle = 0;
    float AngleX = 0, AngleY = 0, AngleZ = 0;
    float ScaleX = 1, ScaleY = 1, ScaleZ = 1;
};

// What a view draws and how, apart from its transform and legend.
struct TViewState {
    std::uint8_t Flags = 0;
    int Shade = glcode::Smooth;
    float Threshold = 1;              // share of the arrows drawn in normalised mode, 0 < t <= 1
    int GridDepthTest = glcode::LEqual;
    int MatDepthTest = glcode::LEqual;
    float ArrowScale = 1;
};

struct TWindowPlacement {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int WindowState = 0;              // 0 normal, 1 minimised, 2 maximised
    bool Active = false;
};

// The session file's path.
QString SessionFilePath();

// The size of the view of a section kept in the session file from an
// earlier run: its Width and Height; invalid when the file holds none or
// cannot be read.
QSize KeptViewSize(const QString &section);

// Writes the view's section: flags, modes, transform, legend, placement.
void SaveViewSession(TFloatIniFile &ini, const QString &section, const TViewState &state,
                     const TTransformValues &transform, const TLegend &legend, const TWindowPlacement &place);
// Reads the view's section; missing keys keep the current values.  The
// legend ends non-linear, every box colour exactly as stored.
void LoadViewSession(const TFloatIniFile &ini, const QString &section, TViewState &state,
                     TTransformValues &transform, TLegend &legend, TWindowPlacement &place);

} // namespace ravo::viewer
