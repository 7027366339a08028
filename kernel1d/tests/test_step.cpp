// The time step through the C entries: closed forms of steady and transient
// heat and vapour transport, the adaptive sub-steps, the progress callback,
// independence of the thread count and the refusals of ravoStep.
#include "wall1d.h"

#include "kernelphysics/moistair.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace ravo1dtest;

namespace {

// The thread cap of a caller that never calls setNumThreads.
const int kDefaultThreads = omp_get_max_threads();

// One thread unless a test asks for more: the barriers of a region with
// many threads crawl on a loaded machine.
class OneThread : public ::testing::Environment {
public:
    void SetUp() override { setNumThreads(1); }
};
const auto *const kOneThread = ::testing::AddGlobalTestEnvironment(new OneThread);

struct Profiles {
    std::vector<double> te, fi, w;
    Profiles(int ni, double t, double f) : te(ni, t), fi(ni, f), w(ni, 0.0) {}
};

Layer dry(double thickness, int elements, double lambda, double rho, double cap)
{
    Layer l;
    l.thickness = thickness;
    l.elements = elements;
    l.lambda = lambda;
    l.rho = rho;
    l.cap = cap;
    return l;
}

// Thermal resistance from node 2 to node nim: the interior nodes sit at the
// element centres, so the conduction length of a layer lacks half of each
// outermost element.
double conductionResistance(const std::vector<Layer> &layers)
{
    double r = 0.0;
    for (std::size_t l = 0; l < layers.size(); ++l) {
        double d = layers[l].thickness;
        const double h = layers[l].thickness / layers[l].elements;
        if (l == 0)
            d -= 0.5 * h;
        if (l + 1 == layers.size())
            d -= 0.5 * h;
        r += d / layers[l].lambda;
    }
    return r;
}

TEST(StepClosedForms, SteadyHeatFluxThroughTwoLayersIsDeltaTOverR)
{
    const std::vector<Layer> layers{dry(0.2, 10, 1.0, 2000.0, 1000.0),
                                    dry(0.1, 10, 0.04, 30.0, 1400.0)};
    Wall wall(layers, Settings{});
    ASSERT_GT(wall.id(), 0);
    Climate c;
    c.tew = 20.0;
    c.tee = -10.0;
    Profiles p(wall.ni(), 5.0, 0.5);
    for (int s = 0; s < 5; ++s)
        ASSERT_EQ(wall.step(c, 1.0e9, p.te, p.fi, p.w), 0);
    const double r = 1.0 / c.alfaw + conductionResistance(layers) + 1.0 / c.alfae;
    const double q = (c.tew - c.tee) / r;
    const int n = wall.ni();
    EXPECT_NEAR(c.alfaw * (p.te[0] - p.te[1]), q, 1e-8 * q);
    EXPECT_NEAR(c.alfae * (p.te[n - 2] - p.te[n - 1]), q, 1e-8 * q);
    EXPECT_NEAR(p.te[1], c.tew - q / c.alfaw, 1e-8 * 20.0);
    EXPECT_NEAR(p.te[n - 2], c.tee + q / c.alfae, 1e-8 * 20.0);
}

// Convective heating of a thick slab: the temperature below the surface
// follows the erfc solution.  Depths count from the surface node, which
// carries half an element.
TEST(StepClosedForms, ConvectiveSemiInfiniteSlabFollowsErfc)
{
    const Layer slab = dry(1.0, 500, 1.0, 2000.0, 1000.0);
    Wall wall({slab}, Settings{});
    ASSERT_GT(wall.id(), 0);
    Climate c;
    c.alfaw = 10.0;
    c.tew = 20.0;
    c.tee = 0.0;
    c.alfae = 1.0e-9;
    Profiles p(wall.ni(), 0.0, 0.5);
    const double dt = 60.0;
    const int steps = 12 * 60;
    for (int s = 0; s < steps; ++s)
        ASSERT_EQ(wall.step(c, dt, p.te, p.fi, p.w), 0);
    const double t = dt * steps;
    const double a = slab.lambda / (slab.rho * slab.cap);
    const double h = c.alfaw / slab.lambda;
    const std::vector<double> pos = wall.nodes();
    for (int i = 2; i < 100; i += 10) {
        const double x = pos[i - 1] - pos[1];
        const double xi = x / (2.0 * std::sqrt(a * t));
        const double exact = c.tew * (std::erfc(xi) - std::exp(h * x + h * h * a * t) *
                                                          std::erfc(xi + h * std::sqrt(a * t)));
        EXPECT_NEAR(p.te[i - 1], exact, 0.01 * c.tew) << "node " << i << " depth " << x;
    }
}

// Isothermal vapour diffusion through two layers: the steady flux equals
// the difference of the vapour pressures over the sum of the sd values.
TEST(StepClosedForms, IsothermalSteadyVapourDiffusion)
{
    const Layer a{.thickness = 0.05, .elements = 10, .rho = 1500.0, .mu = 5.0,
                  .sorfi = {0.5, 1.0}, .sorw = {5.0, 20.0}};
    const Layer b{.thickness = 0.03, .elements = 6, .lambda = 0.5, .rho = 600.0, .mu = 20.0,
                  .sorfi = {0.5, 1.0}, .sorw = {2.0, 10.0}};
    Settings s;
    s.calte = false;
    s.calfi = true;
    s.conver = 1.0e-13;
    s.itmax = 200;
    Wall wall({a, b}, s);
    ASSERT_GT(wall.id(), 0);
    Climate c;
    c.tew = c.tee = 15.0;
    c.fiw = 0.7;
    c.fie = 0.3;
    Profiles p(wall.ni(), 15.0, 0.5);
    for (int k = 0; k < 10; ++k)
        ASSERT_EQ(wall.step(c, 1.0e10, p.te, p.fi, p.w), 0);
    const double ps = kernelphysics::calcpsat(15.0);
    const double delta = kernelphysics::del(15.0, c.press);
    // The vapour path runs from node 2 to node nim (element centres).
    const double sd = 0.01 + a.mu * (a.thickness - 0.5 * a.thickness / a.elements) +
                      b.mu * (b.thickness - 0.5 * b.thickness / b.elements) + 0.01;
    const double g = (c.fiw - c.fie) * ps * delta / sd;
    const int n = wall.ni();
    const double gw = (p.fi[0] - p.fi[1]) * ps * delta / 0.01;
    const double ge = (p.fi[n - 2] - p.fi[n - 1]) * ps * delta / 0.01;
    EXPECT_NEAR(gw, g, 1e-8 * g);
    EXPECT_NEAR(ge, g, 1e-8 * g);
    EXPECT_LT(p.w[1], 20.0);
    EXPECT_EQ(p.w[0], 0.0);
}

// A wall of heat and moisture with rain whose profiles depend on the
// iteration: 200 nodes, 100 hourly steps.
struct RunResult {
    std::vector<double> te, fi, w;
    std::vector<int> its, flags;
};

// Sets an environment variable (unsets it for null) while it lives.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const char *value) : name_(name)
    {
        if (const char *old = std::getenv(name))
            old_ = old;
        set(value);
    }
    ~ScopedEnv() { set(old_ ? old_->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    void set(const char *value)
    {
        if (value)
            setenv(name_, value, 1);
        else
            unsetenv(name_);
    }
    const char *name_;
    std::optional<std::string> old_;
};

// Threads of this process: the runtime keeps the threads of its teams.
int processThreads()
{
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                          std::filesystem::directory_iterator{}));
}

