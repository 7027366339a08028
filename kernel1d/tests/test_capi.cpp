// The library through its C entries: instance ids, set-up order, refusals
// and the exported symbols.  Every test runs in a process of its own, so the
// instance table starts empty.
#include "libravo1dkernel.h"
#include "ravo1dmaster.h"

#include "runprocess.h"

#include <gtest/gtest.h>

#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// An instance with the grid x = (0, 0.1, 0.3), materials 1 and 2 set, the
// parameters and the surfaces; each step can be left out.
struct Instance {
    int id = 0;
    std::vector<double> x{0.0, 0.1, 0.3};
    std::vector<int> ks{1, 2};

    // upto counts the set-up stages done: 0 only creates the instance, 1 adds the grid, 2 the
    // parameters, 3 the surfaces, 4 the materials. Only material 1 gets a storage function;
    // several refusal cases depend on material 2 having none.
    explicit Instance(int upto = 4)
    {
        id = ravoCreateContext();
        EXPECT_GE(id, 1);
        if (upto >= 1) {
            EXPECT_EQ(ravoSetGrid(id, 3, x.data(), 0.0, ks.data()), 0);
        }
        if (upto >= 2) {
            EXPECT_EQ(ravoSetParameter(id, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0), 0);
        }
        if (upto >= 3) {
            EXPECT_EQ(ravoSetSurfaceCondition(id, 101325.0, 25.0, 0.0, 0.6, 0.9, 0.7, 6.5, 0, 8.0,
                                              0.0, 0.4, 0.9, 0.0, 5.0, 0),
                      0);
        }
        if (upto >= 4) {
            EXPECT_EQ(ravoSetMaterial(id, 1, 1800.0, 0.3, 850.0, 0), 0);
            EXPECT_EQ(ravoSetMaterial(id, 2, 30.0, 0.95, 1000.0, 0), 0);
            // A table of 0 points with null arrays is accepted for the storage function and lets
            // water() read material 1, whereas a table of one point is refused below with -12.
            EXPECT_EQ(ravoSetMaterialFunction(id, 1, FSOR, MODE_TAB, 0, nullptr, nullptr), 0);
        }
    }
    // Gives the id back at the end of the scope, so the loops below do not fill the instance
    // table.
    ~Instance() { ravoDeleteContext(id); }

    std::vector<double> grid(int n = 3) const
    {
        // Filled with -1, which is no coordinate of the grid, so that a value the call did not
        // write shows up in the comparison.
        std::vector<double> g(n, -1.0);
        EXPECT_EQ(ravoGetGrid(id, n, g.data()), 0);
        return g;
    }
    // Probes material 1, the one that has a storage function after stage 4; the results start at
    // -1 for the same reason as in grid().
    double water(double fi) const
    {
        double w = -1.0, dw = -1.0;
        EXPECT_EQ(ravoSoriso(id, 1, fi, &w, &dw), 0);
        return w;
    }
};

TEST(Instances, LowestFreeIdIsReused)
{
    double x = 0.0;
    EXPECT_EQ(ravoDeleteContext(1), -1); // before the first creation
    EXPECT_EQ(ravoGetGrid(1, 0, &x), -1);
    EXPECT_EQ(ravoCreateContext(), 1);
    EXPECT_EQ(ravoCreateContext(), 2);
    EXPECT_EQ(ravoCreateContext(), 3);
    EXPECT_EQ(ravoDeleteContext(2), 0);
    // The gap left by id 2 is filled before a new id is appended, so the next creation gives 4.
    EXPECT_EQ(ravoCreateContext(), 2);
    EXPECT_EQ(ravoCreateContext(), 4);
    // 0 and -3 lie below the first id, 5 is the next one not yet given out, and 99 is far beyond
    // the table's use so far.
    for (int unknown : {0, -3, 5, 99}) {
        EXPECT_EQ(ravoDeleteContext(unknown), -1) << unknown;
        EXPECT_EQ(ravoSetMaterial(unknown, 1, 1.0, 0.1, 1.0, 0), -1) << unknown;
    }
    EXPECT_EQ(ravoDeleteContext(4), 0);
    EXPECT_EQ(ravoDeleteContext(4), -1); // already deleted
    for (int id : {1, 2, 3})
        EXPECT_EQ(ravoDeleteContext(id), 0);
}

