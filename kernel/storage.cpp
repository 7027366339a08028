#include "storage.h"

#include "errors.h"

#include <string>

namespace v2d {

void sorisokinderror(const material2d &m)
{
    throw FatalError(kExitInternal, "material \"" + m.name + "\": storage-function kind " +
                                        std::to_string(m.isor) +
                                        " unknown (the material was not set up)");
}

double sorinv(double w, const material2d &m)
{
    if (w <= 0.0 || m.nsor <= 0)
        return 0.0;
    double v = 0.0;
    soriso(kFiMax, m, v);
    if (w >= v)
        return kFiMax;
    // Bisection on [0, 1.01] until the bracket is 1e-12 wide.
    constexpr double kWidth = 1e-12;
    double hi = kFiMax;
    double lo = 0.0;
    double phi = 0.5 * kFiMax;
    for (;;) {
        soriso(phi, m, v);
        if (v == w)
            return phi;
        if (v > w)
            hi = phi;
        else
            lo = phi;
        phi = (hi + lo) * 0.5;
        if (std::fabs(hi - lo) <= kWidth)
            return phi;
    }
}

} // namespace v2d
