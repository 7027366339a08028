// The result file and its description, written from the synthetic model and
// read back with the HDF5 library.
#include "errors.h"
#include "h5writers.h"
#include "hdf5resultfile.h"
#include "resultfields.h"
#include "resultfixture.h"
#include "runprocess.h"
#include "xdmfwriter.h"

#include <gtest/gtest.h>

#include <hdf5.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace v2d;
namespace fs = std::filesystem;

namespace {

// Reads datasets and attributes of a closed result file.
class Reader {
public:
    // A failed open leaves a negative id instead of throwing, so a test should look at ok() before
    // it reads. The file has to be closed by its writer first.
    explicit Reader(const std::string &path) : f_(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT)) {}
    ~Reader()
    {
        if (f_ >= 0)
            H5Fclose(f_);
    }
    bool ok() const { return f_ >= 0; }

    // Returns the extents with the slowest index first, the order in which HDF5 lists them.
    std::vector<hsize_t> dims(const char *path) const
    {
        hid_t d = H5Dopen2(f_, path, H5P_DEFAULT);
        hid_t s = H5Dget_space(d);
        std::vector<hsize_t> r(static_cast<std::size_t>(H5Sget_simple_extent_ndims(s)));
        H5Sget_simple_extent_dims(s, r.data(), nullptr);
        H5Sclose(s);
        H5Dclose(d);
        return r;
    }
    // Reads the whole dataset as one flat vector with the last dimension fastest. Only float and
    // int are provided for: every type other than float is read as a native int.
    template <class T>
    std::vector<T> read(const char *path) const
    {
        std::size_t n = 1;
        for (hsize_t e : dims(path))
            n *= e;
        std::vector<T> v(n);
        hid_t d = H5Dopen2(f_, path, H5P_DEFAULT);
        H5Dread(d, std::is_same_v<T, float> ? H5T_NATIVE_FLOAT : H5T_NATIVE_INT, H5S_ALL, H5S_ALL, H5P_DEFAULT,
                v.data());
        H5Dclose(d);
        return v;
    }
    // Reads a one-dimensional dataset of variable-length UTF-8 strings. The library allocates each
    // text and hands back pointers.
    std::vector<std::string> strings(const char *path) const
    {
        const std::size_t n = dims(path)[0];
        std::vector<char *> p(n);
        hid_t d = H5Dopen2(f_, path, H5P_DEFAULT);
        hid_t t = H5Tcopy(H5T_C_S1);
        H5Tset_size(t, H5T_VARIABLE);
        H5Tset_cset(t, H5T_CSET_UTF8);
        H5Dread(d, t, H5S_ALL, H5S_ALL, H5P_DEFAULT, p.data());
        // The texts must be copied before H5Dvlen_reclaim frees the memory behind the pointers.
        std::vector<std::string> r(p.begin(), p.end());
        hid_t s = H5Dget_space(d);
        H5Dvlen_reclaim(t, s, H5P_DEFAULT, p.data());
        H5Sclose(s);
        H5Tclose(t);
        H5Dclose(d);
        return r;
    }
    // Uses a status of its own, so a failed read here does not count in the status of a test.
    float realattr(const char *obj, const char *name) const
    {
        h5::Status st;
        hid_t o = H5Oopen(f_, obj, H5P_DEFAULT);
        float v = h5::getrealattr(o, name, st);
        H5Oclose(o);
        return v;
    }
    // Takes the element count from the attribute's dataspace, so a scalar comes back as a vector
    // of one.
    std::vector<int> intattr(const char *obj, const char *name) const
    {
        hid_t o = H5Oopen(f_, obj, H5P_DEFAULT);
        hid_t a = H5Aopen(o, name, H5P_DEFAULT);
        hid_t s = H5Aget_space(a);
        std::vector<int> v(static_cast<std::size_t>(H5Sget_simple_extent_npoints(s)));
        H5Aread(a, H5T_NATIVE_INT, v.data());
        H5Sclose(s);
        H5Aclose(a);
        H5Oclose(o);
        return v;
    }
    // Meant for fixed-length string attributes: the buffer gets the size of the stored type, and
    // reading with that same type leaves the text unconverted, padding included.
    std::string strattr(const char *obj, const char *name) const
    {
        hid_t o = H5Oopen(f_, obj, H5P_DEFAULT);
        hid_t a = H5Aopen(o, name, H5P_DEFAULT);
        hid_t t = H5Aget_type(a);
        std::string v(H5Tget_size(t), '\0');
        H5Aread(a, t, v.data());
        H5Tclose(t);
        H5Aclose(a);
        H5Oclose(o);
        return v;
    }

private:
    // Negative when the file could not be opened; the destructor then closes nothing.
    hid_t f_;
};

// The fixture written for a number of steps; the files stay in dir.
struct Written {
    std::string dir, base;
    // The model after the last step. Tests compare the file with it, so earlier states have to be
    // built again.
    KernelState s;
};

// Runs the calls in the order of a real run: open, create the layout, one record per step, close.
// The close comes before the return so that a Reader finds a finished file.
void writeFixture(Written &w, int steps, const test::FixtureOptions &opt)
{
    w.dir = ravotest::makeTempDir("results");
    w.base = w.dir + "/ravo";
    test::makeResultFixture(w.s, opt);
    Hdf5ResultFile rf(w.s);
    rf.openresults(w.base, "replace");
    rf.createresults();
    for (int k = 1; k <= steps; ++k) {
        // The model state must be moved to step k before the record is written, because
        // writeresultstep takes only what the model holds.
        test::setFixtureStep(w.s, k);
        rf.writeresultstep();
    }
    rf.closeresults();
}

// Averages in double and narrows once at the end, so the tests can compare exactly with the stored
// float.
float mean(double a, double b) { return static_cast<float>(0.5 * (a + b)); }

} // namespace

