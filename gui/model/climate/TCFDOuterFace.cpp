/*
 * Keeps an outer surface together with the climate, pressure and air-flow objects it owns.
 * Copying, comparing, saving and loading run the TCFDFace part first and then pass on to these
 * objects, so the surface data decides a comparison before the climates do. Loading ends with a
 * conversion of old wall surfaces that needs both the surface fields and the climate in place.
 */
#include "TCFDOuterFace.h"

#include "IConfig.h"
#include "TFilerStack.h"
#include "Tools.h"

#include <cmath>

namespace ravo {

namespace {

constexpr double kNoAbsorption = 1e-6;

// A text for which ValFloat returns anything but 0 counts as an absorption. 0.0000005 still passes
// as zero, 0.000001 does not.
bool isZero(const QString &text)
{
    double v = 0;
    return ValFloat(text, v) == 0 && std::fabs(v) < kNoAbsorption;
}

} // namespace

TNewOuterSurface NewOuterSurface = [] { return IPtr<ICFDOuterFace>(MakeObj<TCFDOuterFace>()); };

TCFDOuterFace::TCFDOuterFace()
    : Pressure(MakeObj<TBCTrans>()), AirFlow(MakeObj<TBCFlow2D>()), Climate(MakeObj<TRavoClimate>())
{
    if (IConfig *config = Config())
        Color = config->GetSurfaceDrawSettings().DefaultColor;
}

std::int32_t TCFDOuterFace::QueryInterface(const TGUID &iid, void **obj)
{
    if ((iid == IClimate::IID || iid == IRavoClimate::IID) && Climate)
        return Climate->QueryInterface(iid, obj);
    return TCFDFace::QueryInterface(iid, obj);
}

void TCFDOuterFace::AssignFrom(IInterface *source)
{
    // The surface data is copied from any source; the conditions and the climate only from another
    // outer surface.
    TCFDFace::AssignFrom(source);
    auto *o = dynamic_cast<ICFDOuterFace *>(source);
    if (!o || o == static_cast<ICFDOuterFace *>(this))
        return;
    Pressure->AssignFrom(o->GetPressureBC().get());
    AirFlow->AssignFrom(o->GetAirFlowBC().get());
    Climate->AssignFrom(source);
}

int TCFDOuterFace::CompareOuter(IInterface *other)
{
    if (int c = TCFDFace::Compare(other))
        return c;
    return Climate->Compare(other);
}

void TCFDOuterFace::Save()
{
    TCFDFace::Save();
    SaveSection(QStringLiteral("BoundaryConditions"), [this] {
        SaveSection(QStringLiteral("Climate"), [this] { Climate->Save(); });
        SaveSection(QStringLiteral("Pressure"), [this] { Pressure->Save(); });
        SaveSection(QStringLiteral("AirFlow"), [this] { AirFlow->Save(); });
    });
}

void TCFDOuterFace::Load()
{
    TCFDFace::Load();
    LoadSection(QStringLiteral("BoundaryConditions"), [this] {
        LoadSection(QStringLiteral("Climate"), [this] { Climate->Load(); });
        LoadSection(QStringLiteral("Pressure"), [this] { Pressure->Load(); });
        LoadSection(QStringLiteral("AirFlow"), [this] { AirFlow->Load(); });
    });
    // Must follow the sections, since it changes the climate just loaded. A wall inside with 0, 0
    // and 0 becomes Interior with side 1; with an emissivity of 0.9 it becomes Exterior with side
    // 0.
    if (FaceType == ft::Wall && OutletBoundary != 1) {
        const bool interior = IsInside && isZero(RadiationAbsorption) && isZero(RadiationEmissivity) &&
                              isZero(RainAbsorption);
        FaceType = interior ? ft::Interior : ft::Exterior;
        Climate->SetConstructionSideType(interior ? 1 : 0);
    }
}

} // namespace ravo
