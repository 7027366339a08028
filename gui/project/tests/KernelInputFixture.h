// Constructions for the tests of the kernel input: a rectangle (or two
// side by side) made by the construction script, its manual grid, complete
// materials and outer surfaces, and the computational parameters.
#pragma once

#include "ModelTestEnv.h"
#include "NumericProperty.h"
#include "TCFDOuterFace.h"
#include "TConstructionDocument.h"
#include "TIMaterial.h"
#include "TMaterialFunction.h"
#include "V2DInput.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kitest {

using namespace ravo;

using TPoints = std::vector<std::pair<double, double>>;

inline void setPoints(IMaterialFunction *f, const TPoints &points)
{
    f->Clear();
    f->SetCount(static_cast<int>(points.size()));
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        f->SetXText(i, QString::number(points[i].first, 'g', 17));
        f->SetYText(i, QString::number(points[i].second, 'g', 17));
    }
}

// A valid material with every table the kernel needs.
inline IPtr<IMaterialProperties> completeMaterial(const char *name, double rho = 1800)
{
    IPtr<IMaterialProperties> m = NewMaterialProperties();
    m->SetName(QString::fromUtf8(name));
    m->SetValid(true);
    m->SetPorosity(QStringLiteral("0.3"));
    m->SetBulkDensity(QString::number(rho));
    m->SetHeatCapacity(QStringLiteral("850"));
    m->SetColorRed(200);
    m->SetColorGreen(120);
    m->SetColorBlue(40);
    m->SetThermalConductivity(QStringLiteral("0.8"));
    m->SetDiffusionResistance(QStringLiteral("10"));
    setPoints(m->GetConductivityFunction(), {{0.0, 0.8}});
    setPoints(m->GetDiffusionResistanceFunction(), {{0.0, 10.0}});
    setPoints(m->GetMoistureStorageFunction(), {{0.0, 0.0}, {0.8, 45.3}, {1.0, 150.0}});
    // The check gives the temperature table its point: the dry value at 10 °C.
    m->SetValid(true);
    return m;
}

