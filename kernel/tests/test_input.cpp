// The parameter-file reader: the kernel state after reading files written
// from a description, the derived values, and the surface coefficients.
#include "atsc.h"
#include "boundary.h"
#include "consolecapture.h"
#include "input.h"
#include "kernelfixtures.h"
#include "paramwriter.h"
#include "runprocess.h"
#include "state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace v2d;
using ravotest::ParamModel;

namespace {

// The build passes the folder in as a macro. Tests on stored fixtures append "/kernel/" and a
// fixture folder to it, while the other tests write their input into fresh temporary folders.
const std::string kTestdata = RAVO_TESTDATA_DIR;

// The name of a source as the kernel takes it: a quoted text without its
// quotes, otherwise up to the first blank, comma or slash.
std::string sourceName(const std::string &written)
{
    // The search starts at position 1 and looks for the same quote character that opened the text,
    // so a comma, a blank or the other kind of quote may stand inside. For 'leak, wet' the closing
    // quote is at position 10, and the 9 characters between the quotes remain.
    if (!written.empty() && (written[0] == '\'' || written[0] == '"'))
        return written.substr(1, written.find(written[0], 1) - 1);
    // If no separator is found, find_first_of returns npos and substr keeps the whole text.
    return written.substr(0, written.find_first_of(" ,/"));
}

// Compares a table point by point with exact equality. Kernel arrays count from 1 and the
// description's vectors from 0, hence the k - 1.
void expectTable(const Array1<tab> &t, const ravotest::Points &p, const std::string &what)
{
    // A size mismatch has to stop here, or the loop would index past the end of p. The assertion
    // leaves this helper alone; the caller carries on with its next table.
    ASSERT_EQ(t.size(), static_cast<int>(p.size())) << what;
    for (int k = 1; k <= t.size(); ++k) {
        EXPECT_EQ(t(k).x, p[static_cast<std::size_t>(k - 1)].first) << what << " point " << k;
        EXPECT_EQ(t(k).y, p[static_cast<std::size_t>(k - 1)].second) << what << " point " << k;
    }
}

// Variant for tables that are allocated larger than their filled part: valid is the kernel's own
// count of points read, and entries beyond it are not compared.
void expectTable(const Array1<tabd> &t, int valid, const ravotest::Points &p, const std::string &what)
{
    ASSERT_EQ(valid, static_cast<int>(p.size())) << what;
    // Guards the indexing below, because valid comes from a separate counter and not from the
    // array itself.
    ASSERT_GE(t.size(), valid) << what;
    for (int k = 1; k <= valid; ++k) {
        EXPECT_EQ(t(k).x, p[static_cast<std::size_t>(k - 1)].first) << what << " point " << k;
        EXPECT_EQ(t(k).y, p[static_cast<std::size_t>(k - 1)].second) << what << " point " << k;
    }
}

// Everything the description says is in the kernel state.  The values of the
// descriptions are chosen to survive the number forms of the file.
void expectStateMatches(const KernelState &s, const ParamModel &m)
{
    const control2d &c = s.ctl;
    EXPECT_EQ(c.outname, m.outname);
    // The per-slot switches and factors run from 1 to kSlots in the kernel and from 0 in the
    // description.
    for (int k = 1; k <= kSlots; ++k) {
        const std::size_t q = static_cast<std::size_t>(k - 1);
        EXPECT_EQ(c.cal(k), m.cal[q]) << k;
        EXPECT_EQ(c.gds(k), m.gds[q]) << k;
        EXPECT_EQ(c.urf(k), m.urf[q]) << k;
        EXPECT_EQ(c.sor(k), m.sor[q]) << k;
        EXPECT_EQ(c.snor(k), m.snor[q]) << k;
        EXPECT_EQ(c.nsw(k), m.nsw[q]) << k;
        EXPECT_EQ(c.adi(k), m.adi[q]) << k;
    }
    // Comparing the integers as one vector makes a failure print the whole group, which shows at
    // once whether values were shifted by one position while reading.
    EXPECT_EQ((std::vector<int>{c.nsteps, c.maxit, c.iref1, c.jref1, c.iref2, c.jref2, c.nout, c.itermod}),
              (std::vector<int>{m.nsteps, m.maxit, m.iref1, m.jref1, m.iref2, m.jref2, m.nout, m.itermod}));
    EXPECT_EQ(c.lharm, m.lharm);
    EXPECT_EQ(c.dt, m.dt);
    EXPECT_EQ(c.conver, m.conver);
    EXPECT_EQ(c.resdiv, m.resdiv);
    for (int k = 1; k <= 14; ++k)
        EXPECT_EQ(c.parm(k), m.parm[static_cast<std::size_t>(k - 1)]) << "parm " << k;
    // An empty file name in the description stands for a constant value, so the flag must be the
    // opposite of having a name. The same holds for the time step and the count below.
    EXPECT_EQ(c.lconstp, m.presname.empty());
    EXPECT_EQ(c.presname, m.presname);
    EXPECT_EQ(c.lconstdt, m.dtname.empty());
    EXPECT_EQ(c.dtname, m.dtname);
    EXPECT_EQ(c.lconstcnt, m.cntname.empty());
    EXPECT_EQ(c.cntname, m.cntname);
    // The kernel keeps the date at a fixed width of 16 characters: a shorter text is padded with
    // blanks and a longer one is cut. A date of 10 characters therefore gets six trailing blanks.
    EXPECT_EQ(c.startdate, (m.startdate + std::string(16, ' ')).substr(0, 16));
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(c.outsel(k), m.outsel[static_cast<std::size_t>(k - 1)]) << "outsel " << k;

    // Grid: the faces as written, the last position replaced by the ghost line.
    const grid2d &g = s.grid;
    // Both sizes are asserted because the loops below use them to index the description's vectors.
    ASSERT_EQ(g.ni, m.ni());
    ASSERT_EQ(g.nj, m.nj());
    EXPECT_EQ(g.n, g.ni * g.nj);
    EXPECT_EQ(g.r0, m.r0);
    for (int i = 1; i <= g.ni - 1; ++i)
        EXPECT_EQ(g.x(i), m.x[static_cast<std::size_t>(i - 1)]) << "x " << i;
    for (int j = 1; j <= g.nj - 1; ++j)
        EXPECT_EQ(g.y(j), m.y[static_cast<std::size_t>(j - 1)]) << "y " << j;
    // The ghost line lies as far beyond the last face as the face before it lies inside. Faces at
    // 0.2 and 0.3 put it at 0.4. The expectation is written as the same expression, so that exact
    // comparison survives rounding.
    EXPECT_EQ(g.x(g.ni), 2.0 * g.x(g.ni - 1) - g.x(g.ni - 2));
    EXPECT_EQ(g.y(g.nj), 2.0 * g.y(g.nj - 1) - g.y(g.nj - 2));
    for (int i = 1; i <= g.ni; ++i)
        for (int j = 1; j <= g.nj; ++j) {
            const int k = g.ioff(i) + j;
            // Cells are numbered from 1 with j running fastest: with nj = 5, cell (2, 3) is number
            // 5 + 3 = 8. A wrong offset stops the comparison before k is used as an index.
            ASSERT_EQ(k, (i - 1) * g.nj + j);
            EXPECT_EQ(g.bfx(k), m.cell(m.bfx, i, j)) << "bfx " << i << "," << j;
            EXPECT_EQ(g.bfy(k), m.cell(m.bfy, i, j)) << "bfy " << i << "," << j;
            EXPECT_EQ(g.bvx(k), m.cell(m.bvx, i, j)) << "bvx " << i << "," << j;
            EXPECT_EQ(g.bvy(k), m.cell(m.bvy, i, j)) << "bvy " << i << "," << j;
            // Without a calculation part no material numbers are expected, so the whole field must
            // be 0.
            EXPECT_EQ(g.ks(k), m.lcalc ? m.cell(m.ks, i, j) : 0) << "ks " << i << "," << j;
        }

    // Boundaries.
    const boundary2d &b = s.bnd;
    EXPECT_EQ(c.press, m.press);
    ASSERT_EQ(b.nb, static_cast<int>(m.boundaries.size()));
    // Collected over the boundaries in the loop and compared after it with the kernel's summary
    // flag: one mirrored boundary is enough to set it.
    bool mirrored = false;
    for (int ib = 1; ib <= b.nb; ++ib) {
        const ravotest::ParamBoundary &d = m.boundaries[static_cast<std::size_t>(ib - 1)];
        const bool climate = d.bctype == kBcClimate;
        mirrored = mirrored || d.bctype == kBcMirrored;
        EXPECT_EQ(b.bctype(ib), d.bctype) << ib;
        // The climate settings count for climate boundaries alone. For another type the expected
        // values are the neutral ones, whatever the description holds: no name, zero rain and
        // radiation factors, and the largest vapour resistance.
        EXPECT_EQ(b.climname(ib), climate ? d.climname : "") << ib;
        EXPECT_EQ(b.lw45(ib), d.lw45) << ib;
        EXPECT_EQ(b.alfaclim(ib), d.alfaclim) << ib;
        EXPECT_EQ(b.uset4(ib), d.uset4) << ib;
        EXPECT_EQ(b.htclw(ib), d.htclw) << ib;
        EXPECT_EQ(b.surfacetype(ib), d.surfacetype) << ib;
        EXPECT_EQ((std::vector<int>{b.ser1(ib), b.ser2(ib), b.ser3(ib)}), (std::vector<int>{d.ser1, d.ser2, d.ser3}));
        EXPECT_EQ(b.rainf(ib), climate ? d.rainf : 0.0) << ib;
        EXPECT_EQ(b.rabs(ib), climate ? d.rabs : 0.0) << ib;
        EXPECT_EQ(b.remis(ib), climate ? d.remis : 0.0) << ib;
        EXPECT_EQ(b.sd0(ib), climate ? d.sd : kHuge) << ib;
        if (climate) {
            const double lw = d.lw45 ? 4.5 : 6.5;
            // The long-wave share comes off only when the coefficient includes it (htclw) and the
            // exchange is computed explicitly (uset4). A coefficient of 8 with lw45 leaves 3.5;
            // one of 4 would go below zero and becomes 0.
            const double expected = d.htclw && d.uset4 ? std::max(d.alfa - lw, 0.0) : d.alfa;
            EXPECT_EQ(b.alfa(ib), expected) << ib;
            // The resistance depends on pressure and on the coefficient, so only its plausibility
            // is checked here; SurfaceCoefficients compares its numbers.
            EXPECT_TRUE(std::isfinite(b.sd(ib)) && b.sd(ib) > 0.0) << ib;
        } else {
            EXPECT_EQ(b.alfa(ib), 0.0) << ib;
            EXPECT_EQ(b.sd(ib), kHuge) << ib;
        }
        const bvrec2d &r = b.bvrec(ib);
        // The starting record of a boundary: everything zero except an air pressure of 101300.
        // That start value does not follow the pressure of the parameter file, which is 95000 in
        // the allbranches fixture.
        EXPECT_EQ((std::vector<double>{r.fi, r.te, r.rads, r.rain, r.alfas, r.pa, r.lwrad, r.drain}),
                  (std::vector<double>{0, 0, 0, 0, 0, 101300.0, 0, 0}))
            << ib;
    }
    EXPECT_EQ(b.anybct2, mirrored);
    ASSERT_EQ(c.nmon, static_cast<int>(m.monitors.size()));
    for (int k = 1; k <= c.nmon; ++k) {
        EXPECT_EQ(c.monx(k), m.monitors[static_cast<std::size_t>(k - 1)].first);
        EXPECT_EQ(c.mony(k), m.monitors[static_cast<std::size_t>(k - 1)].second);
    }
    // The number of series is independent of the number of boundaries, so both the count and the
    // value array are checked before indexing.
    ASSERT_EQ(b.nser, static_cast<int>(m.series.size()));
    ASSERT_EQ(b.serval.size(), b.nser);
    for (int k = 1; k <= b.nser; ++k) {
        EXPECT_EQ(b.sername(k), m.series[static_cast<std::size_t>(k - 1)]);
        EXPECT_EQ(b.serval(k), 0.0);
    }

    EXPECT_EQ(c.lcalc, m.lcalc);
    // With no calculation part the materials and sources must be absent and the switches off. The
    // return skips the comparisons below, which would otherwise look for materials that were never
    // allocated.
    if (!m.lcalc) {
        EXPECT_EQ(c.nmat, 0);
        EXPECT_EQ(s.nsources, 0);
        EXPECT_FALSE(s.mat.allocated());
        EXPECT_FALSE(c.lcap || c.lvapd || c.lteini || c.lfiini || c.lfus || c.levap);
        // The factor is 1 here although levap is off; with a calculation part, levap off gives 0
        // instead.
        EXPECT_EQ(c.hevap, 1.0);
        return;
    }
    EXPECT_EQ(c.lunused1, true);
    EXPECT_EQ(c.lcap, m.lcap);
    EXPECT_EQ(c.lvapd, m.lvapd);
    EXPECT_EQ(c.lteini, !m.teininame.empty());
    EXPECT_EQ(c.lfiini, !m.fiininame.empty());
    EXPECT_EQ(c.teininame, m.teininame);
    EXPECT_EQ(c.fiininame, m.fiininame);
    // The type has a meaning only together with a file, so it must be 0 without one, even if the
    // description sets it.
    EXPECT_EQ(c.fiinitype, m.fiininame.empty() ? 0 : m.fiinitype);
    EXPECT_EQ(c.lfus, m.lfus);
    EXPECT_EQ(c.levap, m.levap);
    EXPECT_EQ(c.hevap, m.levap ? 1.0 : 0.0);

    ASSERT_EQ(c.nmat, static_cast<int>(m.materials.size()));
    ASSERT_EQ(s.mat.size(), c.nmat);
    for (int im = 1; im <= c.nmat; ++im) {
        const material2d &a = s.mat(im);
        const ravotest::ParamMaterial &d = m.materials[static_cast<std::size_t>(im - 1)];
        const std::string w = "material " + std::to_string(im);
        EXPECT_EQ(a.name, d.name) << w;
        EXPECT_EQ((std::vector<int>{a.color[0], a.color[1], a.color[2]}),
                  (std::vector<int>{d.color[0], d.color[1], d.color[2]}));
        EXPECT_EQ(a.teini, d.teini) << w;
        EXPECT_EQ(a.lwini, d.lwini) << w;
        if (!d.lwini) { // the set-up converts a water content
            EXPECT_EQ(a.fiini, d.fiini) << w;
        }
        EXPECT_EQ(a.por, d.por) << w;
        EXPECT_EQ(a.rho, d.rho) << w;
        EXPECT_EQ(a.cap, d.cap) << w;
        EXPECT_EQ(a.nofix, d.nofix) << w;
        EXPECT_EQ(a.nofiy, d.nofiy) << w;
        expectTable(a.bltabx, d.lambdax, w + " bltabx");
        expectTable(a.bltaby, d.lambday, w + " bltaby");
        // Without a temperature table: one point at 10 °C with the first conductivity.
        expectTable(a.bltabtx, d.lambdatx.empty() ? ravotest::Points{{10.0, d.lambdax[0].second}} : d.lambdatx,
                    w + " bltabtx");
        // Each direction falls back on its own conductivity table. In the allbranches fixture the
        // first material gets 0.6 in x and 0.7 in y.
        expectTable(a.bltabty, d.lambdaty.empty() ? ravotest::Points{{10.0, d.lambday[0].second}} : d.lambdaty,
                    w + " bltabty");
        EXPECT_EQ(a.nlmbtx, a.bltabtx.size());
        expectTable(a.bmytabx, d.mux, w + " bmytabx");
        expectTable(a.bmytaby, d.muy, w + " bmytaby");
        expectTable(a.fktabsx, d.suctionx, w + " fktabsx");
        expectTable(a.fktabsy, d.suctiony, w + " fktabsy");
        expectTable(a.fktabrx, d.redistx, w + " fktabrx");
        expectTable(a.fktabry, d.redisty, w + " fktabry");
        EXPECT_EQ(a.nmyx, a.bmytabx.size());
        EXPECT_EQ(a.nfkry, a.fktabry.size());
        // The storage table as read (the set-up may append a point later).
        expectTable(a.sortab, a.nsor, d.sorption, w + " sortab");
        // The array has one entry more than the points read, which leaves room for the point the
        // set-up may append.
        EXPECT_EQ(a.sortab.size(), a.nsor + 1) << w;
        expectTable(a.enttab, a.nent, d.enthalpy, w + " enttab");
    }

    ASSERT_EQ(s.nsources, static_cast<int>(m.sources.size()));
    for (int k = 1; k <= s.nsources; ++k) {
        const source2d &q = s.source(k);
        const ravotest::ParamSource &d = m.sources[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(q.atype, d.type) << k;
        EXPECT_EQ(q.bid, d.boundary) << k;
        EXPECT_EQ((std::vector<double>{q.xpos, q.ypos, q.width, q.height}),
                  (std::vector<double>{d.x, d.y, d.width, d.height}))
            << k;
        EXPECT_EQ(q.name, sourceName(d.name)) << k;
        EXPECT_EQ(q.lconst, d.constant) << k;
        // A source has either a constant value or a file. The member that does not apply must be
        // reset, to 0 here and to an empty name below.
        EXPECT_EQ(q.value, d.constant ? d.value : 0.0) << k;
        EXPECT_EQ(q.srcfile, d.constant ? "" : d.file) << k;
        EXPECT_EQ(q.q, 0.0) << k;
        EXPECT_EQ(q.nrec + q.irec, 0) << k;
    }
}

// Reads the model written into a fresh folder (with the files it names).
KernelState readModel(const ParamModel &m, const std::vector<std::string> &files = {}, bool calc = true)
{
    std::string dir = ravotest::makeTempDir("input");
    ravotest::writeParamFile(dir + "/input.dat", m);
    // The named files get a single short line, enough for a reader that has to open them.
    for (const std::string &f : files)
        ravotest::writeFile(dir + "/" + f, "1\r\n");
    // Climate boundaries name a file of their own, so one default record is written for each of
    // them before the model is read.
    for (const ravotest::ParamBoundary &b : m.boundaries)
        if (b.bctype == 0)
            ravotest::writeClimateFile(dir + "/" + b.climname, {ravotest::ClimateRecord{}});
    KernelState s;
    // The folder ends in a slash because file names are appended to it directly, and it must be
    // set before readinput opens the series.
    s.ctl.inputdir = dir + "/";
    readinput(s, dir + "/input.dat", calc);
    return s;
}

using v2dtest::consoleErr;

} // namespace

TEST(Input, FixturesReadAsDescribed)
{
    struct Fixture {
        const char *folder;
        ParamModel model;
    };
    for (const Fixture &f : {Fixture{"heatonly", kfix::heatOnlyModel()}, Fixture{"allbranches", kfix::allBranchesModel()}}) {
        // Adds the folder to the failure messages, including those raised inside
        // expectStateMatches, which cannot tell the fixtures apart.
        SCOPED_TRACE(f.folder);
        const std::string dir = kTestdata + "/kernel/" + f.folder;
        KernelState s;
        s.ctl.inputdir = dir + "/";
        // Without the set-up of the materials, which changes their storage tables.
        const std::string err = consoleErr([&] { readinput(s, dir + "/input.dat", false); });
        // Reading without the calculation must leave the solver arrays unallocated;
        // AllBranchesFixtureDetails checks the opposite case.
        EXPECT_FALSE(s.f.ap.allocated());
        // The title is the first thing on the console, with a leading blank and a line end, hence
        // its length plus 2.
        EXPECT_EQ(err.substr(0, f.model.title.size() + 2), " " + f.model.title + "\n");
        expectStateMatches(s, f.model);
    }
}

// Reads the fixture with the calculation set-up switched on and checks literal values, so that an
// error shared by the description and the reader would still show.
TEST(Input, AllBranchesFixtureDetails)
{
    const std::string dir = kTestdata + "/kernel/allbranches";
    KernelState s;
    s.ctl.inputdir = dir + "/";
    const std::string err = consoleErr([&] { readinput(s, dir + "/input.dat", true); });
    EXPECT_NE(err.find("*** ATSC: steps="), std::string::npos) << err;

    const grid2d &g = s.grid;
    EXPECT_EQ(g.x(6), 2 * 0.3 - 0.2);
    EXPECT_EQ(g.y(5), 2 * 0.4 - 0.2);
    EXPECT_EQ(g.ks(g.ioff(4) + 3), 0); // the void cell
    EXPECT_EQ(g.bvx(g.ioff(4) + 3), 3); // presents the inner boundary west...
    EXPECT_NE(g.rplus(g.ioff(2) + 2), 1.0); // radial weights of the second geometry pass

    // The closed boundary: no climate, alfa 0, the largest vapour resistance.
    const boundary2d &b = s.bnd;
    EXPECT_EQ(b.bctype(3), kBcClosed);
    EXPECT_EQ(b.alfa(3), 0.0);
    // Written out as a number, this also pins the value of kHuge, which the general comparison
    // uses by name.
    EXPECT_EQ(b.sd(3), 1.7976931348623157e308);
    EXPECT_EQ(b.rabs(3), 0.0);
    EXPECT_EQ(b.bvrec(3).pa, 101300.0);
    EXPECT_TRUE(b.anybct2);
    EXPECT_EQ(b.alfa(2), 8.0 - 4.5); // long-wave share of 4.5 taken out for the explicit exchange

    // Series names and the two series of the time loop, open at their start.
    EXPECT_EQ(s.ctl.presname, "pressure.txt");
    EXPECT_EQ(b.nser, 5); // more than the four boundaries
    EXPECT_EQ(b.sername(5), "zone.txt");
    // Asserted because both pointers are dereferenced next.
    ASSERT_TRUE(s.series.dtfile && s.series.cntfile);
    EXPECT_EQ(s.series.dtfile->path(), dir + "/dt_mod.dat");
    EXPECT_EQ(s.series.cntfile->path(), dir + "/mdt_mod.dat");
    // Zero lines read: the file is open, but its first record is still to come.
    EXPECT_EQ(s.series.dtfile->lineNumber(), 0);

    // Derived values.
    EXPECT_EQ(s.ctl.urfdw, 0.3);
    EXPECT_TRUE(s.ctl.ratc2);
    EXPECT_FALSE(s.ctl.nocal7);
    EXPECT_EQ(s.ctl.hevap, 0.0);
    EXPECT_EQ(s.ctl.press, 95000.0);

    // Time-step control on with its saved fields.
    EXPECT_TRUE(s.atsc.enabled);
    EXPECT_EQ(s.atsc.isteps, 2);
    EXPECT_EQ(s.atsc.maxstage, 3);
    // One entry more than the number of stages: 3 stages give 4.
    EXPECT_EQ(s.atsc.istep.size(), 4);
    EXPECT_EQ(s.atsc.dwdfisave.size(), g.n);

    // Material records: names with their blanks, the storage table's spare point.
    EXPECT_EQ(s.mat(2).name, " Mineral wool ");
    EXPECT_EQ(s.mat(1).bltabtx(1).x, 10.0);
    EXPECT_EQ(s.mat(1).bltabtx(1).y, 0.6);
    EXPECT_EQ(s.mat(1).bltabty(1).y, 0.7);
    EXPECT_TRUE(s.f.ap.allocated()); // the arrays of a calculation

    // Sources: a name ends at its blank; a quoted one keeps its comma.
    EXPECT_EQ(s.source(1).name, "Heat");
    EXPECT_EQ(s.source(2).name, "leak, wet");
    EXPECT_EQ(s.source(2).srcfile, "leak.src.tmp");
}

// A count series without a time-step series must open the one file and leave the other pointer
// null. The model is read with the calculation requested, yet its file has no calculation part, so
// no sources may be allocated.
TEST(Input, CalculationPartAbsentAndCountSeriesAlone)
{
    ParamModel m = kfix::heatOnlyModel();
    m.lcalc = false;
    m.cntname = "counts.dat";
    KernelState s = readModel(m, {"counts.dat"});
    expectStateMatches(s, m);
    EXPECT_FALSE(s.series.dtfile);
    ASSERT_TRUE(s.series.cntfile);
    EXPECT_FALSE(s.source.allocated());
}

// Checks how urf(7) becomes urfdw: below 1e-5 it counts as not given and yields 0.5; otherwise it
// is limited to 0.05 to 0.95. So 1e-5 becomes 0.05, 0.3 stays, 1.2 becomes 0.95, and NaN ends at
// the upper limit too.
TEST(Input, UnderRelaxationOfTheStorageDerivative)
{
    struct Case {
        const char *urf7;
        double urfdw;
    };
    const Case cases[] = {{"0", 0.5}, {"9e-6", 0.5}, {"1e-5", 0.05}, {"0.3", 0.3}, {"1.2", 0.95}, {"NaN", 0.95}};
    for (const Case &c : cases) {
        ParamModel m = kfix::heatOnlyModel();
        // Index 6 is slot 7; switching it off is what nocal7 reports at the end of the loop.
        m.cal[6] = false;
        // The under-relaxation factors (the seventh line) with urf(7) in full.
        std::string text = m.text();
        std::size_t start = 0;
        // Six line ends are passed to reach the start of the seventh line; the 2 skips the
        // carriage return and line feed.
        for (int k = 0; k < 6; ++k)
            start = text.find("\r\n", start) + 2;
        // Replaces the content of the line but not its line end, so the following lines keep their
        // places.
        text.replace(start, text.find("\r\n", start) - start,
                     std::string("0.75 0.75 0.25 0 0 0 ") + c.urf7 + " 0.80 0.30");
        std::string dir = ravotest::makeTempDir("urf");
        ravotest::writeFile(dir + "/input.dat", text);
        ravotest::writeClimateFile(dir + "/west.bcli", {ravotest::ClimateRecord{}});
        KernelState s;
        s.ctl.inputdir = dir + "/";
        consoleErr([&] { readinput(s, dir + "/input.dat", false); });
        // The value right after urf(7) shows that the intended line was replaced and that an
        // unusual number before it, such as NaN, did not disturb the reading.
        EXPECT_EQ(s.ctl.urf(8), 0.8);
        EXPECT_EQ(s.ctl.urfdw, c.urfdw) << c.urf7;
        EXPECT_TRUE(s.ctl.nocal7);
    }
}

// A zero in either value keeps the control off and silent. With both set the console line appears,
// but a single sub-step divides nothing, so steps = 1 is reported and remains disabled.
TEST(Input, TimeStepControlSwitchedByBothValues)
{
    struct Case {
        int steps, maxstage;
        bool enabled, report;
        int isteps;
    };
    const Case cases[] = {{0, 5, false, false, 0}, {5, 0, false, false, 0}, {4, 1, true, true, 4}, {1, 3, false, true, 1}};
    for (const Case &c : cases) {
        ParamModel m = kfix::heatOnlyModel();
        m.atscSteps = c.steps;
        m.atscMaxstage = c.maxstage;
        KernelState s;
        // The state is assigned inside the captured call, so both the console text and the result
        // are available afterwards.
        const std::string err = consoleErr([&] { s = readModel(m); });
        EXPECT_EQ(s.atsc.enabled, c.enabled) << c.steps << " " << c.maxstage;
        EXPECT_EQ(s.atsc.lreport, c.report);
        EXPECT_EQ(s.atsc.isteps, c.isteps);
        EXPECT_EQ(s.atsc.istep.allocated(), c.enabled);
        EXPECT_EQ(err.find("*** ATSC: steps=") != std::string::npos, c.report) << err;
    }
}

// Initialises twice on the same state. The second call asks for one sub-step, which disables the
// control, and the fields saved by the first call must be gone.
TEST(Input, AtscinitReleasesAnEarlierInitialisation)
{
    KernelState s;
    // The saved fields take their length from the cell count, so it has to be set before the first
    // call.
    s.grid.n = 12;
    consoleErr([&] { atscinit(s, 2, 2, true); });
    EXPECT_EQ(s.atsc.tesave.size(), 12);
    EXPECT_EQ(s.atsc.istep.size(), 3);
    const std::string err = consoleErr([&] { atscinit(s, 1, 2, true); });
    EXPECT_FALSE(s.atsc.enabled);
    EXPECT_FALSE(s.atsc.tesave.allocated());
    EXPECT_EQ(err, std::string(FreeLine() << "*** ATSC: steps=" << 1 << "maxstage=" << 2) + "\n");
}

// Checks setsurfcoef alone: the heat coefficient after removing the long-wave share, and the
// vapour resistance as an equivalent air layer. The resistance uses a coefficient of at least 3.5,
// also for 1.5, 0 and NaN.
TEST(Input, SurfaceCoefficients)
{
    // del(10, p) / (7e-9 * 3.5) at p = 101300 is an air layer of 0.0076804 m.
    const double p = 101300.0;
    // 283.15 is 10 °C in kelvin. The other rows scale this layer: a coefficient of 25 gives
    // 0.0076804 * 3.5 / 25 = 0.0010753, plus the given 0.1. A negative sd0 of -2e-8 is taken as a
    // transfer coefficient of 2e-8 and gives about 0.0094085.
    const double layer = 1.968e-7 * std::pow(283.15, 0.81) / p / (7e-9 * 3.5);
    EXPECT_NEAR(layer, 0.0076804, 5e-8);
    struct Case {
        bool htclw, lw45, uset4;
        double a, sd0;
        double alfa, sd;
    };
    const Case cases[] = {
        {true, false, true, 8.0, 0.0, 1.5, layer},          // explicit long wave: 8 - 6.5
        {true, false, false, 8.0, 0.0, 8.0, layer},         // sd from max(3.5, 1.5)
        {true, true, true, 4.0, 0.0, 0.0, layer},           // 4 - 4.5 < 0
        {false, false, false, 25.0, 0.1, 25.0, layer * 3.5 / 25.0 + 0.1},
        {false, false, false, -3.0, 0.0, 0.0, layer},       // a negative coefficient counts as 0
        {false, false, false, NAN, 0.0, 0.0, layer},
        {true, false, false, 8.0, -2e-8, 8.0, layer * 3.5 * 7e-9 / 2e-8}, // a given transfer coefficient
    };
    for (const Case &c : cases) {
        KernelState s;
        // The boundary arrays must exist before the flags are set, and the flags before
        // setsurfcoef, which reads them.
        allocbound(s, 1);
        s.bnd.htclw(1) = c.htclw;
        s.bnd.lw45(1) = c.lw45;
        s.bnd.uset4(1) = c.uset4;
        s.bnd.sd0(1) = c.sd0;
        setsurfcoef(s.bnd, 1, c.a, p);
        EXPECT_EQ(s.bnd.alfa(1), c.alfa) << c.a;
        // The tolerance is relative to the expected resistance because it comes from a power and
        // several divisions; the coefficient above is compared exactly.
        EXPECT_NEAR(s.bnd.sd(1), c.sd, 1e-12 * c.sd) << c.a << " " << c.sd0;
    }
}
