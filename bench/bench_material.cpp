// Cost per call of the innermost material functions of the time loop: the
// storage function of every kind, the exponential table lookup and the
// saturation vapour pressure.  Run by hand to compare changes:
//   build/bench/bench_material
#include "materials.h"
#include "matfixtures.h"
#include "properties.h"
#include "state.h"
#include "storage.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

using namespace v2d;

namespace {

// Being a power of two, it also lets the odd stride 389 below reach every index exactly once.
constexpr std::size_t kInputs = 1024; // cycled through so that no call is folded

// The two table kinds share one isotherm and differ only in the last argument; without a table the
// first kind results. A number that has no case throws, so the argument ranges registered below
// must match the kinds.
material2d kindMaterial(int kind)
{
    switch (kind) {
    case kSorGen:
        return v2dtest::setUpMaterial({}, v2dtest::kIsothermPorosity, false);
    case kSorTab:
        return v2dtest::setUpMaterial(v2dtest::isotherm(), v2dtest::kIsothermPorosity, false);
    case kSorIntRat:
        return v2dtest::setUpMaterial(v2dtest::isotherm(), v2dtest::kIsothermPorosity, true);
    case kSorGen1:
        return v2dtest::kind3Material();
    case kSorGen2:
        return v2dtest::kind4Material();
    default:
        throw std::invalid_argument("no storage function of kind " + std::to_string(kind));
    }
}

// Relative humidities over the whole range of the storage functions.
std::array<double, kInputs> humidities()
{
    std::array<double, kInputs> phi{};
    // The stride scatters the values so that neighbouring calls land far apart: k = 1, 2, 3 give
    // about 0.384, 0.768 and 0.141. The ends 0 and 1.01 are both included.
    for (std::size_t k = 0; k < kInputs; ++k)
        phi[k] = 1.01 * static_cast<double>((k * 389) % kInputs) / (kInputs - 1);
    return phi;
}

void BM_soriso(benchmark::State &state)
{
    const material2d m = kindMaterial(static_cast<int>(state.range(0)));
    const bool slope = state.range(1) != 0;
    const std::array<double, kInputs> phi = humidities();
    std::size_t k = 0;
    for (auto _ : state) {
        double w = 0.0;
        double dw = 0.0;
        // A null pointer requests the water content alone, so the two variants show what the slope
        // costs.
        soriso(phi[k], m, w, slope ? &dw : nullptr);
        benchmark::DoNotOptimize(w);
        benchmark::DoNotOptimize(dw);
        k = (k + 1) % kInputs;
    }
    // The label takes the kind from the material itself, not from the benchmark argument.
    state.SetLabel("kind " + std::to_string(m.isor) + (slope ? ", w and dw/dphi" : ", w only"));
}
BENCHMARK(BM_soriso)->ArgsProduct({{1, 2, 3, 4, 5}, {0, 1}});

void BM_sorinv(benchmark::State &state)
{
    const material2d m = kindMaterial(static_cast<int>(state.range(0)));
    const std::array<double, kInputs> phi = humidities();
    std::array<double, kInputs> w{};
    // The inputs are water contents of the same material, computed before timing starts, so only
    // the inverse is measured.
    for (std::size_t k = 0; k < kInputs; ++k)
        soriso(phi[k], m, w[k]);
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sorinv(w[k], m));
        k = (k + 1) % kInputs;
    }
}
BENCHMARK(BM_sorinv)->DenseRange(1, 5);

// A liquid transport table of the usual length.
void BM_kapi(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    Array1<tab> t(n);
    // Indices start at 1. The abscissa rises evenly from 0 to 300 and the value geometrically from
    // 1e-12 to 1e-7; with 10 points each value is about 3.6 times the one before. n must be at
    // least 2, or the division is by zero.
    for (int i = 1; i <= n; ++i)
        t(i) = tab{300.0 * (i - 1) / (n - 1), 1e-12 * std::pow(1e5, double(i - 1) / (n - 1))};
    std::array<double, kInputs> w{};
    // Runs from -5 to 305, so some lookups fall below the first point and some above the last.
    for (std::size_t k = 0; k < kInputs; ++k)
        w[k] = 310.0 * static_cast<double>((k * 389) % kInputs) / (kInputs - 1) - 5.0;
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kapi(w[k], t));
        k = (k + 1) % kInputs;
    }
}
BENCHMARK(BM_kapi)->Arg(10)->Arg(40);

void BM_calcpsat(benchmark::State &state)
{
    std::array<double, kInputs> t{};
    // Covers -30 to 50, so both signs occur in scattered order; k = 1 gives about 0.42.
    for (std::size_t k = 0; k < kInputs; ++k)
        t[k] = -30.0 + 80.0 * static_cast<double>((k * 389) % kInputs) / (kInputs - 1);
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(calcpsat(t[k]));
        k = (k + 1) % kInputs;
    }
}
BENCHMARK(BM_calcpsat);

} // namespace