// ---------------------------------------------------------------------------

TEST(StartDateText, FormsOfTheStartDate)
{
    // The input is day.month.year_hour.minute, padded with blanks to 16 characters and without
    // leading zeros.
    const struct {
        const char *date, *text;
    } cases[] = {
        {"1.10.2020_7.00  ", "2020-10-01T07:00:00"},
        {"1.1.1991_12.00  ", "1991-01-01T12:00:00"},
        {"31.12.1999_23.45", "1999-12-31T23:45:00"},
        {"5.3.2001_0.30   ", "2001-03-05T00:30:00"},
    };
    for (const auto &c : cases) {
        const std::string r = h5::startdatetext(c.date);
        // The result is padded as well: 19 characters of text and 5 blanks make 24.
        EXPECT_EQ(r, std::string(c.text) + "     ") << c.date;
    }
}

TEST(ResultPacking, CellFieldsMaskCellsWithoutMaterial)
{
    KernelState s;
    test::makeResultFixture(s);
    test::setFixtureStep(s, 1);
    const grid2d &g = s.grid;
    const int voidcell = g.ioff(3) + 2;
    // A value this large would show at once in the plane if the cell without material were not
    // masked.
    s.f.te(voidcell) = 1.0e20;
    std::vector<float> plane;
    packcellfield(g, s.f.te, plane);
    // The default fixture has 5 x 4 cells and the plane holds them all, the outer ring included.
    ASSERT_EQ(plane.size(), 20u);
    EXPECT_EQ(plane[planeIndex(g, 3, 2)], 0.0f);
    EXPECT_EQ(plane[planeIndex(g, 1, 1)], 0.0f); // the outer ring has no material
    EXPECT_EQ(plane[planeIndex(g, 4, 3)], static_cast<float>(s.f.te(g.ioff(4) + 3)));

    Array1<double> back(g.n, -1.0);
    // The start value -1 shows that unpacking writes every cell: cells without material get 0, the
    // others their value after the trip through float.
    unpackcellfield(g, plane, back);
    for (int m = 1; m <= g.n; ++m)
        EXPECT_EQ(back(m), g.ks(m) < 1 ? 0.0 : static_cast<double>(static_cast<float>(s.f.te(m)))) << m;
}

TEST(ResultPacking, FaceFieldsAreCellMeansOverTheInterior)
{
    KernelState s;
    test::makeResultFixture(s, {.ni = 4, .nj = 3});
    const grid2d &g = s.grid;
    Array1<double> face(g.n, 0.0);
    // A face is stored at the cell on its west side, so the west face of (2, 2) belongs to cell
    // (1, 2).
    face(g.ioff(1) + 2) = 2.0; // west face of (2, 2)
    face(g.ioff(2) + 2) = 4.0; // east face of (2, 2)
    face(g.ioff(3) + 2) = 8.0;
    // The marker -7 shows which elements the packing leaves alone.
    std::vector<float> plane(12, -7.0f);
    // The stride nj leads from a cell to its west neighbour in cell order. The mean for (2, 2) is
    // (2 + 4) / 2 = 3.
    packfacefield(g, face, g.nj, plane);
    int written = 0;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 3; ++j)
            written += plane[planeIndex(g, i, j)] != -7.0f;
    EXPECT_EQ(written, 2); // (2, 2) and (3, 2) only
    EXPECT_EQ(plane[planeIndex(g, 2, 2)], 3.0f);
    // Without the mask this would be (4 + 8) / 2 = 6. The zero is written, which is why the cell
    // counts among the two.
    EXPECT_EQ(plane[planeIndex(g, 3, 2)], 0.0f); // (3, 2) has no material
    EXPECT_EQ(plane[planeIndex(g, 1, 2)], -7.0f);

    KernelState narrow;
    // With two columns every cell lies on the outer ring, so there is no interior and the plane
    // keeps all its markers.
    test::makeResultFixture(narrow, {.ni = 2, .nj = 5});
    Array1<double> f2(narrow.grid.n, 1.0);
    std::vector<float> p2(10, -7.0f);
    packfacefield(narrow.grid, f2, narrow.grid.nj, p2);
    EXPECT_EQ(std::count(p2.begin(), p2.end(), -7.0f), 10);
}

// ---------------------------------------------------------------------------
// Running ranges on a real dataset with "min" and "max" attributes.