TEST(Instances, SetUpOrder)
{
    const int id = ravoCreateContext();
    EXPECT_EQ(ravoSetMaterial(id, 1, 1.0, 0.1, 1.0, 0), -2); // no grid, no materials
    // The parameters need the grid first; the same call succeeds further down, once the grid is
    // set.
    EXPECT_EQ(ravoSetParameter(id, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0), -7);
    std::vector<double> x{0.0, 0.1, 0.3};
    std::vector<int> ks{1, 2};
    EXPECT_EQ(ravoSetGrid(id, 3, x.data(), 0.0, ks.data()), 0);
    std::vector<double> other{0.0, 0.5, 0.7};
    // These coordinates are valid in themselves, so -13 comes only from the grid being set
    // already.
    EXPECT_EQ(ravoSetGrid(id, 3, other.data(), 0.0, ks.data()), -13);
    std::vector<double> g(3);
    EXPECT_EQ(ravoGetGrid(id, 3, g.data()), 0);
    EXPECT_EQ(g, x); // the first grid stays
    EXPECT_EQ(ravoSetParameter(id, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0), 0);
    // Both parameter entries fill the same once-only set-up, so the second is refused even though
    // the first call went through the other entry.
    EXPECT_EQ(ravoSetParameter1(id, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0), -13);
    EXPECT_EQ(ravoDeleteContext(id), 0);
}

TEST(Instances, MaterialFunctionChecks)
{
    // Only the grid is set, so the materials have no data yet. The codes expected here therefore
    // also show that kind, mode and count are checked before the missing material, which would
    // give -7.
    Instance in(1);
    double x[2] = {0.0, 1.0}, y[2] = {1.0, 2.0};
    struct Case {
        int itype, mode, n, want;
    };
    // The order of the checks shows in the pairs: kind 9 with 2 points gives -3, but with -1
    // points it gives -12, so a bad count is reported before an unknown kind.
    for (const Case c : {Case{0, 0, 2, -3}, Case{9, 0, 2, -3}, Case{FSOR, 0, 1, -12},
                         Case{FMU, 1, 2, -10}, Case{FENT, 1, 2, -10}, Case{FSOR, 2, 2, -10},
                         Case{FLAW, 0, 0, -12}, Case{FENT, 0, 1, -12}, Case{FMU, 0, -1, -12},
                         Case{9, 0, -1, -12}}) {
        EXPECT_EQ(ravoSetMaterialFunction(in.id, 1, c.itype, c.mode, c.n, x, y), c.want)
            << "kind " << c.itype << " mode " << c.mode << " n " << c.n;
    }
    // ks names materials 1 and 2 only, so number 3 does not exist.
    EXPECT_EQ(ravoSetMaterialFunction(in.id, 3, FSOR, 0, 2, x, y), -2);
}

TEST(Instances, LogicalMappingAndThreads)
{
    EXPECT_EQ(b2i(5), RAVOTRUE);
    EXPECT_EQ(b2i(0), RAVOFALSE);
    // The start value -1 is neither of the logical values, so an output left unwritten would fail
    // the checks.
    int i = -1, t = -1, f = -1;
    EXPECT_EQ(checkbool(0, &i, &t, &f), 1);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(t, 1);
    EXPECT_EQ(f, 0);
    EXPECT_EQ(checkbool(1, &i, &t, &f), 0);
    EXPECT_EQ(i, 0);

    // The limit can be set from the environment, so the expected counts are taken relative to it
    // instead of being fixed numbers.
    const int limit = omp_get_thread_limit();
    setNumThreads(0); // below 1 means 1
    EXPECT_EQ(getMaxThreads(), 1);
    setNumThreads(3);
    EXPECT_EQ(getMaxThreads(), std::min(3, limit));
    // Without a limit the runtime may report INT32_MAX, and adding 5 to that would overflow; the
    // count is then passed as it is and comes back unchanged.
    int n = limit == INT32_MAX ? limit : limit + 5;
    setnumthreads_(&n); // the by-reference entry writes the lowered count back
    EXPECT_EQ(n, limit);
    setNumThreads(1);
}

