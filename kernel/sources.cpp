#include "sources.h"

#include "cmdline.h"
#include "hooks.h"
#include "properties.h"
#include "seriesread.h"

#include <algorithm>
#include <memory>
#include <span>

namespace v2d {

namespace {
const char kId[] = "$Id$";

// Gas constant [J/(kg K)] and specific heat capacity [J/(kg K)] of dry air.
constexpr double kRAir = 286.6896551724138;
constexpr double kCpAir = 1003.4137931034483;
// 1/3600: per hour to per second.
constexpr double kPerHour = 0.0002777777777777778;
// A source rectangle edge within this distance of a grid line counts as on it [m].
constexpr double kPositionTolerance = 1e-5;
// Relative humidity from which a moisture source adds nothing.
constexpr double kMoistureLimit = 0.999999999;
// Temperatures at which a heat sink / source falls to nothing [°C].
constexpr double kLeastTemperature = -270.0;
constexpr double kMostTemperature = 1200.0;
// Coefficient weight that holds a cell at a fixed temperature.
constexpr double kFixedWeight = 1e30;
// Width of a source name as the hook receives it [characters].
constexpr int kSourceNameWidth = 50;
// Part of a series name that marks an outside routine.
constexpr const char *kHookMark = "dll";

// The cells of an interval [p0, p0 + extent] along one axis with grid lines
// c(1..m): the cells start after index first and count cells.  Cell l spans
// c(l-1)..c(l); only cells 2..m-1 are interior.
void cellrange(const Array1<double> &c, int m, double p0, double extent, int &first, int &count)
{
    const int mm = m - 1;
    const double p1 = p0 + extent;
    first = 0;
    count = 0;
    if (p1 < c(1) || c(m) < p0 || mm < 2)
        return;
    for (int l = 2; l <= mm; ++l)
        if (c(l) - kPositionTolerance > p0) {
            first = l - 1;
            count = 1;
            for (int q = l; q <= mm - 1 && c(q) + kPositionTolerance < p1; ++q)
                ++count;
            return;
        }
}

bool contains(const source2d &q, int i, int j)
{
    return q.ix < i && i <= q.ix + q.nx && q.iy < j && j <= q.iy + q.ny;
}

// add(q) for every source whose rectangle holds cell (i, j), in their order.
template <class Add>
void eachsourceat(const KernelState &s, int i, int j, Add add)
{
    for (int src = 1; src <= s.nsources; ++src) {
        const source2d &q = s.source(src);
        if (contains(q, i, j))
            add(q);
    }
}

ListReader *seriesfile(KernelState &s, int src)
{
    std::vector<std::unique_ptr<ListReader>> &v = s.climfiles.source;
    return v.size() >= static_cast<std::size_t>(src) ? v[static_cast<std::size_t>(src - 1)].get() : nullptr;
}

} // namespace

void idsources() { printkeyword(kId); }

void initsources(KernelState &s)
{
    const grid2d &g = s.grid;
    std::vector<std::unique_ptr<ListReader>> &files = s.climfiles.source;
    files.clear();
    files.resize(static_cast<std::size_t>(std::max(s.nsources, 0)));
    for (int src = 1; src <= s.nsources; ++src) {
        source2d &q = s.source(src);
        q.irec = 0;
        q.nrec = 0;

        if (!q.lconst && s.run.lmaster) {
            q.lhook = q.srcfile.find(kHookMark) != std::string::npos;
            if (!q.lhook)
                files[static_cast<std::size_t>(src - 1)] = std::make_unique<ListReader>(
                    s.ctl.inputdir + q.srcfile, "series file of source " + std::to_string(src));
        }

        // A constant source lies along the faces of its boundary: x-faces
        // (a line of east faces one above the other) or y-faces.
        bool alongx = true;
        if (q.lconst) {
            bool found = false;
            for (int i = 1; i <= g.nim && !found; ++i)
                for (int j = 1; j <= g.njm && !found; ++j) {
                    const int k = g.ioff(i) + j;
                    if (g.bfx(k) == q.bid && g.bfx(k + 1) == q.bid) {
                        alongx = true;
                        found = true;
                    } else if (g.bfy(k) == q.bid && g.bfy(k + g.nj) == q.bid) {
                        alongx = false;
                        found = true;
                    }
                }
        }

        cellrange(g.x, g.ni, q.xpos, q.width, q.ix, q.nx);
        cellrange(g.y, g.nj, q.ypos, q.height, q.iy, q.ny);

        if (q.nx * q.ny == 0) {
            q.volr = 1.0;
            continue;
        }
        const double dx = g.x(q.ix + q.nx) - g.x(q.ix);
        const double dy = g.y(q.iy + q.ny) - g.y(q.iy);
        if (!q.lconst) {
            q.volr = 1.0 / (dx * dy);
            if (q.lhook)
                sourcehook(src, q.name, q.nx + 1, q.ny + 1,
                           std::span<const double>(&g.x(q.ix), static_cast<std::size_t>(q.nx + 1)),
                           std::span<const double>(&g.y(q.iy), static_cast<std::size_t>(q.ny + 1)),
                           kSourceNameWidth);
        } else {
            q.volr = alongx ? 1.0 / dx : 1.0 / dy;
        }
    }
}

void updsources(KernelState &s)
{
    const boundary2d &b = s.bnd;
    for (int src = 1; src <= s.nsources; ++src) {
        source2d &q = s.source(src);
        if (q.lconst) {
            switch (q.atype) {
            case kSrcHeat:
                q.q = q.value * q.volr * b.bvrec(q.bid).rads;
                break;
            case kSrcMoisture:
                q.q = q.value * kPerHour * q.volr * b.bvrec(q.bid).drain;
                break;
            case kSrcAir:
                q.q = q.value * kPerHour;
                break;
            default:
                break; // a constant fixed temperature has no strength of its own
            }
        } else if (!q.lhook && s.run.lmaster) {
            ListReader *r = seriesfile(s, src);
            if (!r)
                throw FatalError(kExitInternal, "the series file of source " + std::to_string(src) +
                                                    " is not open (initsources was not called)");
            ++q.irec;
            if (q.irec > q.nrec) {
                // When the series starts again, so does its step counter.
                if (readcyclic(*r, [&] { r->record("source series").integer(q.nrec, "step").real(q.q, "value"); }))
                    q.irec = 1;
                if (q.atype == kSrcAir)
                    q.q = q.q * kPerHour;
                else if (q.atype == kSrcHeat || q.atype == kSrcMoisture)
                    q.q = q.q * q.volr;
            }
        }
        if (q.atype == kSrcAir) {
            const bvrec2d &v = b.bvrec(q.bid);
            q.c1 = calcpsat(v.te) * v.fi / (v.te + kKelvin);
        }
    }
}

void addsourte(KernelState &s, int i, int j, int k)
{
    fields2d &f = s.f;
    eachsourceat(s, i, j, [&](const source2d &q) {
        switch (q.atype) {
        case kSrcHeat: {
            const double c = s.grid.vol(k) * q.q;
            const double t = f.te(k);
            if (c < 0.0 && t > kLeastTemperature) {
                const double cp = c / (-(t - kLeastTemperature));
                f.su(k) += kLeastTemperature * cp;
                f.ap(k) += cp;
            } else if (c >= 0.0 && t < kMostTemperature) {
                const double cp = c / (kMostTemperature - t);
                f.su(k) += kMostTemperature * cp;
                f.ap(k) += cp;
            }
            break;
        }
        case kSrcAir: {
            const double teb = s.bnd.bvrec(q.bid).te;
            const double d = s.grid.vol(k) * kCpAir * q.q * (s.ctl.press / kRAir / (kKelvin + teb));
            f.su(k) += teb * d;
            f.ap(k) += d;
            break;
        }
        case kSrcFixedTemp:
            f.ap(k) = kFixedWeight;
            f.su(k) = q.q * kFixedWeight;
            break;
        default:
            break;
        }
    });
}

void addsourfi(KernelState &s, int i, int j, int k)
{
    fields2d &f = s.f;
    eachsourceat(s, i, j, [&](const source2d &q) {
        switch (q.atype) {
        case kSrcMoisture: {
            const double bq = s.grid.vol(k) * q.q;
            const double phi = f.fi(k);
            if (bq < 0.0) {
                f.ap(k) += bq / (-(phi + kTiny));
            } else if (phi < kMoistureLimit) {
                const double bp = bq / (1.0 - phi);
                f.su(k) += bp;
                f.ap(k) += bp;
            }
            break;
        }
        case kSrcAir: {
            const double c = s.grid.vol(k) * q.q / kRv;
            f.su(k) += q.c1 * c;
            f.ap(k) += f.ps(k) * c / (f.te(k) + kKelvin);
            break;
        }
        default:
            break;
        }
    });
}

void closesources(KernelState &s) { s.climfiles.source.clear(); }

} // namespace v2d
