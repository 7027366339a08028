/*
 * Turns mouse positions, up-down steps and typed texts into the angles and number texts of the
 * surface dialog, and reads a climate to decide which of its rules apply. Text is the common form:
 * clicks and steps produce degree texts, which the drawing functions parse again and convert to
 * radians. Both sides therefore have to agree on the ranges 0..360 and 0..90. No state is kept
 * between calls.
 */
#include "OuterFaceRules.h"

#include "ClimateReaderExt.h"
#include "ItemNames.h"
#include "NumberFormat.h"
#include "Quantities.h"
#include "QuantityInfo.h"
#include "Tools.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace ravo {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kTolerance = 1e-6;

// FE by building height (rows) and exposure (columns).
constexpr std::array<std::array<double, kExposureCategories>, kBuildingHeights> kExposureFactors = {{
    {1.4, 1.0, 0.7},
    {1.4, 1.2, 1.0},
    {1.5, 1.5, 1.5},
}};

QString wholeDegrees(double degrees) { return FormatFixed(4, 0, false, false, degrees); }

} // namespace

bool SurfaceBefore(ICFDFace *a, ICFDFace *b)
{
    const bool borderA = a->GetOutletBoundary() == 1, borderB = b->GetOutletBoundary() == 1;
    // Names count only within one group; equal names give false both ways, as a sort predicate
    // must.
    if (borderA != borderB)
        return borderA;
    return CompareItemNames(a->GetName(), b->GetName()) < 0;
}

std::optional<QString> UnitFractionText(const QString &text)
{
    if (text.isEmpty() || !IsFloat(text))
        return std::nullopt;
    const float value = StrToSingleLax(text);
    if (value > 1)
        return QStringLiteral("1");
    if (value < 0)
        return QStringLiteral("0");
    // An accepted text goes back unchanged, so the user's way of writing the number survives.
    return text;
}

double CompassAngle(int x, int y, int cx, int cy)
{
    // Screen y grows downwards, so a point straight below gives atan2 = 90 and thus 0; one
    // straight above gives -180, which the loop lifts to 180.
    double angle = std::atan2(double(y - cy), double(x - cx)) / kDegree - 90.0;
    while (angle < 0)
        angle += 360.0;
    while (angle >= 360.0)
        angle -= 360.0;
    return angle;
}

QString CompassClickAzimuth(int x, int y, int cx, int cy)
{
    // The rounding can reach the upper end: 350 / 22.5 is about 15.6, rounds to 16 and gives 360,
    // not 0.
    const double rounded = std::nearbyint(CompassAngle(x, y, cx, cy) / 22.5) * 22.5;
    return FormatFloat(QStringLiteral("0.#"), rounded);
}

QString CompassHint(int x, int y, int cx, int cy)
{
    return FormatFixed(4, 0, true, false, CompassAngle(x, y, cx, cy)) + QStringLiteral(" °");
}

QString StepAzimuth(const QString &text, int delta)
{
    double current = 0;
    TryStrToFloatInRange(text, 0, 360, current);
    double next = current + delta;
    // Passing an end restarts next to the other one whatever the overshoot: 355 + 10 gives 1, not
    // 5, while exactly 360 stays.
    if (next > 360)
        next = 1;
    else if (next < 0)
        next = 359;
    return FormatFloat(QStringLiteral("0.#"), std::nearbyint(next));
}

std::optional<double> AzimuthDrawingAngle(const QString &text)
{
    double azimuth = 0;
    if (!TryStrToFloatInRange(text, 0, 360, azimuth))
        return std::nullopt;
    // Adding 90 undoes the shift in CompassAngle, so azimuth 0 becomes pi/2, which points down on
    // the screen.
    return (azimuth + 90.0) * kDegree;
}

double SideViewAngle(int x, int y, int x0, int y0)
{
    // The minus sign makes points above the origin positive: 10 right and 10 up gives 45. Above
    // and to the left is limited to 90, anything below to 0.
    const double angle = std::clamp(-std::atan2(double(y - y0), double(x - x0)), 0.0, std::numbers::pi / 2);
    return angle / kDegree;
}

QString SideViewInclination(int x, int y, int x0, int y0) { return wholeDegrees(SideViewAngle(x, y, x0, y0)); }

QString SideViewHint(int x, int y, int x0, int y0) { return SideViewInclination(x, y, x0, y0) + QStringLiteral(" °"); }

QString StepInclination(const QString &text, int delta)
{
    double current = 0;
    TryStrToFloatInRange(text, 0, 90, current);
    return wholeDegrees(std::clamp(current + delta, 0.0, 90.0));
}

std::optional<double> InclinationDrawingAngle(const QString &text)
{
    double inclination = 0;
    if (!TryStrToFloatInRange(text, 0, 90, inclination))
        return std::nullopt;
    return inclination * kDegree;
}

bool InclinationIsWall(const QString &text)
{
    double inclination = 0;
    TryStrToFloatInRange(text, 0, 90, inclination);
    return inclination >= 90;
}

std::optional<double> ExposureFactor(int height, int exposure)
{
    if (height < 0 || height >= kBuildingHeights || exposure < 0 || exposure >= kExposureCategories)
        return std::nullopt;
    return kExposureFactors[static_cast<std::size_t>(height)][static_cast<std::size_t>(exposure)];
}

// Several pairs share a factor, so the way back is not unique: 1.4 stored for height 1, exposure 0
// is found as height 0, exposure 0. Without a match both outputs stay untouched.
bool FindExposureCategories(double fe, int &height, int &exposure)
{
    for (int h = 0; h < kBuildingHeights; ++h)
        for (int e = 0; e < kExposureCategories; ++e)
            if (std::abs(*ExposureFactor(h, e) - fe) <= kTolerance) {
                height = h;
                exposure = e;
                return true;
            }
    return false;
}

int FindLineByValue(const TRowList &list, double value)
{
    // The tolerance absorbs the single-precision reading, since 0.7 as a float is off by about
    // 1e-8.
    for (int i = 0; i < list.Count(); ++i)
        if (list.Key(i) != -1 && std::abs(double(StrToSingleLax(list.Value(i, 1))) - value) <= kTolerance)
            return i;
    return -1;
}

bool OrientationApplies(IRavoClimate *climate)
{
    if (!climate || climate->GetClimateType() != 0)
        return false;
    // The file name matters only when the climate is chosen from a file.
    if (climate->GetClimateFileSelectType() == 0)
        return true;
    return ClimateFileTypeOfExt(climate->GetFilename()) != 3;
}

QString RainAbsorptionByInclination(bool orientationApplies, bool rainRelevant, const QString &inclination)
{
    if (!orientationApplies || !rainRelevant)
        return QStringLiteral(" ----");
    double value = 0;
    if (!TryStrToFloatInRange(inclination, 0, 90, value))
        return {};
    return FloatToStr(value <= 89.99999999 ? 1.0 : 0.7);
}

bool RadiationBalanceQuestion(IRavoClimate *climate, QString &inclination)
{
    if (!climate)
        return false;
    // Set before the decision, so the caller's text is overwritten even when the answer is false;
    // only a null climate leaves it alone.
    inclination = climate->GetInclination();
    double value = 0;
    return TryStrToFloatDot(inclination, value) && value < 90 && !climate->GetIsRadiationBalanceEnabled();
}

} // namespace ravo
