// An outer surface: a surface with a climate (TRavoClimate), a pressure
// condition and an air-flow condition.  Asked for IClimate or IRavoClimate
// it hands out its climate.  Saved as the surface's fields followed by a
// section "BoundaryConditions" with the sections "Climate", "Pressure" and
// "AirFlow"; each is read only when present.
#pragma once

#include "TBCTrans.h"
#include "TCFDFace.h"
#include "TRavoClimate.h"

namespace ravo {

class ICFDOuterFace : public virtual ICFDFace {
public:
    static constexpr TGUID IID = TGUID::FromString("{4B30656D-9F48-4F5B-A47B-31FEE7F019AE}");
    // The surface data, then (when they agree) the climates.
    virtual int CompareOuter(IInterface *other) = 0;
    virtual IPtr<IBCTrans> GetPressureBC() = 0;
    virtual IPtr<IBCFlow2D> GetAirFlowBC() = 0;

protected:
    ~ICFDOuterFace() override = default;
};
RAVO_REGISTER_INTERFACE(ICFDOuterFace);

class TCFDOuterFace : public TCFDFace, public virtual ICFDOuterFace {
public:
    // Coloured with the configured default surface colour.
    TCFDOuterFace();

    // IClimate and IRavoClimate are those of the climate.
    std::int32_t QueryInterface(const TGUID &iid, void **obj) override;

    void AssignFrom(IInterface *source) override;
    int Compare(IInterface *other) override { return CompareOuter(other); }
    int CompareOuter(IInterface *other) override;
    IPtr<IBCTrans> GetPressureBC() override { return Pressure; }
    IPtr<IBCFlow2D> GetAirFlowBC() override { return AirFlow; }
    IPtr<IRavoClimate> GetClimate() const { return Climate; }
    void Save() override;
    // Older surfaces of type 1 become interior (6, climate side 1) when they
    // lie inside without any absorption, else exterior (5, side 0).
    void Load() override;

    IPtr<IBCTrans> Pressure;
    IPtr<IBCFlow2D> AirFlow;
    IPtr<IRavoClimate> Climate;
};

} // namespace ravo
