// The one-dimensional kernel library as a caller runs it: hourly steps of
//  - the EN 15026 wall: 264 elements of the standard's moisture-uptake
//    material growing from 0.5 mm to a depth of 20 m, air of 30 °C and 95 %
//    at its surface, liquid transport on;
//  - the rain wall: 150 elements of brick and 50 of insulation under a
//    synthetic year with rain on the w side;
//  - a large wall of 6000 elements, the only one of the three that the
//    library gives a team of several threads;
// each with 1 thread and with the library's default team, on the machine as
// it is ("quiet") and beside busy processes that the benchmark starts and
// stops itself.  It prints wall and CPU time, steps per second and the ratios
// that the library's speed is judged by; with --against an earlier build of
// the library runs the rain wall on 1 thread as well.
//
//     bench_kernel1d [--hours N] [--large-hours N] [--load N] [--against LIB] [--v2dcore]
//
//   --hours N         steps of the EN 15026 and the rain wall (default 8760)
//   --large-hours N   steps of the large wall (default 240; 0 leaves it out)
//   --load N          busy processes beside the loaded runs (default 8)
//   --against LIB     path of an earlier libravo1d.so, built the same way
//   --v2dcore         also the rain wall through v2dcore, one cell high
//
// An earlier library from revision REV of this repository:
//     git archive REV | tar -x -C /tmp/old
//     cmake -S /tmp/old -B /tmp/old/build -G Ninja -DCMAKE_BUILD_TYPE=Release
//     ninja -C /tmp/old/build ravo1d     # then --against /tmp/old/build/kernel1d/libravo1d.so
#include "wall1d.h"

#include "en15026.h"
#include "paramwriter.h"
#include "runprocess.h"

#include <dlfcn.h>
#include <omp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace ravo1dtest;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
    int hours = 8760;
    int largeHours = 240;
    int load = 8;
    std::string against;
    bool v2dcore = false;
};

// Busy processes: each spins on a processor until it is stopped, and dies
// with the benchmark.
class Load {
public:
    explicit Load(int n)
    {
        for (int k = 0; k < n; ++k) {
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                volatile unsigned long spin = 0;
                for (;;)
                    spin = spin + 1;
            }
            if (pid > 0)
                pids_.push_back(pid);
        }
    }
    ~Load()
    {
        for (pid_t pid : pids_)
            kill(pid, SIGKILL);
        for (pid_t pid : pids_)
            waitpid(pid, nullptr, 0);
    }
    Load(const Load &) = delete;
    Load &operator=(const Load &) = delete;

private:
    std::vector<pid_t> pids_;
};

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

std::string loadAverage()
{
    double avg[3] = {0.0, 0.0, 0.0};
    if (getloadavg(avg, 3) != 3)
        return "?";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", avg[0], avg[1], avg[2]);
    return text;
}

// The entries of an earlier build of the library, loaded beside this one.
std::optional<Api> loadApi(const std::string &path)
{
    // Its own symbols first: its entries call each other by exported name.
    void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
    if (!h) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), dlerror());
        return std::nullopt;
    }
    Api api;
    bool ok = true;
    auto bind = [&](auto &fn, const char *name) {
        void *f = dlsym(h, name);
        if (!f) {
            std::fprintf(stderr, "%s: no %s\n", path.c_str(), name);
            ok = false;
            return;
        }
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(f);
    };
    bind(api.createContext, "ravoCreateContext");
    bind(api.deleteContext, "ravoDeleteContext");
    bind(api.setGrid, "ravoSetGrid");
    bind(api.setParameterExt, "ravoSetParameterExt");
    bind(api.setSurfaceCondition, "ravoSetSurfaceCondition");
    bind(api.setMaterial, "ravoSetMaterial");
    bind(api.setMaterialFunction, "ravoSetMaterialFunction");
    bind(api.transBound, "ravoTransBound");
    bind(api.step, "ravoStep");
    bind(api.numThreads, "setNumThreads");
    if (!ok)
        return std::nullopt;
    return api;
}

// A wall with its climate and its initial state.
struct Case {
    std::string name;
    std::vector<Layer> layers;
    std::vector<double> x;     // element boundaries, or empty: from the layers
    std::vector<int> material; // with x
    Settings settings;
    std::function<Climate(int)> climate;
    double te0 = 15.0, fi0 = 0.6;
};

struct Run {
    double wall = 0.0, cpu = 0.0;
    int steps = 0;
    std::vector<double> te, fi, w;
    double stepsPerSecond() const { return wall > 0.0 ? steps / wall : 0.0; }
};

