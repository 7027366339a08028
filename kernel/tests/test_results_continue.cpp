// Continuing a run from its result file: the file cut back to the kept
// record, the record restored into the model, the value ranges, and the
// continuations that are refused before anything is changed.
#include "consolecapture.h"
#include "errors.h"
#include "hdf5resultfile.h"
#include "resultfields.h"
#include "resultfixture.h"
#include "runprocess.h"

#include <gtest/gtest.h>

#include <hdf5.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace v2d;
namespace fs = std::filesystem;

namespace {

unsigned bits(std::initializer_list<OutSel> sel)
{
    unsigned m = 0;
    for (OutSel q : sel)
        m |= 1u << (q - 1);
    return m;
}

// A result file of the fixture with the states 1..states, every one an
// output step; the writer's model (with its running ranges) stays in s.
struct Written {
    std::string dir, base;
    KernelState s;
    Written(int states, const test::FixtureOptions &opt = {})
    {
        dir = ravotest::makeTempDir("continue");
        base = dir + "/ravo";
        test::makeResultFixture(s, opt);
        Hdf5ResultFile rf(s);
        rf.openresults(base, "replace");
        rf.createresults();
        for (int k = 1; k <= states; ++k) {
            test::setFixtureStep(s, k);
            rf.writeresultstep();
        }
        rf.closeresults();
    }
    ~Written() { fs::remove_all(dir); }
};

// Datasets and attributes of a closed result file.
class Reader {
public:
    explicit Reader(const std::string &path, unsigned flags = H5F_ACC_RDONLY)
        : f_(H5Fopen(path.c_str(), flags, H5P_DEFAULT))
    {
    }
    ~Reader() { H5Fclose(f_); }
    std::vector<hsize_t> dims(const std::string &path) const
    {
        hid_t d = H5Dopen2(f_, path.c_str(), H5P_DEFAULT);
        hid_t s = H5Dget_space(d);
        std::vector<hsize_t> r(static_cast<std::size_t>(H5Sget_simple_extent_ndims(s)));
        H5Sget_simple_extent_dims(s, r.data(), nullptr);
        H5Sclose(s);
        H5Dclose(d);
        return r;
    }
    std::vector<float> read(const std::string &path) const
    {
        std::size_t n = 1;
        for (hsize_t e : dims(path))
            n *= e;
        std::vector<float> v(n);
        hid_t d = H5Dopen2(f_, path.c_str(), H5P_DEFAULT);
        H5Dread(d, H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, v.data());
        H5Dclose(d);
        return v;
    }
    // Record k (from 0) of a field.
    std::vector<float> record(const std::string &path, std::size_t k) const
    {
        const std::vector<float> all = read(path);
        const auto d = dims(path);
        const std::size_t n = d[1] * d[2];
        return std::vector<float>(all.begin() + static_cast<long>(k * n), all.begin() + static_cast<long>((k + 1) * n));
    }
    bool hasattr(const std::string &obj, const char *name) const
    {
        return H5Aexists_by_name(f_, obj.c_str(), name, H5P_DEFAULT) > 0;
    }
    float attr(const std::string &obj, const char *name) const
    {
        float v = 0.0f;
        hid_t a = H5Aopen_by_name(f_, obj.c_str(), name, H5P_DEFAULT, H5P_DEFAULT);
        H5Aread(a, H5T_NATIVE_FLOAT, &v);
        H5Aclose(a);
        return v;
    }
    void deleteattr(const std::string &obj, const char *name) const
    {
        H5Adelete_by_name(f_, obj.c_str(), name, H5P_DEFAULT);
    }

private:
    hid_t f_;
};

// Standard error of the kernel's console, collected while it lives.
class ErrorLines {
public:
    // The lines written so far, without the result-file announcement.
    std::vector<std::string> lines() const
    {
        std::vector<std::string> r;
        std::string line;
        for (char c : console_.err()) {
            if (c != '\n') {
                line += c;
                continue;
            }
            if (!line.empty() && line.find("OUTPUTFILE: ") == std::string::npos)
                r.push_back(line);
            line.clear();
        }
        return r;
    }

private:
    v2dtest::ConsoleCapture console_;
};

const char *const kFields[] = {"rh", "teta", "wc", "pvap", "hf_x", "hf_y", "df_x", "df_y", "cf_x", "cf_y"};
const int kFieldNumbers[] = {kFieldRh,          kFieldTeta, kFieldWc,          kFieldPvap, kFieldHfMagnitude,
                             kFieldHfY,         kFieldDfMagnitude, kFieldDfY, kFieldCfMagnitude, kFieldCfY};

std::string field(const char *name) { return std::string("/results/") + name; }

// The range of the values of a record.
// The range of a record of the fixture's grid over its cells with material,
// where the stored zeros of the others are no values.
minmax2d rangeOf(const std::vector<float> &rec)
{
    KernelState s;
    test::makeResultFixture(s);
    const int nx = s.grid.ni - 2;
    minmax2d r;
    for (std::size_t e = 0; e < rec.size(); ++e) {
        if (!hasmaterial(s.grid, static_cast<int>(e) % nx, static_cast<int>(e) / nx))
            continue;
        r.min = std::min(r.min, rec[e]);
        r.max = std::max(r.max, rec[e]);
    }
    return r;
}

} // namespace

