// Time of one solve of each five-point solver on a 202 x 102 grid, by team size.
#include "adisol.h"
#include "grid.h"
#include "gridstate.h"
#include "sipsol.h"
#include "state.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>

using namespace v2d;

namespace {

// A diffusion system with a storage term and contrasts of two decades
// between neighbouring bands of cells; boundaries at fixed values.
void diffusionsystem(KernelState &s, int ni, int nj)
{
    // The grid has to be sized first: the loops use its offsets and the solver storage is
    // allocated for it at the end.
    v2dtest::sizeGrid(s, ni, nj, true);
    const grid2d &g = s.grid;
    for (int i = 1; i <= ni; ++i)
        for (int j = 1; j <= nj; ++j) {
            const int c = g.ioff(i) + j;
            // The first test wins at the corners, so (1, nj) and (ni, 1) get 0.9, not 0.3. Inner
            // cells start from 0.5.
            s.f.fi(c) = (i == 1 || j == 1) ? 0.9 : (i == ni || j == nj) ? 0.3 : 0.5;
            if (i == 1 || i == ni || j == 1 || j == nj)
                continue;
            // Bands are 10 cells wide in i and 7 in j. At j = 2, i = 9 gives 0 + 0, even, so k =
            // 1; i = 10 gives 1 + 0, odd, so k = 100.
            const double k = ((i / 10 + j / 7) % 2) ? 100.0 : 1.0;
            s.f.aw(c) = s.f.ae(c) = k;
            s.f.as(c) = s.f.an(c) = 0.5 * k;
            // The four neighbour coefficients add up to 3k; the extra 0.01 is the storage term and
            // keeps the diagonal strictly dominant, for example 3.01 against 3 for k = 1.
            s.f.ap(c) = 3.0 * k + 0.01;
            s.f.su(c) = 0.01 * 0.5;
        }
    s.ctl.nsw(kSlotHumidity) = 50;
    s.ctl.sor(kSlotHumidity) = 1e-4;
    adialloc(s);
    sipalloc(s);
}

template <bool Adi>
void BM_Solve(benchmark::State &state)
{
    const int threads = static_cast<int>(state.range(0));
    KernelState s;
    diffusionsystem(s, 202, 102);
    // Each iteration solves from this same field; otherwise a second solve would start from the
    // first one's solution.
    const Array1<double> start = s.f.fi;
    for (auto _ : state) {
        state.PauseTiming();
        s.f.fi = start;
        state.ResumeTiming();
#pragma omp parallel num_threads(threads)
        {
#pragma omp single
            // One thread makes the calls while the rest of the team waits at the end of the single
            // block, where it can pick up tasks.
            settiles(s.grid);
            if (Adi)
                ADISOL(s, s.f.fi, kSlotHumidity, 0.0, 10.1);
            else
                SIPSOL(s, s.f.fi, kSlotHumidity);
        }
    }
    state.counters["sweeps"] = Adi ? s.solver.isweep : double(s.solver.sipsweeps);
}

} // namespace

// Wall time is reported because CPU time by default covers only the main thread and would not show
// the gain from a larger team.
BENCHMARK(BM_Solve<true>)->Name("ADISOL")->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Solve<false>)->Name("SIPSOL")->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
