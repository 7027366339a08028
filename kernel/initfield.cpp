#include "initfield.h"

#include "console.h"
#include "errors.h"
#include "iterate.h"
#include "listread.h"
#include "properties.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace v2d {

namespace {

// Coordinates closer than this are the same [m].
constexpr double kSamePosition = 1e-6;
// Most water a cell can hold: its whole volume of water [kg/m³].
constexpr double kMaxWaterContent = 1000.0;

// The values a quantity may start from, and how a message names it.
struct ValueRange {
    double lo, hi;
    const char *text;
};

ValueRange rangeOf(InitialQuantity q)
{
    switch (q) {
    case InitialQuantity::Temperature:
        return {kTeMin, kTeMax, "is not a temperature from -273.15 to 10000 °C"};
    case InitialQuantity::RelativeHumidity:
        return {kFiSolveMin, kFiSolveMax, "is not a relative humidity from 0 to 10.1"};
    case InitialQuantity::WaterContent:
        break;
    }
    return {0.0, kMaxWaterContent, "is not a water content from 0 to 1000 kg/m³"};
}

// A grid of stored cells along one axis: nf cells with faces f(1..nf+1).
struct StoredAxis {
    int nf = 0;
    Array1<double> f;   // faces [m]
    Array1<double> fc;  // centres, fc(nf+1) lies beyond every centre and is never read
};

// Reads the nf+1 faces of one axis; every face must be given, finite and
// beyond the one before.  The faces are collected as they come, so that a
// count the file cannot back takes no memory.
void readfaces(ListReader &in, StoredAxis &a, const char *what, const char *name)
{
    std::vector<double> faces;
    {
        auto rec = in.record(what);
        for (int k = 1; k <= a.nf + 1; ++k) {
            const std::string item = std::string(name) + "(" + std::to_string(k) + ")";
            double v = std::numeric_limits<double>::quiet_NaN(); // stays so when the value is not given
            rec.real(v, item);
            if (!std::isfinite(v))
                rec.fail(item, "the coordinate is missing or not a finite number");
            if (k > 1 && !(v > faces.back()))
                rec.fail(item, "the coordinates do not increase");
            faces.push_back(v);
        }
    }
    a.f.allocate(a.nf + 1, 0.0);
    std::copy(faces.begin(), faces.end(), a.f.begin());
    a.fc.allocate(a.nf + 1, std::numeric_limits<double>::infinity());
    for (int k = 1; k <= a.nf; ++k)
        a.fc(k) = (a.f(k) + a.f(k + 1)) / 2.0;
}

// Model centres c(1..m) from the grid lines g(1..m): c(1) = g(1), else the
// middle of g(l-1) and g(l).
Array1<double> centres(const Array1<double> &g, int m)
{
    Array1<double> c(m, 0.0);
    c(1) = g(1);
    for (int l = 2; l <= m; ++l)
        c(l) = (g(l - 1) + g(l)) / 2.0;
    return c;
}

// For the model centres c(2..m): the stored index below each centre and the
// weight towards the next stored centre (for l < m only).
void search(const Array1<double> &c, int m, const StoredAxis &a, Array1<int> &idx, Array1<double> &wt)
{
    idx.allocate(m, 0);
    wt.allocate(m, 0.0);
    for (int l = 2; l <= m; ++l) {
        int k = bisect(c(l), a.fc, a.nf + 1);
        if (k < a.nf && std::fabs(c(l) - a.fc(k + 1)) < kSamePosition)
            k = k + 1;
        idx(l) = k;
        if (l < m)
            wt(l) = k < a.nf ? std::max(0.0, (c(l) - a.fc(k)) / (a.fc(k + 1) - a.fc(k))) : 0.0;
    }
}

// True when a(1..n) differs from b(1..n) by more than the position tolerance somewhere.
bool differs(const Array1<double> &a, const Array1<double> &b, int n)
{
    for (int k = 1; k <= n; ++k)
        if (std::fabs(a(k) - b(k)) > kSamePosition)
            return true;
    return false;
}

} // namespace

