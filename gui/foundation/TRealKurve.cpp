/*
 * Holds numeric points and computes values between them. Interpolate searches Points from the
 * front and relies on ascending x, so Sort must run first when points were added out of order.
 * Assign takes over another curve and converts text points on the way.
 */
#include "TRealKurve.h"

#include "NumberFormat.h"
#include "TStringKurve.h"

#include <algorithm>

namespace ravo {

void TRealKurve::Sort()
{
    std::stable_sort(Points.begin(), Points.end(), [](const TRPoint &a, const TRPoint &b) { return a.x < b.x; });
}

void TRealKurve::Add(const TRPoint &p)
{
    Points.push_back(p);
    Changed();
}

bool TRealKurve::Assign(const TKurve *source)
{
    Clear();
    if (!source)
        return false;
    Kind = source->Kind;
    if (const auto *r = dynamic_cast<const TRealKurve *>(source)) {
        Points = r->Points;
        Changed();
        return true;
    }
    const auto *s = dynamic_cast<const TStringKurve *>(source);
    if (!s)
        return false;
    for (const TSPoint &p : s->Points) {
        TRPoint rp;
        // "1,5" is read as 1.5. One bad coordinate empties the curve, so no partly converted one
        // remains, though Kind is already taken over.
        if (!TryStrToFloat(QString(p.x).replace(u',', u'.'), rp.x) ||
            !TryStrToFloat(QString(p.y).replace(u',', u'.'), rp.y)) {
            Clear();
            return false;
        }
        Points.push_back(rp);
    }
    Changed();
    return true;
}

bool TRealKurve::Interpolate(double x, bool allowOutside, double &y) const
{
    if (Points.empty())
        return false;
    const TRPoint &first = Points.front();
    const TRPoint &last = Points.back();
    if (Points.size() == 1) {
        if (!allowOutside && x != first.x)
            return false;
        y = first.y;
        return true;
    }
    if (!allowOutside && first.x != last.x && (x < first.x || x > last.x))
        return false;
    // Where several points share an end's x, the first one decides at the start of the curve and
    // the last one at its end.
    if (x <= first.x) {
        y = first.y;
        return true;
    }
    if (x >= last.x) {
        y = last.y;
        return true;
    }
    std::size_t i = 0;
    while (Points[i].x < x)
        ++i;
    if (Points[i].x == x) {
        y = Points[i].y;
        return true;
    }
    const TRPoint &a = Points[i - 1], &b = Points[i];
    // For numeric x in a sorted curve, a.x < x < b.x holds here, so the divisor is not zero.
    // Between (0, 10) and (4, 30), x = 1 gives 10 + 20 / 4 * 1 = 15.
    y = a.y + (b.y - a.y) / (b.x - a.x) * (x - a.x);
    return true;
}

TRPoint GetRPoint(const TRealKurve &curve, int index)
{
    if (index < 0 || index >= curve.Count())
        return {};
    return curve.Points[static_cast<std::size_t>(index)];
}

} // namespace ravo
