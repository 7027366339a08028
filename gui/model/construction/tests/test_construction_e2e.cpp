// An L-shaped construction of two materials, from its script to a kernel
// run: its manual grid, the material of every cell centre and the surfaces
// of the cell faces (found by point queries on the construction, as the
// kernel's parameter file needs them) fill a parameter file; v2dcore runs it
// and the grid and material map of its result file, read by h5py, are the
// construction's.
#include "ModelTestEnv.h"
#include "TCFDOuterFace.h"
#include "TConstructionDocument.h"
#include "TIMaterial.h"
#include "paramwriter.h"
#include "runprocess.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ravo;

namespace {

// The material and surface fields of a construction on its grid, each value
// as the parameter file holds it (one more than the position in its list;
// the values are those of the cell queries at grid lines and cell centres).
struct TCellFields {
    TConstruction_Path &Path;
    IGrid1D &X;
    IGrid1D &Y;
    std::vector<IPtr<ICFDFace>> Outer;
    std::vector<TMaterial2D *> Materials;
    double MinX = 0, MinY = 0;

    explicit TCellFields(TConstruction_Path &path)
        : Path(path), X(*path.Grid->GetXGrid()), Y(*path.Grid->GetYGrid())
    {
        path.GetOuterSurfaces(Outer);
        path.GetMaterialList(Materials);
        path.BoundaryEdges.CalcBounds();
        MinX = path.BoundaryEdges.MinX;
        MinY = path.BoundaryEdges.MinY;
    }
    int nx() const { return X.GetTotalElements(); }
    int ny() const { return Y.GetTotalElements(); }
    double xm(int i) const { return (X.GetNode(i - 1) + X.GetNode(i)) / 2; }
    double ym(int j) const { return (Y.GetNode(j - 1) + Y.GetNode(j)) / 2; }

    // The position of the surface of the boundary edge at the point; -1
    // without an edge, -5 (in the face fields) for an edge whose surface is
    // no outer surface.
    int faceIdAt(double x, double y, bool faceField) const
    {
        const int e = Path.BoundaryEdges.IndexOfPoint(FPoint(x + MinX, y + MinY));
        if (e < 0)
            return -1;
        ICFDFace *s = Path.BoundaryEdges.Edge(e)->GetSurface();
        for (std::size_t k = 0; k < Outer.size(); ++k)
            if (Outer[k].get() == s)
                return static_cast<int>(k);
        return faceField ? -5 : -1;
    }
    // Material block (from 1) of the cell, 0 for none and for the border.
    int material(int i, int j) const
    {
        if (i < 1 || i > nx() || j < 1 || j > ny())
            return 0;
        const int p = Path.PolyIndexAt(static_cast<float>(xm(i) + MinX), static_cast<float>(ym(j) + MinY));
        if (p < 0)
            return 0;
        const TMaterial2D *m = Path.GetMaterial(p);
        for (std::size_t k = 0; k < Materials.size(); ++k)
            if (Materials[k]->XMaterialID == m->XMaterialID && Materials[k]->YMaterialID == m->YMaterialID)
                return static_cast<int>(k) + 1;
        return 0;
    }

