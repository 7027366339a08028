// The example wall as the program saves it: solid brick outdoors with a
// mineral-wool board on its room side, the brick's face outdoors on the
// weather year beside the project, the board's face indoors, top and bottom
// closed; two days of hourly steps.  The program's default project takes
// its surfaces.
#pragma once

#include "KernelInputFixture.h"
#include "TCFDFace.h"
#include "TData.h"
#include "TMaterial2D.h"
#include "TRavoClimate.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace exampletest {

inline const QString kWeatherName = QStringLiteral("weather.epw");

// Published-style data of a building material as the material record holds
// them (SI texts, water contents by volume).
struct TExampleMaterial {
    const char *BulkDensity, *Porosity, *HeatCapacity, *Conductivity, *DiffusionResistance;
    const char *ReferenceWaterContent, *FreeWaterSaturation;
    kitest::TPoints Storage;  // relative humidity -> water content [kg/m³]
    int Red, Green, Blue;
};

// Solid brick: 1900 kg/m³, porosity 0.24, 850 J/(kg K), 0.6 W/(m K) dry,
// mu 10, about 5 kg/m³ at 80 % and 190 kg/m³ at free saturation.
inline const TExampleMaterial kBrick = {"1900", "0.24", "850", "0.6", "10", "5", "190",
                                        {{0, 0}, {0.5, 3}, {0.8, 5}, {0.9, 7}, {0.95, 10}, {0.99, 30}, {1, 190}},
                                        200, 120, 40};
// Mineral-wool board: 60 kg/m³, porosity 0.95, 850 J/(kg K), 0.04 W/(m K)
// dry, mu 1.3, a fraction of a kg/m³ of sorption moisture.
inline const TExampleMaterial kMineralWool = {"60", "0.95", "850", "0.04", "1.3", "0.3", "10",
                                              {{0, 0}, {0.5, 0.15}, {0.8, 0.3}, {0.95, 0.8}, {1, 10}},
                                              240, 220, 120};

// Gives the material record the data; the check that ends it derives the
// dry points of the conductivity and diffusion tables.
inline void setExampleMaterial(ravo::IMaterialProperties &m, const TExampleMaterial &d)
{
    m.SetBulkDensity(QString::fromLatin1(d.BulkDensity));
    m.SetPorosity(QString::fromLatin1(d.Porosity));
    m.SetHeatCapacity(QString::fromLatin1(d.HeatCapacity));
    m.SetThermalConductivity(QString::fromLatin1(d.Conductivity));
    m.SetDiffusionResistance(QString::fromLatin1(d.DiffusionResistance));
    m.SetReferenceWaterContent(QString::fromLatin1(d.ReferenceWaterContent));
    m.SetFreeWaterSaturation(QString::fromLatin1(d.FreeWaterSaturation));
    ravo::IMaterialFunction *storage = m.GetMoistureStorageFunction();
    storage->Clear();
    storage->SetCount(static_cast<int>(d.Storage.size()));
    for (int i = 0; i < storage->GetCount(); ++i) {
        storage->SetXText(i, QString::number(d.Storage[static_cast<std::size_t>(i)].first));
        storage->SetYText(i, QString::number(d.Storage[static_cast<std::size_t>(i)].second));
    }
    m.SetColorRed(static_cast<std::uint8_t>(d.Red));
    m.SetColorGreen(static_cast<std::uint8_t>(d.Green));
    m.SetColorBlue(static_cast<std::uint8_t>(d.Blue));
    m.SetValid(true);
}

// The example's two surfaces: a wall outdoors on the weather year of the
// file kWeatherName beside the project, and a room, an interior surface that
// takes no rain and no sun, on the EN 15026 indoor climate of that weather.
inline void setExampleSurfaces(ravo::ICFDOuterFace &outdoor, ravo::ICFDOuterFace &room)
{
    using namespace ravo;
    outdoor.SetName(QStringLiteral("Outdoor wall"));
    outdoor.SetFaceType(ft::Exterior);
    outdoor.SetIsInside(false);
    outdoor.SetHeatTransferCoefficient(QStringLiteral("17"));
    room.SetName(QStringLiteral("Room"));
    room.SetFaceType(ft::Interior);
    room.SetIsInside(true);
    room.SetHeatTransferCoefficient(QStringLiteral("8"));
    for (void (ICFDFace::*set)(const QString &) :
         {&ICFDFace::SetRainAbsorption, &ICFDFace::SetRadiationAbsorption, &ICFDFace::SetRadiationEmissivity})
        (room.*set)(QStringLiteral("0"));
    IPtr<IRavoClimate> outdoorClimate = RavoClimateOf(&outdoor);
    outdoorClimate->SetFilename(kWeatherName);
    outdoorClimate->SetAzimut(QStringLiteral("0"));
    outdoorClimate->SetInclination(QStringLiteral("90"));
    outdoorClimate->SetConstructionSideType(0);
    IPtr<IRavoClimate> indoor = RavoClimateOf(&room);
    indoor->SetFilename(kWeatherName);
    indoor->SetConstructionSideType(1);
    indoor->SetClimateType(3);
}

