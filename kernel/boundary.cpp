#include "boundary.h"

#include "cmdline.h"
#include "grid.h"
#include "hooks.h"
#include "properties.h"
#include "seriesread.h"
#include "sources.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace v2d {

namespace {
const char kId[] = "$Id$";

// Long-wave part of a heat transfer coefficient that contains it [W/(m²K)].
constexpr double kLongWave45 = 4.5;
constexpr double kLongWave65 = 6.5;
// Least convective coefficient taken for the vapour transfer [W/(m²K)].
constexpr double kMinConvective = 3.5;
// Turns a convective heat transfer coefficient into a vapour transfer
// coefficient [s/m].
constexpr double kVapourPerHeat = 7e-9;
// Temperature of the still-air permeability of the surface resistance [°C].
constexpr double kSurfaceTemperature = 10.0;

// Standard air pressure [Pa]: the pressure of every step before the climate
// sets it, and the value of a climate record whose pressure is missing.
constexpr double kStandardPressure = 101300.0;
// A climate pressure below this counts as missing [Pa].
constexpr double kLeastPressure = 6000.0;
// Seconds per hour: rain is read per hour.
constexpr double kSecondsPerHour = 3600.0;
// Rain amount per step above which the boundary air counts as saturated [kg/m²].
constexpr double kRainSaturates = 0.1;
// Below this width sum a corner cell takes no weighted mean (2^-104).
constexpr double kLeastWidthSum = 4.930380657631324e-32;

// Humidity copied into a boundary cell.
double limitfi(double fi) { return std::min(fi, 1.0); }

bool isclimate(const boundary2d &b, int nr) { return nr > 0 && b.bctype(nr) == kBcClimate; }
bool iskind(const boundary2d &b, int nr, int kind) { return nr > 0 && b.bctype(nr) == kind; }

// A mirrored boundary seen along one axis: the boundary value that mirrors the
// flux between the first two interior cells b and c.  Towards +axis the
// boundary face is the face of cell k (arrays at k), the next one that of b;
// towards -axis the boundary face is that of b, the next one that of c.
struct Mirror {
    double te, fi;
};

Mirror mirror(const KernelState &s, int k, int b, int c, bool plus, const Array1<double> &ft,
              const Array1<double> &fd, const Array1<double> &der)
{
    const fields2d &f = s.f;
    // Faces: the boundary face at f1, the next interior face at f2.
    const int f1 = plus ? k : b;
    const int f2 = plus ? b : c;
    // Differences across the next interior face: its west (south) cell minus its east (north) cell.
    const double dte = plus ? f.te(b) - f.te(c) : f.te(c) - f.te(b);
    const double dpv = plus ? f.fi(b) * f.ps(b) - f.fi(c) * f.ps(c) : f.fi(c) * f.ps(c) - f.fi(b) * f.ps(b);
    const double d = ft(f1) > kTiny ? dte * ft(f2) * der(f2) / (ft(f1) * der(f1)) : 0.0;
    const double v = fd(f1) > kTiny ? dpv * fd(f2) * der(f2) / (fd(f1) * der(f1)) : 0.0;
    Mirror m{};
    m.te = plus ? f.te(b) - d : f.te(b) + d;
    m.fi = plus ? (f.fi(b) * calcpsat(f.te(b)) - v) / calcpsat(m.te) : (f.fi(b) * calcpsat(f.te(b)) + v) / calcpsat(m.te);
    return m;
}

} // namespace

void idboundary() { printkeyword(kId); }

void setsurfcoef(boundary2d &b, int ib, double a, double p)
{
    const double aplus = a > 0.0 ? a : 0.0; // a value that is not a number gives 0 as well
    double ac = aplus;
    if (b.htclw(ib)) {
        ac = aplus - (b.lw45(ib) ? kLongWave45 : kLongWave65);
        b.alfa(ib) = b.uset4(ib) ? std::max(ac, 0.0) : aplus;
    } else {
        b.alfa(ib) = aplus;
    }
    const double delta = del(kSurfaceTemperature, p);
    if (b.sd0(ib) >= 0.0)
        b.sd(ib) = delta / (kVapourPerHeat * std::max(kMinConvective, ac)) + b.sd0(ib);
    else
        b.sd(ib) = delta / std::fabs(b.sd0(ib));
}

