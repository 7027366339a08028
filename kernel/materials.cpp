#include "materials.h"

#include "cmdline.h"
#include "errors.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace v2d {

namespace {

const char kId[] = "$Id$";

// Default storage function (kind 1): w = c + b/(a - phi) with w(0) = 0 and
// w(1.01) = wmax.  kSorGenB is 1.0105*(1.0105 - 1.01) in double precision.
constexpr double kSorGenA = 1.0105;
constexpr double kSorGenB = 0.0005052499999999443;

// Refinement of the storage table for the rational interpolation.
constexpr double kRatioNone = 1.05;   // no sharp drop in the window
constexpr double kRatioSharp = 0.05;  // slope ratio below which an interval is split
constexpr double kMinSplit = 0.001;   // smallest half-width per initial interval width

// A point count is a 2-byte integer.
constexpr int kMaxPoints = std::numeric_limits<std::int16_t>::max();

// The free water saturation of a record without storage points, per wmax.
constexpr double kWfDefault = 0.7;

// Makes room for at least n points in a table, keeping its points.
void reserve(Array1<tabd> &t, int n)
{
    if (t.allocated() && t.size() >= n)
        return;
    Array1<tabd> grown(n);
    for (int k = 1; k <= t.size(); ++k)
        grown(k) = t(k);
    t = std::move(grown);
}

[[noreturn]] void countError(const material2d &m, const char *table, int count, int size)
{
    throw FatalError(kExitInternal, "material \"" + m.name + "\": " + table + " claims " +
                                        std::to_string(count) + " points but holds " +
                                        std::to_string(size));
}

// Kind 1 with the default parameters.
void initsorgen(material2d &m)
{
    reserve(m.sortab, 1);
    m.isor = kSorGen;
    m.nsor = 1;
    tabd &p = m.sortab(1);
    p.y = kSorGenA;
    p.x = m.wmax * kSorGenB / kFiMax;
    p.dy = p.x / (-kSorGenA);
}

// Point slopes of the rational kind: the derivative at x(i) of the
// interpolant through the three points around i; the last point keeps its
// slope.
void initratslopes(material2d &m)
{
    Array1<tabd> &s = m.sortab;
    const int n = m.nsor;
    for (int i = 1; i <= n - 1; ++i) {
        const int c = std::max(std::min(i, n - 2), 2);
        double y = 0.0;
        sorisoint1(s(c - 1).x, s(c).x, s(c + 1).x, s(c - 1).y, s(c).y, s(c + 1).y, s(i).x, y,
                   &s(i).dy);
    }
}

// 10 dw/dphi at phi = 1 times the suction coefficient at that water content.
double initgamma(const material2d &m, int count, const Array1<tab> &fktab)
{
    if (count < 2)
        return 0.0;
    double w = 0.0;
    double dwdfi = 0.0;
    soriso(1.0, m, w, &dwdfi);
    return 10.0 * dwdfi * kapi(w, fktab);
}

// Interval slopes of the enthalpy table; the last point takes the slope of
// the last interval, a single point slope 0.
void initenthalpy(material2d &m)
{
    Array1<tabd> &t = m.enttab;
    const int n = m.nent;
    if (n < 1)
        return;
    if (n > t.size())
        countError(m, "the enthalpy table", n, t.size());
    if (n == 1) {
        t(1).dy = 0.0;
        return;
    }
    for (int i = 1; i <= n - 1; ++i)
        t(i).dy = (t(i + 1).y - t(i).y) / (t(i + 1).x - t(i).x);
    t(n).dy = t(n - 1).dy;
}

} // namespace

void idmaterial() { printkeyword(kId); }

void initsortab(material2d &m)
{
    int n = m.nsor;
    if (n < 1 || n > m.sortab.size())
        countError(m, "the storage table", n, m.sortab.size());
    Array1<tabd> &s = m.sortab;
    m.isor = kSorTab;
    if (s(n).x < kFiMax) {
        reserve(s, n + 1);
        ++n;
        m.nsor = static_cast<std::int16_t>(n);
        s(n).x = kFiMax;
        s(n).y = m.wmax;
    }
    if (n < 3) {
        // A single interval: its slope at both points (none without an interval).
        const double slope = n == 2 ? (s(2).y - s(1).y) / (s(2).x - s(1).x) : 0.0;
        for (int i = 1; i <= n; ++i)
            s(i).dy = slope;
        return;
    }
    s(1).dy = (s(2).y - s(1).y) / (s(2).x - s(1).x);
    s(n - 1).dy = (s(n - 1).y - s(n - 2).y) / (s(n - 1).x - s(n - 2).x);
    s(n).dy = (s(n).y - s(n - 1).y) / (s(n).x - s(n - 1).x);
    for (int i = 2; i <= n - 2; ++i)
        s(i).dy = 0.5 * ((s(i).y - s(i - 1).y) / (s(i).x - s(i - 1).x) +
                         (s(i + 1).y - s(i).y) / (s(i + 1).x - s(i).x));
}