// ---------------------------------------------------------------------------

TEST(ResultContinuation, EarlierRecordCutsEveryAxisRestoresTheModelAndRebuildsTheDescription)
{
    Written w(4);
    Written three(3); // the same run, stopped after the kept record
    std::vector<float> rh2, teta2;
    {
        const Reader before(w.base + ".kvd");
        rh2 = before.record("/results/rh", 2);
        teta2 = before.record("/results/teta", 2);
    }

    KernelState s;
    test::makeResultFixture(s);
    // Values the continuation must leave in the border cells.
    for (int m = 1; m <= s.grid.n; ++m) {
        s.f.fi(m) = 0.25;
        s.f.te(m) = -40.0;
    }
    {
        ErrorLines err;
        Hdf5ResultFile rf(s);
        rf.openresults(w.base, "old");
        int n = 2;
        rf.reopenresults(n);
        EXPECT_EQ(n, 2);
        EXPECT_EQ(s.run.kstart, 2);
        EXPECT_EQ(rf.state().nextstep, 4);
        EXPECT_EQ(rf.keptrecord().record, 2);
        EXPECT_EQ(rf.keptrecord().hours, 3.0f);
        EXPECT_TRUE(err.lines().empty()) << err.lines().front();
        rf.closeresults();
    }

    const grid2d &g = s.grid;
    for (int i = 1; i <= g.ni; ++i)
        for (int j = 1; j <= g.nj; ++j) {
            const int m = g.ioff(i) + j;
            if (i == 1 || i == g.ni || j == 1 || j == g.nj) {
                EXPECT_EQ(s.f.fi(m), 0.25) << i << "," << j;
                EXPECT_EQ(s.f.te(m), -40.0) << i << "," << j;
                continue;
            }
            // The stored 4-byte values, 0 in the cell without material.
            const std::size_t e = static_cast<std::size_t>((i - 2) + (j - 2) * (g.ni - 2));
            EXPECT_EQ(s.f.fi(m), static_cast<double>(rh2[e])) << i << "," << j;
            EXPECT_EQ(s.f.te(m), static_cast<double>(teta2[e])) << i << "," << j;
            if (g.ks(m) < 1) {
                EXPECT_EQ(s.f.te(m), 0.0);
            }
        }

    const Reader r(w.base + ".kvd");
    const Reader u(three.base + ".kvd");
    EXPECT_EQ(r.read("/results/time"), (std::vector<float>{0.0f, 1.5f, 3.0f}));
    EXPECT_EQ(r.dims("/results/resi"), (std::vector<hsize_t>{3, 2}));
    EXPECT_EQ(r.read("/results/resi"), u.read("/results/resi"));
    EXPECT_EQ(r.dims("/results/bounds"), (std::vector<hsize_t>{3, 5, 3}));
    EXPECT_EQ(r.read("/results/bounds"), u.read("/results/bounds"));
    // Every range is that of the kept records, as the run that stopped there
    // has it: rh with its boundaries, the x datasets of the fluxes with the
    // magnitude of the vector.  Temperatures come back from kelvin.
    for (std::size_t f = 0; f < 10; ++f) {
        const std::string p = field(kFields[f]);
        EXPECT_EQ(r.dims(p), (std::vector<hsize_t>{3, 2, 3})) << p;
        EXPECT_EQ(r.read(p), u.read(p)) << p;
        const minmax2d &pair = s.fieldminmax(kFieldNumbers[f]);
        const minmax2d &expect = three.s.fieldminmax(kFieldNumbers[f]);
        EXPECT_EQ(r.attr(p, "min"), pair.min) << p;
        EXPECT_EQ(r.attr(p, "max"), pair.max) << p;
        if (kFieldNumbers[f] == kFieldTeta) {
            EXPECT_NEAR(pair.min, expect.min, 1.0e-5);
            EXPECT_NEAR(pair.max, expect.max, 1.0e-5);
        } else {
            EXPECT_EQ(pair.min, expect.min) << p;
            EXPECT_EQ(pair.max, expect.max) << p;
        }
    }
    // The description of the kept records is the one the shorter run left.
    EXPECT_EQ(ravotest::readFile(w.base + ".xmf"), ravotest::readFile(three.base + ".xmf"));
    EXPECT_EQ(std::distance(fs::directory_iterator(w.dir), fs::directory_iterator{}), 2);
}