    void fill(ravotest::ParamModel &model) const
    {
        std::vector<double> xs, ys;
        for (int i = 0; i <= nx(); ++i)
            xs.push_back(X.GetNode(i) / 1000);
        for (int j = 0; j <= ny(); ++j)
            ys.push_back(Y.GetNode(j) / 1000);
        model.setGrid(xs, ys);
        const auto M = [this](int i, int j) { return material(i, j); };
        for (int j = 1; j <= ny(); ++j)
            for (int i = 0; i <= nx(); ++i)
                model.cell(model.bfx, i + 1, j + 1) = faceIdAt(X.GetNode(i), ym(j), true) + 1;
        for (int j = 0; j <= ny(); ++j)
            for (int i = 1; i <= nx(); ++i)
                model.cell(model.bfy, i + 1, j + 1) = faceIdAt(xm(i), Y.GetNode(j), true) + 1;
        for (int j = 1; j <= ny(); ++j)
            for (int i = 0; i <= nx() + 1; ++i) {
                int v = -1;
                if (i == 0)
                    v = M(1, j) ? faceIdAt(X.GetNode(0), ym(j), false) : -1;
                else if (i == nx() + 1)
                    v = M(nx(), j) ? faceIdAt(X.GetNode(nx()), ym(j), false) : -1;
                else if (!M(i, j))
                    v = M(i - 1, j)   ? faceIdAt(X.GetNode(i - 1), ym(j), false)
                        : M(i + 1, j) ? faceIdAt(X.GetNode(i), ym(j), false)
                                      : -1;
                model.cell(model.bvx, i + 1, j + 1) = v + 1;
            }
        for (int j = 0; j <= ny() + 1; ++j)
            for (int i = 1; i <= nx(); ++i) {
                int v = -1;
                if (j == 0)
                    v = M(i, 1) ? faceIdAt(xm(i), Y.GetNode(0), false) : -1;
                else if (j == ny() + 1)
                    v = M(i, ny()) ? faceIdAt(xm(i), Y.GetNode(ny()), false) : -1;
                else if (!M(i, j))
                    v = M(i, j - 1)   ? faceIdAt(xm(i), Y.GetNode(j - 1), false)
                        : M(i, j + 1) ? faceIdAt(xm(i), Y.GetNode(j), false)
                                      : -1;
                model.cell(model.bvy, i + 1, j + 1) = v + 1;
            }
        for (int j = 1; j <= ny(); ++j)
            for (int i = 1; i <= nx(); ++i)
                model.cell(model.ks, i + 1, j + 1) = M(i, j);
    }
};

IPtr<IMaterialProperties> material(const char *name)
{
    IPtr<IMaterialProperties> m;
    CreateMaterial(m);
    m->SetName(QString::fromUtf8(name));
    m->SetValid(true);
    return m;
}

std::vector<double> numbers(const std::string &line)
{
    std::vector<double> v;
    std::istringstream in(line);
    for (double d = 0; in >> d;)
        v.push_back(d);
    return v;
}

} // namespace

