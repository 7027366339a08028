#include "rain.h"

#include "cmdline.h"
#include "grid.h"

#include <algorithm>
#include <cmath>

namespace v2d {

namespace {
const char kId[] = "$Id$";

// Rain amount of a step above which rain loads a face [kg/m²].
constexpr double kRainThreshold = 0.1;

// The rain uptake coefficient c of the face between cells a and b (b east or
// north of a) of boundary nr: the material's maximum uptake gamma, reduced so
// that the liquid flux across the face does not exceed the rain of the step.
// der is the face's reciprocal node distance.  False, with c = 0, when no rain
// loads the face or neither cell holds material: then the face's change does
// not count.
bool facecoef(const KernelState &s, int nr, int a, int b, double der, bool alongx, double &c)
{
    c = 0.0;
    const double r = s.bnd.bvrec(nr).rain;
    if (r <= kRainThreshold)
        return false;
    int m = s.grid.ks(a);
    if (m == 0)
        m = s.grid.ks(b); // the material may lie on either side of the face
    if (m <= 0)
        return false;
    const double d = (s.f.fi(a) - s.f.fi(b)) * der;
    c = alongx ? s.mat(m).gammax : s.mat(m).gammay;
    if (std::fabs(d) > kTiny)
        c = std::min(c, std::fabs(r * s.ctl.dtr / d));
    return true;
}

} // namespace

void idrain() { printkeyword(kId); }

bool rainactive(const KernelState &s)
{
    const boundary2d &b = s.bnd;
    for (int nr = 1; nr <= b.nb; ++nr)
        if (b.bvrec(nr).rain > kRainThreshold && b.bvrec(nr).te > 0.0)
            return true;
    return false;
}

void rainsource(KernelState &s, int i, int j, int k)
{
    if (!s.ctl.lcap)
        return;
    const grid2d &g = s.grid;
    fields2d &f = s.f;
    double change = 0.0;
    if (i != g.ni && g.bfx(k) >= 1) {
        double c = 0.0;
        if (facecoef(s, g.bfx(k), k, k + g.nj, g.dxer(k), true, c))
            change = std::fabs(f.fkx(k) - c);
        f.fkx(k) = c;
    }
    double changen = 0.0;
    if (j != g.nj && g.bfy(k) >= 1) {
        double c = 0.0;
        if (facecoef(s, g.bfy(k), k, k + 1, g.dyer(k), false, c))
            changen = std::fabs(f.fky(k) - c);
        f.fky(k) = c;
    }
    f.rainchg(k) = std::max(change, changen);
}

void rainsourcecell(KernelState &s, int i, int j, int k, bool west, bool south)
{
    if (!s.ctl.lcap)
        return;
    rainsource(s, i, j, k);
    const grid2d &g = s.grid;
    fields2d &f = s.f;
    double c = 0.0;
    if (west && i != 1 && g.bfx(k - g.nj) > 0) {
        facecoef(s, g.bfx(k - g.nj), k - g.nj, k, g.dxer(k - g.nj), true, c);
        f.fkx(k - g.nj) = c;
    }
    if (south && j != 1 && g.bfy(k - 1) > 0) {
        facecoef(s, g.bfy(k - 1), k - 1, k, g.dyer(k - 1), false, c);
        f.fky(k - 1) = c;
    }
}

double rainresidual(KernelState &s)
{
    const grid2d &g = s.grid;
    eachcell(s, rainsource);
    double most = -kHuge;
    for (int k = 1; k <= g.n; ++k)
        most = std::max(most, s.f.rainchg(k));
    return most;
}

} // namespace v2d