// Runs the case for hours steps with the given thread cap (0: the default).
Run run(const Case &c, int hours, int threads, int defaultThreads, const Api &api)
{
    api.numThreads(threads > 0 ? threads : defaultThreads);
    std::optional<Wall> wall;
    if (c.x.empty())
        wall.emplace(c.layers, c.settings, api);
    else
        wall.emplace(c.layers, c.x, c.material, c.settings, api);
    if (wall->id() == 0) {
        std::fprintf(stderr, "%s: the wall could not be set up\n", c.name.c_str());
        std::exit(1);
    }
    Run r;
    r.te.assign(wall->ni(), c.te0);
    r.fi.assign(wall->ni(), c.fi0);
    r.w.assign(wall->ni(), 0.0);
    const double cpu0 = cpuSeconds();
    const auto t0 = Clock::now();
    for (int h = 0; h < hours; ++h) {
        const int rc = wall->step(c.climate(h), 3600.0, r.te, r.fi, r.w);
        if (rc != 0) {
            std::fprintf(stderr, "%s: step %d returned %d\n", c.name.c_str(), h, rc);
            std::exit(1);
        }
    }
    r.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    r.cpu = cpuSeconds() - cpu0;
    r.steps = hours;
    return r;
}

// The EN 15026 wall through the library: the material tables of the
// validation model of the 2D kernel, the surface without transfer
// resistance as far as the library allows (its least sd), the far end
// closed.
Case en15026Wall()
{
    namespace en = valid::en15026;
    const ravotest::ParamModel m = en::model(264, 1.0);
    const ravotest::ParamMaterial &mat = m.materials.front();
    Layer l;
    l.rho = mat.rho;
    l.cap = mat.cap;
    l.por = mat.por;
    l.lambda = mat.lambdatx.front().second;
    // A table of points as the library's two vectors.
    auto split = [](const auto &points, std::vector<double> &x, std::vector<double> &y) {
        for (const auto &[px, py] : points) {
            x.push_back(px);
            y.push_back(py);
        }
    };
    split(mat.lambdax, l.lamw, l.lamv);
    split(mat.mux, l.mufi, l.muv);
    split(mat.sorption, l.sorfi, l.sorw);
    split(mat.redistx, l.liqw, l.liqd);
    Case c;
    c.name = "EN 15026 wall";
    c.layers = {l};
    c.x = en::faces(264);
    c.material.assign(264, 1);
    c.settings.calfi = true;
    c.settings.caldw = true;
    c.settings.conver = 1.0e-6;
    c.settings.itmax = 450;
    c.settings.itstop = 45;
    c.climate = [](int) {
        Climate k;
        k.alfaw = en::kHeatTransfer;
        k.sdw = -1.0e-6; // raised to the library's least sd
        k.tew = en::kAirTemperature;
        k.fiw = en::kAirHumidity;
        k.alfae = 1.0e-9;
        k.sde = -1.0e9;
        k.tee = en::kInitialTemperature;
        k.fie = en::kInitialHumidity;
        k.press = en::kAirPressure;
        return k;
    };
    c.te0 = en::kInitialTemperature;
    c.fi0 = en::kInitialHumidity;
    return c;
}

Case rainWall(int elements)
{
    Case c;
    c.name = "rain wall";
    const int bricks = elements * 3 / 4;
    c.layers = {brickLayer(0.24, bricks), insulationLayer(0.1, elements - bricks)};
    c.settings = rainSettings(1.0e-5, 150);
    c.climate = syntheticYear;
    return c;
}