inline void writeCacheFile(const QString &cache, const QString &name, const QByteArray &text)
{
    QFile f(cache + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

inline QStringList linesOf(const QByteArray &text)
{
    QStringList lines = QString::fromUtf8(text).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A layer of a construction: its material and its width [mm].
struct TLayer {
    const char *material;
    double width;
};

inline std::vector<TLayer> equalLayers(const std::vector<const char *> &materials, double width)
{
    std::vector<TLayer> layers;
    for (const char *m : materials)
        layers.push_back({m, width});
    return layers;
}

// Rectangles side by side, each `width` x `height` mm (or as wide as its
// layer), named r0, r1, ..., with a material each (the same material object
// for equal names) and one outer surface for each side of the outline: left,
// bottom, right, top, in that order in the edge list so that they are outer
// surfaces 1 to 4.  Cells per half-layer as given (x per rectangle half, y
// per half).
class TConstruction {
public:
    explicit TConstruction(std::vector<const char *> materials = {"Brick"}, double width = 100, double height = 100)
        : TConstruction(equalLayers(materials, width), height)
    {
    }
    TConstruction(const std::vector<TLayer> &layers, double height)
    {
        InstallMaterialFactory();
        QString script = DefaultConstructionScript();
        double left = 0;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            script += QStringLiteral("\r\n%1 mm %2 mm %3 mm 0 mm (r%4) r stroke")
                          .arg(layers[i].width)
                          .arg(height)
                          .arg(left)
                          .arg(i);
            left += layers[i].width;
        }
        Doc.Script = script;
        Doc.RunScript();
        Width = left;
        Height = height;
        std::vector<const char *> materials;
        for (const TLayer &l : layers)
            materials.push_back(l.material);
        for (std::size_t i = 0; i < materials.size(); ++i) {
            IPtr<IMaterialProperties> m;
            for (std::size_t k = 0; k < i; ++k)
                if (QString::fromUtf8(materials[k]) == QString::fromUtf8(materials[i]))
                    m = Materials[k];
            if (!m)
                m = completeMaterial(materials[i], 1800 + 100 * static_cast<double>(i));
            Materials.push_back(m);
            Path().GetMaterial(static_cast<int>(i))->SetXMaterial(m.get());
            Path().GetMaterial(static_cast<int>(i))->SetYMaterial(m.get());
        }
        const char *names[] = {"left", "bottom", "right", "top"};
        for (const char *n : names) {
            IPtr<ICFDOuterFace> s = NewOuterSurface();
            s->SetName(QString::fromLatin1(n));
            s->SetHeatTransferCoefficient(QStringLiteral("8"));
            s->SetRainAbsorption(QStringLiteral("0.7"));
            s->SetRadiationAbsorption(QStringLiteral("0.6"));
            s->SetRadiationEmissivity(QStringLiteral("0.9"));
            Surfaces.push_back(s);
        }
        // Edge order: left, bottom (left to right), right, top.
        TEdgeList &edges = Path().BoundaryEdges;
        std::vector<TEdge *> side[4];
        for (int i = 0; i < edges.Count(); ++i) {
            TEdge *e = edges.Edge(i);
            const TFLine &l = e->Line;
            const int k = l.P1.X == 0 && l.P2.X == 0          ? 0
                          : l.P1.Y == 0 && l.P2.Y == 0        ? 1
                          : l.P1.X == Width && l.P2.X == Width ? 2
                                                               : 3;
            side[k].push_back(e);
        }
        edges.Clear();
        for (int k = 0; k < 4; ++k)
            for (TEdge *e : side[k]) {
                e->SetSurface(Surfaces[k].get());
                edges.Add(e);
            }
        setCells(1, 1, 1, 1);
        Numerics = IPtr<TNumericProperty>(MakeObj<TNumericProperty>());
        TDateTime start = 0;
        TryEncodeDateTime({.Year = 2025, .Month = 10, .Day = 1}, start);
        Numerics->SetStartDate(start);
    }

    // Cells of the two halves of each rectangle in x and of the height in y.
    void setCells(int x1, int x2, int y1, int y2)
    {
        for (IGrid1D *g : {Path().Grid->GetXGrid(), Path().Grid->GetYGrid()})
            g->SetMode(gm::Manual);
        Path().UpdateGrid();
        IGrid1D &gx = *Path().Grid->GetXGrid(), &gy = *Path().Grid->GetYGrid();
        for (int h = 0; h < gx.GetLayerCount(); ++h)
            gx.SetElements(h, h % 2 == 0 ? x1 : x2);
        gy.SetElements(0, y1);
        gy.SetElements(1, y2);
        ASSERT_TRUE(Path().Grid->Update());
    }

    TConstruction_Path &Path() { return Doc.Path(); }

    // The text of the kernel input; raises what the writer raises.
    QByteArray text()
    {
        TV2DInput w;
        setUp(w);
        w.BuildText();
        return w.Text;
    }
    // Writes "input.dat" into the cache; the message of a failure, empty
    // on success.
    QString write()
    {
        TV2DInput w;
        setUp(w);
        QString error = QStringLiteral("no answer");
        w.OnDone = [&](TV2DInput &) { error.clear(); };
        w.OnError = [&](TV2DInput &, const Exception &e) { error = e.Message(); };
        w.Execute();
        return error;
    }
    void setUp(TV2DInput &w)
    {
        w.SetPath(&Path());
        w.SetGrid(Path().Grid.get());
        w.SetNumerics(Numerics.get());
    }
    QStringList lines() { return linesOf(text()); }

    TTestCache Env;
    TConstructionDocument Doc;
    double Width = 0, Height = 0;
    std::vector<IPtr<IMaterialProperties>> Materials;
    std::vector<IPtr<ICFDOuterFace>> Surfaces;
    IPtr<TNumericProperty> Numerics;
};

} // namespace kitest