void openclimate(KernelState &s)
{
    const boundary2d &b = s.bnd;
    climatefiles2d &cf = s.climfiles;
    const std::string &dir = s.ctl.inputdir;
    cf.climate.clear();
    cf.climate.resize(static_cast<std::size_t>(std::max<int>(b.nb, 0)));
    for (int ib = 1; ib <= b.nb; ++ib)
        if (b.bctype(ib) == kBcClimate)
            cf.climate[static_cast<std::size_t>(ib - 1)] = std::make_unique<ClimateFile>(
                dir + b.climname(ib), "climate file of boundary " + std::to_string(ib));
    cf.named.clear();
    for (int i = 1; i <= b.nser; ++i)
        cf.named.push_back(std::make_unique<ListReader>(dir + b.sername(i), "series file " + std::to_string(i)));
    cf.pressure.reset();
    if (!s.ctl.lconstp)
        cf.pressure = std::make_unique<ListReader>(dir + s.ctl.presname, "air-pressure series");
}

void updateclimate(KernelState &s)
{
    boundary2d &b = s.bnd;
    control2d &c = s.ctl;
    climatefiles2d &cf = s.climfiles;

    c.press = kStandardPressure;

    // No liquid crosses a face until the moisture coefficients and the rain
    // load of this step set it again.
    if (s.run.lcompute) {
        if (s.f.fkx.allocated())
            s.f.fkx.fill(0.0);
        if (s.f.fky.allocated())
            s.f.fky.fill(0.0);
    }

    if (s.run.lmaster)
        for (int ib = 1; ib <= b.nb; ++ib) {
            if (b.bctype(ib) != kBcClimate)
                continue;
            ClimateFile *file = cf.climate.size() >= static_cast<std::size_t>(ib)
                                    ? cf.climate[static_cast<std::size_t>(ib - 1)].get()
                                    : nullptr;
            if (!file)
                throw FatalError(kExitInternal, "the climate file of boundary " + std::to_string(ib) +
                                                    " is not open (openclimate was not called)");
            const ClimateFile::Record r = file->next();
            bvrec2d &v = b.bvrec(ib);
            v.fi = r[0];
            v.te = r[1];
            v.rads = r[2];
            v.rain = r[3];
            v.drain = r[3];
            v.alfas = r[4];
            v.pa = r[5];
            v.lwrad = r[6];
            climatehook(ib, v.pa, v.te, v.fi, v.rads, v.lwrad, v.rain, v.alfas, b.sd0(ib));
        }

    for (int ib = 1; ib <= b.nb; ++ib) {
        if (b.bctype(ib) != kBcClimate) {
            b.emis4(ib) = 0.0;
            b.rad(ib) = 0.0;
            b.bvrec(ib) = bvrec2d{};
            continue;
        }
        bvrec2d &v = b.bvrec(ib);
        if (b.uset4(ib)) {
            b.emis4(ib) = b.remis(ib);
            b.rad(ib) = b.rabs(ib) * v.rads + b.remis(ib) * v.lwrad;
        } else {
            b.emis4(ib) = 0.0;
            b.rad(ib) = v.rads < 0.0 ? v.rads * b.remis(ib) : v.rads * b.rabs(ib);
        }
        if (v.rain > 0.0) {
            v.rain = c.dt * b.rainf(ib) * v.rain / kSecondsPerHour;
            if (v.rain > kRainSaturates)
                v.fi = 1.0;
        }
        // A pressure that is not a number is missing as well.
        if (!(v.pa >= kLeastPressure))
            v.pa = kStandardPressure;
        c.press = std::min(c.press, v.pa);
        if (b.alfaclim(ib))
            setsurfcoef(b, ib, v.alfas, v.pa);
    }

    if (s.run.lmaster) {
        for (int i = 1; i <= b.nser; ++i) {
            if (cf.named.size() < static_cast<std::size_t>(i) || !cf.named[static_cast<std::size_t>(i - 1)])
                throw FatalError(kExitInternal, "series file " + std::to_string(i) +
                                                    " is not open (openclimate was not called)");
            ListReader &r = *cf.named[static_cast<std::size_t>(i - 1)];
            readcyclic(r, [&] { r.record("series value").real(b.serval(i), "value"); });
        }
        if (!c.lconstp) {
            if (!cf.pressure)
                throw FatalError(kExitInternal, "the air-pressure series is not open (openclimate was not called)");
            ListReader &r = *cf.pressure;
            readcyclic(r, [&] { r.record("air pressure").real(c.press, "press"); });
        }
    }

    updsources(s);
    applyboundary(s);
}

