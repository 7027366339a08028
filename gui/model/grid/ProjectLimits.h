// The largest values a project may hold.  No real construction or run comes
// near them, yet they keep what a damaged or hostile project file can ask
// for bounded: the memory of the grid and of the kernel input, and the size
// of the climate files written before a run.
#pragma once

#include "Exceptions.h"
#include "TFilerStack.h"
#include "TXMLNode.h"
#include "TXMLReader.h"

#include <QString>

#include <cstdint>

namespace ravo {

// A construction coordinate [mm], from the origin (10 km).  Geometry
// compares points within 1e-8 mm, which a double resolves only up to here.
constexpr double kMaxCoordinate = 1e7;
// Half-layers of a grid direction (two per geometric layer).
constexpr std::int32_t kMaxHalfLayers = 20000;
// Elements (cells) of a grid direction, and of the whole grid.
constexpr std::int32_t kMaxGridElements = 20000;
constexpr std::int64_t kMaxGridCells = 10'000'000;
// Time steps of a run: every surface climate file holds one 28-byte record
// a step (280 MB at most).
constexpr std::int64_t kMaxTimeSteps = 10'000'000;
// The time a run may span [s] (1000 years of 365 days): the climate export
// walks the climate through it step by step.
constexpr double kMaxRunSeconds = 1000.0 * 365 * 86400;

// The expansion factor of a half-layer of a manual grid (the ratio of the
// sizes of neighbouring elements): beyond these the elements of one
// half-layer span more than the float resolution of the kernel input.
constexpr double kMinExpansionFactor = 0.01;
constexpr double kMaxExpansionFactor = 100;

// Raises the reading error of a value of the file being read: "<value>" in
// element "<element>" (line n) of "<file>" is <what>.  The line is that of
// the element of the section being read, when the file tells it.
[[noreturn]] inline void RaiseProjectValueError(const QString &element, const QString &value, const QString &what)
{
    TPTFiler *filer = CurrentFiler();
    TXMLNode *section = filer ? filer->GetCurrentNode() : nullptr;
    const TXMLNode *node = section ? section->FindNode(element) : nullptr;
    throw EFilerError(QStringLiteral("\"%1\" in %2 of \"%3\" is %4")
                          .arg(value, TXMLReader::ElementPlace(element, node ? node->Line() : 0),
                               filer ? filer->Source : QString(), what));
}

// "out of range (min to max)".
inline QString OutOfRangeText(double min, double max)
{
    return QStringLiteral("out of range (%1 to %2)").arg(min, 0, 'g', 17).arg(max, 0, 'g', 17);
}

} // namespace ravo
