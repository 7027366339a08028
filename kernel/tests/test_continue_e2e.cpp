// A run continued from its result file with "/r k" ends where the run
// without a break ends: the same time axis, boundary values and description,
// the same records up to k, and later fields that differ only as much as the
// restored state allows.  The file keeps temperature and humidity as 4-byte
// reals, and of the iteration's history only what the start of the next
// step needs (the change of the step before), not the relaxed storage
// derivative, so the continued steps converge to the same solution only
// within the iteration's tolerance.
#include "kernelfixtures.h"
#include "paramwriter.h"
#include "runprocess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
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
    // The change of the step at each record that the file keeps beside
    // them (an output every second step) is that of the states.
    for (const char *f : {"/continuation/rh", "/continuation/teta"})
        tolerate(f, std::to_string(c.stateTol));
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
// as they were.  So is a file whose attribute metadata has bytes changed.
TEST(ContinuedRun, RecordThatCannotBeContinuedLeavesBothFilesAsTheyWere)
{
    const std::string name = kfix::heatOnlyModel().outname;
    struct Refusal {
        const char *name;
        std::string python;                                  // damage to the result file; empty: none
        std::function<void(ParamModel &)> change;            // of the continued run's parameter file
        std::string fragment;                                // of the message
        std::string bytes = {};                              // damage to the file's bytes d; empty: none
    };
    const Refusal cases[] = {
        {"time of the record 1e30", "f['results/time'][3] = 1e30", nullptr, "is not reached by the time steps"},
        {"time of the record not a number", "f['results/time'][3] = float('nan')", nullptr,
         "results/time is not a finite number"},
        {"temperature of the record not a number", "f['results/teta'][3, 0, 1] = float('nan')", nullptr,
         "results/teta holds a value that is not a finite number"},
        {"parameter file with fewer steps", "", [](ParamModel &m) { m.nsteps = 2; },
         "is not reached by the time steps"},
        // Bytes of attribute messages changed where the HDF5 library reads
        // them unchecked: the sizes of a name's dataspace, of a text, and a
        // name cut short.  An attribute message begins with its version, a
        // reserved byte and the sizes of its name, datatype and dataspace
        // (two bytes each), then the name.
        {"dataspace size of the attribute source", "", nullptr,
         "the header of its root group is damaged: an attribute dataspace that does not fit its message",
         "d[d.index(b'source\\0') - 1] = 0x20"},
        {"text size of the attribute version", "", nullptr,
         "the header of its root group is damaged: attribute data that do not fit their message",
         "i = d.index(b'version\\0'); d[i + 12] = 35"},
        {"name of the attribute dim_x cut short", "", nullptr,
         "The header of the group results is damaged: an attribute name that does not fill its stated length",
         "d[d.index(b'dim_x\\0') + 3] = 0"},
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = ravotest::makeTempDir("refused");
        writeHeat(dir, [](ParamModel &m) { m.nsteps = 6; });
        ASSERT_EQ(kernel(dir, {"input.dat"}).exitCode, 0);
        const std::string kvd = dir + "/" + name + ".kvd", xmf = dir + "/" + name + ".xmf";
        const auto edit = [&](const std::string &code) {
            const auto py = runProcess("/usr/bin/python3", {"-c", "import h5py, sys; " + code, kvd});
            EXPECT_EQ(py.exitCode, 0) << py.err;
        };
        if (!c.python.empty())
            edit("f = h5py.File(sys.argv[1], 'r+'); " + c.python + "; f.close()");
        if (!c.bytes.empty())
            edit("d = bytearray(open(sys.argv[1], 'rb').read()); " + c.bytes + "; open(sys.argv[1], 'wb').write(d)");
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

namespace {

// The corner of an exterior wall in plan, 40 x 60 cells of 1 cm: 20 cm of
// brick with 4 cm of mineral wool outside, the outdoor climate on the west
// and south faces, the room on the inner faces, closed cuts.  A day of
// hourly steps under a daily cycle of temperature, humidity and sun, heat
// and moisture, the iteration settings a new project gets (criterion 1e-6,
// at most 1500 iterations, the default relaxation and sweeps).
void writeCorner(const std::string &dir, int nout)
{
    ParamModel m;
    m.title = "Exterior wall corner, 40 x 60 cells";
    m.outname = "corner";
    m.nsteps = 24;
    m.nout = nout;
    m.maxit = 1500;
    const auto faces = [](int n) {
        std::vector<double> f;
        for (int k = 0; k <= n; ++k)
            f.push_back(0.01 * k);
        return f;
    };
    m.setGrid(faces(40), faces(60));
    std::vector<std::string> rows;
    for (int j = 60; j >= 1; --j) {
        std::string row;
        for (int i = 1; i <= 40; ++i)
            row += i > 20 && j > 20 ? '.' : i <= 4 || j <= 4 ? '2' : '1';
        rows.push_back(row);
    }
    m.setCells(rows, {.west = 1, .east = 3, .south = 1, .north = 3, .inner = 2});
    m.boundaries = {ravotest::climateBoundary("outdoor.bcli", 17.0), ravotest::climateBoundary("room.bcli", 8.0),
                    ravotest::closedBoundary()};
    m.monitors = {{2, 2}, {10, 30}};
    m.lcap = true;

    ravotest::ParamMaterial wool;
    wool.name = "Mineral wool";
    wool.teini = 10.0;
    wool.fiini = 0.8;
    wool.por = 0.95;
    wool.rho = 60.0;
    wool.lambdax = wool.lambday = {{0.0, 0.04}};
    wool.mux = wool.muy = {{0.0, 1.3}};
    wool.sorption = {{0.0, 0.0}, {0.5, 0.3}, {0.8, 1.0}, {1.0, 30.0}};
    m.materials = {kfix::solidBrick(), wool};
    ravotest::writeParamFile(dir + "/input.dat", m);

    std::vector<ravotest::ClimateRecord> outdoor(24);
    for (int h = 0; h < 24; ++h) {
        const double day = 2.0 * 3.141592653589793 * (h - 9) / 24.0;
        outdoor[h].te = static_cast<float>(4.0 - 6.0 * std::cos(day));
        outdoor[h].fi = static_cast<float>(0.8 + 0.15 * std::cos(day));
        outdoor[h].rads = static_cast<float>(std::max(0.0, -300.0 * std::cos(day)));
        outdoor[h].alfas = 17.0f;
    }
    ravotest::writeClimateFile(dir + "/outdoor.bcli", outdoor);
    ravotest::ClimateRecord room;
    room.te = 20.0f;
    room.fi = 0.5f;
    ravotest::writeClimateFile(dir + "/room.bcli", {room});
}

// The iteration at which each step converged, from the console: the last
// iteration record before the next step's progress record.
std::map<int, int> convergedIterations(const std::string &console)
{
    std::map<int, int> steps;
    std::istringstream in(console);
    int step = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(" time step no.", 0) == 0)
            step = std::stoi(line.substr(14, 7));
        else if (line.rfind(" iteration no.: ", 0) == 0 && step > 0)
            steps[step] = std::stoi(line.substr(16));
    }
    return steps;
}

} // namespace

