// A curve of real points with linear interpolation.
#pragma once

#include "TKurve.h"

#include <vector>

namespace ravo {

class TRealKurve : public TKurve {
public:
    TRealKurve() : TKurve(0, false) {}

    int Count() const override { return static_cast<int>(Points.size()); }
    void Clear() override { Points.clear(); }
    // Ascending by x; points of equal x keep their order.
    void Sort() override;
    void Add(const TRPoint &p);
    // Clears and takes the kind; copies real points, or converts text points
    // ("," read as "."); false (and an empty curve) when one does not convert.
    bool Assign(const TKurve *source) override;
    // On a curve sorted by x: linear between the points, constant beyond the
    // ends when allowOutside is set, false outside the ends otherwise.
    bool Interpolate(double x, bool allowOutside, double &y) const;

    std::vector<TRPoint> Points;
};

// The point, or (0, 0) for an index outside the curve.
TRPoint GetRPoint(const TRealKurve &curve, int index);

} // namespace ravo
