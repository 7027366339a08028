// A run continued from its result file with "/r k" ends where the run
// without a break ends: the same time axis, boundary values and description,
// the same records up to k, and later fields that differ only as much as the
// restored state allows.  The file keeps temperature and humidity as 4-byte
// reals and nothing of the iteration's history (the relaxed storage
// derivative), so the continued steps converge to the same solution only
// within the iteration's tolerance.
#include "kernelfixtures.h"
#include "paramwriter.h"
#include "runprocess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using ravotest::ParamModel;
using ravotest::runProcess;

namespace {

const std::string kV2dcore = V2DCORE_PATH;
const std::string kCompare = COMPARE_SCRIPT;

ravotest::ProcessResult kernel(const std::string &dir, const std::vector<std::string> &args)
{
    return runProcess(kV2dcore, args, dir, {"V2D_NO_FINAL_WAIT=1", "OMP_NUM_THREADS=3"});
}

struct Case {
    const char *name;
    std::function<void(const std::string &dir)> write; // writes the model into dir
    std::string outname;
    int record;                                          // the k of "/r k"
    int records;                                         // records of the whole run, initial state included
    double stateTol;                                     // relative to the field's largest magnitude
    double fluxTol;
};

// Runs the model whole, then continues a copy of its result file from record
// k, and compares the two result files and descriptions.
void continueAndCompare(const Case &c)
{
    SCOPED_TRACE(c.name);
    const std::string whole = ravotest::makeTempDir("continue");
    c.write(whole);
    auto r = kernel(whole, {"input.dat"});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const std::string cont = ravotest::makeTempDir("continue");
    std::filesystem::copy(whole, cont, std::filesystem::copy_options::recursive |
                                           std::filesystem::copy_options::overwrite_existing);
    r = kernel(cont, {"/r", std::to_string(c.record), "input.dat"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("calculation finished"), std::string::npos) << r.err;

    // The time axis, the boundary values and every attribute except the
    // ranges agree exactly; the fields and their ranges agree to the
    // rounding of the restored state.
    std::vector<std::string> args = {kCompare, whole + "/" + c.outname + ".kvd",
                                      cont + "/" + c.outname + ".kvd"};
    auto tolerate = [&](const std::string &key, const std::string &tol) {
        args.push_back("--tolerance");
        args.push_back(key + "=" + tol);
    };
    for (const char *f : {"wc", "rh", "teta", "pvap", "hf_x", "hf_y", "df_x", "df_y", "cf_x", "cf_y"}) {
        const std::string path = std::string("/results/") + f;
        const bool flux = path.find("f_") != std::string::npos;
        const std::string tol = std::to_string(flux ? c.fluxTol : c.stateTol);
        tolerate(path, tol);
        // A range near zero (a temperature of 0 °C) needs an absolute margin.
        tolerate(path + "@min", tol + ",1e-4");
        tolerate(path + "@max", tol + ",1e-4");
    }
    args.push_back("--tolerance");
    args.push_back("/results/resi=1");
    const auto cmp = runProcess("/usr/bin/python3", args);
    EXPECT_EQ(cmp.exitCode, 0) << cmp.out << cmp.err;

    // Records 0 to k are the ones the whole run wrote, bit for bit.
    const auto kept = runProcess(
        "/usr/bin/python3",
        {"-c",
         "import h5py, numpy, sys\n"
         "a, b, k = h5py.File(sys.argv[1]), h5py.File(sys.argv[2]), int(sys.argv[3])\n"
         "bad = [n for n in a['results'] if not numpy.array_equal(a['results'][n][:k + 1], "
         "b['results'][n][:k + 1], equal_nan=True)]\n"
         "print(bad)",
         whole + "/" + c.outname + ".kvd", cont + "/" + c.outname + ".kvd", std::to_string(c.record)});
    EXPECT_EQ(kept.out, "[]\n") << kept.err;

    const std::string xmf = ravotest::readFile(whole + "/" + c.outname + ".xmf");
    EXPECT_FALSE(xmf.empty());
    EXPECT_EQ(ravotest::readFile(cont + "/" + c.outname + ".xmf"), xmf);

    const auto times = runProcess(
        "/usr/bin/python3",
        {"-c", "import h5py,sys; print(len(h5py.File(sys.argv[1])['results/time']))",
         cont + "/" + c.outname + ".kvd"});
    EXPECT_EQ(times.out, std::to_string(c.records) + "\n") << times.err;
}

void writeHeat(const std::string &dir, const std::function<void(ParamModel &)> &change)
{
    kfix::writeHeatOnly(dir);
    ParamModel m = kfix::heatOnlyModel();
    change(m);
    ravotest::writeParamFile(dir + "/input.dat", m);
}

void writeAll(const std::string &dir, const std::function<void(ParamModel &)> &change)
{
    kfix::writeAllBranches(dir);
    ParamModel m = kfix::allBranchesModel();
    change(m);
    ravotest::writeParamFile(dir + "/input.dat", m);
}

} // namespace

TEST(ContinuedRun, EndsWhereTheRunWithoutABreakEnds)
{
    const std::string heatName = kfix::heatOnlyModel().outname;
    const std::string allName = kfix::allBranchesModel().outname;
    const Case cases[] = {
        // Output every step: record k is step k.
        {"heat, every step", [](const std::string &d) { writeHeat(d, [](ParamModel &m) { m.nsteps = 6; }); },
         heatName, 3, 7, 2e-5, 2e-5},
        // Output every second step: record 2 is step 4.
        {"heat, every second step",
         [](const std::string &d) {
             writeHeat(d, [](ParamModel &m) {
                 m.nsteps = 8;
                 m.nout = 2;
             });
         },
         heatName, 2, 5, 2e-5, 2e-5},
        // Step lengths with repeat counts, sources with series, heat and
        // moisture, adaptive stepping: the series are caught up without
        // computing.
        {"step lengths and repeat counts", [](const std::string &d) { writeAll(d, [](ParamModel &) {}); },
         allName, 2, 6, 1e-4, 2e-3},
        // Steps 2 and 4 are output steps; the last step is known only when
        // the count file ends, so it is not written.
        {"repeat counts, every second step",
         [](const std::string &d) { writeAll(d, [](ParamModel &m) { m.nout = 2; }); }, allName, 1, 3, 1e-4,
         2e-3},
    };
    for (const Case &c : cases)
        continueAndCompare(c);
}

TEST(ContinuedRun, StepsBeyondTheFileAndForeignModels)
{
    const std::string heatName = kfix::heatOnlyModel().outname;
    const std::string dir = ravotest::makeTempDir("continue");
    writeHeat(dir, [](ParamModel &m) { m.nsteps = 4; });
    ASSERT_EQ(kernel(dir, {"input.dat"}).exitCode, 0);

    // A step beyond the stored records continues from the last one.
    auto r = kernel(dir, {"/r", "9", "input.dat"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(" Warning: results only have"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("timestep(s), continuing with the last one"), std::string::npos) << r.err;

    // A model of another grid is refused and leaves the file as it was.
    const std::string kvd = dir + "/" + heatName + ".kvd";
    const std::string before = ravotest::readFile(kvd);
    const std::string xmfBefore = ravotest::readFile(dir + "/" + heatName + ".xmf");
    ParamModel wider = kfix::heatOnlyModel();
    wider.nsteps = 4;
    wider.setGrid({0.0, 0.1, 0.2, 0.3, 0.4}, {0.0, 1.0});
    wider.setCells({"1111"}, {.west = 1, .east = 2});
    ravotest::writeParamFile(dir + "/input.dat", wider);
    r = kernel(dir, {"/r", "2", "input.dat"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("x dimensions differ: expected"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(" time step no."), std::string::npos);
    EXPECT_EQ(ravotest::readFile(kvd), before);
    EXPECT_EQ(ravotest::readFile(dir + "/" + heatName + ".xmf"), xmfBefore);
}

// A continuation that cannot go on is refused before anything is changed:
// exit 4 with a message, the result file and its description byte for byte
// as they were.
TEST(ContinuedRun, RecordThatCannotBeContinuedLeavesBothFilesAsTheyWere)
{
    const std::string name = kfix::heatOnlyModel().outname;
    struct Refusal {
        const char *name;
        std::string python;                                  // damage to the result file; empty: none
        std::function<void(ParamModel &)> change;            // of the continued run's parameter file
        std::string fragment;                                // of the message
    };
    const Refusal cases[] = {
        {"time of the record 1e30", "f['results/time'][3] = 1e30", nullptr, "is not reached by the time steps"},
        {"time of the record not a number", "f['results/time'][3] = float('nan')", nullptr,
         "results/time is not a finite number"},
        {"temperature of the record not a number", "f['results/teta'][3, 0, 1] = float('nan')", nullptr,
         "results/teta holds a value that is not a finite number"},
        {"parameter file with fewer steps", "", [](ParamModel &m) { m.nsteps = 2; },
         "is not reached by the time steps"},
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = ravotest::makeTempDir("refused");
        writeHeat(dir, [](ParamModel &m) { m.nsteps = 6; });
        ASSERT_EQ(kernel(dir, {"input.dat"}).exitCode, 0);
        const std::string kvd = dir + "/" + name + ".kvd", xmf = dir + "/" + name + ".xmf";
        if (!c.python.empty()) {
            const auto py = runProcess("/usr/bin/python3",
                                       {"-c", "import h5py,sys; f = h5py.File(sys.argv[1], 'r+'); " + c.python +
                                                  "; f.close()",
                                        kvd});
            ASSERT_EQ(py.exitCode, 0) << py.err;
        }
        if (c.change)
            writeHeat(dir, [&](ParamModel &m) {
                m.nsteps = 6;
                c.change(m);
            });
        const std::string kvdBefore = ravotest::readFile(kvd), xmfBefore = ravotest::readFile(xmf);
        const auto r = kernel(dir, {"/r", "3", "input.dat"});
        EXPECT_EQ(r.exitCode, 4) << r.err;
        EXPECT_NE(r.err.find(c.fragment), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("calculation finished"), std::string::npos) << r.err;
        EXPECT_TRUE(ravotest::readFile(kvd) == kvdBefore);
        EXPECT_TRUE(ravotest::readFile(xmf) == xmfBefore);
        // Nothing beside them either (no description in the making).
        int files = 0;
        for (const auto &e : std::filesystem::directory_iterator(dir))
            files += e.path().filename().string().rfind(name, 0) == 0 ? 1 : 0;
        EXPECT_EQ(files, 2);
    }
}
