/*
 * Builds a small kernel model by formula and then moves it from one output step to the next.
 * makeResultFixture has to run first: it sizes the grid and sets the boundary count and types,
 * which setFixtureStep reads back from the same KernelState. setFixtureStep computes its values
 * from k and the cell or boundary index alone, so steps can be set in any order or skipped and
 * still give the same numbers.
 */
#include "resultfixture.h"

#include "gridstate.h"

namespace v2d::test {

namespace {

// Allocates the table to exactly the number of points given and stores that number in count, so
// the two cannot disagree. Points are copied in list order to indices 1 to count, since Array1
// tables are filled from 1 here.
template <class T>
void setTable(std::int16_t &count, Array1<T> &t, std::initializer_list<T> pts)
{
    count = static_cast<std::int16_t>(pts.size());
    t.allocate(static_cast<int>(pts.size()));
    int j = 1;
    for (const T &p : pts)
        t(j++) = p;
}

} // namespace

void makeResultFixture(KernelState &s, const FixtureOptions &opt)
{
    // Comes before everything else because the loops below take their bounds from g.ni and g.nj
    // and write into the cell arrays.
    v2dtest::sizeGrid(s, opt.ni, opt.nj, false);
    grid2d &g = s.grid;
    // Uneven grid lines; the last entry is the extrapolated ghost line.
    for (int i = 1; i <= g.ni; ++i)
        g.x(i) = 0.1 * (i - 1) + 0.01 * (i - 1) * (i - 1);
    for (int j = 1; j <= g.nj; ++j)
        g.y(j) = 0.2 * (j - 1) + 0.005 * (j - 1) * (j - 1);

    // Two materials in the interior, one interior cell without material; the
    // outer ring presents boundaries 1 (west), 2 (east and north), 3 (south).
    for (int i = 1; i <= g.ni; ++i)
        for (int j = 1; j <= g.nj; ++j) {
            const int m = g.ioff(i) + j;
            const bool ring = i == 1 || i == g.ni || j == 1 || j == g.nj;
            // A checkerboard of materials 1 and 2: cell (2,2) gives 4 % 2 + 1 = 1 and cell (2,3)
            // gives 5 % 2 + 1 = 2. Ring cells hold 0, as does cell (3,2), which would otherwise be
            // 2.
            g.ks(m) = ring ? 0 : (i + j) % 2 + 1;
            if (i == 3 && j == 2)
                g.ks(m) = 0;
            g.rplus(m) = ring ? 1.0 : 1.0 + 0.01 * i;
            if (i == 1)
                g.bvx(m) = 1;
            if (i == g.ni)
                g.bvx(m) = 2;
            // The south side falls back to boundary 1 when there are fewer than three boundaries,
            // and the north side likewise when there is only one. Corner cells get both a bvx and
            // a bvy entry.
            if (j == 1)
                g.bvy(m) = 3 <= opt.nb ? 3 : 1;
            if (j == g.nj)
                g.bvy(m) = 2 <= opt.nb ? 2 : 1;
        }

    s.ctl.nmat = 2;
    s.mat.allocate(2);
    material2d &a = s.mat(1);
    a.name = "Brick";
    a.color[0] = 200, a.color[1] = 80, a.color[2] = 40;
    a.rho = 1800.0, a.cap = 850.0, a.por = 0.3;
    setTable(a.nsor, a.sortab, {tabd{0.0, 0.0, 1.0}, tabd{0.5, 2.5, 4.0}, tabd{1.0, 200.0, 0.0}});
    setTable(a.nlmbx, a.bltabx, {tab{0.0, 0.6}, tab{200.0, 1.2}});
    setTable(a.nlmby, a.bltaby, {tab{0.0, 0.6}, tab{100.0, 0.9}, tab{200.0, 1.2}});
    setTable(a.nmyx, a.bmytabx, {tab{0.5, 10.0}});
    setTable(a.nmyy, a.bmytaby, {tab{0.5, 12.0}});
    setTable(a.nfksx, a.fktabsx, {tab{0.0, 1e-10}, tab{50.0, 1e-9}, tab{100.0, 1e-8}, tab{200.0, 1e-7}});
    setTable(a.nfkrx, a.fktabrx, {tab{0.0, 1e-11}, tab{200.0, 1e-9}});
    setTable(a.nfkry, a.fktabry, {tab{0.0, 2e-11}, tab{200.0, 2e-9}});

    material2d &b = s.mat(2);
    // The last character takes two bytes in UTF-8, so the name is one byte longer than its
    // character count.
    b.name = "Mineral wool \xc3\xa4";
    b.color[0] = 250, b.color[1] = 240, b.color[2] = 10;
    b.rho = 60.0, b.cap = 1030.0, b.por = 0.95;
    // Fewer tables are filled than for the first material: bltaby, fktabsx and fktabry are not set
    // here, and several others hold a single point.
    setTable(b.nsor, b.sortab, {tabd{0.8, 0.4, 0.0}});
    setTable(b.nlmbx, b.bltabx, {tab{0.0, 0.04}});
    setTable(b.nmyx, b.bmytabx, {tab{0.0, 1.3}, tab{1.0, 1.1}});
    setTable(b.nmyy, b.bmytaby, {tab{0.0, 1.3}, tab{1.0, 1.1}});
    setTable(b.nfkrx, b.fktabrx, {tab{0.0, 0.0}});

    control2d &c = s.ctl;
    c.urf(kSlotHumidity) = 0.7, c.urf(kSlotTemperature) = 0.8, c.urf(kSlotSorption) = 0.5;
    c.sor(kSlotHumidity) = 0.1, c.sor(kSlotTemperature) = 0.2;
    c.snor(kSlotHumidity) = 1.0, c.snor(kSlotTemperature) = 2.0;
    c.nsw(kSlotHumidity) = 10, c.nsw(kSlotTemperature) = 20;
    c.adi(kSlotHumidity) = true, c.adi(kSlotTemperature) = false, c.adi(kSlotSorption) = true;
    c.cal(kSlotHumidity) = true, c.cal(kSlotTemperature) = true, c.cal(kSlotSorption) = false;
    c.startdate = "1.10.2020_7.00  ";
    // Bit q-1 switches quantity q: a mask of 5 (binary 101) selects quantities 1 and 3 only.
    for (int q = 1; q <= 8; ++q)
        c.outsel(q) = (opt.outsel >> (q - 1)) & 1u;

    allocbound(s, static_cast<std::int16_t>(opt.nb));
    s.bnd.nb = static_cast<std::int16_t>(opt.nb);
    // With three boundaries, 1 and 2 are climate boundaries and 3 is closed. A single boundary
    // stays a climate boundary, so at least one has a varying record.
    for (int bn = 1; bn <= opt.nb; ++bn)
        s.bnd.bctype(bn) = bn == opt.nb && opt.nb > 1 ? kBcClosed : kBcClimate;
}

void setFixtureStep(KernelState &s, int k)
{
    const grid2d &g = s.grid;
    fields2d &f = s.f;
    // State 1 is the start at time 0; state 3 lies at 10800 s, which is 3 h.
    s.ctl.time = (k - 1) * 5400.0;
    s.run.kstep = k;
    s.run.resvar(kSlotHumidity) = 1.0e-3 / k;
    s.run.resvar(kSlotTemperature) = 2.0e-3 / k;
    for (int i = 1; i <= g.ni; ++i)
        for (int j = 1; j <= g.nj; ++j) {
            const int m = g.ioff(i) + j;
            // te and fi are set before ps and w, which are computed from them. For k = 1 in cell
            // (2,2): te = 20.6, ps = 2206, fi = 0.53 and w = 7.3.
            f.te(m) = 20.0 + 0.5 * k + 0.1 * i - 0.05 * j;
            f.fi(m) = 0.5 + 0.01 * k + 0.02 * j - 0.01 * i;
            f.w(m) = 10.0 * f.fi(m) + i;
            f.ps(m) = 2000.0 + 10.0 * f.te(m);
            f.hfx(m) = 2.0 * i + k;
            f.hfy(m) = -0.5 * j * k + 1.0;
            f.dfx(m) = 1.0e-8 * (i - j) * k;
            f.dfy(m) = 2.0e-8 * (j + 1);
            f.cfx(m) = -3.0e-7 * i;
            f.cfy(m) = 1.0e-7 * (k - j);
        }
    for (int b = 1; b <= s.bnd.nb; ++b) {
        bvrec2d &r = s.bnd.bvrec(b);
        // Resetting the record leaves no values from an earlier step on a boundary without a
        // climate series.
        if (s.bnd.bctype(b) != kBcClimate) {
            r = bvrec2d{};
            continue;
        }
        r.fi = 0.6 + 0.05 * b + 0.01 * k;
        r.te = -5.0 + 3.0 * b + 0.25 * k;
        r.alfas = 8.0 + b;
        r.pa = 101300.0 - 100.0 * k;
    }
}

} // namespace v2d::test
