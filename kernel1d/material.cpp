/*
 * Builds the property tables of a material, either from the caller's points or from a few
 * characteristic values, and computes slopes of its moisture storage function. setmaterialfunction
 * is the dispatcher: it replaces one table, sets the matching count and refreshes what depends on
 * it. setmaterial has to come first, because generated tables use wmax and rho. The storage
 * function has to precede generated liquid transport, which reads wf and evaluates soriso. Tables
 * are indexed from 1, the caller's arrays from 0.
 */
#include "material.h"

#include <cmath>

namespace ravo1d {

using constants::small;

namespace {

// Lower bound of a liquid transport coefficient [m²/s].
constexpr double kFkMin = 1.0e-16;

// With n = 0 the loop does not run and x and y are not read. Only x and y of an entry are written;
// a slope member is left to the later init step.
template <class Point>
void settable(Array1<Point> &t, int n, const double *x, const double *y)
{
    t.allocate(n);
    for (int i = 1; i <= n; ++i) {
        t(i).x = x[i - 1];
        t(i).y = y[i - 1];
    }
}

// A liquid transport table given by the caller: values below 1e-16 raised.
void setfktable(Array1<tab> &t, int n, const double *x, const double *y)
{
    settable(t, n, x, y);
    for (int i = 1; i <= n; ++i)
        if (t(i).y < kFkMin)
            t(i).y = kFkMin;
}

// Liquid transport generated from the water absorption coefficient a:
// (0, 1e-16), (w80, d80), (wf, dwf*top), (wmax, dwf*top).  The suction
// coefficients are raised to 1e-16; the redistribution ones (top 0.1) not.
void genfktable(const material &m, Array1<tab> &t, double a, bool suction)
{
    double w80 = 0.0;
    soriso(0.8, m, w80);
    double dwf = 3.8 * (a / m.wf) * (a / m.wf);
    // d80 is taken from dwf before the lower bound is applied. With a / wf = 0.001, dwf is 3.8e-6;
    // with w80 / wf = 0.1 the power is about 0.002, so d80 is about 7.6e-9.
    double d80 = dwf * std::pow(1000.0, w80 / m.wf - 1.0);
    double top = dwf;
    if (suction) {
        dwf = std::max(dwf, kFkMin);
        d80 = std::max(d80, kFkMin);
        top = dwf;
    } else {
        top = 0.1 * dwf;
    }
    t.allocate(4);
    t(1) = {0.0, kFkMin};
    t(2) = {w80, d80};
    t(3) = {m.wf, top};
    t(4) = {m.wmax, top};
}

} // namespace

void initsoriso(material &m, bool ratc2)
{
    // No points given: the storage function is generated and ratc2 has no effect.
    if (m.nsor == 0) {
        kernelphysics::initsorgen(m);
        return;
    }
    kernelphysics::initsortab(m);
    if (ratc2)
        initintrat(m);
}

void initsoriso2(material &m, const double *x, const double *y, int n)
{
    if (n < 1) {
        m.nsor = 0;
        initsoriso(m, false);
        return;
    }
    // From here sortab(1) holds curve parameters instead of a point, so the count set by
    // setmaterialfunction is replaced by 1.
    m.nsor = 1;
    if (n == 2)
        initsorgen1(m, x, y);
    else if (n >= 3)
        initsorgen2(m, x, y);
}

void initsorgen1(material &m, const double *x, const double *y)
{
    m.isor = sorgen1;
    m.wf = y[1];
    // This is the b for which wf * (b - 1) * x / (b - x) passes through the first point. Point
    // (0.8, 20) with wf = 100 gives 0.8 * -80 / (20 - 80) = 1.067. small keeps the divisor from
    // being zero when y[0] equals x[0] * wf; x[1] is not read.
    m.sortab(1).dy = x[0] * (y[0] - m.wf) / (y[0] - x[0] * m.wf + small);
}

// Solves c (stored in x) and n (stored in y) so that wf / w - 1 = (ln(x) / c)^n holds at the first
// two points; the third supplies only wf. Both x values must lie between 0 and 1 and differ, or
// the logarithms fail. Points (0.5, 20) and (0.8, 50) with wf = 100 give n = 1.22 and c = -0.223.
void initsorgen2(material &m, const double *x, const double *y)
{
    m.isor = sorgen2;
    m.wf = y[2];
    const double wf = m.wf;
    const double e = std::log(small + x[0]);
    const double f = std::log((wf - y[0] + small) / (small + y[0]));
    const double g = std::log(e / std::log(small + x[1]));
    const double h = std::log((small + (wf - y[0]) * y[1]) / (small + (wf - y[1]) * y[0]));
    const double l = std::exp(f * g / (small + h));
    m.sortab(1).x = e / l;
    m.sortab(1).y = h / (small + g);
}

void initintrat(material &m)
{
    // The slopes belong to the table as inspts leaves it, so this order matters.
    kernelphysics::inspts(m);
    kernelphysics::initratslopes(m);
    m.isor = sorrat;
}

void initgamma(material &m)
{
    // Depends on both the storage function and the suction table, so setmaterialfunction calls it
    // after either one changes; without a storage function it is 0.
    m.gamma = hassoriso(m) ? kernelphysics::initgamma(m, m.nfks, m.fktabs) : 0.0;
}

void initenthalpy(material &m) { kernelphysics::initenthalpy(m.enttab, m.nent); }

double caldwdfitab(double afi, const material &m)
{
    const Array1<tabd> &s = m.sortab;
    const int i = kernelphysics::bisecttab(afi, s, m.nsor);
    // The last point has no interval after it; returning here also keeps s(i + 1) below within the
    // table.
    if (i >= m.nsor)
        return s(m.nsor).dy;
    const double d = afi - s(i).x;
    if (d < 1.0e-6) {
        const double u = d / (s(i + 1).x - s(i).x);
        return (1.0 - u) * s(i).dy + u * s(i + 1).dy;
    }
    return s(i).dy;
}

// Difference quotient of soriso over 2e-6 around afi. At the ends of the range the window becomes
// one-sided, 1e-6 wide: afi = 0 uses 0 and 1e-6. Dividing by the actual width keeps both cases
// right.
double caldwdfitab1(double afi, const material &m)
{
    constexpr double h = 1.0e-6;
    double upper = afi + h;
    double lower = afi - h;
    if (upper > constants::fimax) {
        upper = constants::fimax;
        lower = constants::fimax - h;
    }
    if (lower <= 0.0) {
        lower = 0.0;
        upper = h;
    }
    double wu = 0.0;
    double wl = 0.0;
    soriso(upper, m, wu);
    soriso(lower, m, wl);
    return (wu - wl) / (upper - lower);
}

void deallocmat(material &m)
{
    m.bltab.release();
    m.bmytab.release();
    m.fktabs.release();
    m.fktabr.release();
    m.bltabt.release();
    m.hbtab.release();
    m.sortab.release();
    m.enttab.release();
    // The counts must fall with the tables, since other code here decides by nsor and nlmb whether
    // entries exist.
    m.nlmb = m.nmy = m.nfks = m.nfkr = m.nsor = m.nlmbt = m.nent = m.nhb = 0;
    m.isor = 0;
}

void setmaterial(material &m, double rho, double por, double cap, bool nofi)
{
    m.rho = rho;
    m.por = por;
    m.cap = cap;
    m.wmax = 1000.0 * por;
    m.nofi = nofi;
    // Only this table is emptied. Functions generated earlier from wmax or rho keep their old
    // points until they are set again.
    m.hbtab.allocate(0);
    m.nhb = 0;
}

int setmaterialfunction(material &m, int itype, int imode, int n, const double *x, const double *y,
                        bool ratc2)
{
    const int np = n > 0 ? n : 0;
    switch (itype) {
    case fsor: {
        m.sortab.release();
        m.nsor = 0;
        m.isor = 0;
        // A table that starts above zero gets the point (0, 0) in front: x = 0.5, 0.8, 1.0 gives
        // ne = 4 and five allocated entries. Generated functions still receive the caller's own x
        // and y, so their parameters do not shift.
        const bool origin = np > 0 && x[0] > 0.0;
        const int ne = origin ? np + 1 : np;
        m.sortab.allocate(ne + 1); // one spare entry for the closing point
        int k = 0;
        if (origin)
            m.sortab(++k) = {0.0, 0.0, 0.0};
        for (int i = 0; i < np; ++i)
            m.sortab(++k) = {x[i], y[i], 0.0};
        m.nsor = ne;
        if (imode == 1)
            initsoriso2(m, x, y, np);
        else
            initsoriso(m, ratc2);
        // wf is read back from the finished function at 1.0, replacing a value set during its
        // setup; gamma follows because it needs that function.
        soriso(1.0, m, m.wf);
        initgamma(m);
        return 0;
    }
    case ffks:
        m.fktabs.release();
        m.nfks = 0;
        if (imode == 1) {
            if (np >= 1)
                genfktable(m, m.fktabs, y[0], true);
        } else {
            setfktable(m.fktabs, np, x, y);
        }
        m.nfks = m.fktabs.size();
        initgamma(m);
        return 0;
    case ffkd:
        m.fktabr.release();
        m.nfkr = 0;
        if (imode == 1) {
            if (np >= 1)
                genfktable(m, m.fktabr, y[0], false);
        } else {
            setfktable(m.fktabr, np, x, y);
        }
        m.nfkr = m.fktabr.size();
        return 0;
    case flamw:
        m.bltab.release();
        m.nlmb = 0;
        if (imode == 1) {
            m.bltab.allocate(np > 1 ? 2 : 1);
            m.bltab(1) = {0.0, y[0]};
            // y[0] is the value at zero water content and y[1] scales its rise: 0.8 and 8 with
            // wmax = 200 and rho = 1600 give 1.6 at wmax.
            if (np > 1)
                m.bltab(2) = {m.wmax, y[0] * (1.0 + y[1] * m.wmax / m.rho)};
        } else {
            settable(m.bltab, np, x, y);
        }
        m.nlmb = m.bltab.size();
        return 0;
    case flamt:
        // An empty table falls back on the first flamw value, so flamw must be set before;
        // otherwise -1 is returned and the old table stays.
        if (np < 1 && m.nlmb <= 0)
            return -1;
        m.bltabt.release();
        m.nlmbt = 0;
        if (np < 1) {
            m.bltabt.allocate(1);
            m.bltabt(1) = {10.0, m.bltab(1).y};
        } else if (imode == 1) {
            if (np == 1) {
                m.bltabt.allocate(1);
                m.bltabt(1) = {10.0, y[0]};
            } else {
                m.bltabt.allocate(2);
                // y[0] applies at 10 and y[1] is the slope, hence 30 down to -20 and 70 up to 80:
                // 0.04 and 0.0002 give 0.034 and 0.054.
                m.bltabt(1) = {-20.0, y[0] - 30.0 * y[1]};
                m.bltabt(2) = {80.0, y[0] + 70.0 * y[1]};
            }
        } else {
            settable(m.bltabt, np, x, y);
        }
        m.nlmbt = m.bltabt.size();
        return 0;
    case fmu:
        m.bmytab.release();
        m.nmy = 0;
        settable(m.bmytab, np, x, y);
        m.nmy = np;
        return 0;
    case fent:
        m.enttab.release();
        m.nent = 0;
        settable(m.enttab, np, x, y);
        // Must be set before initenthalpy, which passes nent on with the table.
        m.nent = np;
        initenthalpy(m);
        return 0;
    case fhb:
        m.hbtab.release();
        m.nhb = 0;
        settable(m.hbtab, np, x, y);
        for (int i = 1; i <= np; ++i)
            if (m.hbtab(i).y < 0.0)
                m.hbtab(i).y = 0.0;
        m.nhb = np;
        return 0;
    default:
        return 0;
    }
}

} // namespace ravo1d