// A day of the corner continued at noon starts every step from where the run
// without a break started it: each continued step takes as many iterations
// as there, every record it writes lies within 1e-5 of each field's range of
// the record written there, and the records before are the same bit for
// bit.  With an output every step the records give the change of the step
// before noon; with an output every second step the file keeps it in the
// group "continuation".  A file without that group (written before it was
// kept) still continues, from noon's state alone.
TEST(ContinuedRun, ACornerContinuedAtNoonStartsEachStepAsTheRunWithoutABreak)
{
    struct Case {
        const char *name;
        int nout;
        bool older; // the group "continuation" taken out of the file first
    } cases[] = {
        {"output every step", 1, false},
        {"output every second step", 2, false},
        {"output every second step, a file without the kept changes", 2, true},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.name);
        const int noon = 12 / t.nout, records = 24 / t.nout + 1;
        const std::string whole = ravotest::makeTempDir("corner");
        writeCorner(whole, t.nout);
        const auto w = kernel(whole, {"input.dat"});
        ASSERT_EQ(w.exitCode, 0) << w.err;
        const std::string cont = ravotest::makeTempDir("corner");
        std::filesystem::copy(whole, cont, std::filesystem::copy_options::recursive |
                                               std::filesystem::copy_options::overwrite_existing);
        const auto group = runProcess(
            "/usr/bin/python3",
            {"-c",
             "import h5py, sys\n"
             "f = h5py.File(sys.argv[1], 'r+')\n"
             "print('continuation' in f)\n"
             "if sys.argv[2] == '1':\n"
             "    del f['continuation']\n",
             cont + "/corner.kvd", t.older ? "1" : "0"});
        EXPECT_EQ(group.out, t.nout > 1 ? "True\n" : "False\n") << group.err;
        const auto c = kernel(cont, {"/r", std::to_string(noon), "input.dat"});
        ASSERT_EQ(c.exitCode, 0) << c.err;

        const std::map<int, int> before = convergedIterations(w.err), after = convergedIterations(c.err);
        ASSERT_EQ(before.size(), 24u);
        ASSERT_EQ(after.size(), 12u);
        if (!t.older) {
            for (const auto &[step, iterations] : after)
                EXPECT_EQ(iterations, before.at(step)) << "step " << step;
        }

        const auto cmp = runProcess(
            "/usr/bin/python3",
            {"-c",
             "import h5py, numpy, sys\n"
             "a, b = h5py.File(sys.argv[1])['results'], h5py.File(sys.argv[2])['results']\n"
             "k, n = int(sys.argv[3]), int(sys.argv[4])\n"
             "for name in ('rh', 'teta', 'wc', 'pvap'):\n"
             "    x, y = a[name][()], b[name][()]\n"
             "    if x.shape != (n, 60, 40) or y.shape != x.shape:\n"
             "        print(name, 'shapes', x.shape, y.shape)\n"
             "        continue\n"
             "    if not numpy.array_equal(x[:k + 1], y[:k + 1]):\n"
             "        print(name, 'records 0 to', k, 'differ')\n"
             "    scale = float(x.max() - x.min())\n"
             "    worst = float(numpy.abs(x[k + 1:] - y[k + 1:]).max()) / scale\n"
             "    if not worst <= 1e-5:\n"
             "        print(name, 'differs by', worst, 'of its range', scale)\n",
             whole + "/corner.kvd", cont + "/corner.kvd", std::to_string(noon), std::to_string(records)});
        EXPECT_EQ(cmp.exitCode, 0) << cmp.err;
        EXPECT_EQ(cmp.out, "") << cmp.out;
    }
}