class ResultRanges : public ::testing::Test {
protected:
    // Builds a dataset of one element that serves only as a carrier for the two attributes. The
    // range starts inverted, with min at 1e30 and max at -1e30, so the first real value replaces
    // both.
    void SetUp() override
    {
        dir_ = ravotest::makeTempDir("ranges");
        file_ = H5Fcreate((dir_ + "/r.h5").c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
        const hsize_t dims[1] = {1};
        hid_t sp = H5Screate_simple(1, dims, nullptr);
        dset_ = H5Dcreate2(file_, "f", H5T_NATIVE_FLOAT, sp, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
        H5Sclose(sp);
        h5::writerealattr(dset_, "max", -1.0e30f, st_);
        h5::writerealattr(dset_, "min", 1.0e30f, st_);
        test::makeResultFixture(s_, {.ni = 3, .nj = 3, .nb = 2});
    }
    // The dataset is closed before its file, because with default settings HDF5 keeps a file open
    // as long as an object in it is open.
    void TearDown() override
    {
        H5Dclose(dset_);
        H5Fclose(file_);
        fs::remove_all(dir_);
    }
    // Reads the stored range with a fresh status, so st_ counts only failures of the calls under
    // test.
    float attr(const char *name)
    {
        h5::Status st;
        return h5::getrealattr(dset_, name, st);
    }
    // Passes on a pointer into v. A vector written as a braced argument lives until the whole call
    // ends, so it lasts long enough for use within one statement.
    static h5::Plane plane(const std::vector<float> &v) { return {v.data(), static_cast<int>(v.size()), 1, 1, 1}; }

    std::string dir_;
    hid_t file_ = -1, dset_ = -1;
    // Collects the failures of all calls in a test; the tests check at the end that there were
    // none.
    h5::Status st_;
    KernelState s_;
};

TEST_F(ResultRanges, FieldRangeWidensAndSkipsValuesThatAreNotNumbers)
{
    // The first call gives 2 to 5. The second brings only zeros, so it lowers the minimum and must
    // leave the maximum at 5.
    minmaxfield(s_, kFieldWc, dset_, plane({2.0f, 5.0f, 3.5f}), st_);
    minmaxfield(s_, kFieldWc, dset_, plane({0.0f, 0.0f}), st_);
    EXPECT_EQ(attr("min"), 0.0f);
    EXPECT_EQ(attr("max"), 5.0f);
    EXPECT_EQ(s_.fieldminmax(kFieldWc).min, 0.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The NaN stands between two numbers, so a range that took it over or stopped at it would miss
    // the 3 behind it.
    minmaxfield(s_, kFieldPvap, dset_, plane({1.0f, nan, 3.0f}), st_);
    EXPECT_EQ(s_.fieldminmax(kFieldPvap).min, 1.0f);
    EXPECT_EQ(s_.fieldminmax(kFieldPvap).max, 3.0f);

    // An empty plane changes nothing.
    minmaxfield(s_, kFieldCfY, dset_, h5::Plane{nullptr, 0, 0, 1, 0}, st_);
    EXPECT_EQ(s_.fieldminmax(kFieldCfY).min, 1.0e30f);
    EXPECT_EQ(s_.fieldminmax(kFieldCfY).max, -1.0e30f);
    EXPECT_EQ(st_.failures, 0);
}

TEST_F(ResultRanges, OnlyBoundariesWithClimateSeriesWidenHumidity)
{
    // Boundary value table, nb = 2, boundary fastest: columns alfa, rh, te, pa, sym.
    std::vector<float> table = {8.0f, 8.0f, 0.95f, 0.99f, 20.0f, 21.0f, 1013.0f, 1013.0f, 0.0f, 1.0f};
    // Element row * 2 + b - 1 belongs to boundary b, so 0.95 and 0.99 are the humidities. Boundary
    // 2 has its sym flag set, which leaves its 0.99 out of the maximum.
    minmaxbounds(s_, kFieldRh, dset_, plane({0.5f, 0.7f}), table, st_);
    EXPECT_EQ(attr("max"), 0.95f);
    EXPECT_EQ(attr("min"), 0.5f);

    // Element 2 is row 1, boundary 1.
    table[2] = 0.1f; // boundary 1 now below the cells
    minmaxbounds(s_, kFieldRh, dset_, h5::Plane{nullptr, 0, 0, 1, 0}, table, st_);
    EXPECT_EQ(attr("min"), 0.1f); // an empty plane: the boundaries alone
}

TEST_F(ResultRanges, MagnitudeRangeCountsCellsWithMaterialOnly)
{
    // ni = nj = 3: the only interior cell is (2, 2), element 4 of the planes.
    std::vector<float> X(9, 100.0f), Y(9, 100.0f);
    // The magnitude is the root of 9 + 16, which is 5. The ring holds 100 in both directions and
    // would raise the maximum to about 141 if it were counted.
    X[4] = 3.0f;
    Y[4] = 4.0f;
    minmaxmagnitude(s_, kFieldHfMagnitude, dset_, X, Y, st_);
    EXPECT_EQ(attr("min"), 5.0f);
    EXPECT_EQ(attr("max"), 5.0f);

    // Without a counted cell the range stays as it is.
    s_.grid.ks(s_.grid.ioff(2) + 2) = 0;
    // The magnitude would now be about 4.03, below the stored minimum, so an unchanged minimum of
    // 5 proves that the cell was skipped.
    X[4] = 0.5f;
    minmaxmagnitude(s_, kFieldHfMagnitude, dset_, X, Y, st_);
    EXPECT_EQ(s_.fieldminmax(kFieldHfMagnitude).min, 5.0f);
    EXPECT_EQ(attr("min"), 5.0f);
    EXPECT_EQ(st_.failures, 0);
}

TEST_F(ResultRanges, CellsWithoutMaterialAreNoValuesOfTheField)
{
    // Interior cells (2, 2) with material and (3, 2) without: the packed
    // planes hold 0 there, which is no temperature and no humidity.
    KernelState s;
    // This model has a second interior cell. The attributes still belong to the dataset from
    // SetUp, while the running range is that of the local model.
    test::makeResultFixture(s, {.ni = 4, .nj = 3, .nb = 2});
    const grid2d &g = s.grid;
    // The test depends on which cells of the fixture hold material, so it stops here if that
    // changes.
    ASSERT_GE(g.ks(g.ioff(2) + 2), 1);
    ASSERT_LT(g.ks(g.ioff(3) + 2), 1);
    std::vector<float> plane(12, -7.0f);
    plane[planeIndex(g, 2, 2)] = 18.5f;
    plane[planeIndex(g, 3, 2)] = 0.0f;
    // The grid passed last lets the range look up the material of each cell. Without it the 0 of
    // cell (3, 2) would become the minimum; the -7 on the ring lies outside the interior plane.
    minmaxfield(s, kFieldTeta, dset_, interiorPlane(g, plane), st_, &g);
    EXPECT_EQ(attr("min"), 18.5f);
    EXPECT_EQ(attr("max"), 18.5f);

    // With the boundaries: boundary 1 has a climate at 12 °C, boundary 2 none.
    const std::vector<float> table = {8.0f, 8.0f, 0.8f, 0.5f, 12.0f, 30.0f, 1013.0f, 1013.0f, 0.0f, 1.0f};
    plane[planeIndex(g, 2, 2)] = 19.0f;
    // Boundary 1 lowers the minimum from 18.5 to 12 and the cell raises the maximum to 19. The 30
    // of boundary 2 is left out because its sym flag is 1.
    minmaxbounds(s, kFieldTeta, dset_, interiorPlane(g, plane), table, st_, &g);
    EXPECT_EQ(attr("min"), 12.0f);
    EXPECT_EQ(attr("max"), 19.0f);
    EXPECT_EQ(st_.failures, 0);
}

TEST_F(ResultRanges, MissingAttributeMovesOnlyTheRunningRange)
{
    // With the attribute gone, the range in the model must still move and the other attribute must
    // still be written.
    H5Adelete(dset_, "min");
    minmaxfield(s_, kFieldWc, dset_, plane({2.0f, 4.0f}), st_);
    EXPECT_EQ(s_.fieldminmax(kFieldWc).min, 2.0f);
    EXPECT_EQ(attr("max"), 4.0f);
    EXPECT_EQ(st_.failures, 0); // not a failure of the step
}

// ---------------------------------------------------------------------------

TEST(ResultHelpers, GrowingSeriesAndSelfTest)
{
    const std::string dir = ravotest::makeTempDir("helpers");
    hid_t f = H5Fcreate((dir + "/h.h5").c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    h5::Status st;

    hid_t v = h5::createvalues(f, "series", st);
    // The second argument is the record number, counted from 1. Record 2 makes the series longer
    // and must not disturb record 1.
    h5::appendreal(v, 1, 7.5f, st);
    EXPECT_EQ(h5::readreal(v, 1, st), 7.5f);
    h5::appendreal(v, 2, 8.5f, st);
    EXPECT_EQ(h5::readreal(v, 2, st), 8.5f);
    EXPECT_EQ(h5::readreal(v, 1, st), 7.5f);

    hid_t r = h5::createrows(f, "resi", 2, st);
    const float row[2] = {1.0f, 2.0f};
    // Writes row 3 of a series that has no rows yet. Rows 1 and 2 come into being with it and read
    // as zeros, as the check of "/resi" shows.
    h5::appendvalue(r, 3, row, 2, 1, st);

    // The self test first creates its table and then extends it. Both parts are checked below
    // through the values in the file.
    hid_t t = h5::testcreate(f, st);
    h5::testextend(t, st);

    h5::writestrattr(v, "label", "abc", st);
    h5::setstrattr(v, "label", "xyz", st);
    // The text comes back padded with blanks to the length asked for, and the new value has
    // replaced the old one.
    EXPECT_EQ(h5::getstrattr(v, "label", 5, st), "xyz  ");
    h5::writeintattr(v, "n", 42, st);
    EXPECT_EQ(h5::getintattr(v, "n", st), 42);
    h5::writerealattr(v, "x", 1.0f, st);
    h5::setrealattr(v, "x", 2.5f, st);
    EXPECT_EQ(h5::getrealattr(v, "x", st), 2.5f);
    // One check covers all calls above, because the status keeps counting; the first cause is
    // printed if there was a failure.
    EXPECT_EQ(st.failures, 0) << st.firstcause;
    H5Dclose(r);
    H5Dclose(v);
    H5Fclose(f);

    // The file is opened again after its close, so the checks see what was really stored.
    Reader rd(dir + "/h.h5");
    EXPECT_EQ(rd.dims("/series"), (std::vector<hsize_t>{2}));
    EXPECT_EQ(rd.read<float>("/resi"), (std::vector<float>{0, 0, 0, 0, 1, 2}));
    ASSERT_EQ(rd.dims("/test"), (std::vector<hsize_t>{10, 3}));
    const std::vector<float> test = rd.read<float>("/test");
    for (int q = 1; q <= 10; ++q)
        for (int p = 1; p <= 3; ++p) {
            // Rows 1 to 3 and rows 4 to 10 follow different rules: row 2, column 3 holds 3 + 0.2 =
            // 3.2, and row 5, column 2 holds 20 + 0.2 = 20.2.
            const double expect = q <= 3 ? p + q / 10.0 : 10.0 * p + (q - 3) / 10.0;
            EXPECT_EQ(test[static_cast<std::size_t>((q - 1) * 3 + p - 1)], static_cast<float>(expect)) << q << p;
        }
    fs::remove_all(dir);
}

// ---------------------------------------------------------------------------
// The fixture written as a run writes it.

TEST(ResultFile, LayoutOfTheModel)
{
    Written w;
    writeFixture(w, 1, {});
    Reader r(w.base + ".kvd");
    ASSERT_TRUE(r.ok());
    const KernelState &s = w.s;

    EXPECT_EQ(r.strattr("/", "source"), "Ravo2D RESULTSET");
    EXPECT_EQ(r.strattr("/", "version"), "1.0");

    // Materials: names as stored, tables padded to the longest table.
    EXPECT_EQ(r.intattr("/materials", "count"), std::vector<int>{2});
    EXPECT_EQ(r.strings("/materials/name"), (std::vector<std::string>{"Brick", "Mineral wool \xc3\xa4"}));
    EXPECT_EQ(r.read<int>("/materials/color"), (std::vector<int>{200, 80, 40, 250, 240, 10}));
    EXPECT_EQ(r.read<float>("/materials/por"), (std::vector<float>{0.3f, 0.95f}));
    ASSERT_EQ(r.dims("/materials/lamw"), (std::vector<hsize_t>{3, 4, 2}));
    // The counts list the x tables of both materials and then the y tables: material 1 has 2
    // points in x and 3 in y, material 2 has 1 and 0. The longest table sets the first dimension.
    EXPECT_EQ(r.intattr("/materials/lamw", "count"), (std::vector<int>{2, 1, 3, 0}));
    // Fills the places behind the end of a shorter table. A reader of the file should go by the
    // counts to know which points are real.
    const float N = -999999.0f;
    // [point][column][material]: x table in columns 0, 1, y table in 2, 3.
    EXPECT_EQ(r.read<float>("/materials/lamw"), (std::vector<float>{0.0f, 0.0f, 0.6f, 0.04f, 0.0f, N, 0.6f, N,   //
                                                                    200.0f, N, 1.2f, N, 100.0f, N, 0.9f, N,      //
                                                                    N, N, N, N, 200.0f, N, 1.2f, N}));
    // No material has such a table, yet the dataset keeps one point, filled with the padding
    // value, instead of a dimension of zero.
    EXPECT_EQ(r.dims("/materials/lamt"), (std::vector<hsize_t>{1, 4, 2}));
    EXPECT_EQ(r.read<float>("/materials/lamt"), std::vector<float>(8, N));
    EXPECT_EQ(r.dims("/materials/soriso"), (std::vector<hsize_t>{3, 2, 2}));
    // One count per material, as this table has no separate x and y direction. Material 2 has a
    // single point, so its second and third points are padding.
    EXPECT_EQ(r.intattr("/materials/soriso", "count"), (std::vector<int>{3, 1}));
    EXPECT_EQ(r.read<float>("/materials/soriso"),
              (std::vector<float>{0.0f, 0.8f, 0.0f, 0.4f, 0.5f, N, 2.5f, N, 1.0f, N, 200.0f, N}));

    // Control values in the order moisture, temperature, storage.
    EXPECT_EQ(r.read<float>("/control/urf"), (std::vector<float>{0.7f, 0.8f, 0.5f}));
    EXPECT_EQ(r.read<float>("/control/nsw"), (std::vector<float>{10.0f, 20.0f}));
    EXPECT_EQ(r.read<float>("/control/adi"), (std::vector<float>{1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(r.read<float>("/control/cal"), (std::vector<float>{1.0f, 1.0f, 0.0f}));
    // The description of each value is an attribute whose name includes the index in brackets.
    EXPECT_EQ(r.strattr("/control/urf", "urf(3)"), "moisture capacity");

    // Assembly: the grid lines without the ghost line, maps in cell order.
    EXPECT_EQ(r.read<float>("/assembly/x").size(), 4u);
    // Five columns give four stored lines, and element 3 counted from 0 is x(4) in the model.
    EXPECT_EQ(r.read<float>("/assembly/x")[3], static_cast<float>(s.grid.x(4)));
    EXPECT_EQ(r.read<float>("/assembly/y").size(), 3u);
    EXPECT_EQ(r.dims("/assembly/cls"), (std::vector<hsize_t>{5, 4}));
    // The maps keep the order of the model arrays, j fastest, so they compare directly. The result
    // fields below have i fastest instead.
    EXPECT_EQ(r.read<int>("/assembly/cls"), std::vector<int>(s.grid.ks.begin(), s.grid.ks.end()));
    EXPECT_EQ(r.read<int>("/assembly/bv_y"), std::vector<int>(s.grid.bvy.begin(), s.grid.bvy.end()));
    const std::vector<float> radius = r.read<float>("/assembly/r");
    // The stored radius is rplus less 1, subtracted in double before the value is narrowed.
    for (int m = 1; m <= s.grid.n; ++m)
        EXPECT_EQ(radius[static_cast<std::size_t>(m - 1)], static_cast<float>(s.grid.rplus(m) - 1.0));

    EXPECT_EQ(r.strattr("/results/time", "startdate"), "2020-10-01T07:00:00");
    // Results cover the interior only: 5 x 4 cells less the ring leave 2 rows of 3.
    EXPECT_EQ(r.dims("/results/zero"), (std::vector<hsize_t>{2, 3}));
    // One step, five values per boundary and three boundaries.
    EXPECT_EQ(r.dims("/results/bounds"), (std::vector<hsize_t>{1, 5, 3}));
    fs::remove_all(w.dir);
}

TEST(ResultFile, RecordsOfTheOutputSteps)
{
    // Output of relative humidity and heat flux only.
    const unsigned sel = (1u << (kOutHumidity - 1)) | (1u << (kOutHeatFlux - 1));
    Written w;
    writeFixture(w, 3, {.outsel = sel});
    Reader r(w.base + ".kvd");
    ASSERT_TRUE(r.ok());
    const KernelState &s = w.s; // holds the state of step 3
    const grid2d &g = s.grid;

    EXPECT_EQ(r.read<float>("/results/time"), (std::vector<float>{0.0f, 1.5f, 3.0f}));
    EXPECT_EQ(r.dims("/results/resi"), (std::vector<hsize_t>{3, 2}));
    // Two residuals per step, so element 4 is the first one of step 3.
    EXPECT_EQ(r.read<float>("/results/resi")[4], static_cast<float>(1.0e-3 / 3));

    // Selected fields grow with every step; the others keep the first record.
    EXPECT_EQ(r.dims("/results/rh"), (std::vector<hsize_t>{3, 2, 3}));
    EXPECT_EQ(r.dims("/results/hf_y"), (std::vector<hsize_t>{3, 2, 3}));
    for (const char *name : {"/results/teta", "/results/wc", "/results/pvap", "/results/df_x", "/results/cf_y"})
        EXPECT_EQ(r.dims(name), (std::vector<hsize_t>{1, 2, 3})) << name;
    // That first record holds the initial state: cell (2, 2) at step 1.
    KernelState first;
    // The model in w has moved on to step 3, so the state of step 1 is built a second time to
    // compare with the first record.
    test::makeResultFixture(first);
    test::setFixtureStep(first, 1);
    const int c22 = g.ioff(2) + 2;
    EXPECT_EQ(r.read<float>("/results/teta")[0], static_cast<float>(first.f.te(c22)));
    // Vapour pressure is no field of its own in the model: it is the relative humidity times the
    // saturation pressure, multiplied in double.
    EXPECT_EQ(r.read<float>("/results/pvap")[0], static_cast<float>(first.f.fi(c22) * first.f.ps(c22)));
    // The neighbour at j - 1 is one element back in cell order. For fluxes in x it is a whole
    // column back.
    EXPECT_EQ(r.read<float>("/results/cf_y")[0], mean(first.f.cfy(c22 - 1), first.f.cfy(c22)));

    // Step 3 of "rh": interior cells with x fastest, 0 where there is no material.
    const std::vector<float> rh = r.read<float>("/results/rh");
    for (int j = 2; j <= 3; ++j)
        for (int i = 2; i <= 4; ++i) {
            const int m = g.ioff(i) + j;
            const float expect = g.ks(m) < 1 ? 0.0f : static_cast<float>(s.f.fi(m));
            // Steps 1 and 2 take 6 values each, so step 3 starts at 12. Cell (3, 3), for example,
            // is element 12 + 3 + 1 = 16.
            EXPECT_EQ(rh[static_cast<std::size_t>(12 + (j - 2) * 3 + (i - 2))], expect) << i << "," << j;
        }
    // Heat flux in x: mean of the faces towards i-1 and i+1.
    const std::vector<float> hfx = r.read<float>("/results/hf_x");
    EXPECT_EQ(hfx[12], mean(s.f.hfx(g.ioff(1) + 2), s.f.hfx(g.ioff(2) + 2)));
    EXPECT_EQ(hfx[12 + 1], 0.0f); // cell (3, 2) has no material

    // Boundary values of step 1: [5][nb] per step, temperature in kelvin,
    // pressure in hPa, the sym flag of the boundary without climate series.
    const std::vector<float> bounds = r.read<float>("/results/bounds");
    // Steps and boundaries count from 1 and rows from 0. bound(1, 3, 2) is element 3 * 3 + 1 = 10,
    // the pressure of boundary 2.
    const auto bound = [&](int step, int row, int b) { return bounds[static_cast<std::size_t>(((step - 1) * 5 + row) * 3 + b - 1)]; };
    EXPECT_EQ(bound(1, 0, 1), 9.0f);
    EXPECT_EQ(bound(1, 1, 1), static_cast<float>(0.6 + 0.05 * 1 + 0.01 * 1));
    // The expected value repeats the way the stored one is formed: the temperature as a float, the
    // offset added in double, then narrowed. Another order could differ in the last digit for
    // other temperatures.
    EXPECT_EQ(bound(1, 2, 1), static_cast<float>(static_cast<double>(static_cast<float>(-1.75)) + 273.15));
    EXPECT_EQ(bound(1, 3, 2), 1012.0f);
    EXPECT_EQ(bound(1, 4, 1), 0.0f);
    // Boundary 3 is the one without a climate series, so its flag is 1 and its values stay out of
    // the ranges.
    EXPECT_EQ(bound(1, 4, 3), 1.0f);
    EXPECT_EQ(bound(1, 3, 3), 1013.0f);

    // The attributes hold the running ranges.
    const struct {
        // The entry for hf_x names the magnitude field: the attributes of that dataset hold the
        // range of the flux magnitude, while those of hf_y hold the range of the y component.
        const char *path;
        int field;
    } ranges[] = {{"/results/rh", kFieldRh},  {"/results/teta", kFieldTeta},
                  {"/results/hf_x", kFieldHfMagnitude}, {"/results/hf_y", kFieldHfY},
                  {"/results/wc", kFieldWc}};
    for (const auto &c : ranges) {
        EXPECT_EQ(r.realattr(c.path, "min"), s.fieldminmax(c.field).min) << c.path;
        EXPECT_EQ(r.realattr(c.path, "max"), s.fieldminmax(c.field).max) << c.path;
    }
    // The boundaries reach further than the cells: boundary 2 at step 3.
    EXPECT_EQ(r.realattr("/results/rh", "max"), static_cast<float>(0.6 + 0.05 * 2 + 0.01 * 3));
    fs::remove_all(w.dir);
}

TEST(ResultFile, ModelsItCannotStoreStopBeforeAnyFileIsWritten)
{
    // Options that are not named keep the fixture's defaults, so each case breaks one condition
    // only.
    const struct {
        test::FixtureOptions opt;
        const char *cause;
    } cases[] = {
        {{.ni = 2, .nj = 5}, "at least 3 cells"},
        {{.ni = 5, .nj = 1}, "at least 3 cells"},
        {{.nb = 0}, "no boundary"},
    };
    for (const auto &c : cases) {
        const std::string dir = ravotest::makeTempDir("refuse");
        KernelState s;
        test::makeResultFixture(s, c.opt);
        Hdf5ResultFile rf(s);
        try {
            // The model is checked as soon as the file is to be opened, which is why the folder
            // must still be empty afterwards.
            rf.openresults(dir + "/ravo", "replace");
            ADD_FAILURE() << c.cause;
        } catch (const FatalError &e) {
            EXPECT_EQ(e.code(), kExitResultFile);
            EXPECT_NE(std::string(e.what()).find(dir + "/ravo.kvd"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.cause), std::string::npos) << e.what();
        }
        EXPECT_TRUE(fs::is_empty(dir)) << c.cause;
        fs::remove_all(dir);
    }
}

TEST(ResultFile, FileThatCannotBeCreatedStopsTheRun)
{
    const std::string dir = ravotest::makeTempDir("nodir");
    KernelState s;
    test::makeResultFixture(s);
    Hdf5ResultFile rf(s);
    // The folder "missing" is not created, so the system's own error text must appear in the
    // message together with the path.
    const std::string base = dir + "/missing/ravo";
    try {
        rf.openresults(base, "replace");
        ADD_FAILURE() << "created in a missing folder";
    } catch (const FatalError &e) {
        EXPECT_EQ(e.code(), kExitResultFile);
        const std::string msg = e.what();
        EXPECT_NE(msg.find(base + ".kvd"), std::string::npos) << msg;
        EXPECT_NE(msg.find("No such file or directory"), std::string::npos) << msg;
    }
    // The description cannot take the place of a folder of its name.
    fs::create_directory(dir + "/ravo.xmf");
    // The same object is used again after its failed open. This time the folder exists and only
    // the description's name is taken.
    try {
        rf.openresults(dir + "/ravo", "replace");
        ADD_FAILURE() << "a folder was taken for the description";
    } catch (const FatalError &e) {
        EXPECT_EQ(e.code(), kExitResultFile);
        const std::string msg = e.what();
        EXPECT_NE(msg.find("cannot create the description file " + dir + "/ravo.xmf: Is a directory"),
                  std::string::npos)
            << msg;
    }
    fs::remove_all(dir);
}

TEST(ResultFile, ModelWithoutMaterialsKeepsOnlyTheCount)
{
    const std::string dir = ravotest::makeTempDir("nomat");
    KernelState s;
    test::makeResultFixture(s);
    // Only the material list is emptied; the grid and the fields stay as the fixture made them, so
    // the result datasets keep their shape.
    s.mat.allocate(0);
    s.ctl.nmat = 0;
    Hdf5ResultFile rf(s);
    rf.openresults(dir + "/ravo", "replace");
    rf.createresults();
    test::setFixtureStep(s, 1);
    rf.writeresultstep();
    rf.closeresults();
    Reader r(dir + "/ravo.kvd");
    EXPECT_EQ(r.intattr("/materials", "count"), std::vector<int>{0});
    EXPECT_EQ(r.dims("/results/rh"), (std::vector<hsize_t>{1, 2, 3}));
    fs::remove_all(dir);
}

TEST(ResultFile, RefusedContinuationKeepsBothFiles)
{
    Written w;
    writeFixture(w, 2, {});
    // Both files are kept as bytes, so even a changed attribute or a rewritten footer would be
    // noticed.
    const std::string kvd = ravotest::readFile(w.base + ".kvd");
    const std::string xmf = ravotest::readFile(w.base + ".xmf");
    {
        // A model of another grid.
        KernelState other;
        test::makeResultFixture(other, {.ni = 6});
        Hdf5ResultFile rf(other);
        // Opening with the status "old " succeeds even though the grid differs. The refusal comes
        // from reopenresults, which therefore has to compare before it writes.
        rf.openresults(w.base, "old ");
        int kstart = 2;
        try {
            rf.reopenresults(kstart);
            ADD_FAILURE() << "continuation accepted";
        } catch (const FatalError &e) {
            EXPECT_EQ(e.code(), kExitResultFile);
            EXPECT_NE(std::string(e.what()).find(w.base + ".kvd"), std::string::npos) << e.what();
        }
    }
    // Compared after the block has ended, so whatever the destruction of the result file object
    // does is covered too.
    EXPECT_EQ(ravotest::readFile(w.base + ".kvd"), kvd);
    EXPECT_EQ(ravotest::readFile(w.base + ".xmf"), xmf);
    fs::remove_all(w.dir);
}

// ---------------------------------------------------------------------------

TEST(XdmfDescription, HeaderStepsAndFooterForFourByThreeGridLines)
{
    const std::string dir = ravotest::makeTempDir("xdmf");
    const std::string path = dir + "/r.xmf";
    XdmfWriter x;
    x.open(path);
    x.writexdmfheader("r.kvd", 4, 3, XdmfWriter::Selection{});
    // Read while the writer is still open: the header and a footer are already on disk, so the
    // description is complete XML even before the first step.
    const std::string header = ravotest::readFile(path);
    const std::string footer = "</Grid>\n</Domain>\n</Xdmf>\n";
    const std::string expectHeader =
        "<?xml version=\"1.0\" ?>\n"
        "<!DOCTYPE Xdmf SYSTEM \"Xdmf.dtd\" [\n"
        "  <!ENTITY RSZ \"r.kvd:/results/zero\">\n"
        "  <!ENTITY RSY \"r.kvd:/assembly/y\">\n"
        "  <!ENTITY RSX \"r.kvd:/assembly/x\">\n"
        "  <!ENTITY NJI \"3 4\">\n"
        "  <!ENTITY NJ \"3\">\n"
        "  <!ENTITY NI \"4\">\n"
        "  <!ENTITY ZNJIM \"0 0 1 1 1 1 2 3\">\n"
        "  <!ENTITY NJIM \"2 3\">\n"
        "  <!ENTITY DIM \"0 2 3\">\n"
        "  <!ENTITY DIMV \"0 2 3\">\n"
        "]>" + std::string(43, ' ') + "\n" + std::string(45, ' ') + "<!--some spaces-->\n"
        "<Xdmf xmlns:xi=\"http://www.w3.org/2001/XInclude\" Version=\"2.0\">\n"
        "<Domain>\n"
        "<Information Name=\"Description\">\n"
        "     Ravo2D RESULTSET\n"
        "</Information>\n"
        "<Grid Name=\"CellsTime\" GridType=\"Collection\" CollectionType=\"Temporal\">\n";
    EXPECT_EQ(header, expectHeader + footer);
    // The write position is the start of the footer, not the end of the file. The next step's grid
    // overwrites the footer and a new one follows.
    EXPECT_EQ(x.xmfpos(), static_cast<long long>(expectHeader.size()));

    const std::string grid =
        "<Grid Name=\"2DMesh\" GridType=\"Uniform\">\n"
        "<Time Type=\"Single\" Value=\"@\"/>\n"
        "<Topology TopologyType=\"2DRectMesh\" Dimensions=\"&NJI;\"/>\n"
        "<Geometry Type=\"VXVY\">\n"
        "<DataItem NumberType=\"Float\" Format=\"HDF\" Dimensions=\"&NI;\">&RSX;</DataItem>\n"
        "<DataItem NumberType=\"Float\" Format=\"HDF\" Dimensions=\"&NJ;\">&RSY;</DataItem>\n"
        "</Geometry>\n"
        "</Grid>\n";
    std::string grids;
    // Twelve steps bring the count to two digits, which is the case that needs the spare blanks.
    for (int k = 1; k <= 12; ++k) {
        const float t = 0.5f * static_cast<float>(k);
        // The step grid removes the old footer by writing over it, so xdmffooter must follow for
        // the file to be complete again.
        x.xdmfstepgrid(t, k);
        x.xdmffooter();
        std::string g = grid;
        // The @ in the template stands for the time of the step.
        g.replace(g.find('@'), 1, XdmfWriter::timeText(t));
        grids += g;
    }
    const std::string text = ravotest::readFile(path);
    // The step count grows in place into the blanks behind "]>".
    std::string expect = expectHeader;
    // The new text is longer than the lines it replaces by two digits, and it ends with a line
    // break. It therefore takes up three of the 43 blanks, and the header keeps its length.
    const std::string dims = "  <!ENTITY DIM \"12 2 3\">\n  <!ENTITY DIMV \"12 2 3\">\n]>\n";
    const std::size_t at = expect.find("  <!ENTITY DIM ");
    expect.replace(at, dims.size(), dims);
    EXPECT_EQ(text, expect + grids + footer);
    EXPECT_EQ(text.substr(static_cast<std::size_t>(x.xmfpos())), footer);
    // The comment behind the blanks has not moved, so no grid written after it had to be shifted.
    EXPECT_EQ(text.find("<!--some spaces-->"), header.find("<!--some spaces-->"));
    x.close();
    fs::remove_all(dir);
}

TEST(XdmfDescription, TimesAndEntityValues)
{
    EXPECT_EQ(XdmfWriter::timeText(0.5f), "0.500000");
    EXPECT_EQ(XdmfWriter::timeText(48.0f), "48.000000");
    // The nearest float to 0.1 is slightly larger, which six decimals do not show.
    EXPECT_EQ(XdmfWriter::timeText(0.1f), "0.100000");
    EXPECT_EQ(XdmfWriter::timeText(1.5f), "1.500000");

    EXPECT_EQ(XdmfWriter::entityValue("plain-name_1.kvd"), "plain-name_1.kvd");
    // The value is read twice by an XML parser: once in the declaration and again where the entity
    // is used. An ampersand and a less-than sign need to stay escaped after the first pass, hence
    // the double form. The quote and the percent sign matter only inside the declaration, so one
    // escape is enough.
    EXPECT_EQ(XdmfWriter::entityValue("a&b<c\"d%e'f>g"), "a&#38;#38;b&#38;#60;c&#34;d&#37;e'f>g");
    EXPECT_EQ(XdmfWriter::entityValue("w\xc3\xa4nde"), "w\xc3\xa4nde");
    // Three bytes are replaced by one question mark each: ff cannot occur in UTF-8, 01 is a
    // control character that XML does not allow, and the final c3 lacks its second byte.
    EXPECT_EQ(XdmfWriter::entityValue("bad\xff\x01name\xc3"), "bad??name?");
}

// A close that fails (here the flush of an attribute that the file-size
// limit does not let the file hold) ends the run as a result-file error,
// before the library is shut down over the file it still holds.  Run in a
// child process: the library keeps the file open afterwards.
TEST(ResultFile, FailedCloseEndsTheRunAsAResultFileError)
{
    const std::string dir = ravotest::makeTempDir("close");
    EXPECT_EXIT(
        {
            KernelState s;
            test::makeResultFixture(s);
            Hdf5ResultFile rf(s);
            rf.openresults(dir + "/ravo", "replace");
            rf.createresults();
            rf.writeresultstep();
            // Metadata that only the close writes, more than the limit lets
            // the file hold: groups with attributes, in the library's cache.
            const std::vector<char> big(32000, 'x');
            const hsize_t n = big.size();
            const hid_t space = H5Screate_simple(1, &n, nullptr);
            for (int g = 0; g < 8; ++g) {
                // Eight groups with 32000 bytes each add about 256 kB that has no room once the
                // limit is set to the present file size.
                const hid_t grp = H5Gcreate2(rf.state().resultsgroup, ("late" + std::to_string(g)).c_str(),
                                             H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
                const hid_t a = H5Acreate2(grp, "a", H5T_NATIVE_CHAR, space, H5P_DEFAULT, H5P_DEFAULT);
                H5Awrite(a, H5T_NATIVE_CHAR, big.data());
                // The attribute and the group are closed at once, so no handle of the test is left
                // open when the result file is closed.
                H5Aclose(a);
                H5Gclose(grp);
            }
            H5Sclose(space);
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit {};
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(fs::file_size(dir + "/ravo.kvd"));
            setrlimit(RLIMIT_FSIZE, &limit);
            try {
                // SIGXFSZ is ignored by now. Without that the first write beyond the limit would
                // kill the process by signal, and no error would come back to be reported.
                rf.closeresults();
            } catch (const FatalError &e) {
                // The death test matches its pattern against the error output of the child, so the
                // message has to be printed there.
                std::fprintf(stderr, "%s\n", e.what());
                // Leaves without running exit handlers or static destructors, so the library gets
                // no chance to work on the file again and change the exit code.
                std::_Exit(e.code());
            }
            std::_Exit(0);
        },
        testing::ExitedWithCode(kExitResultFile), "cannot close the result file .*/ravo.kvd");
    // The child ends without cleaning up, so the parent removes the folder.
    fs::remove_all(dir);
}