TEST(Instances, SourcesFollowTheirSide)
{
    Instance in;
    double v[3] = {0.5, 0.0, 0.0};
    EXPECT_EQ(ravoSetSource(in.id, 1, 0, 0, 1, 0.0, 1.0, v), 0);
    // A source number can be set once; later values go through ravoUpdateSource, which in turn
    // refuses a number not yet set, as with source 2 below.
    EXPECT_EQ(ravoSetSource(in.id, 1, 0, 0, 1, 0.0, 1.0, v), -13);
    EXPECT_EQ(ravoUpdateSource(in.id, 1, v), 0);
    EXPECT_EQ(ravoUpdateSource(in.id, 2, v), -9);
    double clip[2] = {0.0, 30.0};
    EXPECT_EQ(ravoSetSourceExt(in.id, 2, 1, 1, 2, 0.0, 1.0, v, clip), 0);
    // The climate must still be accepted when both sides carry a source.
    EXPECT_EQ(ravoTransBound(in.id, 25.0, 0.0, 5.0, 0.8, 300.0, 0.0, 1.0, 8.0, 0.0, 20.0, 0.5,
                             0.0, 0.0, 0.0, 101325.0),
              0);
}

// Every refusal returns its code and leaves the instance as it was: the grid
// reads back unchanged, the storage function gives the same water content,
// and the call that was refused succeeds once its fault is mended.
TEST(Instances, RefusalsLeaveTheInstanceUnchanged)
{
    // The call gets the instance by reference and returns the code to compare with want; upto
    // picks how far the instance is set up, so that just the fault under test is present.
    struct Case {
        const char *name;
        int upto; // set-up steps done before the call
        std::function<int(Instance &)> call;
        int want;
    };
    // The cases that capture by reference read v when they are called, so v must outlive the
    // vector.
    double v[3] = {1.0, 0.0, 0.0};
    const std::vector<Case> cases{
        {"grid of one coordinate", 0,
         [](Instance &in) { return ravoSetGrid(in.id, 1, in.x.data(), 0.0, in.ks.data()); }, -6},
        {"grid not ascending", 0,
         [](Instance &in) {
             std::vector<double> x{0.0, 0.3, 0.1};
             return ravoSetGrid(in.id, 3, x.data(), 0.0, in.ks.data());
         },
         -6},
        {"grid with a repeated coordinate", 0,
         [](Instance &in) {
             // The coordinates must rise strictly: a repeated one would make a cell of zero width.
             std::vector<double> x{0.0, 0.1, 0.1};
             return ravoSetGrid(in.id, 3, x.data(), 0.0, in.ks.data());
         },
         -6},
        {"material index 0 in ks", 0,
         [](Instance &in) {
             // Material numbers start at 1.
             std::vector<int> ks{1, 0};
             return ravoSetGrid(in.id, 3, in.x.data(), 0.0, ks.data());
         },
         -6},
        {"reading more coordinates than the grid has", 4,
         [](Instance &in) {
             // The buffer has room for all four values asked for, so the refusal rests on the grid
             // having three.
             std::vector<double> g(4);
             return ravoGetGrid(in.id, 4, g.data());
         },
         -6},
        {"reading the grid before it is set", 0,
         [](Instance &in) {
             double g = 0.0;
             return ravoGetGrid(in.id, 1, &g);
         },
         -7},
        {"climate before the grid", 0,
         [](Instance &in) {
             return ravoTransBound(in.id, 25.0, 0.0, 5.0, 0.8, 0.0, 0.0, 0.0, 8.0, 0.0, 20.0, 0.5,
                                   0.0, 0.0, 0.0, 101325.0);
         },
         -7},
        {"source before the parameters", 1,
         [&](Instance &in) { return ravoSetSource(in.id, 1, 0, 0, 0, 0.0, 1.0, v); }, -7},
        {"source of side 3", 4, [&](Instance &in) { return ravoSetSource(in.id, 1, 0, 0, 3, 0.0, 1.0, v); },
         -9},
        {"air exchange without a side", 4,
         [&](Instance &in) { return ravoSetSource(in.id, 1, 2, 0, 0, 0.0, 1.0, v); }, -9},
        {"source number 0", 4, [&](Instance &in) { return ravoSetSource(in.id, 0, 0, 0, 0, 0.0, 1.0, v); },
         -9},
        {"source type 3", 4, [&](Instance &in) { return ravoSetSource(in.id, 1, 3, 0, 0, 0.0, 1.0, v); },
         -8},
        {"material function before the material", 1,
         [](Instance &in) {
             // The table is valid and its kind known, which leaves the missing material data as
             // the reason for -7.
             double x[2] = {0.0, 1.0}, y[2] = {1.0, 1.0};
             return ravoSetMaterialFunction(in.id, 1, FMU, 0, 2, x, y);
         },
         -7},
        {"generated suction without storage function", 4,
         [](Instance &in) {
             // Material 2 has its data but no storage function, and this generated function cannot
             // be formed without one.
             double a = 0.1;
             return ravoSetMaterialFunction(in.id, 2, FFKS, MODE_FUN, 1, &a, &a);
         },
         -12},
        {"conductivity over temperature from no table", 4,
         [](Instance &in) { return ravoSetMaterialFunction(in.id, 1, FLAT, 0, 0, nullptr, nullptr); },
         -12},
        {"storage probe without storage function", 4,
         [](Instance &in) {
             double w = 0.0, dw = 0.0;
             return ravoSoriso(in.id, 2, 0.5, &w, &dw);
         },
         -12},
        {"inverse without storage function", 4,
         [](Instance &in) {
             // fi starts at 1 so that the case also checks that a refused inversion sets it to 0;
             // if it does not, the 0 returned here misses the wanted -12.
             double fi = 1.0;
             const int r = ravoSorinv(in.id, 2, 10.0, &fi);
             return fi == 0.0 ? r : 0;
         },
         -12},
        {"second material data", 4, [](Instance &in) { return ravoSetMaterial(in.id, 1, 1.0, 0.9, 1.0, 0); },
         -13},
        {"relaxation factors missing", 1,
         [&](Instance &in) {
             // Five relaxation factors are announced but the array is null.
             return ravoSetParameterExt(in.id, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 5, nullptr,
                                        1e-5, 10, 50, 0, 1, 0, 0.0, 0, 1, 0);
         },
         -6},
        {"second surface conditions", 4,
         [](Instance &in) {
             return ravoSetSurfaceCondition(in.id, 101325.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 1.0, 0.0,
                                            0.0, 0.0, 0.0, 0.0, 0);
         },
         -13},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new instance for each case, so that one refusal cannot influence the next.
        Instance in(c.upto);
        const std::vector<double> before = c.upto >= 1 ? in.grid() : std::vector<double>{};
        // The water content can be read only after stage 4, when material 1 has its storage
        // function; the grid is readable from stage 1.
        const double w = c.upto >= 4 ? in.water(0.8) : 0.0;
        EXPECT_EQ(c.call(in), c.want);
        if (c.upto >= 1) {
            EXPECT_EQ(in.grid(), before);
        } else {
            // Without a grid there is nothing to compare, so a valid grid is set instead: had the
            // refused call stored one, this would return -13.
            EXPECT_EQ(ravoSetGrid(in.id, 3, in.x.data(), 0.0, in.ks.data()), 0);
        }
        if (c.upto >= 4) {
            // Exact equality is right here, since the same function is evaluated at the same
            // humidity.
            EXPECT_EQ(in.water(0.8), w);
        }
    }
}

