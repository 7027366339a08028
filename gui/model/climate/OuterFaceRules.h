// The rules of the surface dialog that need no window: the order of the
// surfaces, what the number fields accept, the angles of the compass and of
// the side view, the ASHRAE rain exposure factors, when the orientation page
// applies, the rain absorption by inclination and when closing asks about
// the radiation balance.
#pragma once

#include "TCFDFace.h"
#include "TRavoClimate.h"
#include "TRowList.h"

#include <QString>

#include <optional>

namespace ravo {

// System borders first, each group by name (CompareItemNames); true when a
// comes before b.
bool SurfaceBefore(ICFDFace *a, ICFDFace *b);

// A number field of 0..1: nothing for an empty text or one that is no
// number; "1" above 1, "0" below 0; else the text itself.
std::optional<QString> UnitFractionText(const QString &text);

// Compass --------------------------------------------------------------------
// The angle in degrees (0..360) of a point seen from the compass centre:
// 0 below the centre, 90 left of it, 180 above, 270 right.
double CompassAngle(int x, int y, int cx, int cy);
// A click on the compass: the angle rounded to a multiple of 22.5, "0.#".
QString CompassClickAzimuth(int x, int y, int cx, int cy);
// The hint over the compass: the angle without decimals and " °".
QString CompassHint(int x, int y, int cx, int cy);
// The up-down of the azimuth: the current value (0 when it does not read as
// 0..360) plus delta; above 360 it becomes 1, below 0 359; whole, "0.#".
QString StepAzimuth(const QString &text, int delta);
// The azimuth drawing angle [rad] of a text that reads as 0..360.
std::optional<double> AzimuthDrawingAngle(const QString &text);

// Side view ------------------------------------------------------------------
// The angle in degrees of a point seen from the view's origin, limited to
// 0..90 (y grows downwards).
double SideViewAngle(int x, int y, int x0, int y0);
QString SideViewInclination(int x, int y, int x0, int y0);
QString SideViewHint(int x, int y, int x0, int y0);
// The up-down of the inclination: current value (0 when it does not read
// as 0..90) plus delta, limited to 0..90, without decimals.
QString StepInclination(const QString &text, int delta);
// The inclination [rad] of a text that reads as 0..90.
std::optional<double> InclinationDrawingAngle(const QString &text);
// An inclination text that reads as 90 or more counts as a wall; one that
// does not read as 0..90 counts as 0.
bool InclinationIsWall(const QString &text);

// ASHRAE rain exposure -------------------------------------------------------
constexpr int kBuildingHeights = 3;   // "<10", ">10 and <20", ">20"
constexpr int kExposureCategories = 3;  // "Severe", "Medium", "Sheltered"
// FE of a building-height and an exposure item; nothing outside the table.
std::optional<double> ExposureFactor(int height, int exposure);
// The first pair (heights in order, then exposures) whose FE lies within
// 1e-6 of fe.
bool FindExposureCategories(double fe, int &height, int &exposure);
// The first line other than "User Defined" whose value 1 lies within 1e-6
// of the number, or -1.
int FindLineByValue(const TRowList &list, double value);

// Orientation and rain ---------------------------------------------------------
// False for an indoor climate model; for an outdoor climate true unless it
// is chosen from a file (ClimateFileSelectType not 0) of type ".KLI".
bool OrientationApplies(IRavoClimate *climate);
// The value of the rain absorption line "According to inclination and
// construction type": " ----" when the orientation does not apply or the
// heat transfer line is not rain-relevant; empty for an inclination that
// does not read as 0..90; else "1" up to 89.99999999 and "0.7" above.
QString RainAbsorptionByInclination(bool orientationApplies, bool rainRelevant, const QString &inclination);

// Closing: true (and the inclination text) when the climate's inclination
// reads below 90 while its explicit radiation balance is off.
bool RadiationBalanceQuestion(IRavoClimate *climate, QString &inclination);

} // namespace ravo