void applyboundary(KernelState &s)
{
    const grid2d &g = s.grid;
    const boundary2d &b = s.bnd;
    fields2d &f = s.f;
    for (int i = 1; i <= g.ni; ++i)
        for (int j = 1; j <= g.nj; ++j) {
            const int k = g.ioff(i) + j;
            const int x = g.bvx(k), y = g.bvy(k);
            const bool cx = isclimate(b, x), cy = isclimate(b, y);
            if (cx && cy) {
                const bvrec2d &vx = b.bvrec(x), &vy = b.bvrec(y);
                const double wa = g.dx(i), wb = g.dy(j);
                if (wa + wb > kLeastWidthSum) {
                    f.te(k) = (wa * vx.te + wb * vy.te) / (wa + wb);
                    f.fi(k) = limitfi((wa * vx.fi + wb * vy.fi) / (wa + wb));
                } else {
                    f.te(k) = (vx.te + vy.te) / 2.0;
                    f.fi(k) = limitfi((vx.fi + vy.fi) / 2.0);
                }
            } else if (cx || cy) {
                const bvrec2d &v = b.bvrec(cx ? x : y);
                f.te(k) = v.te;
                f.fi(k) = limitfi(v.fi);
            }
        }
    bfluxall(s);
}

void boundaryflux1(KernelState &s, int i, int j, int k)
{
    const grid2d &g = s.grid;
    const boundary2d &b = s.bnd;
    fields2d &f = s.f;
    const int nj = g.nj;
    const int x = g.bvx(k), y = g.bvy(k);
    const bool closedx = iskind(b, x, kBcClosed), closedy = iskind(b, y, kBcClosed);
    if (!closedx && !closedy)
        return;

    // The interior cell whose values a closed boundary cell copies.
    auto interiorx = [&] {
        if (i == 1)
            return k + nj;
        if (g.ks(k - nj) > 0)
            return k - nj;
        if (i == g.ni)
            return k;
        return k + nj;
    };
    auto interiory = [&] {
        if (j == 1)
            return k + 1;
        if (g.ks(k - 1) > 0)
            return k - 1;
        if (j == nj)
            return k;
        return k + 1;
    };

    if (closedx && y <= 0) {
        const int c = interiorx();
        f.te(k) = f.te(c);
        f.fi(k) = limitfi(f.fi(c));
    } else if (closedy && x <= 0) {
        const int c = interiory();
        f.te(k) = f.te(c);
        f.fi(k) = limitfi(f.fi(c));
    } else if (closedx && closedy) {
        const int cx = interiorx(), cy = interiory();
        const double wa = g.dx(i), wb = g.dy(j);
        if (wa + wb > kLeastWidthSum) {
            const double te = (wa * f.te(cx) + wb * f.te(cy)) / (wa + wb);
            const double fi = limitfi((wa * f.fi(cx) + wb * f.fi(cy)) / (wa + wb));
            f.te(k) = te;
            f.fi(k) = fi;
        }
    }
}