// The adaptive control divides a step into dt / atn^atm at its deepest stage:
// a division that the step's length cannot hold (beyond 2^52) is a count
// that does not fit, refused in both parameter entries; values that switch
// the control off are taken as they are.
TEST(Instances, AdaptiveStagesThatCannotDivideAStepAreRefused)
{
    // lats switches the control on, atn is the number of parts per division and atm the number of
    // stages.
    struct Case {
        int lats, atn, atm, want;
    };
    // The cases sit on both sides of 2^52, about 4.5e15: 2^52 itself and 1000^5 = 1e15 pass, 2^53
    // and 1000^6 = 1e18 do not. The huge atm is harmless where atn is 1 or lats is 0, as the
    // control is then off.
    for (const Case c : {Case{1, 2, INT32_MAX, -6}, Case{1, 2, 53, -6}, Case{1, 2, 52, 0},
                         Case{1, INT32_MAX, 1, 0}, Case{1, INT32_MAX, 2, -6},
                         Case{1, 1000, 5, 0}, Case{1, 1000, 6, -6}, Case{1, 1, INT32_MAX, 0},
                         Case{1, 2, -5, 0}, Case{0, 2, INT32_MAX, 0}}) {
        const std::string what = std::to_string(c.lats) + " " + std::to_string(c.atn) + " " +
                                 std::to_string(c.atm);
        // Two instances, because the parameters of one can be given only once and both entries are
        // to be tried.
        Instance a(1), b(1);
        double urf[1] = {1.0};
        EXPECT_EQ(ravoSetParameterExt(a.id, 1, 1, 0, 0, 0, 0, 1, 0, 0, c.lats, c.atn, c.atm, 1, urf,
                                      1e-5, 10, 50, 0, 1, 0, 0.0, 0, 1, 0),
                  c.want)
            << what;
        EXPECT_EQ(ravoSetParameter(b.id, 1, 1, 0, 0, 0, 0, 1, 0, c.lats, c.atn, c.atm), c.want)
            << what;
        // A refused call sets nothing: the parameters can still be given.
        if (c.want != 0) {
            // A return of 0 instead of -13 proves that the refused call did not mark the
            // parameters as set.
            EXPECT_EQ(ravoSetParameter(a.id, 1, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3), 0) << what;
        }
    }
}

