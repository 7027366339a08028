// The viewer's global texts: the captions, prompts and messages of the
// result views, the main window and the material window, and five units.
// Each holds its English text until TranslateViewerTexts runs at start
// (right after the language file is loaded) and its translation from then
// on; the units stay as they are.
#pragma once

#include <QString>

namespace ravo::viewer {

enum class TViewerText : int {
    Error, Rotation, Translation, Zoom, None, Reset, Light, ModeIncrement, DrawingModeScaling, EnterScaleFactor,
    TextFilesFilter, ChangeNumberFormat, FormatSpecifier, InvalidFormatSpecifier, Colors, EnterNumberOfColors,
    IntervalLowerbound, EnterLowerbound, IntervalUpperbound, EnterUpperbound, ChangeZoomFactor, XZoom, YZoom,
    ZZoom, InvalidZoomFactor, RandomThreshold, EnterThresholdValue, MoveTheMouse, CloseProject, Start, Stop,
    View3dAngle, EnterAngleOfIncrement, StopAll, StartAll, GotoStep, JumpTo, BulkDensity, Porosity,
    FreeWaterSaturation, SpecificHeatCapacity, MoistureStorageFunction, RelHumidity, WaterContent, XDirection,
    YDirection, ThermalConductivity, Dry, Wet, DiffusionResistance, CanNotOpenFile, UnsupportedFile,
    // The units, never translated.
    UnitDensity, UnitNone, UnitVolumeFraction, UnitHeatCapacity, UnitConductivity,
};
constexpr int kViewerTextCount = 57;
constexpr int kTranslatedViewerTexts = 52;

// The current text (English until TranslateViewerTexts).
const QString &ViewerText(TViewerText id);
QString ViewerTextEnglish(TViewerText id);
// Translates the 52 texts from their English texts; the units are kept.
void TranslateViewerTexts();

} // namespace ravo::viewer
