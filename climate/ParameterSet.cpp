/*
 * Turns doubles into integer counts without the undefined behaviour that a plain cast has for NaN
 * and values out of range.
 */
#include "ParameterSet.h"

#include <climits>
#include <cmath>

namespace ravoclimate {

int roundHalfUp(double x, int fallback)
{
    // Only NaN differs from itself; it would slip through both range tests below.
    if (!(x == x))
        return fallback;
    double r = std::trunc(x + 0.5);
    if (r >= double(INT_MAX))
        return INT_MAX;
    if (r <= double(INT_MIN))
        return INT_MIN;
    return int(r);
}

long long roundHalfUpLL(double x, long long fallback)
{
    if (!(x == x))
        return fallback;
    // 2^63 is the first double beyond the range; LLONG_MIN is -2^63 exactly.
    constexpr double kBeyond = 9223372036854775808.0;
    const double r = std::trunc(x + 0.5);
    if (r >= kBeyond)
        return LLONG_MAX;
    if (r < -kBeyond)
        return LLONG_MIN;
    return (long long)r;
}

} // namespace ravoclimate