// What the library writes to standard error while the capture lives.
class StderrCapture {
public:
    StderrCapture()
    {
        // Text still buffered belongs to the real standard error and must leave before descriptor
        // 2 is redirected.
        std::fflush(stderr);
        // The copy keeps the real standard error open while descriptor 2 points at the temporary
        // file.
        saved_ = dup(2);
        file_ = std::tmpfile();
        dup2(fileno(file_), 2);
    }
    ~StderrCapture()
    {
        // Flushed before the descriptor is put back, so that captured text does not reach the real
        // standard error. The copy may be closed only after dup2 has used it.
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        std::fclose(file_);
    }
    std::string text()
    {
        std::fflush(stderr);
        std::string t;
        // file_ and descriptor 2 share one file position. Reading through to the end puts it back
        // behind the last byte, so later output is appended.
        std::rewind(file_);
        // c is an int because EOF must stay distinct from the byte 0xFF.
        for (int c; (c = std::fgetc(file_)) != EOF;)
            t += static_cast<char>(c);
        return t;
    }

private:
    int saved_ = -1;
    std::FILE *file_ = nullptr;
};

// Liquid transport tables on an instance whose liquid transport is off
// (caldw 0 with moisture computed) are reported once, whichever comes first,
// the tables or the parameters; every call still succeeds.
TEST(Instances, UnusedLiquidTablesAreReportedOnce)
{
    struct Case {
        int calfi, caldw;
        bool tablesFirst;
        int lines;
    };
    // Only moisture computed with caldw 0 gives a line. The last case has no moisture balance, so
    // its tables are not reported either.
    for (const Case c : {Case{1, 0, false, 1}, Case{1, 0, true, 1}, Case{1, 1, false, 0},
                         Case{1, 1, true, 0}, Case{0, 1, false, 0}}) {
        const std::string what = std::to_string(c.calfi) + " " + std::to_string(c.caldw) + " " +
                                 (c.tablesFirst ? "tables first" : "parameters first");
        // Must be in place before the first call that may report, since text written earlier is
        // not captured.
        StderrCapture err;
        // Set up with the grid alone, so that tables and parameters can follow in either order.
        Instance in(1);
        auto parameters = [&] {
            EXPECT_EQ(ravoSetParameter(in.id, 1, c.calfi, c.caldw, 0, 0, 0, 1, 0, 0, 0, 0), 0) << what;
        };
        auto tables = [&] {
            double x[2] = {0.0, 100.0}, y[2] = {1e-8, 1e-8};
            // Two materials with two liquid tables each make four calls that could report, yet a
            // single line is expected in all.
            for (int k : {1, 2}) {
                EXPECT_EQ(ravoSetMaterial(in.id, k, 1800.0, 0.3, 850.0, 0), 0) << what;
                EXPECT_EQ(ravoSetMaterialFunction(in.id, k, FFKS, MODE_TAB, 2, x, y), 0) << what;
                EXPECT_EQ(ravoSetMaterialFunction(in.id, k, FFKR, MODE_TAB, 2, x, y), 0) << what;
            }
        };
        if (c.tablesFirst) {
            tables();
            parameters();
        } else {
            parameters();
            tables();
        }
        const std::string text = err.text();
        // Counting line ends also requires that the report is one line closed by a newline.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.lines) << what << ": " << text;
        if (c.lines > 0) {
            // The report must say which instance it concerns and which parameter makes the tables
            // idle.
            EXPECT_NE(text.find("instance " + std::to_string(in.id)), std::string::npos) << text;
            EXPECT_NE(text.find("caldw"), std::string::npos) << text;
        }
    }
}