// The rain wall in v2dcore, one cell high: steps per second of the program.
double run2d(int cells, int hours)
{
    ravotest::ParamModel m;
    m.title = "1D benchmark wall";
    std::vector<double> faces;
    const int n1 = cells * 3 / 4, n2 = cells - n1;
    for (int i = 0; i <= cells; ++i)
        faces.push_back(i <= n1 ? 0.24 * i / n1 : 0.24 + 0.1 * (i - n1) / n2);
    m.setGrid(faces, {0.0, 1.0});
    m.setCells({std::string(n1, '1') + std::string(n2, '2')}, {.west = 1, .east = 2});
    ravotest::ParamBoundary out = ravotest::climateBoundary("w.bcli", 8.0, 0.0);
    out.rainf = 0.7;
    m.boundaries = {out, ravotest::climateBoundary("e.bcli", 25.0, 0.0)};
    ravotest::ParamMaterial brick, ins;
    brick.lambdax = brick.lambday = {{0.0, 0.9}};
    brick.sorption = {{0.0, 0.0}, {0.5, 5.0}, {0.8, 12.0}, {0.95, 40.0}, {1.01, 150.0}};
    brick.suctionx = brick.redistx = {{0.0, 2.0e-8}, {150.0, 2.0e-8}};
    brick.suctiony = brick.redisty = {{0.0, 2.0e-8}, {150.0, 2.0e-8}};
    brick.teini = 15.0;
    brick.fiini = 0.6;
    ins.teini = 15.0;
    ins.fiini = 0.6;
    ins.name = "Insulation";
    ins.rho = 30.0;
    ins.cap = 1400.0;
    ins.lambdax = ins.lambday = {{0.0, 0.04}};
    ins.mux = ins.muy = {{0.0, 2.0}};
    ins.sorption = {{0.0, 0.0}, {0.5, 0.5}, {1.01, 2.02}};
    m.materials = {brick, ins};
    m.nsteps = hours;
    m.nout = hours;
    m.outsel = {false, false, false, false, false, false, false, false};
    const std::string dir = ravotest::makeTempDir("bench_kernel1d");
    ravotest::writeParamFile(dir + "/input.dat", m);
    std::vector<ravotest::ClimateRecord> w, e;
    for (int h = 0; h < hours; ++h) {
        const Climate c = syntheticYear(h);
        ravotest::ClimateRecord r;
        r.te = static_cast<float>(c.tew);
        r.fi = static_cast<float>(c.fiw);
        r.rain = static_cast<float>(c.rainw);
        w.push_back(r);
        r.te = static_cast<float>(c.tee);
        r.fi = static_cast<float>(c.fie);
        r.rain = 0.0f;
        e.push_back(r);
    }
    ravotest::writeClimateFile(dir + "/w.bcli", w);
    ravotest::writeClimateFile(dir + "/e.bcli", e);
    const auto t0 = Clock::now();
    const ravotest::ProcessResult r = ravotest::runProcess(V2DCORE_PATH, {"input.dat"}, dir);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    if (r.exitCode != 0) {
        std::fprintf(stderr, "v2dcore failed:\n%s%s\n", r.out.c_str(), r.err.c_str());
        return 0.0;
    }
    return hours / seconds;
}

void printRun(const char *what, const Run &r)
{
    std::printf("  %-40s %9.2f %9.2f %10.1f\n", what, r.wall, r.cpu, r.stepsPerSecond());
    std::fflush(stdout);
}

const char *same(const Run &a, const Run &b)
{
    return a.te == b.te && a.fi == b.fi && a.w == b.w ? "identical" : "DIFFERENT";
}

struct Ratio {
    std::string what;
    double value;
    std::string target;
    bool met;
};

// Water content at a depth [m] of the EN 15026 wall, between the nodes.
double depthValue(const Case &c, const std::vector<double> &w, double depth)
{
    std::vector<double> nodes{c.x.front()};
    for (std::size_t e = 1; e < c.x.size(); ++e)
        nodes.push_back(0.5 * (c.x[e - 1] + c.x[e]));
    std::size_t k = 1;
    while (k + 2 < nodes.size() && nodes[k + 1] < depth)
        ++k;
    const double a = (depth - nodes[k]) / (nodes[k + 1] - nodes[k]);
    return w[k] + a * (w[k + 1] - w[k]);
}

// One wall with 1 thread and the default team, quiet and (with a load)
// beside busy processes, printed as they come.
struct Measured {
    Run one, team;
    std::optional<Run> teamBusy, oneBusy;
};

Measured measure(const Case &c, int hours, int load, int defaultThreads, const Api &api)
{
    Measured m;
    m.one = run(c, hours, 1, defaultThreads, api);
    printRun("1 thread", m.one);
    m.team = run(c, hours, 0, defaultThreads, api);
    printRun("default team", m.team);
    if (load > 0) {
        {
            Load busy(load);
            m.teamBusy = run(c, hours, 0, defaultThreads, api);
            m.oneBusy = run(c, hours, 1, defaultThreads, api);
        }
        const std::string n = std::to_string(load);
        printRun(("default team, " + n + " busy processes").c_str(), *m.teamBusy);
        printRun(("1 thread, " + n + " busy processes").c_str(), *m.oneBusy);
    }
    std::printf("  results of 1 thread and the default team: %s\n", same(m.one, m.team));
    return m;
}

