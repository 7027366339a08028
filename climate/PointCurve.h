// A list of (x, y) points sorted by x, read by linear interpolation and held
// constant beyond the first and the last point.
#pragma once

#include <utility>
#include <vector>

namespace ravoclimate {

class PointCurve {
public:
    PointCurve() = default;
    explicit PointCurve(std::vector<std::pair<double, double>> points);

    void setPoints(std::vector<std::pair<double, double>> points);
    // 0 for a curve without points.
    double operator()(double x) const;

private:
    std::vector<std::pair<double, double>> points_;
};

} // namespace ravoclimate
