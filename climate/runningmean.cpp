/*
 * Slides one running sum around the ring, so the work per element does not grow with the width.
 */
#include "runningmean.h"

#include <cstddef>
#include <vector>

namespace ravoclimate {

void cyclicRunningMean(const double *src, double *dst, long long n, int width)
{
    if (n <= 0 || width <= 0 || width > n)
        return;
    // The copy keeps the inputs intact while dst is written over src.
    const std::vector<double> in(src, src + n);
    const long long c = width / 2;
    auto at = [&](long long i) { return in[std::size_t(((i % n) + n) % n)]; };
    double sum = 0.0;
    for (long long k = 0; k < width; ++k)
        sum += at(k - c);
    for (long long i = 0; i < n; ++i) {
        dst[i] = sum / width;
        sum += at(i - c + width) - at(i - c);
    }
}

} // namespace ravoclimate