void boundaryflux2(KernelState &s, int i, int j, int k)
{
    const grid2d &g = s.grid;
    const boundary2d &b = s.bnd;
    fields2d &f = s.f;
    const int ni = g.ni, nj = g.nj;
    const int x = g.bvx(k), y = g.bvy(k);
    bool mirrx = iskind(b, x, kBcMirrored), mirry = iskind(b, y, kBcMirrored);
    if (!mirrx && !mirry)
        return;

    // The side of the interior along each axis.  The mirror needs two cells
    // on that side; a direction without them is left alone.
    const bool plusx = i <= 2 || (i < ni - 1 && g.ks(k - nj) <= 0);
    const bool plusy = j <= 2 || (j < nj - 1 && g.ks(k - 1) <= 0);
    const bool roomx = plusx ? i + 2 <= ni : i - 2 >= 1;
    const bool roomy = plusy ? j + 2 <= nj : j - 2 >= 1;

    Mirror mx{}, my{};
    if (mirrx && roomx)
        mx = plusx ? mirror(s, k, k + nj, k + 2 * nj, true, f.ftx, f.fdx, g.dxer)
                   : mirror(s, k, k - nj, k - 2 * nj, false, f.ftx, f.fdx, g.dxer);
    if (mirry && roomy)
        my = plusy ? mirror(s, k, k + 1, k + 2, true, f.fty, f.fdy, g.dyer)
                   : mirror(s, k, k - 1, k - 2, false, f.fty, f.fdy, g.dyer);
    mirrx = mirrx && roomx;
    mirry = mirry && roomy;

    if (mirrx && y <= 0) {
        f.te(k) = mx.te;
        f.fi(k) = limitfi(mx.fi);
    } else if (mirry && x <= 0) {
        f.te(k) = my.te;
        f.fi(k) = limitfi(my.fi);
    } else if (mirrx && mirry) {
        const double wa = g.dx(i), wb = g.dy(j);
        if (wa + wb > kLeastWidthSum) {
            f.te(k) = (wa * mx.te + wb * my.te) / (wa + wb);
            f.fi(k) = limitfi((wa * mx.fi + wb * my.fi) / (wa + wb));
        }
    }
}

void bfluxall(KernelState &s)
{
    eachcell(s, boundaryflux1);
    bflux2all(s);
}

void bflux2all(KernelState &s) { eachcell(s, boundaryflux2); }

void initboundary(KernelState &s)
{
    const grid2d &g = s.grid;
    fields2d &f = s.f;
    const int ni = g.ni, nj = g.nj;
    for (int i = 1; i <= ni; ++i)
        for (int j = 1; j <= nj; ++j) {
            const int k = g.ioff(i) + j;
            const bool hasx = g.bvx(k) > 0, hasy = g.bvy(k) > 0;
            if (!hasx && !hasy)
                continue;
            int cx = 0, cy = 0;
            if (hasx)
                cx = i == 1 ? k + nj : (i == ni || g.ks(k - nj) > 0) ? k - nj : k + nj;
            if (hasy)
                cy = j == 1 ? k + 1 : j == nj ? k - 1 : g.ks(k - 1) <= 0 ? k + 1 : k - 1;
            if (hasx && hasy) {
                const double wa = g.dx(i), wb = g.dy(j);
                if (wa + wb < kTiny) {
                    const double te = (f.te(cx) + f.te(cy)) / 2.0;
                    const double fi = (f.fi(cx) + f.fi(cy)) / 2.0;
                    f.te(k) = te;
                    f.fi(k) = fi;
                } else {
                    const double te = (wa * f.te(cx) + wb * f.te(cy)) / (wa + wb);
                    const double fi = limitfi((wa * f.fi(cx) + wb * f.fi(cy)) / (wa + wb));
                    f.te(k) = te;
                    f.fi(k) = fi;
                }
            } else {
                const int c = hasx ? cx : cy;
                f.te(k) = f.te(c);
                f.fi(k) = limitfi(f.fi(c));
            }
        }
}

void closeclimate(KernelState &s)
{
    climatefiles2d &cf = s.climfiles;
    cf.climate.clear();
    cf.named.clear();
    cf.pressure.reset();
}

} // namespace v2d