// The rain wall with a team of at most threads; minnodes is the least number
// of interior nodes per thread (null: the library's own).
RunResult runWithTeam(int threads, const char *minnodes)
{
    ScopedEnv nodes("RAVO1D_MIN_NODES_PER_THREAD", minnodes);
    setNumThreads(threads);
    const Layer brick = brickLayer(0.12, 120);
    const Layer ins = insulationLayer(0.08, 79);
    Wall wall({brick, ins}, rainSettings(1.0e-4));
    RunResult r;
    if (wall.id() == 0)
        return r;
    Profiles p(wall.ni(), 10.0, 0.6);
    for (int h = 0; h < 100; ++h) {
        Climate c;
        c.tew = 5.0 + 5.0 * std::sin(h * 0.26);
        c.tee = 20.0;
        c.fiw = 0.85;
        c.fie = 0.5;
        c.rainw = (h % 24) < 6 ? 1.5 : 0.0;
        int flag = 0;
        if (wall.step(c, 3600.0, p.te, p.fi, p.w, &flag) != 0)
            return RunResult{};
        r.its.push_back(wall.it);
        r.flags.push_back(flag);
    }
    r.te = p.te;
    r.fi = p.fi;
    r.w = p.w;
    return r;
}

void expectSame(const RunResult &other, const RunResult &one, const std::string &what)
{
    // Bit for bit, not within a tolerance.
    EXPECT_EQ(other.te, one.te) << what;
    EXPECT_EQ(other.fi, one.fi) << what;
    EXPECT_EQ(other.w, one.w) << what;
    EXPECT_EQ(other.its, one.its) << what;
    EXPECT_EQ(other.flags, one.flags) << what;
}

