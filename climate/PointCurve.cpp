/*
 * Keeps points sorted by x and interpolates between the two neighbours of the requested x.
 */
#include "PointCurve.h"

#include <algorithm>

namespace ravoclimate {

PointCurve::PointCurve(std::vector<std::pair<double, double>> points)
{
    setPoints(std::move(points));
}

void PointCurve::setPoints(std::vector<std::pair<double, double>> points)
{
    // Stable, so points with equal x keep their given order and can form a step.
    std::stable_sort(points.begin(), points.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    points_ = std::move(points);
}

double PointCurve::operator()(double x) const
{
    if (points_.empty())
        return 0.0;
    // The negated comparison also sends a NaN x to the first point.
    if (!(x > points_.front().first))
        return points_.front().second;
    if (!(x < points_.back().first))
        return points_.back().second;
    // The first point beyond x, found by bisection.
    auto upper = std::upper_bound(points_.begin(), points_.end(), x,
                                  [](double v, const auto &p) { return v < p.first; });
    const auto &[x1, y1] = *upper;
    // Exists because x lies beyond the first point here.
    const auto &[x0, y0] = *(upper - 1);
    if (x1 == x0)
        return y1;
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

} // namespace ravoclimate