TEST(Library, ExportsOnlyItsEntries)
{
    // -D lists the dynamic symbols and --defined-only drops those the library merely imports,
    // which leaves what it exports.
    const ravotest::ProcessResult nm = ravotest::runProcess("/usr/bin/nm", {"-D", "--defined-only", RAVO1D_PATH});
    ASSERT_EQ(nm.exitCode, 0) << nm.err;
    std::set<std::string> names;
    std::istringstream lines(nm.out);
    std::string line;
    while (std::getline(lines, line)) {
        // The symbol name is the last field of a line of nm; a version suffix after @ is cut off
        // before it is stored.
        const std::string name = line.substr(line.find_last_of(' ') + 1);
        // The Java natives are checked by the Java caller.
        if (name.rfind("Java_ext_Core1d_", 0) != 0)
            names.insert(name.substr(0, name.find('@')));
    }
    const std::set<std::string> want{
        "setNumThreads", "getMaxThreads", "b2i", "checkbool", "ravoCreateContext",
        "ravoDeleteContext", "ravoSetGrid", "ravoGetGrid", "ravoSetParameter", "ravoSetParameter1",
        "ravoSetParameterExt", "ravoSetSurfaceCondition", "ravoSetMaterial",
        "ravoSetMaterialFunction", "ravoTransBound", "ravoTransBoundExt", "ravoSetSource",
        "ravoSetSourceExt", "ravoUpdateSource", "ravoSoriso", "ravoSorinv", "setnumthreads_",
        "getmaxthreads_", "checkbool_", "dllmain_", "ravocreatecontext_", "ravodeletecontext_",
        "ravosetgrid_", "ravogetgrid_", "ravosetparameter_", "ravosetparameter1_",
        "ravosetparameterext_", "ravosetsurfacecondition_", "ravosetmaterial_",
        "ravosetmaterialfunction_", "ravotransbound_", "ravotransboundext_", "ravosetsource_",
        "ravosetsourceext_", "ravoupdatesource_", "ravoGetSourceQuantity", "ravosoriso_", "ravosorinv_", "ravoStep",
        "ravostep_", "ravostep2_", "ravoGetFlux", "ravoGetIntermediate", "ravoGetTransport",
        "ravoGetSurfaceCoeff", "ravoCaldw", "ravoCallam", "ravoCalmu", "ravoCalent",
        "ravogetflux_", "ravogetintermediate_", "ravogettransport_", "ravogetsolver_",
        "ravogetsurfacecoeff_", "ravoGetSourceValue", "ravoGetSourceQuantityExt",
        "ravogetsourcequantity_", "ravogetsourcevalue_", "ravogetsourcequantityext_", "ravocaldw_", "ravocallam_", "ravocalmu_", "ravocalent_"};
    // Comparing whole sets fails both for an entry that is missing and for an internal symbol that
    // has become visible, so a new entry must be added to want.
    EXPECT_EQ(names, want);
}

} // namespace
