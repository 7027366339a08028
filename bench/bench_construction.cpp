// The construction language and point location at the sizes of real
// projects.  Run by hand to compare changes:
//   build/bench/bench_construction
//
// Import: the editor's default text and 10 000 rectangle lines as the DXF
// converter writes them, run on a path that draws nothing (the lexer and
// path are reset before each run, as the editor does).
// Locate: the centres of a 400 x 400 grid, each looked up in 50 rectangles
// and 5 L- and U-shaped polygons, the first polygon holding it wins (as the
// editor gives every grid cell its material).
#include "Graphics2D.h"
#include "TConstructionDocument.h"
#include "TIMaterial.h"
#include "TPSParser.h"
#include "TPath.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace ravo;

namespace {

const char kDefaultText[] = "/r{%Macro for rectangle. Parameter: width height left bottom\n"
                            "  newpath \n  name\n  moveto \n  dup 0 exch rlineto\n  exch 0 rlineto\n"
                            "  0 exch neg rlineto\n  closepath\n} def\n0 0 0 setrgbcolor\n"
                            "/mm{1 mul}def%Macro for dimension mm\n/cm{10 mul}def%Macro for dimension cm\n";

QByteArray importText(int lines)
{
    QByteArray text = kDefaultText;
    for (int i = 0; i < lines; ++i) {
        const long left = 10L * (i % 100), bottom = 10L * (i / 100);
        text += QByteArray::number(10 + i % 7) + " mm " + QByteArray::number(10 + i % 5) + " mm " +
                QByteArray::number(left) + " mm " + QByteArray::number(bottom) + " mm (layer" +
                QByteArray::number(i % 12) + ") r stroke\n";
    }
    return text;
}

void BM_Import10000Lines(benchmark::State &state)
{
    const QByteArray text = importText(10000);
    TPath path;
    TPSLexer lexer(&path);
    TPSParser parser(&lexer, 0);
    for (auto _ : state) {
        path.Reset();
        lexer.Reset();
        parser.Execute(text);
        benchmark::DoNotOptimize(path.Points.data());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Import10000Lines)->Unit(benchmark::kMillisecond);

// The construction of a 10 000-line import (100 x 100 touching rectangles of
// 10 mm, in twelve layers) run as the editor runs it: polygons, their reuse
// from the pools from the second run on, and the edges between them.
void BM_ConstructionRun10000Rectangles(benchmark::State &state)
{
    InstallMaterialFactory();
    QString text = QString::fromLatin1(kDefaultText);
    for (int i = 0; i < 10000; ++i)
        text += QStringLiteral("10 mm 10 mm %1 mm %2 mm (layer%3) r stroke\n").arg(10 * (i % 100)).arg(10 * (i / 100)).arg(i % 12);
    TConstructionDocument doc;
    doc.Script = text;
    for (auto _ : state) {
        doc.RunScript();
        benchmark::DoNotOptimize(doc.Path().BoundaryEdges.Count());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ConstructionRun10000Rectangles)->Unit(benchmark::kMillisecond);

// 4 m x 4 m: 50 rectangles of 0.8 m x 0.4 m fill the lower half, the upper
// half has five slots of 0.8 m x 2 m, each holding an L or a U that leaves
// part of its slot empty.
std::vector<TFPoints> constructionPolygons()
{
    std::vector<TFPoints> polygons;
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 10; ++col)
            polygons.push_back(RectToPolygon(FRect(col * 400.0, (row + 1) * 400.0, (col + 1) * 400.0, row * 400.0)));
    for (int slot = 0; slot < 5; ++slot) {
        const double x = slot * 800.0, y = 2000;
        if (slot % 2 == 0)
            polygons.push_back({{x, y}, {x + 800, y}, {x + 800, y + 300}, {x + 300, y + 300}, {x + 300, y + 2000},
                                {x, y + 2000}});
        else
            polygons.push_back({{x, y}, {x + 800, y}, {x + 800, y + 2000}, {x + 600, y + 2000}, {x + 600, y + 500},
                                {x + 200, y + 500}, {x + 200, y + 2000}, {x, y + 2000}});
    }
    return polygons;
}

void BM_LocateGrid400(benchmark::State &state)
{
    const std::vector<TFPoints> polygons = constructionPolygons();
    const int n = 400;
    const double cell = 4000.0 / n;
    for (auto _ : state) {
        long located = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const TFPoint centre{(i + 0.5) * cell, (j + 0.5) * cell};
                for (const TFPoints &polygon : polygons)
                    if (PointInPolygon(centre, polygon, true)) {
                        ++located;
                        break;
                    }
            }
        benchmark::DoNotOptimize(located);
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_LocateGrid400)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