TEST(StepThreads, ResultsDoNotDependOnTheTeam)
{
    // Teams of the size asked for, whatever else the machine is doing.
    ScopedEnv fixed("OMP_DYNAMIC", "false");
    const RunResult one = runWithTeam(1, "1");
    ASSERT_EQ(one.te.size(), 201u);
    EXPECT_EQ(processThreads(), 1); // one thread runs without a parallel region
    for (int threads : {2, 3, 4}) {
        const RunResult other = runWithTeam(threads, "1");
        expectSame(other, one, std::to_string(threads) + " threads");
        EXPECT_GE(processThreads(), threads);
    }
    // A caller's default: no cap, the library's least nodes per thread.
    expectSame(runWithTeam(kDefaultThreads, nullptr), one, "the default team");
}

struct CallLog {
    int calls = 0;
    int abortAt = 0; // answer non-zero from this call on (0 = never)
};

void countingProgress(void *pd, int *abort)
{
    auto *log = static_cast<CallLog *>(pd);
    EXPECT_EQ(*abort, 0);
    ++log->calls;
    if (log->abortAt > 0 && log->calls >= log->abortAt)
        *abort = 1;
}

// A heat-only wall whose every pass stops after one iteration: no pass
// converges.
Settings failingSettings(bool atsc, int maxstage)
{
    Settings s;
    s.itmax = 1;
    s.itstop = 100;
    s.conver = 1.0e-30;
    s.atsc = atsc;
    s.atn = 2;
    s.atm = maxstage;
    return s;
}

const std::vector<Layer> kSmallWall{dry(0.1, 10, 1.0, 2000.0, 1000.0),
                                    dry(0.05, 5, 0.05, 50.0, 1000.0)};

TEST(StepAdaptive, GivingUpAtTheDeepestStageCoversTheWholeStep)
{
    Wall adaptive(kSmallWall, failingSettings(true, 1));
    Wall plain(kSmallWall, failingSettings(false, 0));
    ASSERT_GT(adaptive.id(), 0);
    ASSERT_GT(plain.id(), 0);
    Climate c;
    c.tew = 20.0;
    c.tee = -10.0;
    Profiles pa(adaptive.ni(), 0.0, 0.5), pp(plain.ni(), 0.0, 0.5);
    int flag = 0;
    ASSERT_EQ(adaptive.step(c, 3600.0, pa.te, pa.fi, pa.w, &flag), 0);
    EXPECT_EQ(flag & 16, 16);
    EXPECT_EQ(flag & 8, 0);
    EXPECT_EQ(flag & 2, 2);
    int pflag = 0;
    ASSERT_EQ(plain.step(c, 1800.0, pp.te, pp.fi, pp.w, &pflag), 0);
    ASSERT_EQ(plain.step(c, 1800.0, pp.te, pp.fi, pp.w, &pflag), 0);
    EXPECT_EQ(pflag, 2);
    EXPECT_EQ(pa.te, pp.te);
}

