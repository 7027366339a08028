// The OpenGL result views on a 500 x 500-cell result (502 x 502 with the
// border cells, from the kernel's result writer): reading a step, updating
// the smooth surface, and whole pictures of the smooth, flat and arrow
// views (frames per second as items per second).  Run under Xvfb with
// run_viewer_gl_bench.sh.
#include "Surface.h"
#include "TOpenGL.h"
#include "TfrmGLBase.h"
#include "runprocess.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace ravo::viewer;

namespace {

TKVDProject *g_result = nullptr;

TfrmGLBase *View(int code)
{
    for (const auto &v : g_result->Views())
        if (auto *f = dynamic_cast<TfrmGLBase *>(v.get()); f && f->Quantity() == code)
            return f;
    return nullptr;
}

TfrmGLBase *Shown(int code)
{
    TfrmGLBase *v = View(code);
    v->resize(900, 700);
    v->show();
    if (!QTest::qWaitForWindowExposed(v))
        std::fprintf(stderr, "the view was not shown\n");
    return v;
}

void BM_ReadStep(benchmark::State &state)
{
    std::int64_t n = 0;
    for (auto _ : state) {
        g_result->Reader().GotoStep(n % (g_result->Reader().LastStep() + 1));
        ++n;
    }
}
BENCHMARK(BM_ReadStep)->Unit(benchmark::kMillisecond);

void BM_UpdateSurface(benchmark::State &state)
{
    TfrmGLBase *v = View(qcTemperature);
    for (auto _ : state)
        UpdateSurface(v->Grid(), g_result->FieldBuffers()[qcTemperature].Value, v->Legend(), v->Vertices, v->Colors);
}
BENCHMARK(BM_UpdateSurface)->Unit(benchmark::kMillisecond);

// One picture: the surface recomputed (as after a step) and drawn.
void Frames(benchmark::State &state, int code, int shade)
{
    TfrmGLBase *v = Shown(code);
    v->State.Shade = shade;
    for (auto _ : state) {
        v->Recompute = true;
        benchmark::DoNotOptimize(v->OpenGL1->grabFramebuffer());
    }
    state.SetItemsProcessed(state.iterations());
    v->hide();
}
void BM_SmoothView(benchmark::State &state) { Frames(state, qcTemperature, glcode::Smooth); }
void BM_FlatView(benchmark::State &state) { Frames(state, qcTemperature, glcode::Flat); }
void BM_ArrowView(benchmark::State &state) { Frames(state, qcHeatFlux, glcode::Smooth); }
BENCHMARK(BM_SmoothView)->Unit(benchmark::kMillisecond)->MinTime(5);
BENCHMARK(BM_FlatView)->Unit(benchmark::kMillisecond)->MinTime(5);
BENCHMARK(BM_ArrowView)->Unit(benchmark::kMillisecond)->MinTime(5);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::string base = ravotest::makeTempDir("viewerbench") + "/big";
    const auto r = ravotest::runProcess(DRIVER_PATH, {"--out", base, "--ni", "502", "--nj", "502", "--steps", "4"});
    if (r.exitCode != 0) {
        std::fprintf(stderr, "resultwriter_driver failed: %s%s\n", r.out.c_str(), r.err.c_str());
        return 1;
    }
    auto result = std::make_unique<TKVDProject>(QString::fromStdString(base + ".kvd"), MakeGLViewFactory(nullptr));
    g_result = result.get();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