TEST(ResultContinuation, StepBeyondTheStoredRecordsWarnsAndKeepsThemAll)
{
    Written w(4);
    KernelState s;
    test::makeResultFixture(s);
    ErrorLines err;
    Hdf5ResultFile rf(s);
    rf.openresults(w.base, "old");
    int n = 10;
    rf.reopenresults(n);
    // T - 1 as an 8-byte integer: 22 columns.
    EXPECT_EQ(err.lines(), std::vector<std::string>{" Warning: results only have " + std::string(21, ' ') +
                                                    "3 timestep(s), continuing with the last one"});
    EXPECT_EQ(n, 3);
    EXPECT_EQ(s.run.kstart, 3);
    EXPECT_EQ(rf.state().nextstep, 5);
    EXPECT_EQ(rf.keptrecord().hours, 4.5f);
    // Nothing was cut: the ranges are the ones stored, which are the writer's.
    for (std::size_t f = 0; f < 10; ++f) {
        EXPECT_EQ(s.fieldminmax(kFieldNumbers[f]).min, w.s.fieldminmax(kFieldNumbers[f]).min) << kFields[f];
        EXPECT_EQ(s.fieldminmax(kFieldNumbers[f]).max, w.s.fieldminmax(kFieldNumbers[f]).max) << kFields[f];
    }
    // The next output step appends record 4.
    test::setFixtureStep(s, 5);
    rf.writeresultstep();
    rf.closeresults();
    const Reader r(w.base + ".kvd");
    EXPECT_EQ(r.read("/results/time"), (std::vector<float>{0.0f, 1.5f, 3.0f, 4.5f, 6.0f}));
    EXPECT_EQ(r.dims("/results/cf_y"), (std::vector<hsize_t>{5, 2, 3}));
}