TEST(StepAdaptive, WithoutTheControlANonConvergedStepKeepsBitTwo)
{
    for (const auto &[atsc, maxstage] : {std::pair{false, 2}, std::pair{true, 0}}) {
        Wall wall(kSmallWall, failingSettings(atsc, maxstage));
        ASSERT_GT(wall.id(), 0);
        Climate c;
        c.tee = -10.0;
        Profiles p(wall.ni(), 0.0, 0.5);
        int flag = -1;
        EXPECT_EQ(wall.step(c, 3600.0, p.te, p.fi, p.w, &flag), 0);
        EXPECT_EQ(flag, 2) << atsc << " " << maxstage;
    }
}

TEST(StepProgress, OneCallPerPassAndAbortBeforeAnAdaptiveTry)
{
    Climate c;
    c.tee = -10.0;
    {
        Wall wall(kSmallWall, Settings{});
        ASSERT_GT(wall.id(), 0);
        Profiles p(wall.ni(), 0.0, 0.5);
        CallLog log;
        log.abortAt = 1; // not looked at: the pass has no time left
        int flag = -1;
        ASSERT_EQ(wall.step(c, 3600.0, p.te, p.fi, p.w, &flag, countingProgress, &log), 0);
        EXPECT_EQ(log.calls, 1);
        EXPECT_EQ(flag, 0);
        EXPECT_NE(p.te[1], 0.0);
    }
    {
        Wall wall(kSmallWall, failingSettings(true, 2));
        ASSERT_GT(wall.id(), 0);
        Profiles p(wall.ni(), 0.0, 0.5);
        CallLog log;
        log.abortAt = 2; // the first call follows the full pass, the second precedes a try
        int flag = -1;
        ASSERT_EQ(wall.step(c, 3600.0, p.te, p.fi, p.w, &flag, countingProgress, &log), 0);
        EXPECT_EQ(log.calls, 2);
        // The flag is written on every return: the full pass failed and
        // sub-stepping had begun.
        EXPECT_EQ(flag, 2 | 8);
        // The profiles are the restored start state.
        for (int i = 2; i < wall.ni(); ++i)
            EXPECT_EQ(p.te[i - 1], 0.0) << i;
    }
}

// A step of 93 s leaves a remainder of the order of 1e-14 s after the first
// sub-step, which runs as a second sub-step with its own progress call.
TEST(StepProgress, RoundingRemainderRunsAsASecondSubStep)
{
    Wall wall(kSmallWall, Settings{});
    ASSERT_GT(wall.id(), 0);
    Climate c;
    Profiles p(wall.ni(), 0.0, 0.5);
    CallLog log;
    ASSERT_EQ(wall.step(c, 93.0, p.te, p.fi, p.w, nullptr, countingProgress, &log), 0);
    const double rest = 93.0 - 1.0 / (1.0 / 93.0);
    EXPECT_EQ(log.calls, rest > 0.0 ? 3 : 1);
}

TEST(StepEntry, Refusals)
{
    Wall wall(kSmallWall, Settings{});
    ASSERT_GT(wall.id(), 0);
    Profiles p(wall.ni(), 0.0, 0.5);
    int it = 0, flag = 77;
    double rf = 0.0, rt = 0.0;
    const int n = wall.ni();
    for (double dt : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::infinity()})
        EXPECT_EQ(ravoStep(wall.id(), dt, n, p.te.data(), p.fi.data(), p.w.data(), &it, &rf, &rt,
                           &flag, nullptr, nullptr),
                  -6)
            << dt;
    EXPECT_EQ(ravoStep(wall.id(), 3600.0, n - 1, p.te.data(), p.fi.data(), p.w.data(), &it, &rf,
                       &rt, &flag, nullptr, nullptr),
              -6);
    EXPECT_EQ(ravoStep(wall.id() + 1, 3600.0, n, p.te.data(), p.fi.data(), p.w.data(), &it, &rf,
                       &rt, &flag, nullptr, nullptr),
              -1);
    EXPECT_EQ(flag, 77);
    EXPECT_EQ(p.te[1], 0.0);

    // An instance without its surfaces cannot step.
    const int id = ravoCreateContext();
    std::vector<double> x{0.0, 0.1, 0.2};
    std::vector<int> ks{1, 1};
    ASSERT_EQ(ravoSetGrid(id, 3, x.data(), 0.0, ks.data()), 0);
    ASSERT_EQ(ravoSetParameter(id, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0), 0);
    std::vector<double> te(4, 0.0), fi(4, 0.5), w(4, 0.0);
    EXPECT_EQ(ravoStep(id, 3600.0, 4, te.data(), fi.data(), w.data(), &it, &rf, &rt, &flag,
                       nullptr, nullptr),
              -7);
    ravoDeleteContext(id);
}

} // namespace

