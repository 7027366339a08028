/*
 * Builds point values and tests whether a curve ascends, working on a real-number copy so that
 * text points are compared as numbers.
 */
#include "TKurve.h"

#include "TRealKurve.h"

namespace ravo {

TSPoint SPoint(const QString &x, const QString &y) { return {x, y}; }
TRPoint RPoint(double x, double y) { return {x, y}; }

TKurve::TKurve(int, bool autoSort) : TListe(autoSort) {}

bool TKurve::Assign(const TKurve *)
{
    return false;
}

std::uint8_t TKurve::CheckAscending() const
{
    TRealKurve r;
    if (!r.Assign(this) || r.IsEmpty())
        return 0;
    if (r.Count() == 1)
        return 3;
    bool xUp = true, yUp = true;
    for (int i = 1; i < r.Count(); ++i) {
        xUp = xUp && r.Points[static_cast<std::size_t>(i)].x > r.Points[static_cast<std::size_t>(i - 1)].x;
        yUp = yUp && r.Points[static_cast<std::size_t>(i)].y > r.Points[static_cast<std::size_t>(i - 1)].y;
    }
    // For (0, 5), (1, 5), (2, 7) x rises throughout but y repeats 5, so the result is 1.
    return static_cast<std::uint8_t>((xUp ? 1 : 0) | (yUp ? 2 : 0));
}

} // namespace ravo
