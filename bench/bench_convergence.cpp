// The convergence analysis of a long run: a kernel log of 500 000 lines
// (time steps of 40 iterations, every 50th retried by the adaptive control,
// every 20th with a rain refinement) parsed into the log model, and the
// analyzer window filled from it (the overall chart, the statistics and the
// chart of the first step).  Run offscreen: QT_QPA_PLATFORM=offscreen.
#include "TConvergence.h"
#include "TfrmConvergenceAnalyzer.h"

#include <QApplication>
#include <QLineSeries>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace ravo;

namespace {

constexpr qsizetype kLogLines = 500000;
constexpr int kIterationsPerStep = 40;

// The time is right-aligned to twelve characters, so one hour becomes 1.00000E+00 with a leading
// blank.
QString stepLine(int step, double hours)
{
    return QStringLiteral(" time step no.%1 /%2  time =%3 [h]").arg(step, 7).arg(99999, 7).arg(hours, 12, 'E', 5);
}

// Appends four entries per iteration, the first empty, so 40 iterations add 160 lines. The
// residual falls as 0.01/i, to 2.6E-04 at the 39th, and then jumps to last, so the caller alone
// decides whether the block ends below the criterion of 1e-6.
void addIterations(QStringList &log, int count, double last)
{
    for (int i = 1; i <= count; ++i) {
        const double residual = i == count ? last : 1e-2 / i;
        log << QString() << QStringLiteral(" iteration no.: %1").arg(i, 5)
            << QStringLiteral(" absolute residual source sums:")
            << QStringLiteral(" theta......%1     phi.......%2").arg(residual, 12, 'E', 4).arg(residual / 3, 12, 'E', 4);
    }
}

// A kernel console log of at least kLogLines lines.
QStringList makeLog()
{
    QStringList log;
    log.reserve(kLogLines + 200);
    // The size is tested only between steps, so the last step is written whole and the log can run
    // past kLogLines: a plain step adds 161 lines, a retried one 327.
    for (int step = 1; log.size() < kLogLines; ++step) {
        log << stepLine(step, step);
        // Tested before the division by 20, so step 100 is a retried step without rain refinement.
        if (step % 50 == 0) {
            addIterations(log, kIterationsPerStep, 1e-3);
            log << QStringLiteral(" *** interrupted -- maxit too small ***");
            // Step 50 is retried at 49.5 h and 50 h, both under step number 50.
            for (int sub = 1; sub <= 2; ++sub) {
                log << QStringLiteral(" Try Step %1  in Stage            1 ; rel. Try-Time=  %2").arg(sub, 12).arg(0.5 * sub)
                    << stepLine(step, step - 1 + 0.5 * sub);
                addIterations(log, kIterationsPerStep / 2, 1e-8);
            }
            log << QStringLiteral(" *** Terminated SUCCESSFULLY");
            continue;
        }
        if (step % 20 == 0) {
            addIterations(log, kIterationsPerStep / 2, 1e-8);
            log << QStringLiteral(" *** rain refinement ***")
                << QStringLiteral(" iteration no.: %1     rainiteration no.:  1     rain residual......  0.2000E-02")
                       .arg(kIterationsPerStep / 2, 5);
            // Iteration numbers start again at 1 within the same time step.
            addIterations(log, kIterationsPerStep / 2, 1e-8);
            continue;
        }
        // Step 7 ends at 1e-4, above the criterion; step 8 ends at 1e-8, below it.
        addIterations(log, kIterationsPerStep, step % 7 == 0 ? 1e-4 : 1e-8);
    }
    return log;
}

const QStringList &theLog()
{
    // Built on the first call, which main makes before the benchmarks start, so its cost stays out
    // of the timings.
    static const QStringList log = makeLog();
    return log;
}

void BM_ParseLog(benchmark::State &state)
{
    const QStringList &log = theLog();
    for (auto _ : state) {
        TConvergence model;
        model.Criterion = 1e-6;
        model.MaxIterations = kIterationsPerStep;
        for (const QString &line : log)
            model.Parse(line);
        benchmark::DoNotOptimize(model.Steps.data());
    }
    state.SetItemsProcessed(state.iterations() * log.size());
}
BENCHMARK(BM_ParseLog)->Unit(benchmark::kMillisecond);

void BM_FillAnalyzer(benchmark::State &state)
{
    const QStringList &log = theLog();
    for (auto _ : state) {
        // Building and destroying the window is part of the measured time.
        TfrmConvergenceAnalyzer form;
        form.SetLimits(1e-6, kIterationsPerStep);
        form.Setdata(log);
        form.ShowStep(form.Model().Steps.front().get());
        benchmark::DoNotOptimize(form.SeriesGlobalTheta()->count());
    }
    state.SetItemsProcessed(state.iterations() * log.size());
}
BENCHMARK(BM_FillAnalyzer)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The platform is chosen when QApplication is constructed, so this has to come first.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::fprintf(stderr, "log of %lld lines\n", static_cast<long long>(theLog().size()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
