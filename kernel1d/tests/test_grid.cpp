// Node layout of the grid, radial factors and the calculation parameters.
#include "ravo1d.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

using namespace ravo1d;

namespace {

// A wall of two elements, 0.1 and 0.2 wide, gives four nodes: one interior node per element plus a
// surface node at each end. Expected values are worked out from the element centres at 0.05 and
// 0.2.
TEST(Grid, NodeLayout)
{
    data_t d;
    const double x[] = {0.0, 0.1, 0.3};
    const int ks[] = {1, 2};
    setgrid(d, 3, x, 0.0, ks);
    ASSERT_TRUE(d.lisgridset);
    EXPECT_EQ(d.ni, 4);
    EXPECT_EQ(d.nks, 2);
    const int wantks[] = {0, 1, 2, 0};
    // The first and last elements count only half their width, so 0.1 gives 0.05 and 0.2 gives
    // 0.1. The surface nodes have no volume and material number 0.
    const double wantvol[] = {0.0, 0.05, 0.1, 0.0};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(d.ks(i), wantks[i - 1]) << i;
        EXPECT_DOUBLE_EQ(d.vol(i), wantvol[i - 1]) << i;
        // The fourth argument of setgrid was 0.0, which leaves both radial factors at exactly 1.
        EXPECT_EQ(d.rplus(i), 1.0);
        EXPECT_EQ(d.rminus(i), 1.0);
    }
    EXPECT_EQ(d.x(4), 0.3);
    // dxer is the reciprocal distance between neighbouring nodes: 1/0.05 from the surface to the
    // first centre, 1/0.15 between the centres, 1/0.1 from the second centre to the other surface.
    EXPECT_DOUBLE_EQ(d.dxer(1), 20.0);
    EXPECT_DOUBLE_EQ(d.dxer(2), 2.0 / 0.3);
    EXPECT_DOUBLE_EQ(d.dxer(3), 10.0);
    // fx is the share of the node distance that lies before the face: the face at 0.1 is 0.05 from
    // node 2, and 0.05/0.15 is 1/3. Face 3 lies on the surface node itself, hence 1.
    EXPECT_DOUBLE_EQ(d.fx(2), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(d.fx(3), 1.0);
    EXPECT_EQ(d.mat.size(), 2);
    EXPECT_FALSE(d.lismatset(1));

    // A single element: a quarter of its width.
    data_t one;
    const double x2[] = {0.0, 0.2};
    const int ks2[] = {1};
    setgrid(one, 2, x2, 0.0, ks2);
    // The element is both first and last, so it is halved twice: 0.2/4 = 0.05.
    EXPECT_DOUBLE_EQ(one.vol(2), 0.05);
    EXPECT_EQ(one.fx(2), 1.0);
}

TEST(Grid, RadialFactors)
{
    data_t d;
    const double x[] = {0.0, 0.02, 0.06, 0.1};
    const int ks[] = {1, 1, 1};
    setgrid(d, 4, x, 0.5, ks);
    EXPECT_DOUBLE_EQ(d.rplus(2), 1.0 + 0.02 / 2.0);
    EXPECT_DOUBLE_EQ(d.rminus(2), 1.0 - 0.02 / 2.0);
    // The radius expected at node 3 is 0.5 plus 0.03, the distance between the first two element
    // centres (0.01 and 0.04). Node 4 lies another 0.04 further out, at 0.57.
    const double r3 = 0.5 + 0.5 * 0.06;
    EXPECT_DOUBLE_EQ(d.rplus(3), 1.0 + 0.04 / (2.0 * r3));
    EXPECT_DOUBLE_EQ(d.rminus(4), 1.0 - 0.04 / (2.0 * (r3 + 0.5 * 0.08)));
    // Node 5 is a surface node and keeps the factor 1 even on a curved grid.
    EXPECT_EQ(d.rplus(5), 1.0);
}

// Builds a plane grid of one material with elements of width 1. Counting back from ni nodes gives
// ni - 1 boundaries and ni - 2 elements, so ni must be at least 3 to leave one element.
data_t gridof(int ni)
{
    data_t d;
    std::vector<double> x(ni - 1);
    std::iota(x.begin(), x.end(), 0.0);
    const std::vector<int> ks(ni - 2, 1);
    setgrid(d, ni - 1, x.data(), 0.0, ks.data());
    return d;
}

TEST(Parameters, IterationLimits)
{
    struct Case {
        int ni;
        bool conv, hiac;
        int itmax, itstop;
    };
    // With conv on, hiac triples both limits (200 to 600, 25 to 75). The limits do not simply
    // scale with ni: a fifth of the nodes would turn 150 into 30, but 60 is expected.
    for (const Case c : {Case{100, false, false, 150, 15}, Case{100, true, false, 200, 25},
                         Case{100, true, true, 600, 75}, Case{20, false, false, 60, 10}}) {
        data_t d = gridof(c.ni);
        setparameter(d, true, true, true, c.hiac, c.conv, false, true, true, true, false, 0, 0);
        EXPECT_EQ(d.itmax, c.itmax) << c.ni << c.conv << c.hiac;
        EXPECT_EQ(d.itstop, c.itstop) << c.ni << c.conv << c.hiac;
        EXPECT_EQ(d.conver, c.hiac ? 1.0e-6 : 1.0e-5);
    }
}

TEST(Parameters, MoistureOffClearsTheLatentHeats)
{
    data_t d = gridof(10);
    // The second flag switches moisture off; the fourth and fifth are hiac and conv, as in the
    // test above. Settings unrelated to moisture, such as lsnb and atsc, must survive.
    setparameter(d, true, false, true, false, false, true, true, true, true, true, 2, 3);
    EXPECT_EQ(d.rv, 0.0);
    EXPECT_EQ(d.rvt, 0.0);
    EXPECT_EQ(d.caps, 0.0);
    EXPECT_FALSE(d.caldw);
    EXPECT_TRUE(d.lsnb);
    EXPECT_TRUE(d.atsc.enabled);
    EXPECT_EQ(d.atsc.istep.size(), 4);
}

TEST(Parameters, ExtendedForm)
{
    const double urf[] = {0.5, 0.6, 0.7, 0.8, 0.9, 1.0};
    data_t plain = gridof(20);
    setparameter(plain, true, true, false, false, true, false, true, false, false, false, 0, 0);
    // itmax 0: exactly the short form.
    data_t d = gridof(20);
    setparameterext(d, true, true, false, false, true, false, true, false, false, false, 0, 0, 6, urf,
                    1e-3, 7, 0, true, 3, true, 0.5, true, 2, true);
    EXPECT_EQ(d.urfdw, plain.urfdw);
    EXPECT_EQ(d.itmax, plain.itmax);
    // pvt was passed as true and resmode as 3, so these values show that the additional arguments
    // were ignored.
    EXPECT_FALSE(d.pvt);
    EXPECT_EQ(d.resmode, 1);

    // Two factors: only urfdw and urfte1 change.
    data_t e = gridof(20);
    // The count 2 limits how much of urf is used, so its last four entries have no effect. The
    // positive itmax of 40 lets the additional arguments apply.
    setparameterext(e, true, true, false, false, true, false, true, false, false, false, 0, 0, 2, urf,
                    1e-3, 7, 40, true, 3, false, 0.5, true, 2, true);
    EXPECT_EQ(e.urfdw, 0.5);
    EXPECT_EQ(e.urfte1, 0.6);
    EXPECT_EQ(e.urfte2, plain.urfte2);
    EXPECT_EQ(e.urfi1, plain.urfi1);
    EXPECT_EQ(e.itmax, 40);
    EXPECT_EQ(e.itstop, 7);
    EXPECT_EQ(e.conver, 1e-3);
    EXPECT_TRUE(e.pvt && e.limtone && e.zetazero);
    EXPECT_EQ(e.diffmode, 2);
}

TEST(Parameters, SwitchingOnTheRationalFormRefinesStorageTables)
{
    data_t d = gridof(5);
    setmaterial(d.mat(1), 1800.0, 0.3, 850.0, false);
    const double x[] = {0.2, 0.5, 0.8, 0.95};
    const double y[] = {2.0, 6.0, 15.0, 40.0};
    setmaterialfunction(d.mat(1), fsor, 0, 4, x, y, false);
    EXPECT_EQ(d.mat(1).isor, sortab);
    const double urf[] = {1.0};
    // The material already has its table here, so the switch must rework existing materials. It
    // needs the nonzero itmax of 20, since 0 would ignore the flag.
    setparameterext(d, true, true, false, false, false, false, true, false, false, false, 0, 0, 1, urf,
                    1e-5, 5, 20, false, 1, true, 0.0, false, 1, false);
    EXPECT_EQ(d.mat(1).isor, sorrat);
}

} // namespace