namespace {

// A climate value that is not a number spoils the residual: the step
// reports divergence instead of convergence.
TEST(StepEntry, ResidualThatIsNotANumberIsDivergence)
{
    Wall wall(kSmallWall, Settings{});
    ASSERT_GT(wall.id(), 0);
    Climate c;
    c.tew = std::numeric_limits<double>::quiet_NaN();
    Profiles p(wall.ni(), 0.0, 0.5);
    int flag = 0;
    EXPECT_EQ(wall.step(c, 3600.0, p.te, p.fi, p.w, &flag), -20);
    EXPECT_EQ(flag & 6, 6);
}

} // namespace

namespace {

// adjdt < 0 shortens every moisture sub-step further instead of letting it
// grow: a long step would take sub-steps without end.  The step is given up
// after its budget of sub-steps, with the profiles as they came.
TEST(StepEntry, AStepThatCannotCoverItsLengthIsGivenUp)
{
    Settings s = rainSettings(1.0e-5);
    s.adjdt = -538.0;
    Wall wall({brickLayer(0.1, 10), insulationLayer(0.05, 5)}, s);
    ASSERT_GT(wall.id(), 0);
    Profiles p(wall.ni(), 10.0, 0.6);
    const Profiles start = p;
    for (int k = 0; k < 2; ++k) {
        int flag = -1;
        EXPECT_EQ(wall.step(Climate{}, 1.0e10, p.te, p.fi, p.w, &flag), -19);
        EXPECT_EQ(flag, 2);
        EXPECT_EQ(p.te, start.te);
        EXPECT_EQ(p.fi, start.fi);
        EXPECT_EQ(p.w, start.w);
    }
}

} // namespace

