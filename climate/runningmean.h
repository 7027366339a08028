// Centred running mean over a cyclic array (one repeating period).
#pragma once

namespace ravoclimate {

// dst[i] = mean of src[(i - width/2 + k) mod n], k = 0 .. width-1, as a
// running sum. Needs 1 <= width <= n; src and dst may be the same array.
void cyclicRunningMean(const double *src, double *dst, long long n, int width);

} // namespace ravoclimate