namespace {

TEST(Grid, CompleteOnceEverythingIsSet)
{
    data_t d;
    EXPECT_FALSE(cansetinitialcondition(d));
    const double x[] = {0.0, 0.1, 0.3};
    const int ks[] = {1, 2};
    setgrid(d, 3, x, 0.0, ks);
    // The grid alone is enough for initial conditions; cancalc further down also depends on the
    // materials.
    EXPECT_TRUE(cansetinitialcondition(d));
    setparameter(d, true, true, false, false, false, false, true, false, false, false, 0, 0);
    setsurfacecondition(d, 101325.0, 25.0, 0.0, 0.6, 0.9, 0.7, 6.5, false, 8.0, 0.0, 0.4, 0.9, 0.0,
                        5.0, false);
    setmaterial(d.mat(1), 1800.0, 0.3, 850.0, false);
    // setmaterial receives only the material, so the flag held in data_t is set by hand.
    d.lismatset(1) = true;
    EXPECT_FALSE(cancalc(d)); // material 2 missing
    setmaterial(d.mat(2), 30.0, 0.95, 1000.0, false);
    d.lismatset(2) = true;
    // Neither material was given any function table, so a true result does not prove that tables
    // exist.
    EXPECT_TRUE(cancalc(d));
}

} // namespace

