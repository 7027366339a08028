#include "ParameterSet.h"

#include <climits>
#include <cmath>

namespace ravoclimate {

int roundHalfUp(double x, int fallback)
{
    if (!(x == x))
        return fallback;
    double r = std::trunc(x + 0.5);
    if (r >= double(INT_MAX))
        return INT_MAX;
    if (r <= double(INT_MIN))
        return INT_MIN;
    return int(r);
}

long long roundHalfUpLL(double x)
{
    return (long long)std::trunc(x + 0.5);
}

} // namespace ravoclimate