TEST(ConstructionToKernel, AnLShapedConstructionRunsWithItsGridMaterialsAndSurfaces)
{
    TTestCache env;
    InstallMaterialFactory();
    TConstructionDocument doc;
    // A wall of 200 x 300 mm on a foot of 300 x 100 mm: the corner above the
    // foot's right part is void.
    doc.Script = DefaultConstructionScript() +
                 QStringLiteral("\r\n200 mm 300 mm 0 mm 0 mm (wall) r stroke\r\n300 mm 100 mm 200 mm 0 mm (foot) r stroke");
    doc.RunScript();
    TConstruction_Path &path = doc.Path();
    ASSERT_EQ(path.GetPolyCount(), 2);
    const auto brick = material("Brick"), concrete = material("Concrete");
    for (auto [polygon, m] : {std::pair{0, brick.get()}, std::pair{1, concrete.get()}}) {
        path.GetMaterial(polygon)->SetXMaterial(m);
        path.GetMaterial(polygon)->SetYMaterial(m);
    }
    // Outside on the left and at the bottom, inside on the rest of the outline.
    IPtr<ICFDOuterFace> outside = NewOuterSurface(), inside = NewOuterSurface();
    ASSERT_EQ(path.BoundaryEdges.Count(), 7);
    for (int i = 0; i < path.BoundaryEdges.Count(); ++i) {
        TEdge &e = *path.BoundaryEdges.Edge(i);
        const bool west = e.Line.P1.X == 0 && e.Line.P2.X == 0, south = e.Line.P1.Y == 0 && e.Line.P2.Y == 0;
        e.SetSurface(west || south ? outside.get() : inside.get());
    }
    ASSERT_EQ(path.InnerEdges.Count(), 1);

    // The manual grid: 2 + 3 cells in each half-layer, growing by 1.5 in one.
    for (IGrid1D *g : {path.Grid->GetXGrid(), path.Grid->GetYGrid()})
        g->SetMode(gm::Manual);
    path.UpdateGrid();
    IGrid1D &gx = *path.Grid->GetXGrid(), &gy = *path.Grid->GetYGrid();
    for (IGrid1D *g : {&gx, &gy})
        for (int h = 0; h < 4; ++h)
            g->SetElements(h, h % 2 == 0 ? 2 : 3);
    gx.SetExpansionText(1, QStringLiteral("1.5"));
    ASSERT_TRUE(path.Grid->Update());
    ASSERT_EQ(gx.GetTotalElements(), 10);
    ASSERT_EQ(gy.GetTotalElements(), 10);
    EXPECT_EQ(gx.GetNode(5), 200);
    EXPECT_EQ(gy.GetNode(5), 100);

    ravotest::ParamModel model;
    TCellFields fields(path);
    ASSERT_EQ(fields.Outer.size(), 2u);
    ASSERT_EQ(fields.Materials.size(), 2u);
    fields.fill(model);

    // The same fields from the material map the geometry gives, with the
    // outside (1) on the west and south sides and the inside (2) elsewhere.
    ravotest::ParamModel expected;
    expected.setGrid(model.x, model.y);
    std::vector<std::string> rows;
    for (int j = 10; j >= 1; --j)
        rows.push_back(j <= 5 ? "1111122222" : "11111.....");
    expected.setCells(rows, {.west = 1, .east = 2, .south = 1, .north = 2, .inner = 2});
    EXPECT_EQ(model.ks, expected.ks);
    EXPECT_EQ(model.bfx, expected.bfx);
    EXPECT_EQ(model.bfy, expected.bfy);
    EXPECT_EQ(model.bvx, expected.bvx);
    EXPECT_EQ(model.bvy, expected.bvy);

    const std::string run = ravotest::makeTempDir("lshape-run");
    std::vector<ravotest::ClimateRecord> outdoor(20), indoor(20);
    for (auto &r : indoor)
        r.te = 20;
    ravotest::writeClimateFile(run + "/outside.bcli", outdoor);
    ravotest::writeClimateFile(run + "/inside.bcli", indoor);
    model.boundaries = {ravotest::climateBoundary("outside.bcli"), ravotest::climateBoundary("inside.bcli")};
    ravotest::ParamMaterial wall, foot;
    wall.name = "Brick";
    foot.name = "Concrete";
    foot.rho = 2300;
    model.materials = {wall, foot};
    model.nsteps = 4;
    ravotest::writeParamFile(run + "/input.dat", model);
    const ravotest::ProcessResult r =
        ravotest::runProcess(V2DCORE_PATH, {"input.dat"}, run, {"V2D_NO_FINAL_WAIT=1", "OMP_NUM_THREADS=2"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;

    const ravotest::ProcessResult h5 = ravotest::runProcess(
        "/usr/bin/python3", {"-c",
                             "import h5py, sys\n"
                             "f = h5py.File(sys.argv[1], 'r')\n"
                             "a = f['assembly']\n"
                             "print(' '.join(repr(float(v)) for v in a['x'][:]))\n"
                             "print(' '.join(repr(float(v)) for v in a['y'][:]))\n"
                             "print(' '.join(str(int(v)) for v in a['cls'][:].flatten()))\n",
                             run + "/ravo2dresult.kvd"});
    ASSERT_EQ(h5.exitCode, 0) << h5.err;
    std::istringstream lines(h5.out);
    std::string xs, ys, cls;
    std::getline(lines, xs);
    std::getline(lines, ys);
    std::getline(lines, cls);
    const auto asFloats = [](const std::vector<double> &v) {
        std::vector<float> f;
        for (double d : v)
            f.push_back(static_cast<float>(d));
        return f;
    };
    EXPECT_EQ(asFloats(numbers(xs)), asFloats(model.x));
    EXPECT_EQ(asFloats(numbers(ys)), asFloats(model.y));
    std::vector<int> map;
    for (double d : numbers(cls))
        map.push_back(static_cast<int>(d));
    EXPECT_EQ(map, model.ks);
}