void inspts(material2d &m)
{
    const int n0 = m.nsor;
    if (n0 < 4)
        return;
    // Abscissae of the table as it came in and the smallest half-width that
    // may still be split in each of its intervals.
    Array1<double> xs(n0);
    Array1<double> minhw(n0 - 1);
    for (int k = 1; k <= n0; ++k)
        xs(k) = m.sortab(k).x;
    for (int k = 1; k <= n0 - 1; ++k)
        minhw(k) = kMinSplit * (xs(k + 1) - xs(k));

    std::vector<tabd> list;
    double c = 0.0;
    do {
        c = kRatioNone;
        const Array1<tabd> &s = m.sortab;
        const int n = m.nsor;
        list.assign(s.begin(), s.begin() + n);
        int inserted = 0;
        for (int j = 1; j <= n - 3; ++j) {
            const double s1 = (s(j + 1).y - s(j).y) / (s(j + 1).x - s(j).x);
            const double s2 = (s(j + 2).y - s(j + 1).y) / (s(j + 2).x - s(j + 1).x);
            const double s3 = (s(j + 3).y - s(j + 2).y) / (s(j + 3).x - s(j + 2).x);
            const double u = s2 / s1;
            const double v = s2 / s3;
            double r;
            if (u < 0.8 && v < 0.2)
                r = -1.0;
            else if (u < kRatioSharp)
                r = u;
            else if (1.0 / u < kRatioSharp)
                r = 1.0 / u;
            else
                r = v;
            if (r < kRatioSharp) {
                const int k = bisect(s(j + 1).x, xs, n0);
                const double hw = 0.5 * (s(j + 2).x - s(j + 1).x);
                if (hw > minhw(k) && static_cast<int>(list.size()) < kMaxPoints) {
                    tabd p;
                    p.x = s(j + 1).x + hw;
                    sorintrat(p.x, m, p.y, nullptr);
                    list.insert(list.begin() + (j + 1 + inserted), p);
                    ++inserted;
                } else {
                    r = kRatioNone;
                }
            }
            if (r < c)
                c = r;
        }
        Array1<tabd> refined(static_cast<int>(list.size()));
        std::copy(list.begin(), list.end(), refined.begin());
        m.sortab = std::move(refined);
        m.nsor = static_cast<std::int16_t>(list.size());
    } while (c < kRatioSharp);
}

void setupmaterial(material2d &m, bool ratc2)
{
    m.wmax = kWaterDensity * m.por;
    if (m.nsor <= 0) {
        initsorgen(m);
    } else {
        initsortab(m);
        // The rational interpolation needs four points; a shorter table stays linear.
        if (ratc2 && m.nsor >= 4) {
            inspts(m);
            initratslopes(m);
            m.isor = kSorIntRat;
        }
    }

    double wf = 0.0;
    soriso(1.0, m, wf);
    m.wf = wf;
    if (m.wmax <= m.wf)
        m.wmax = kFiMax * m.wf;
    if (m.nsor == 1)
        m.wf = kWfDefault * m.wmax;

    // An initial water content becomes the relative humidity of the storage
    // function as the run uses it, with its final wf and wmax.
    if (m.lwini)
        m.fiini = sorinv(m.fiini, m);

    m.gammax = initgamma(m, m.nfksx, m.fktabsx);
    m.gammay = initgamma(m, m.nfksy, m.fktabsy);
    initenthalpy(m);

    // Most materials have the same tables in x and y: one lookup then serves both.
    m.samemy = sametable(m.bmytabx, m.bmytaby);
    m.samefks = sametable(m.fktabsx, m.fktabsy);
    m.samefkr = sametable(m.fktabrx, m.fktabry);
}

bool sametable(const Array1<tab> &a, const Array1<tab> &b)
{
    return a.size() == b.size() &&
           (a.size() == 0 || std::memcmp(a.data(), b.data(), sizeof(tab) * static_cast<std::size_t>(a.size())) == 0);
}

void freematerials(KernelState &s)
{
    s.mat.release();
}

} // namespace v2d
