// Boundary conditions and climate series: the per-surface climate files, the
// named and air-pressure series, the conversions of a climate record and the
// values of the boundary cells.
#include "boundary.h"
#include "kernelfixtures.h"
#include "modelstate.h"
#include "properties.h"
#include "sources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace v2d;
using modelstate::cell;
using ravotest::ClimateRecord;
using ravotest::ParamModel;

namespace {

const std::string kTestdata = RAVO_TESTDATA_DIR;

// Two cells of brick between a climate boundary west (1, "west.bcli") and one
// east (2, "east.bcli"); kernel grid 4 x 3, boundary cells (1, 2) and (4, 2).
ParamModel twoCells()
{
    ParamModel m;
    m.dt = 3600.0;
    m.setGrid({0.0, 0.1, 0.2}, {0.0, 1.0});
    m.setCells({"11"}, {.west = 1, .east = 2});
    m.boundaries = {ravotest::climateBoundary("west.bcli"), ravotest::climateBoundary("east.bcli")};
    m.materials = {ravotest::ParamMaterial{}};
    return m;
}

// Records whose temperature is their number 1, 2, ...
std::vector<ClimateRecord> numbered(int n)
{
    std::vector<ClimateRecord> r(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        r[static_cast<std::size_t>(k)].te = static_cast<float>(k + 1);
    return r;
}

// The message of the input error that f raises; empty when it raises none.
template <class F>
std::string inputError(F f)
{
    try {
        f();
    } catch (const InputError &e) {
        return e.what();
    }
    return {};
}

} // namespace

TEST(Boundary, ClimateFilesAreReadCyclicallyByWholeRecords)
{
    struct Case {
        const char *what;
        int records;
        std::size_t extraBytes;            // a trailing part shorter than a record
        std::vector<double> temperatures;  // te of boundary 1 after each update
    };
    const Case cases[] = {
        {"three records over five steps", 3, 0, {1, 2, 3, 1, 2}},
        {"70 bytes: two usable records", 2, 14, {1, 2, 1, 2}},
        {"one record", 1, 0, {1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = ravotest::makeTempDir("climcycle");
        ravotest::writeClimateFile(dir + "/west.bcli", numbered(c.records));
        std::string bytes = ravotest::readFile(dir + "/west.bcli");
        bytes.append(c.extraBytes, '\x7f');
        ravotest::writeFile(dir + "/west.bcli", bytes);
        ravotest::writeClimateFile(dir + "/east.bcli", numbered(4));
        KernelState s;
        modelstate::readModel(s, dir, twoCells());
        openclimate(s);
        for (std::size_t step = 0; step < c.temperatures.size(); ++step) {
            updateclimate(s);
            EXPECT_EQ(s.bnd.bvrec(1).te, c.temperatures[step]) << "step " << step + 1;
            EXPECT_EQ(s.f.te(cell(s, 1, 2)), c.temperatures[step]) << "boundary cell, step " << step + 1;
            EXPECT_EQ(s.bnd.bvrec(2).te, static_cast<double>(step % 4 + 1)); // its own cycle
            EXPECT_EQ(s.f.te(cell(s, 4, 2)), static_cast<double>(step % 4 + 1));
        }
        closeclimate(s);
        EXPECT_TRUE(s.climfiles.climate.empty());
    }
}

TEST(Boundary, SeriesWithoutRecordsAndBadRecordsAreFatal)
{
    struct Case {
        const char *what;
        std::string westBytes;      // contents of west.bcli; empty string: one good record
        std::string pressure;       // air-pressure series; empty: none
        std::vector<std::string> series; // named series files (name, contents) pairs
        bool atOpen;                // found by openclimate (else by the first update)
        std::string file, message;  // expected in the message
    };
    const Case cases[] = {
        {"empty climate file", "-", "", {}, true, "west.bcli", "holds no whole record"},
        {"27-byte climate file", std::string(27, '\1'), "", {}, true, "west.bcli", "holds no whole record"},
        {"series of blank lines", "", "", {"s.txt", "\r\n  \r\n"}, false, "s.txt", "holds no record"},
        {"series value not a number", "", "", {"s.txt", "1.5\r\nabc\r\n"}, false, "s.txt", "line 2"},
        {"missing series file", "", "", {"gone.txt", ""}, true, "gone.txt", "cannot be opened"},
        {"empty pressure series", "", "\r\n", {}, false, "p.txt", "holds no record"},
        {"pressure not a number", "", "9.8e4x\r\n", {}, false, "p.txt", "line 1"},
        {"climate temperature not a number", "nan-te", "", {}, false, "west.bcli",
         "record 2 (bytes 28 to 55): the air temperature (value 2) is not a finite number"},
        {"climate pressure infinite", "inf-pa", "", {}, false, "west.bcli",
         "record 2 (bytes 28 to 55): the air pressure (value 6) is not a finite number"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = ravotest::makeTempDir("climfatal");
        ParamModel m = twoCells();
        if (c.westBytes.empty()) {
            ravotest::writeClimateFile(dir + "/west.bcli", numbered(1));
        } else if (c.westBytes == "nan-te" || c.westBytes == "inf-pa") {
            // A good record, then one with a value that is not finite.
            std::vector<ClimateRecord> r = numbered(2);
            if (c.westBytes == "nan-te")
                r[1].te = std::numeric_limits<float>::quiet_NaN();
            else
                r[1].pa = std::numeric_limits<float>::infinity();
            ravotest::writeClimateFile(dir + "/west.bcli", r);
        } else
            ravotest::writeFile(dir + "/west.bcli", c.westBytes == "-" ? std::string() : c.westBytes);
        ravotest::writeClimateFile(dir + "/east.bcli", numbered(1));
        if (!c.pressure.empty()) {
            m.presname = "p.txt";
            ravotest::writeFile(dir + "/p.txt", c.pressure);
        }
        for (std::size_t k = 0; k + 1 < c.series.size(); k += 2) {
            m.series.push_back(c.series[k]);
            if (c.series[k] != "gone.txt")
                ravotest::writeFile(dir + "/" + c.series[k], c.series[k + 1]);
        }
        KernelState s;
        modelstate::readModel(s, dir, m);
        std::string err = inputError([&] { openclimate(s); });
        EXPECT_EQ(err.empty(), !c.atOpen) << err;
        if (!c.atOpen) {
            // Two updates: the second one would loop for ever on an empty series.
            err = inputError([&] {
                updateclimate(s);
                updateclimate(s);
            });
        }
        EXPECT_NE(err.find(dir + "/" + c.file), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

TEST(Boundary, ClimateRecordConversions)
{
    struct Case {
        const char *what;
        ClimateRecord r;
        bool uset4;
        double rain, fi, cellfi, rad, emis4, pa;
    };
    // Boundary 1: rainf 0.7, rabs 0.6, remis 0.9, dt 3600 s.  The record's
    // values are 4-byte reals: 0.1f is a little more than 0.1.
    const Case cases[] = {
        {"rain 2 kg/(m²h) saturates the air", {.fi = 0.5f, .rain = 2.0f}, false, 1.4, 1.0, 1.0, 0.0, 0.0, 101300},
        {"rain 0.1 kg/(m²h) leaves fi", {.fi = 0.5f, .rain = 0.1f}, false, 0.7 * static_cast<double>(0.1f), 0.5, 0.5, 0.0, 0.0, 101300},
        {"supersaturated record: the cell takes 1", {.fi = 1.25f}, false, 0.0, 1.25, 1.0, 0.0, 0.0, 101300},
        {"negative radiation uses the emissivity", {.rads = -50.0f}, false, 0.0, 0.5, 0.5, -45.0, 0.0, 101300},
        {"positive radiation uses the absorptivity", {.rads = 200.0f}, false, 0.0, 0.5, 0.5, 120.0, 0.0, 101300},
        {"explicit long wave", {.rads = 200.0f, .lwrad = 300.0f}, true, 0.0, 0.5, 0.5, 0.6 * 200.0 + 0.9 * 300.0,
         0.9, 101300},
        {"pressure 0 is missing", {.pa = 0.0f}, false, 0.0, 0.5, 0.5, 0.0, 0.0, 101300},
        {"pressure 95000 holds", {.pa = 95000.0f}, false, 0.0, 0.5, 0.5, 0.0, 0.0, 95000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = ravotest::makeTempDir("climconv");
        ParamModel m = twoCells();
        m.boundaries[0].uset4 = c.uset4;
        ravotest::writeClimateFile(dir + "/west.bcli", {c.r});
        ravotest::writeClimateFile(dir + "/east.bcli", {ClimateRecord{.pa = 0.0f}});
        KernelState s;
        modelstate::readModel(s, dir, m);
        openclimate(s);
        updateclimate(s);
        const bvrec2d &v = s.bnd.bvrec(1);
        EXPECT_DOUBLE_EQ(v.rain, c.rain);
        EXPECT_EQ(v.drain, static_cast<double>(c.r.rain));
        EXPECT_EQ(v.fi, c.fi);
        EXPECT_EQ(s.f.fi(cell(s, 1, 2)), c.cellfi);
        EXPECT_NEAR(s.bnd.rad(1), c.rad, 1e-12);
        EXPECT_EQ(s.bnd.emis4(1), c.emis4);
        EXPECT_EQ(v.pa, c.pa);
        // The east boundary's pressure is missing: the lower of the two holds.
        EXPECT_EQ(s.ctl.press, c.pa);
    }
}

TEST(Boundary, AirPressureOfTheStep)
{
    // Without climate boundaries and without a pressure series the pressure
    // of the parameter file holds only until the first update.
    {
        const std::string dir = ravotest::makeTempDir("press");
        ParamModel m = twoCells();
        m.boundaries = {ravotest::closedBoundary(), ravotest::mirroredBoundary()};
        KernelState s;
        modelstate::readModel(s, dir, m);
        EXPECT_EQ(s.ctl.press, 93300.0);
        openclimate(s);
        updateclimate(s);
        EXPECT_EQ(s.ctl.press, 101300.0);
        // Kinds without climate carry the standard record.
        for (int b = 1; b <= 2; ++b) {
            EXPECT_EQ(s.bnd.bvrec(b).pa, 101300.0);
            EXPECT_EQ(s.bnd.rad(b), 0.0);
        }
    }
    // A pressure series replaces the climate's pressure and repeats.
    {
        const std::string dir = ravotest::makeTempDir("press");
        ParamModel m = twoCells();
        m.presname = "p.txt";
        ravotest::writeTextLines(dir + "/p.txt", {"98000", "97000.5"});
        ravotest::writeClimateFile(dir + "/west.bcli", {ClimateRecord{.pa = 95000.0f}});
        ravotest::writeClimateFile(dir + "/east.bcli", {ClimateRecord{}});
        KernelState s;
        modelstate::readModel(s, dir, m);
        openclimate(s);
        for (double expected : {98000.0, 97000.5, 98000.0}) {
            updateclimate(s);
            EXPECT_EQ(s.ctl.press, expected);
            EXPECT_EQ(s.bnd.bvrec(1).pa, 95000.0);
        }
    }
}

TEST(Boundary, HeatTransferFromTheClimateRenewsTheSurfaceCoefficients)
{
    const std::string dir = ravotest::makeTempDir("alfaclim");
    ParamModel m = twoCells();
    m.boundaries[0].alfaclim = true;
    m.boundaries[0].htclw = true;
    m.boundaries[0].lw45 = false;
    m.boundaries[0].uset4 = true;
    m.boundaries[0].sd = 0.02;
    ravotest::writeClimateFile(dir + "/west.bcli",
                               {ClimateRecord{.alfas = 10.0f, .pa = 90000.0f}, ClimateRecord{.alfas = 20.0f, .pa = 0.0f}});
    ravotest::writeClimateFile(dir + "/east.bcli", {ClimateRecord{.alfas = 30.0f}});
    KernelState s;
    modelstate::readModel(s, dir, m);
    const double sdEast = s.bnd.sd(2);
    openclimate(s);
    updateclimate(s);
    EXPECT_EQ(s.bnd.alfa(1), 10.0 - 6.5);
    EXPECT_DOUBLE_EQ(s.bnd.sd(1), del(10.0, 90000.0) / (7e-9 * 3.5) + 0.02);
    updateclimate(s);
    EXPECT_EQ(s.bnd.alfa(1), 20.0 - 6.5);
    EXPECT_DOUBLE_EQ(s.bnd.sd(1), del(10.0, 101300.0) / (7e-9 * 13.5) + 0.02); // the missing pressure replaced
    // Without the flag the coefficients of the input stand.
    EXPECT_EQ(s.bnd.alfa(2), 8.0);
    EXPECT_EQ(s.bnd.sd(2), sdEast);
}

TEST(Boundary, MoreThanTwoHundredClimateBoundariesAndNamedSeries)
{
    // Every file has a handle of its own: 201 climate files and two named
    // series read side by side.
    const std::string dir = ravotest::makeTempDir("climmany");
    ParamModel m = twoCells();
    m.boundaries.clear();
    for (int b = 1; b <= 201; ++b) {
        const std::string name = "s" + std::to_string(b) + ".bcli";
        m.boundaries.push_back(ravotest::climateBoundary(name));
        ravotest::writeClimateFile(dir + "/" + name, {ClimateRecord{.te = static_cast<float>(b)}});
    }
    m.series = {"one.txt", "two.txt"};
    ravotest::writeTextLines(dir + "/one.txt", {"1.5", "2.5"});
    ravotest::writeTextLines(dir + "/two.txt", {"-7"});
    KernelState s;
    modelstate::readModel(s, dir, m);
    openclimate(s);
    for (double one : {1.5, 2.5, 1.5}) {
        updateclimate(s);
        for (int b = 1; b <= 201; ++b)
            ASSERT_EQ(s.bnd.bvrec(b).te, static_cast<double>(b));
        EXPECT_EQ(s.bnd.serval(1), one);
        EXPECT_EQ(s.bnd.serval(2), -7.0);
    }
    closeclimate(s);
}

TEST(Boundary, AllBranchesFixtureOverFiveSteps)
{
    const std::string dir = kTestdata + "/kernel/allbranches";
    KernelState s;
    s.ctl.inputdir = dir + "/";
    s.ctl.tiny = kTiny;
    modelstate::consoleErr([&] { readinput(s, dir + "/input.dat", true); });
    openclimate(s);
    initsources(s);
    // Liquid coefficients of the faces start every step at 0.
    s.f.fkx.fill(1.0);
    s.f.fky.fill(1.0);
    const double pressures[] = {98000, 97000.5, 99000, 98000, 97000.5};
    const double zone[] = {21.0, 22.0, 20.5, 19.0, 21.0};
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step + 1);
        updateclimate(s);
        EXPECT_EQ(s.ctl.press, pressures[step]);
        EXPECT_EQ(s.bnd.bvrec(1).te, static_cast<double>(step % 3));       // west: 0, 1, 2, 0, 1
        EXPECT_EQ(s.bnd.bvrec(2).te, 20.0 + static_cast<double>(step % 3)); // east
        EXPECT_EQ(s.bnd.bvrec(2).rads, 100.0 * (step % 3));
        EXPECT_EQ(s.bnd.serval(2), -0.5);                                   // a series of one record
        EXPECT_EQ(s.bnd.serval(5), zone[step]);
        EXPECT_EQ(*std::max_element(s.f.fkx.begin(), s.f.fkx.end()), 0.0);
        EXPECT_EQ(*std::min_element(s.f.fky.begin(), s.f.fky.end()), 0.0);
        // A west boundary cell carries its climate; the void cell (4, 3),
        // closed towards x and y, takes the mean of its west and south
        // neighbours weighted by its width and height.
        EXPECT_EQ(s.f.te(cell(s, 1, 3)), s.bnd.bvrec(1).te);
        const double a = s.grid.dx(4), b = s.grid.dy(3);
        EXPECT_EQ(s.f.te(cell(s, 4, 3)), (a * s.f.te(cell(s, 3, 3)) + b * s.f.te(cell(s, 4, 2))) / (a + b));
        s.f.te(cell(s, 3, 3)) += 1.0;
    }
    closeclimate(s);
    closesources(s);
    EXPECT_TRUE(s.climfiles.named.empty());
    EXPECT_FALSE(s.climfiles.pressure);
    EXPECT_TRUE(s.climfiles.source.empty());
}

namespace {

// 3 x 3 inner cells on uniform 0.1 m spacing: kernel grid 5 x 5.
void uniformGrid(KernelState &s, int nb)
{
    modelstate::handGrid(s, {0.0, 0.1, 0.2, 0.3, 0.4}, {0.0, 0.1, 0.2, 0.3, 0.4}, nb);
    for (int i = 2; i <= 4; ++i)
        for (int j = 2; j <= 4; ++j)
            s.grid.ks(cell(s, i, j)) = 1;
    for (int k = 1; k <= s.grid.n; ++k) {
        s.f.te(k) = 100.0 + k;
        s.f.fi(k) = 0.01 * k;
    }
}

} // namespace

TEST(Boundary, CellWithClimateBoundariesInXAndY)
{
    KernelState s;
    uniformGrid(s, 2);
    s.bnd.bvrec(1).te = 10.0;
    s.bnd.bvrec(1).fi = 0.9;
    s.bnd.bvrec(2).te = 20.0;
    s.bnd.bvrec(2).fi = 1.5;
    const int k = cell(s, 3, 3);
    s.grid.ks(k) = 0;
    s.grid.bvx(k) = 1;
    s.grid.bvy(k) = 2;
    s.grid.dx(3) = 0.3;
    s.grid.dy(3) = 0.1;
    applyboundary(s);
    EXPECT_DOUBLE_EQ(s.f.te(k), (0.3 * 10.0 + 0.1 * 20.0) / 0.4);
    EXPECT_EQ(s.f.fi(k), 1.0); // (0.27 + 0.15) / 0.4 = 1.05, limited

    s.grid.dx(3) = 0.0;
    s.grid.dy(3) = 0.0;
    s.bnd.bvrec(2).fi = 0.7;
    applyboundary(s);
    EXPECT_EQ(s.f.te(k), 15.0);
    EXPECT_DOUBLE_EQ(s.f.fi(k), 0.8);
}

TEST(Boundary, ClosedBoundaryCells)
{
    struct Case {
        const char *what;
        int i, j;
        int bvx, bvy;       // boundary numbers: 1 closed, 2 climate
        int voidCell;       // cell index made void first (0 none)
        int source;         // cell whose values are copied (the cell itself: its humidity limited)
        bool unchanged;     // the cell is not touched at all
    };
    KernelState probe;
    uniformGrid(probe, 2);
    const Case cases[] = {
        {"west edge copies its east neighbour", 1, 3, 1, 0, 0, cell(probe, 2, 3), false},
        {"east edge copies its west neighbour", 5, 3, 1, 0, 0, cell(probe, 4, 3), false},
        {"east edge behind a void cell keeps its temperature", 5, 3, 1, 0, cell(probe, 4, 3), cell(probe, 5, 3), false},
        {"north edge behind a void cell keeps its temperature", 3, 5, 0, 1, cell(probe, 3, 4), cell(probe, 3, 5), false},
        {"south edge copies its north neighbour", 3, 1, 0, 1, 0, cell(probe, 3, 2), false},
        {"north edge copies its south neighbour", 3, 5, 0, 1, 0, cell(probe, 3, 4), false},
        {"inner void cell copies the material west", 3, 3, 1, 0, cell(probe, 3, 3), cell(probe, 2, 3), false},
        {"closed x with a climate y is left to the climate", 3, 3, 1, 2, cell(probe, 3, 3), cell(probe, 3, 3), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KernelState s;
        uniformGrid(s, 2);
        s.bnd.bctype(1) = kBcClosed;
        s.bnd.bctype(2) = kBcClimate;
        if (c.voidCell)
            s.grid.ks(c.voidCell) = 0;
        const int k = cell(s, c.i, c.j);
        s.grid.bvx(k) = c.bvx;
        s.grid.bvy(k) = c.bvy;
        s.f.fi(c.source) = 1.2;
        const double te = s.f.te(c.source);
        boundaryflux1(s, c.i, c.j, k);
        EXPECT_EQ(s.f.te(k), te);
        EXPECT_EQ(s.f.fi(k), c.unchanged ? 1.2 : 1.0); // a copy is limited to 1
    }
}

TEST(Boundary, MirroredBoundaryCells)
{
    KernelState s;
    uniformGrid(s, 1);
    s.bnd.bctype(1) = kBcMirrored;
    fields2d &f = s.f;
    for (int k = 1; k <= s.grid.n; ++k) {
        f.te(k) = 5.0 + 0.5 * k;
        f.fi(k) = 0.3 + 0.02 * k;
        f.ps(k) = calcpsat(f.te(k));
        f.ftx(k) = f.fty(k) = 2.0;
        f.fdx(k) = f.fdy(k) = 1e-10;
    }
    // Equal conductances on a uniform grid: the boundary cell takes the
    // state of the second interior cell, on either side.
    const int west = cell(s, 1, 3), east = cell(s, 5, 3), south = cell(s, 3, 1);
    s.grid.bvx(west) = s.grid.bvx(east) = s.grid.bvy(south) = 1;
    // Towards the east the two faces have different node distances: face
    // values that make their conductances equal.
    f.ftx(cell(s, 4, 3)) = 2.0 / s.grid.dxer(cell(s, 4, 3));
    f.fdx(cell(s, 4, 3)) = 1e-10 / s.grid.dxer(cell(s, 4, 3));
    f.ftx(cell(s, 3, 3)) = 2.0 / s.grid.dxer(cell(s, 3, 3));
    f.fdx(cell(s, 3, 3)) = 1e-10 / s.grid.dxer(cell(s, 3, 3));
    bflux2all(s);
    EXPECT_DOUBLE_EQ(f.te(west), f.te(cell(s, 3, 3)));
    EXPECT_NEAR(f.fi(west), f.fi(cell(s, 3, 3)), 1e-14);
    EXPECT_DOUBLE_EQ(f.te(east), f.te(cell(s, 3, 3)));
    EXPECT_NEAR(f.fi(east), f.fi(cell(s, 3, 3)), 1e-14);
    EXPECT_DOUBLE_EQ(f.te(south), f.te(cell(s, 3, 3)));

    // A boundary face without conductance: the first interior cell's value.
    const int k = cell(s, 1, 2);
    s.grid.bvx(k) = 1;
    f.ftx(k) = 0.0;
    f.fdx(k) = 0.0;
    boundaryflux2(s, 1, 2, k);
    EXPECT_EQ(f.te(k), f.te(cell(s, 2, 2)));
    EXPECT_DOUBLE_EQ(f.fi(k), f.fi(cell(s, 2, 2)));

    // A mirrored boundary in a one-column grid has no second interior cell:
    // the cell is left alone.
    KernelState one;
    modelstate::handGrid(one, {0.0, 0.1, 0.2}, {0.0, 0.1, 0.2}, 1);
    one.bnd.bctype(1) = kBcMirrored;
    const int c = cell(one, 2, 2);
    one.grid.bvx(c) = 1;
    one.f.te(c) = 7.0;
    bflux2all(one);
    EXPECT_EQ(one.f.te(c), 7.0);
}

TEST(Boundary, InitialBoundaryCellsFromTheirNeighbours)
{
    KernelState s;
    uniformGrid(s, 3);
    s.bnd.bctype(1) = kBcClimate;
    s.bnd.bctype(2) = kBcClosed;
    s.bnd.bctype(3) = kBcMirrored;
    fields2d &f = s.f;
    const int west = cell(s, 1, 2), north = cell(s, 4, 5), inner = cell(s, 3, 3);
    s.grid.bvx(west) = 1;
    s.grid.bvy(north) = 2;
    s.grid.ks(inner) = 0;
    s.grid.bvx(inner) = 3;
    s.grid.bvy(inner) = 3;
    // A void cell with void west of it takes its east neighbour in x.
    const int gap = cell(s, 3, 4);
    s.grid.ks(gap) = s.grid.ks(cell(s, 2, 4)) = 0;
    s.grid.bvx(gap) = 2;
    f.fi(cell(s, 2, 2)) = 1.1;
    f.fi(cell(s, 2, 3)) = 1.2; // west of the inner cell
    f.fi(cell(s, 3, 2)) = 1.4; // south of it
    initboundary(s);
    EXPECT_EQ(f.te(west), f.te(cell(s, 2, 2)));
    EXPECT_EQ(f.fi(west), 1.0);
    EXPECT_EQ(f.te(north), f.te(cell(s, 4, 4)));
    EXPECT_DOUBLE_EQ(f.te(inner), (f.te(cell(s, 2, 3)) + f.te(cell(s, 3, 2))) / 2.0); // dx = dy
    EXPECT_EQ(f.fi(inner), 1.0);
    EXPECT_EQ(f.te(gap), f.te(cell(s, 4, 4)));

    // Widths of zero: the plain mean, not limited.
    s.grid.dx(3) = 0.0;
    s.grid.dy(3) = 0.0;
    initboundary(s);
    EXPECT_DOUBLE_EQ(f.fi(inner), 1.3);
}