bool parse(int argc, char **argv, Options &o)
{
    for (int k = 1; k < argc; ++k) {
        const std::string a = argv[k];
        auto value = [&](int &target) {
            if (k + 1 >= argc)
                return false;
            target = std::atoi(argv[++k]);
            return true;
        };
        if (a == "--hours") {
            if (!value(o.hours) || o.hours < 1)
                return false;
        } else if (a == "--large-hours") {
            if (!value(o.largeHours) || o.largeHours < 0)
                return false;
        } else if (a == "--load") {
            if (!value(o.load) || o.load < 0)
                return false;
        } else if (a == "--against" && k + 1 < argc) {
            o.against = argv[++k];
        } else if (a == "--v2dcore") {
            o.v2dcore = true;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: %s [--hours N] [--large-hours N] [--load N] [--against LIB] "
                             "[--v2dcore]\n",
                     argv[0]);
        return 2;
    }
    // The team cap a caller has without setNumThreads.
    const int defaultThreads = omp_get_max_threads();
    const Api linked;
    std::optional<Api> earlier;
    if (!o.against.empty() && !(earlier = loadApi(o.against)))
        return 1;

    std::printf("libravo1d, hourly steps; %d processors, OpenMP maximum %d threads; load average "
                "at the start %s\n",
                omp_get_num_procs(), defaultThreads, loadAverage().c_str());
    std::printf("  %-40s %9s %9s %10s\n", "", "wall [s]", "CPU [s]", "steps/s");
    std::vector<Ratio> ratios;
    auto busyRatios = [&](const char *wall, const Measured &m, bool target) {
        if (!m.teamBusy)
            return;
        ratios.push_back({std::string(wall) + ": time of the default team beside the load / quiet",
                          m.teamBusy->wall / m.team.wall, target ? "at most 2" : "",
                          m.teamBusy->wall <= 2.0 * m.team.wall});
        ratios.push_back({std::string(wall) + ", beside the load: time of the default team / of 1 thread",
                          m.teamBusy->wall / m.oneBusy->wall, "", true});
    };

    // The EN 15026 wall.
    const Case en = en15026Wall();
    std::printf("EN 15026 wall, 264 elements, %d steps\n", o.hours);
    const Measured enm = measure(en, o.hours, o.load, defaultThreads, linked);
    if (o.hours == 8760)
        std::printf("  water content at 1 cm after the year: %.2f kg/m3 (the standard's "
                    "solution: 117.13)\n",
                    depthValue(en, enm.team.w, 0.01));
    ratios.push_back({"EN 15026 wall: CPU of the default team / of 1 thread",
                      enm.team.cpu / enm.one.cpu, "at most 1.2", enm.team.cpu <= 1.2 * enm.one.cpu});
    busyRatios("EN 15026 wall", enm, true);

    // The rain wall.
    const Case rain = rainWall(200);
    std::printf("rain wall, 200 elements, %d steps\n", o.hours);
    const Measured rainm = measure(rain, o.hours, o.load, defaultThreads, linked);
    if (earlier) {
        const Run old = run(rain, o.hours, 1, defaultThreads, *earlier);
        printRun("earlier library, 1 thread", old);
        std::printf("  results of this and the earlier library: %s\n", same(rainm.one, old));
        ratios.push_back({"rain wall, 1 thread: steps/s of this library / the earlier",
                          rainm.one.stepsPerSecond() / old.stepsPerSecond(), "at least 1.3",
                          rainm.one.stepsPerSecond() >= 1.3 * old.stepsPerSecond()});
    }
    if (o.v2dcore)
        std::printf("  %-40s %9s %9s %10.1f\n", "v2dcore, one cell high", "", "",
                    run2d(200, o.hours));
    ratios.push_back({"rain wall: CPU of the default team / of 1 thread",
                      rainm.team.cpu / rainm.one.cpu, "", true});
    busyRatios("rain wall", rainm, false);

    // The large wall: a team of several threads on a quiet machine.
    if (o.largeHours > 0) {
        std::printf("large wall, 6000 elements, %d steps\n", o.largeHours);
        const Measured largem = measure(rainWall(6000), o.largeHours, o.load, defaultThreads, linked);
        ratios.push_back({"large wall: time of the default team / of 1 thread",
                          largem.team.wall / largem.one.wall, "", true});
        busyRatios("large wall", largem, false);
    }

    std::printf("ratios (load average now %s)\n", loadAverage().c_str());
    for (const Ratio &r : ratios)
        std::printf("  %-72s %6.2f  %s%s\n", r.what.c_str(), r.value, r.target.c_str(),
                    r.target.empty() ? "" : (r.met ? "  met" : "  NOT MET"));
    return 0;
}
