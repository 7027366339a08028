// The kernel's parameter file of a construction of 200 rectangles on a grid
// of 300 x 300 cells: the cell fields ask for the surface at every cell face
// and border, the material field for the polygon at every cell centre.
#include "ModelTestEnv.h"
#include "NumericProperty.h"
#include "TCFDOuterFace.h"
#include "TConstructionDocument.h"
#include "TIMaterial.h"
#include "V2DInput.h"

#include <benchmark/benchmark.h>

using namespace ravo;

namespace {

struct TLargeConstruction {
    TLargeConstruction()
    {
        InstallMaterialFactory();
        QString script = DefaultConstructionScript();
        // 20 x 10 rectangles of 100 x 100 mm.
        for (int i = 0; i < 20; ++i)
            for (int j = 0; j < 10; ++j)
                script += QStringLiteral("\r\n100 mm 100 mm %1 mm %2 mm (r%3_%4) r stroke")
                              .arg(100 * i)
                              .arg(100 * j)
                              .arg(i)
                              .arg(j);
        Doc.Script = script;
        Doc.RunScript();
        TConstruction_Path &path = Doc.Path();
        for (int k = 0; k < 4; ++k) {
            IPtr<IMaterialProperties> m = NewMaterialProperties();
            m->SetName(QStringLiteral("M%1").arg(k));
            m->SetValid(true);
            Materials.push_back(m);
        }
        for (int p = 0; p < path.GetPolyCount(); ++p) {
            path.GetMaterial(p)->SetXMaterial(Materials[p % 4].get());
            path.GetMaterial(p)->SetYMaterial(Materials[p % 4].get());
        }
        for (int e = 0; e < path.BoundaryEdges.Count(); ++e) {
            Surfaces.push_back(NewOuterSurface());
            Surfaces.back()->SetName(QStringLiteral("S%1").arg(e));
            path.BoundaryEdges.Edge(e)->SetSurface(Surfaces.back().get());
        }
        for (IGrid1D *g : {path.Grid->GetXGrid(), path.Grid->GetYGrid()})
            g->SetMode(gm::Manual);
        path.UpdateGrid();
        IGrid1D &gx = *path.Grid->GetXGrid(), &gy = *path.Grid->GetYGrid();
        for (int h = 0; h < gx.GetLayerCount(); ++h)
            gx.SetElements(h, h % 2 == 0 ? 7 : 8);  // 40 half-layers, 300 cells
        for (int h = 0; h < gy.GetLayerCount(); ++h)
            gy.SetElements(h, 15);  // 20 half-layers, 300 cells
        path.Grid->Update();
        Numerics = IPtr<TNumericProperty>(MakeObj<TNumericProperty>());
        // Heat and moisture off: the text ends after the fields and surfaces
        // (the materials of the benchmark have no tables).
        Numerics->GetVarProperty(3)->SetSolve(false);
        Numerics->GetVarProperty(4)->SetSolve(false);
    }
    TTestCache Env;
    TConstructionDocument Doc;
    std::vector<IPtr<IMaterialProperties>> Materials;
    std::vector<IPtr<ICFDOuterFace>> Surfaces;
    IPtr<TNumericProperty> Numerics;
};

void BM_KernelInputOf300x300Cells(benchmark::State &state)
{
    TLargeConstruction c;
    TV2DInput writer;
    writer.SetPath(&c.Doc.Path());
    writer.SetGrid(c.Doc.Path().Grid.get());
    writer.SetNumerics(c.Numerics.get());
    for (auto _ : state) {
        writer.BuildText();
        benchmark::DoNotOptimize(writer.Text.size());
    }
    state.counters["bytes"] = static_cast<double>(writer.Text.size());
    state.counters["nx"] = c.Doc.Path().Grid->GetXGrid()->GetTotalElements();
    state.counters["ny"] = c.Doc.Path().Grid->GetYGrid()->GetTotalElements();
}
BENCHMARK(BM_KernelInputOf300x300Cells)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