// The outcomes for a field by its output flag and by the records it holds
// (T) against the records kept (K).
TEST(ResultContinuation, FieldsAreCutFilledOrKeptByTheirSelectionAndRecords)
{
    // The earlier run wrote rh, teta and wc at every step, the other fields
    // only with the initial state.
    Written w(4, {.outsel = bits({kOutHumidity, kOutTemperature, kOutWaterContent})});
    minmax2d wc2;
    float pvapmin = 0.0f, pvapmax = 0.0f;
    std::vector<std::vector<float>> first; // record 0 of pvap, hf_x, hf_y
    {
        const Reader before(w.base + ".kvd");
        wc2 = rangeOf(before.record("/results/wc", 2));
        pvapmin = before.attr("/results/pvap", "min");
        pvapmax = before.attr("/results/pvap", "max");
        for (const char *name : {"pvap", "hf_x", "hf_y"})
            first.push_back(before.record(field(name), 0));
    }

    // Continued at record 2 (K = 3) with another selection.
    KernelState s;
    test::makeResultFixture(s, {.outsel = bits({kOutHumidity, kOutTemperature, kOutVapourPressure, kOutHeatFlux})});
    const minmax2d fresh;
    {
        ErrorLines err;
        Hdf5ResultFile rf(s);
        rf.openresults(w.base, "old");
        int n = 2;
        rf.reopenresults(n);
        const std::string fill = " timestep(s), filling with   -999999.000000000     ";
        EXPECT_EQ(err.lines(), (std::vector<std::string>{
                                   " Warning: dataset result/pvap only has            0" + fill,
                                   " Warning: dataset result/hf_x only has            0" + fill,
                                   " Warning: dataset result/hf_y only has            0" + fill,
                               }));
        rf.closeresults();
    }
    const Reader r(w.base + ".kvd");
    // Selected, T > K: cut.  Not selected, T > K: cut, the range that of the
    // kept record.
    EXPECT_EQ(r.dims("/results/rh"), (std::vector<hsize_t>{3, 2, 3}));
    EXPECT_EQ(r.dims("/results/wc"), (std::vector<hsize_t>{3, 2, 3}));
    EXPECT_EQ(s.fieldminmax(kFieldWc).min, wc2.min);
    EXPECT_EQ(s.fieldminmax(kFieldWc).max, wc2.max);
    EXPECT_EQ(r.attr("/results/wc", "min"), wc2.min);
    EXPECT_EQ(r.attr("/results/wc", "max"), wc2.max);
    // Selected, T < K: filled up to K records, the stored range kept.
    for (std::size_t f = 0; f < 3; ++f) {
        const char *name = std::array{"pvap", "hf_x", "hf_y"}[f];
        EXPECT_EQ(r.dims(field(name)), (std::vector<hsize_t>{3, 2, 3})) << name;
        EXPECT_EQ(r.record(field(name), 0), first[f]) << name;
        for (std::size_t k : {1u, 2u})
            EXPECT_EQ(r.record(field(name), k), std::vector<float>(6, -999999.0f)) << name << " " << k;
    }
    EXPECT_EQ(s.fieldminmax(kFieldPvap).min, pvapmin);
    EXPECT_EQ(s.fieldminmax(kFieldPvap).max, pvapmax);
    EXPECT_EQ(r.attr("/results/pvap", "min"), pvapmin);
    // Not selected, T < K: left alone, without a warning.
    for (const char *name : {"df_x", "df_y", "cf_x", "cf_y"})
        EXPECT_EQ(r.dims(field(name)), (std::vector<hsize_t>{1, 2, 3})) << name;
    EXPECT_EQ(s.fieldminmax(kFieldDfMagnitude).min, fresh.min);
    EXPECT_EQ(s.fieldminmax(kFieldDfMagnitude).max, fresh.max);
}