namespace {

// caldw switches all liquid transport, not only the uptake of rain: without
// rain, liquid tables move water only when it is on, and with it off the
// wall computes exactly as if they were not there.
TEST(StepLiquid, CaldwSwitchesAllLiquidTransport)
{
    auto run = [](bool caldw, bool liquid) {
        Settings s = rainSettings(1.0e-8, 300);
        s.caldw = caldw;
        Layer brick = brickLayer(0.1, 20);
        if (!liquid)
            brick.liquid = 0.0;
        Wall wall({brick, insulationLayer(0.05, 5)}, s);
        Profiles p(wall.ni(), 10.0, 0.6);
        // A wet zone inside the brick that liquid transport spreads.
        for (int i = 2; i <= 8; ++i)
            p.fi[i - 1] = 0.98;
        Climate c;
        c.tew = c.tee = 10.0;
        c.fiw = c.fie = 0.6;
        for (int h = 0; h < 48; ++h)
            EXPECT_EQ(wall.step(c, 3600.0, p.te, p.fi, p.w), 0);
        return p.w;
    };
    const std::vector<double> on = run(true, true), off = run(false, true), none = run(false, false);
    EXPECT_EQ(off, none);
    // The wet zone has spread: node 10, beyond it, is wetter with liquid transport.
    EXPECT_GT(on[9], 1.05 * off[9]);
}

// A material without a function that the balances need makes the instance
// incomplete: a step is refused and changes nothing, and installing the
// function completes the instance.  With moisture computed the storage
// function and the diffusion resistance (without them the moisture balance
// divides by 0), with heat the conductivity (without it the material would
// conduct nothing).
TEST(StepEntry, MaterialWithoutANeededFunctionIsIncomplete)
{
    struct Case {
        const char *missing;
        bool moisture;
        int itype, n;
        double x[2], y[2];
    };
    for (const Case c : {Case{"storage function", true, FSOR, 2, {0.5, 1.0}, {0.5, 2.0}},
                         Case{"diffusion resistance", true, FMU, 2, {0.0, 1.0}, {2.0, 2.0}},
                         Case{"conductivity over temperature", false, FLAT, 0, {}, {}}}) {
        SCOPED_TRACE(c.missing);
        const int id = ravoCreateContext();
        std::vector<double> x{0.0, 0.02, 0.04, 0.06};
        std::vector<int> ks{1, 1, 1};
        double urf[1] = {1.0};
        ASSERT_EQ(ravoSetGrid(id, 4, x.data(), 0.0, ks.data()), 0);
        ASSERT_EQ(ravoSetParameterExt(id, 1, c.moisture, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, urf,
                                      1e-8, 10, 100, 0, 1, 0, 0.0, 0, 1, 0),
                  0);
        ASSERT_EQ(ravoSetSurfaceCondition(id, 101325.0, 8.0, -0.01, 0.0, 0.0, 0.0, 0.0, 0, 25.0,
                                          -0.01, 0.0, 0.0, 0.0, 0.0, 0),
                  0);
        ASSERT_EQ(ravoSetMaterial(id, 1, 1800.0, 0.3, 850.0, 0), 0);
        double lx[1] = {0.0}, ly[1] = {0.9}, mx[2] = {0.0, 1.0}, my[2] = {2.0, 2.0};
        double sx[2] = {0.5, 1.0}, sy[2] = {0.5, 2.0};
        ASSERT_EQ(ravoSetMaterialFunction(id, 1, FLAW, MODE_TAB, 1, lx, ly), 0);
        if (c.itype != FLAT) {
            ASSERT_EQ(ravoSetMaterialFunction(id, 1, FLAT, MODE_TAB, 0, nullptr, nullptr), 0);
        }
        if (c.itype != FMU) {
            ASSERT_EQ(ravoSetMaterialFunction(id, 1, FMU, MODE_TAB, 2, mx, my), 0);
        }
        if (c.itype != FSOR) {
            ASSERT_EQ(ravoSetMaterialFunction(id, 1, FSOR, MODE_TAB, 2, sx, sy), 0);
        }
        ASSERT_EQ(ravoTransBound(id, 8.0, -0.01, 20.0, 0.8, 0.0, 0.0, 0.0, 25.0, -0.01, 0.0, 0.5,
                                 0.0, 0.0, 0.0, 101325.0),
                  0);

        Profiles p(5, 10.0, 0.6);
        const Profiles start = p;
        int it = -1, flag = 77;
        double rf = -1.0, rt = -1.0;
        auto step = [&] {
            return ravoStep(id, 3600.0, 5, p.te.data(), p.fi.data(), p.w.data(), &it, &rf, &rt,
                            &flag, nullptr, nullptr);
        };
        EXPECT_EQ(step(), -7);
        EXPECT_EQ(flag, 77);
        EXPECT_EQ(it, -1);
        EXPECT_EQ(p.te, start.te);
        EXPECT_EQ(p.fi, start.fi);

        double cx[2] = {c.x[0], c.x[1]}, cy[2] = {c.y[0], c.y[1]};
        ASSERT_EQ(ravoSetMaterialFunction(id, 1, c.itype, MODE_TAB, c.n, c.n > 0 ? cx : nullptr,
                                          c.n > 0 ? cy : nullptr),
                  0);
        EXPECT_EQ(step(), 0);
        for (int i = 1; i <= 5; ++i)
            EXPECT_TRUE(std::isfinite(p.te[i - 1]) && std::isfinite(p.fi[i - 1])) << i;
        EXPECT_NE(p.te[2], 10.0); // the wall conducts heat
        ravoDeleteContext(id);
    }
}

} // namespace
