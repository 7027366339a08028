// Cost of the result file per output step: bytes and time for a few grid
// sizes and step counts.  The time per step must not grow with the number of
// steps already written: compare the counters at steps 10, 100 and 1000.
//
//   build/bench/bench_results
#include "resultfixture.h"
#include "results.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Creates a new, uniquely named directory for each call and returns its path. An unset or empty
// TMPDIR falls back to /tmp.
std::string scratchDir()
{
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/bench-results-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer ending in a
    // null, which is why the pattern was copied into buf.
    if (!mkdtemp(buf.data()))
        std::abort();
    return buf.data();
}

// Mean time in microseconds of the steps around step k (k-4 .. k+5), where
// they exist.
double around(const std::vector<double> &us, std::size_t k)
{
    // A run shorter than k steps reports 0 rather than a mean over steps it never made.
    if (us.size() < k)
        return 0.0;
    // Step k is stored at index k-1. For k = 10 the indices 5..14 are averaged, which are steps
    // 6..15; for k = 100 in a run of 100 steps only the five steps 96..100 remain.
    const std::size_t lo = k > 5 ? k - 5 : 0, hi = std::min(us.size(), k + 5);
    double sum = 0.0;
    for (std::size_t i = lo; i < hi; ++i)
        sum += us[i];
    return sum / static_cast<double>(hi - lo);
}

void BM_ResultSteps(benchmark::State &state)
{
    const int ni = static_cast<int>(state.range(0));
    const int nj = static_cast<int>(state.range(1));
    const int steps = static_cast<int>(state.range(2));
    std::vector<double> us(static_cast<std::size_t>(steps));
    double bytesPerStep = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string dir = scratchDir();
        const std::string base = dir + "/bench";
        // Declared before rf and therefore destroyed after it; the step writer takes no arguments
        // and gets each step's values through this state.
        v2d::KernelState s;
        v2d::test::makeResultFixture(s, {.ni = ni, .nj = nj});
        auto rf = v2d::makeHdf5ResultFile(s);
        rf->openresults(base, "replace");
        rf->createresults();
        // Size of the files once laid out but before the first step, subtracted below so that the
        // fixed part does not count as cost per step.
        const auto laidOut = fs::file_size(base + ".kvd") + fs::file_size(base + ".xmf");
        state.ResumeTiming();
        for (int k = 1; k <= steps; ++k) {
            v2d::test::setFixtureStep(s, k);
            // The clock starts after the fixture values are set, so us holds the write alone,
            // while the benchmark's own time also includes setting them.
            const auto t0 = Clock::now();
            rf->writeresultstep();
            us[static_cast<std::size_t>(k - 1)] = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        }
        state.PauseTiming();
        // Closing comes before measuring, so that whatever is written on closing is part of the
        // total.
        rf->closeresults();
        const auto total = fs::file_size(base + ".kvd") + fs::file_size(base + ".xmf");
        bytesPerStep = static_cast<double>(total - laidOut) / steps;
        fs::remove_all(dir);
        state.ResumeTiming();
    }
    state.counters["bytes_per_step"] = bytesPerStep;
    state.counters["us_step_10"] = around(us, 10);
    state.counters["us_step_100"] = around(us, 100);
    state.counters["us_step_1000"] = around(us, 1000);
    state.counters["us_per_step"] = benchmark::Counter(static_cast<double>(steps),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

} // namespace

// One iteration already writes the full series of steps. The runs with 100 steps show 0 for
// us_step_1000.
BENCHMARK(BM_ResultSteps)
    ->ArgNames({"ni", "nj", "steps"})
    ->Args({12, 10, 100})
    ->Args({12, 10, 1000})
    ->Args({100, 60, 1000})
    ->Args({400, 200, 100})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