// Saves the project file of the program's default project into the cache
// and copies it into folder: no construction, and the surfaces a new
// construction takes on its edges: the example's outdoor wall ("Outdoor")
// and room ("Room") and a closed border ("Closed").  The file holds surfaces only on edges: each
// is kept on an edge of an earlier rectangle that the script no longer
// draws, named after the surface, so that no edge of a new construction
// takes it by its name.  The weather file lies beside the project (the
// build copies the example's).
inline void saveDefaultProject(const QString &folder)
{
    using namespace ravo;
    kitest::TConstruction c({{"Brick", 100}}, 300);
    setExampleSurfaces(*c.Surfaces[0], *c.Surfaces[2]);
    c.Surfaces[0]->SetName(QStringLiteral("Outdoor"));
    ICFDOuterFace &closed = *c.Surfaces[1];
    closed.SetName(QStringLiteral("Closed"));
    closed.SetOutletBoundary(1);
    // Bottom and top: one closed border.
    for (int i = 0; i < c.Path().BoundaryEdges.Count(); ++i)
        if (c.Path().BoundaryEdges.Edge(i)->GetSurface() == c.Surfaces[3].get())
            c.Path().BoundaryEdges.Edge(i)->SetSurface(&closed);
    c.Doc.Script = DefaultConstructionScript();
    c.Doc.RunScript();
    for (int i = 0; i < c.Path().BoundaryPool.Count(); ++i) {
        TEdge *edge = c.Path().BoundaryPool.Edge(i);
        edge->ID = edge->GetSurface()->GetName();
    }
    IPtr<TData> data(MakeObj<TData>());
    data->SetDocument(&c.Doc);
    data->SetScript(c.Doc.Script);
    data->SaveProjectFile(c.Env.Cache, false);
    data->SetDocument(nullptr);
    QFile::remove(folder + QStringLiteral("ravo2d.xml"));
    QFile::copy(c.Env.Cache + QStringLiteral("ravo2d.xml"), folder + QStringLiteral("ravo2d.xml"));
}

// Saves the project into folder (with its weather file copied from
// weather); withMaterials false leaves the second polygon without one.
// Other layers may stand between the brick and the insulation (the last
// layer).
inline void saveExampleProject(const QString &folder, const QString &weather, bool withMaterials = true,
                               const std::vector<kitest::TLayer> &layers = {{"Brick", 100}, {"Insulation", 100}})
{
    using namespace ravo;
    kitest::TConstruction c(layers, 300);
    setExampleMaterial(*c.Materials.front(), kBrick);
    setExampleMaterial(*c.Materials.back(), kMineralWool);
    // The initial water content follows each material's own storage function.
    for (int k = 0; k < c.Path().GetPolyCount(); ++k)
        c.Path().GetMaterial(k)->SetInitialPhi(QStringLiteral("0.8"));
    if (!withMaterials) {
        c.Path().GetMaterial(1)->SetXMaterial(nullptr);
        c.Path().GetMaterial(1)->SetYMaterial(nullptr);
    }
    c.setCells(4, 4, 6, 6);
    for (int k : {1, 3})
        c.Surfaces[static_cast<std::size_t>(k)]->SetOutletBoundary(1);
    setExampleSurfaces(*c.Surfaces[0], *c.Surfaces[2]);
    QFile::remove(folder + kWeatherName);
    QFile::copy(weather, folder + kWeatherName);
    c.Numerics->SetTimestepCount(QStringLiteral("48"));

    IPtr<TData> data(MakeObj<TData>());
    data->SetDocument(&c.Doc);
    data->Numerics = c.Numerics;
    data->SetScript(c.Doc.Script);
    data->SetProjectName(QStringLiteral("Example wall"));
    // As the program saves: into the cache (the material files go there
    // too), then the cache's files into the project folder.
    data->SaveProjectFile(c.Env.Cache, false);
    data->SetDocument(nullptr);
    // Read back and saved again, as opening and saving does: the edges
    // then stand in the construction's own order, not in the order the
    // construction above gave them.
    {
        IPtr<TData> opened(MakeObj<TData>());
        opened->ReadProjectFile(c.Env.Cache);
        opened->SaveProjectFile(c.Env.Cache, false);
    }
    for (const QString &name : QDir(c.Env.Cache).entryList(QDir::Files)) {
        QFile::remove(folder + name);
        QFile::copy(c.Env.Cache + name, folder + name);
    }
}

} // namespace exampletest