void readinitfield(KernelState &s, const std::string &name, InitialQuantity quantity, Array1<double> &field)
{
    const grid2d &g = s.grid;
    const int ni = g.ni, nj = g.nj;
    const int nim = g.nim, njm = g.njm;

    // The whole file is read before the field is touched.
    ListReader in(s.ctl.inputdir + name, "initial-field file");
    StoredAxis ax, ay;
    {
        auto rec = in.record("cell counts");
        rec.integer(ax.nf, "nx").integer(ay.nf, "ny");
        if (ax.nf < 1)
            rec.fail("nx", std::to_string(ax.nf) + ": a stored field needs at least one cell along x");
        if (ay.nf < 1)
            rec.fail("ny", std::to_string(ay.nf) + ": a stored field needs at least one cell along y");
        if (static_cast<long long>(ax.nf) * ay.nf >= std::numeric_limits<std::int32_t>::max())
            rec.fail("ny", std::to_string(ax.nf) + " x " + std::to_string(ay.nf) + " cells are more than a field can hold");
    }
    readfaces(in, ax, "x coordinates of the cell faces", "x");
    readfaces(in, ay, "y coordinates of the cell faces", "y");
    const int nxf = ax.nf, nyf = ay.nf;
    Array1<double> vf(nxf * nyf, 0.0);
    const ValueRange range = rangeOf(quantity);
    try {
        auto rec = in.record("cell values");
        for (int k = 1; k <= nxf * nyf; ++k) {
            rec.real(vf(k), "value " + std::to_string(k));
            if (!(vf(k) >= range.lo && vf(k) <= range.hi))
                rec.badToken("value " + std::to_string(k) + " (stored cell " + std::to_string((k - 1) / nyf + 1) +
                                 ", " + std::to_string((k - 1) % nyf + 1) + ")",
                             range.text);
        }
    } catch (const ListEndOfFile &) {
        // Values not given stay 0.
    }

    // Report a stored grid that is not the model's; it is interpolated all the same.
    if (nxf + 1 == nim && nyf + 1 == njm) {
        if (differs(ax.f, g.x, nxf))
            con().err(FreeLine() << "Initial conditions (" << name << "): X-Vector differs - Interpolating");
        if (differs(ay.f, g.y, nyf))
            con().err(FreeLine() << "Initial conditions (" << name << "): Y-Vector differs - Interpolating");
    } else {
        con().err(FreeLine() << "Initial conditions (" << name << "): Number of grid points differs - Interpolating");
    }

    const Array1<double> xc = centres(g.x, ni);
    const Array1<double> yc = centres(g.y, nj);
    Array1<int> ix, iy;
    Array1<double> wx, wy;
    search(xc, ni, ax, ix, wx);
    search(yc, nj, ay, iy, wy);

    // Material of every stored cell: that of the model cell holding its centre.
    Array1<int> ksf(nxf * nyf, 0);
    auto sidx = [nyf](int kx, int ky) { return (kx - 1) * nyf + ky; };
    int im = 1;
    for (int kx = 1; kx <= nxf; ++kx) {
        while (g.x(im) < ax.fc(kx) && im < nim)
            ++im;
        int jm = 1;
        for (int ky = 1; ky <= nyf; ++ky) {
            while (g.y(jm) < ay.fc(ky) && jm < njm)
                ++jm;
            ksf(sidx(kx, ky)) = g.ks(g.ioff(im) + jm);
        }
    }

    // Bilinear interpolation between the stored centres around each interior
    // cell, leaving out stored cells of another material.
    for (int i = 2; i <= ni - 1; ++i)
        for (int j = 2; j <= nj - 1; ++j) {
            const int kxa = ix(i), kya = iy(j);
            const int kxc = kxa == nxf ? kxa : kxa + 1;
            const int kyb = kya == nyf ? kya : kya + 1;
            const int a = sidx(kxa, kya), b = sidx(kxa, kyb), c = sidx(kxc, kya), d = sidx(kxc, kyb);
            const int fa = ksf(a), fb = ksf(b), fc = ksf(c), fd = ksf(d);

            const int k = g.ioff(i) + j;
            const int m = g.ks(k), ms = g.ks(k - 1), mn = g.ks(k + 1), mw = g.ks(k - nj), me = g.ks(k + nj);

            double sw = 1.0;
            if ((mw == m ? fa : fc) == m)
                sw = wy(j);
            if (ms != m && !(ay.fc(kya) < yc(j)))
                sw = 0.0;
            if ((mw == m ? fb : fd) != m)
                sw = 0.0;
            if (mn != m && !(yc(j) < ay.fc(iy(j + 1))))
                sw = 0.0;

            double t = 1.0;
            if ((ms == m ? fa : fb) == m)
                t = wx(i);
            if (mw != m && !(ax.fc(kxa) < xc(i)))
                t = 0.0;
            if ((ms == m ? fc : fd) != m)
                t = 0.0;
            if (me != m && !(xc(i) < ax.fc(ix(i + 1))))
                t = 0.0;

            double sa = sw, sc = sw;
            // Three stored cells of one material and a fourth of another:
            // the odd one is left out.
            const int fs[4] = {fa, fb, fc, fd};
            for (int odd = 0; odd < 4; ++odd) {
                const int g0 = fs[(odd + 1) % 4];
                bool three = g0 >= 1 && fs[odd] != g0;
                for (int q = 0; q < 4 && three; ++q)
                    if (q != odd && fs[q] != g0)
                        three = false;
                if (!three)
                    continue;
                t = wx(i);
                switch (odd) {
                case 0: sa = 1.0; sc = wy(j); break;
                case 1: sa = 0.0; sc = wy(j); break;
                case 2: sa = wy(j); sc = 1.0; break;
                default: sa = wy(j); sc = 0.0; break;
                }
                break;
            }

            field(k) = (1.0 - t) * ((1.0 - sa) * vf(a) + sa * vf(b)) + t * ((1.0 - sc) * vf(c) + sc * vf(d));
        }
}

} // namespace v2d