TEST(ResultContinuation, ContinuationAtTheInitialStateKeepsRecordZero)
{
    Written w(3, {.outsel = bits({kOutHumidity, kOutTemperature, kOutWaterContent})});
    minmax2d wc0;
    float pvapmin = 0.0f;
    {
        const Reader before(w.base + ".kvd");
        wc0 = rangeOf(before.record("/results/wc", 0));
        pvapmin = before.attr("/results/pvap", "min");
    }

    KernelState s;
    test::makeResultFixture(s, {.outsel = bits({kOutHumidity, kOutTemperature, kOutWaterContent, kOutVapourPressure})});
    {
        Hdf5ResultFile rf(s);
        rf.openresults(w.base, "old");
        int n = 0;
        rf.reopenresults(n);
        EXPECT_EQ(rf.state().nextstep, 2);
        EXPECT_EQ(rf.keptrecord().hours, 0.0f);
        rf.closeresults();
    }
    const Reader r(w.base + ".kvd");
    EXPECT_EQ(r.read("/results/time"), std::vector<float>{0.0f});
    // Selected, T > K = 1: the range of record 0 alone, written to the attributes.
    EXPECT_EQ(r.attr("/results/wc", "min"), wc0.min);
    EXPECT_EQ(r.attr("/results/wc", "max"), wc0.max);
    // Selected, T = K: the stored range.
    EXPECT_EQ(s.fieldminmax(kFieldPvap).min, pvapmin);
    // Not selected, T = K: the running range untouched.
    EXPECT_EQ(s.fieldminmax(kFieldCfY).min, minmax2d{}.min);
}

TEST(ResultContinuation, MissingRangeAttributeIsPassedOverSilently)
{
    Written w(4);
    Reader(w.base + ".kvd", H5F_ACC_RDWR).deleteattr("/results/wc", "min");
    KernelState s;
    test::makeResultFixture(s);
    ErrorLines err;
    {
        Hdf5ResultFile rf(s);
        rf.openresults(w.base, "old");
        int n = 1;
        rf.reopenresults(n);
        rf.closeresults();
    }
    EXPECT_TRUE(err.lines().empty());
    const Reader r(w.base + ".kvd");
    EXPECT_FALSE(r.hasattr("/results/wc", "min"));
    minmax2d expect = rangeOf(r.record("/results/wc", 0));
    const minmax2d second = rangeOf(r.record("/results/wc", 1));
    expect.min = std::min(expect.min, second.min);
    expect.max = std::max(expect.max, second.max);
    EXPECT_EQ(r.attr("/results/wc", "max"), expect.max);
    EXPECT_EQ(s.fieldminmax(kFieldWc).min, expect.min);
}

TEST(ResultContinuation, ReadBackFieldWithoutTheKeptRecordStopsBeforeAnyChange)
{
    // Relative humidity was not selected: the file holds its initial state only.
    Written w(3, {.outsel = bits({kOutTemperature, kOutWaterContent})});
    const std::string kvd = ravotest::readFile(w.base + ".kvd");
    const std::string xmf = ravotest::readFile(w.base + ".xmf");
    KernelState s;
    test::makeResultFixture(s);
    test::setFixtureStep(s, 1);
    const Array1<double> fi = s.f.fi, te = s.f.te;
    {
        ErrorLines err;
        Hdf5ResultFile rf(s);
        rf.openresults(w.base, "old");
        int n = 2;
        try {
            rf.reopenresults(n);
            ADD_FAILURE() << "continued without the record of relative humidity";
        } catch (const FatalError &e) {
            EXPECT_EQ(e.code(), kExitResultFile);
            EXPECT_EQ(std::string(e.what()),
                      "cannot continue the run from the result file " + w.base + ".kvd; the file was left as it was");
        }
        EXPECT_EQ(err.lines(), std::vector<std::string>{" The dataset result/rh array only has                      0 "
                                                        "timestep(s),            2 are  needed, aborting"});
    }
    EXPECT_EQ(ravotest::readFile(w.base + ".kvd"), kvd);
    EXPECT_EQ(ravotest::readFile(w.base + ".xmf"), xmf);
    EXPECT_EQ(std::distance(fs::directory_iterator(w.dir), fs::directory_iterator{}), 2);
    for (int m = 1; m <= s.grid.n; ++m) {
        EXPECT_EQ(s.f.fi(m), fi(m));
        EXPECT_EQ(s.f.te(m), te(m));
    }
    EXPECT_EQ(s.fieldminmax(kFieldTeta).min, minmax2d{}.min);
}
