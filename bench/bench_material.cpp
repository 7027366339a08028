// Cost per call of the innermost material functions of the time loop: the
// storage function of every kind, the exponential table lookup and the
// saturation vapour pressure.  Run by hand to compare changes:
//   build/bench/bench_material
#include "materials.h"
#include "properties.h"
#include "state.h"
#include "storage.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace v2d;

namespace {

using Points = std::vector<std::pair<double, double>>;

constexpr std::size_t kInputs = 1024; // cycled through so that no call is folded

material2d tableMaterial(const Points &pts, double por, bool ratc2)
{
    material2d m;
    m.name = "bench";
    m.por = por;
    m.nsor = static_cast<std::int16_t>(pts.size());
    m.sortab.allocate(m.nsor + 1);
    for (int k = 1; k <= m.nsor; ++k) {
        m.sortab(k).x = pts[k - 1].first;
        m.sortab(k).y = pts[k - 1].second;
    }
    setupmaterial(m, ratc2);
    return m;
}

const Points &isotherm()
{
    static const Points p = {{0.0, 0.0},   {0.25, 2.0},  {0.5, 3.5},   {0.7, 5.5}, {0.8, 7.5},
                             {0.9, 12.0},  {0.95, 20.0}, {0.98, 40.0}, {1.0, 150.0}};
    return p;
}

material2d kindMaterial(int kind)
{
    switch (kind) {
    case kSorGen:
        return tableMaterial({}, 0.3, false);
    case kSorTab:
        return tableMaterial(isotherm(), 0.3, false);
    case kSorIntRat:
        return tableMaterial(isotherm(), 0.3, true);
    default: {
        material2d m;
        m.isor = static_cast<std::int16_t>(kind);
        m.nsor = 1;
        m.sortab.allocate(1);
        if (kind == kSorGen1) {
            m.sortab(1).dy = 1.2;
        } else {
            m.sortab(1).x = -0.5;
            m.sortab(1).y = 1.5;
        }
        m.wf = 100.0;
        m.wmax = 150.0;
        return m;
    }
    }
}

// Relative humidities over the whole range of the storage functions.
std::array<double, kInputs> humidities()
{
    std::array<double, kInputs> phi{};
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
        soriso(phi[k], m, w, slope ? &dw : nullptr);
        benchmark::DoNotOptimize(w);
        benchmark::DoNotOptimize(dw);
        k = (k + 1) % kInputs;
    }
    state.SetLabel("kind " + std::to_string(m.isor) + (slope ? ", w and dw/dphi" : ", w only"));
}
BENCHMARK(BM_soriso)->ArgsProduct({{1, 2, 3, 4, 5}, {0, 1}});

void BM_sorinv(benchmark::State &state)
{
    const material2d m = kindMaterial(static_cast<int>(state.range(0)));
    const std::array<double, kInputs> phi = humidities();
    std::array<double, kInputs> w{};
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
    for (int i = 1; i <= n; ++i)
        t(i) = tab{300.0 * (i - 1) / (n - 1), 1e-12 * std::pow(1e5, double(i - 1) / (n - 1))};
    std::array<double, kInputs> w{};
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
