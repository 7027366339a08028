// The example wall as the program saves it: two materials side by side, the
// left surface outdoors on the weather year beside the project, the right
// one indoors, top and bottom closed; two days of hourly steps.
#pragma once

#include "KernelInputFixture.h"
#include "TData.h"
#include "TRavoClimate.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace exampletest {

inline const QString kWeatherName = QStringLiteral("weather.epw");

// Saves the project into folder (with its weather file copied from
// weather); withMaterials false leaves the second polygon without one.
// Other layers may stand between the brick and the insulation (the last
// layer).
inline void saveExampleProject(const QString &folder, const QString &weather, bool withMaterials = true,
                               const std::vector<kitest::TLayer> &layers = {{"Brick", 100}, {"Insulation", 100}})
{
    using namespace ravo;
    kitest::TConstruction c(layers, 300);
    IMaterialProperties &wool = *c.Materials.back();
    wool.SetBulkDensity(QStringLiteral("60"));
    wool.SetHeatCapacity(QStringLiteral("1500"));
    kitest::setPoints(wool.GetConductivityFunction(), {{0.0, 0.04}});
    kitest::setPoints(wool.GetDiffusionResistanceFunction(), {{0.0, 2.0}});
    if (!withMaterials) {
        c.Path().GetMaterial(1)->SetXMaterial(nullptr);
        c.Path().GetMaterial(1)->SetYMaterial(nullptr);
    }
    c.setCells(4, 4, 6, 6);
    for (int k : {1, 3})
        c.Surfaces[static_cast<std::size_t>(k)]->SetOutletBoundary(1);
    c.Surfaces[0]->SetName(QStringLiteral("Outdoor wall"));
    c.Surfaces[2]->SetName(QStringLiteral("Room"));
    QFile::remove(folder + kWeatherName);
    QFile::copy(weather, folder + kWeatherName);
    IPtr<IRavoClimate> outdoor = RavoClimateOf(c.Surfaces[0].get());
    outdoor->SetFilename(kWeatherName);
    outdoor->SetAzimut(QStringLiteral("0"));
    outdoor->SetInclination(QStringLiteral("90"));
    IPtr<IRavoClimate> indoor = RavoClimateOf(c.Surfaces[2].get());
    indoor->SetFilename(kWeatherName);
    indoor->SetConstructionSideType(1);
    indoor->SetClimateType(3);
    c.Numerics->SetTimestepCount(QStringLiteral("48"));

    IPtr<TData> data(MakeObj<TData>());
    data->SetDocument(&c.Doc);
    data->Numerics = c.Numerics;
    data->SetScript(c.Doc.Script);
    data->SetProjectName(QStringLiteral("Example wall"));
    // As the program saves: into the cache (the material files go there
    // too), then the cache's files into the project folder.
    data->SaveProjectFile(c.Env.Cache, false);
    for (const QString &name : QDir(c.Env.Cache).entryList(QDir::Files)) {
        QFile::remove(folder + name);
        QFile::copy(c.Env.Cache + name, folder + name);
    }
    data->SetDocument(nullptr);
}

} // namespace exampletest