namespace {

// A final newline adds no empty entry, while a blank line inside the text does, so the entry count
// can be compared with the expected number of lines.
std::vector<std::string> linesof(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

// A file that cannot be opened yields an empty string, which then fails the comparison with the
// listing.
std::string readfile(const std::string &path)
{
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The listing of a wall of two materials (brick and a lighter board) on
// four elements: the headings in order, each section with a line per node or
// face, the index in two columns and every value in fourteen; the grid
// recalculated from the coordinates in the second listing.
TEST(Grid, DiagnosticListing)
{
    data_t d;
    const double x[] = {0.0, 0.1, 0.2, 0.25, 0.3};
    const int ks[] = {1, 1, 2, 2};
    setgrid(d, 5, x, 0.0, ks);
    const double sx[] = {0.5, 0.8, 1.0}, sy[] = {5.0, 12.0, 150.0};
    const double kx[] = {0.0, 150.0}, ky[] = {1e-9, 1e-7};
    const double lx[] = {0.0}, ly[] = {0.9}, mx[] = {0.0, 1.0}, my[] = {10.0, 10.0};
    for (int k : {1, 2}) {
        setmaterial(d.mat(k), k == 1 ? 1800.0 : 300.0, 0.3, 850.0, false);
        setmaterialfunction(d.mat(k), fsor, 0, 3, sx, sy, false);
        setmaterialfunction(d.mat(k), flamw, 0, 1, lx, ly, false);
        setmaterialfunction(d.mat(k), flamt, 0, 0, nullptr, nullptr, false);
        setmaterialfunction(d.mat(k), fmu, 0, 2, mx, my, false);
        setmaterialfunction(d.mat(k), ffks, 0, 2, kx, ky, false);
        setmaterialfunction(d.mat(k), ffkd, 0, 2, kx, ky, false);
    }
    std::vector<double> te{0.0, 5.0, 10.0, 15.0, 20.0, 25.0}, fi{0.8, 0.9, 0.85, 0.7, 0.6, 0.5},
        w(6, 0.0);
    // Nodes count from 1 and the vectors from 0, hence i - 1. The surface nodes are skipped
    // because they have no material, and their water content stays 0.
    for (int i = 2; i <= 5; ++i)
        soriso(fi[i - 1], d.mat(d.ks(i)), w[i - 1]);
    const View1<const double> vte(te.data(), 6), vfi(fi.data(), 6), vw(w.data(), 6);

    std::ostringstream listing, recalculated;
    printgridprops(d, vte, vfi, vw, listing, recalculated);
    const std::vector<std::string> lines = linesof(listing.str());
    struct Section {
        const char *heading;
        int lines, values;
    };
    // ni = 6 nodes, interior nodes 2..5, faces between two of them 2..4.
    const Section sections[] = {{"grid dimension", 6, 1},
                                {"interpolation factors - precalculated", 4, 3},
                                {"heat flux coefficients", 3, 5},
                                {"diffusion flux coefficients", 3, 5},
                                {"liquid flux coefficients - redistribution (dwdfi=1)", 3, 5},
                                {"liquid flux coefficients - suction", 3, 5}};
    std::size_t at = 0;
    for (const Section &s : sections) {
        // The assertions stop the test before a listing that is too short is indexed past its end.
        ASSERT_LT(at, lines.size());
        EXPECT_EQ(lines[at], s.heading);
        for (int k = 1; k <= s.lines; ++k) {
            ASSERT_LT(at + k, lines.size()) << s.heading;
            EXPECT_EQ(lines[at + k].size(), 2u + 14u * s.values) << lines[at + k];
        }
        at += s.lines + 1;
    }
    // Six headings and 22 rows make 28 lines; anything left over after the last section fails
    // here.
    EXPECT_EQ(at, lines.size());
    // Positions and the first interpolation factors as E14.7.
    EXPECT_EQ(lines[2], " 2 0.1000000E+00");
    EXPECT_EQ(lines[8], " 2 0.1000000E+00 0.5000000E+00 0.5000000E-01");
    // Same material: the face conductivity is the mean of the nodes'.
    EXPECT_EQ(lines[13].substr(30), " 0.9000000E+00 0.9000000E+00 0.9000000E+00");

    const std::vector<std::string> again = linesof(recalculated.str());
    ASSERT_EQ(again.size(), 5u);
    EXPECT_EQ(again[0], "interpolation factors - recalculated");
    // Recalculated from x, the factors equal the grid's own.
    for (int i = 2; i <= 5; ++i)
        EXPECT_EQ(again[i - 1], lines[6 + i]) << i;

    // The same into the two files in the current folder.
    char tmpl[] = "/tmp/gridpropsXXXXXX";
    // mkdtemp replaces the X characters in place, so the template has to be a writable array.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(tmpl);
    const bool written = printgridprops(d, vte, vfi, vw);
    // The working folder belongs to the whole process, so it is restored before the checks and
    // before the temporary folder is removed.
    std::filesystem::current_path(here);
    EXPECT_TRUE(written);
    EXPECT_EQ(readfile(std::string(tmpl) + "/" + kGridPropsFile), listing.str());
    EXPECT_EQ(readfile(std::string(tmpl) + "/" + kGridRecalcFile), recalculated.str());
    std::filesystem::remove_all(tmpl);
}

} // namespace
