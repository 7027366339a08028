// Surfaces: the named boundary conditions that the user assigns to edges of
// the construction.  An inner surface carries a type, a colour and its
// coefficients; an outer surface (TCFDOuterFace.h) adds a climate, a pressure
// and an air-flow condition.  Number texts are kept as typed.
//
// Persistent fields in this order: "ID", "version" (the link value, as an
// attribute), "Name", "HeatTransferCoefficient", "SD", "Beta",
// "RainAbsorption", "RadiationAbsorption", "RadiationEmissivity", "FaceType",
// "Color", "GroupID", "RadiationDBId", "SdDBId", "RainAbsorptionDBId",
// "SRDBId", "HTDBId", "RLDBId", "Ash1Id", "Ash2Id", "Ash3Id", "IsInside",
// "UseBeta", "WindDependentHeatTransferCoefficient", "OutletBoundary".
#pragma once

#include "IListItem.h"
#include "IRavoModule.h"
#include "TIObj.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace ravo {

// Surface types.
namespace ft {
constexpr std::uint8_t InnerNoWall = 0, Wall = 1, InFlow = 2, OutFlow = 3, Exterior = 5, Interior = 6;
}

// What an edge needs of the surface it refers to.
class IColoredItem : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromString("{B0E7B3A7-E742-415F-A908-73BC62DD7F72}");
    virtual TColor GetColor() = 0;
    virtual QString GetName() = 0;
    virtual QString GetID() = 0;
    virtual void SetColor(TColor color) = 0;

protected:
    ~IColoredItem() override = default;
};
RAVO_REGISTER_INTERFACE(IColoredItem);

class ICFDFace : public virtual IRavoModule {
public:
    static constexpr TGUID IID = TGUID::FromString("{FB0FDDF7-AF89-4685-9D75-A6D14941264E}");
    // 0 when every setting agrees (1 when the other is no surface).
    virtual int Compare(IInterface *other) = 0;
    virtual std::uint8_t GetFaceType() = 0;
    virtual QString GetSD() = 0;
    virtual QString GetBeta() = 0;
    virtual bool GetUseBeta() = 0;
    virtual QString GetHeatTransferCoefficient() = 0;
    virtual TColor GetColor() = 0;
    virtual std::int32_t GetGroupID() = 0;
    virtual QString GetName() = 0;
    virtual QString GetID() = 0;
    virtual bool GetIsInside() = 0;
    virtual QString GetRainAbsorption() = 0;
    virtual QString GetRadiationAbsorption() = 0;
    virtual QString GetRadiationEmissivity() = 0;
    virtual std::int32_t GetRadiationDBId() = 0;
    virtual std::int32_t GetSRDBId() = 0;
    virtual std::int32_t GetSdDBId() = 0;
    virtual std::int32_t GetRainAbsorptionDBId() = 0;
    virtual std::int32_t GetRLDBId() = 0;
    virtual std::int32_t GetHTDBId() = 0;
    virtual std::uint8_t GetOutletBoundary() = 0;
    virtual bool GetWindDependentHeatTransferCoefficient() = 0;
    // "Ash1Id", "Ash2Id", "Ash3Id" for 0, 1, 2; -1 for other indices.
    virtual std::int32_t GetAshraeCategory(int index) = 0;
    // Codes 0 to 3 also set their colour.
    virtual void SetFaceType(std::uint8_t code) = 0;
    virtual void SetSD(const QString &text) = 0;
    virtual void SetBeta(const QString &text) = 0;
    virtual void SetUseBeta(bool value) = 0;
    virtual void SetHeatTransferCoefficient(const QString &text) = 0;
    virtual void SetColor(TColor color) = 0;
    // Only 1 to 10 are stored.
    virtual void SetGroupID(std::int32_t group) = 0;
    virtual void SetName(const QString &name) = 0;
    virtual void SetIsInside(bool value) = 0;
    virtual void SetRainAbsorption(const QString &text) = 0;
    virtual void SetRadiationAbsorption(const QString &text) = 0;
    virtual void SetRadiationEmissivity(const QString &text) = 0;
    virtual void SetRadiationDBId(std::int32_t id) = 0;
    virtual void SetSRDBId(std::int32_t id) = 0;
    virtual void SetSdDBId(std::int32_t id) = 0;
    virtual void SetRainAbsorptionDBId(std::int32_t id) = 0;
    virtual void SetRLDBId(std::int32_t id) = 0;
    virtual void SetHTDBId(std::int32_t id) = 0;
    virtual void SetOutletBoundary(std::uint8_t kind) = 0;
    virtual void SetWindDependentHeatTransferCoefficient(bool value) = 0;
    // Other indices are ignored.
    virtual void SetAshraeCategory(int index, std::int32_t value) = 0;
    virtual void Save() = 0;
    virtual void Load() = 0;
    // AssignFrom that keeps this surface's own "ID".
    virtual void AssignKeepID(IInterface *other) = 0;

protected:
    ~ICFDFace() override = default;
};
RAVO_REGISTER_INTERFACE(ICFDFace);

class TCFDFace : public TIObj, public virtual ICFDFace, public virtual IColoredItem, public virtual IListItem {
public:
    TCFDFace();

    // The name and list integer of a list item; every persistent field but
    // "version" of a surface.
    void AssignFrom(IInterface *source) override;
    void AssignKeepID(IInterface *other) override;
    int Compare(IInterface *other) override;

    std::uint8_t GetFaceType() override { return FaceType; }
    QString GetSD() override { return SD; }
    QString GetBeta() override { return Beta; }
    bool GetUseBeta() override { return UseBeta; }
    QString GetHeatTransferCoefficient() override { return HeatTransferCoefficient; }
    TColor GetColor() override { return Color; }
    std::int32_t GetGroupID() override { return GroupID; }
    QString GetName() override { return Name; }
    QString GetID() override { return ID; }
    bool GetIsInside() override { return IsInside; }
    QString GetRainAbsorption() override { return RainAbsorption; }
    QString GetRadiationAbsorption() override { return RadiationAbsorption; }
    QString GetRadiationEmissivity() override { return RadiationEmissivity; }
    std::int32_t GetRadiationDBId() override { return RadiationDBId; }
    std::int32_t GetSRDBId() override { return SRDBId; }
    std::int32_t GetSdDBId() override { return SdDBId; }
    std::int32_t GetRainAbsorptionDBId() override { return RainAbsorptionDBId; }
    std::int32_t GetRLDBId() override { return RLDBId; }
    std::int32_t GetHTDBId() override { return HTDBId; }
    std::uint8_t GetOutletBoundary() override { return OutletBoundary; }
    bool GetWindDependentHeatTransferCoefficient() override { return WindDependentHeatTransferCoefficient; }
    std::int32_t GetAshraeCategory(int index) override;
    void SetFaceType(std::uint8_t code) override;
    void SetSD(const QString &text) override { SD = text; }
    void SetBeta(const QString &text) override { Beta = text; }
    void SetUseBeta(bool value) override { UseBeta = value; }
    void SetHeatTransferCoefficient(const QString &text) override { HeatTransferCoefficient = text; }
    void SetColor(TColor color) override { Color = color; }
    void SetGroupID(std::int32_t group) override;
    void SetName(const QString &name) override { Name = name; }
    void SetIsInside(bool value) override { IsInside = value; }
    void SetRainAbsorption(const QString &text) override { RainAbsorption = text; }
    void SetRadiationAbsorption(const QString &text) override { RadiationAbsorption = text; }
    void SetRadiationEmissivity(const QString &text) override { RadiationEmissivity = text; }
    void SetRadiationDBId(std::int32_t id) override { RadiationDBId = id; }
    void SetSRDBId(std::int32_t id) override { SRDBId = id; }
    void SetSdDBId(std::int32_t id) override { SdDBId = id; }
    void SetRainAbsorptionDBId(std::int32_t id) override { RainAbsorptionDBId = id; }
    void SetRLDBId(std::int32_t id) override { RLDBId = id; }
    void SetHTDBId(std::int32_t id) override { HTDBId = id; }
    void SetOutletBoundary(std::uint8_t kind) override { OutletBoundary = kind; }
    void SetWindDependentHeatTransferCoefficient(bool value) override { WindDependentHeatTransferCoefficient = value; }
    void SetAshraeCategory(int index, std::int32_t value) override;
    std::int32_t GetTag() override { return Tag; }
    void SetTag(std::int32_t tag) override { Tag = tag; }
    // The registered fields through the current filer.
    void Save() override;
    // Reads the fields (a missing one keeps its value) and the "IsSystemBorder"
    // of older files.
    void Load() override;

    QString ID;
    QString Name;
    QString HeatTransferCoefficient = QStringLiteral("0");
    QString SD = QStringLiteral(" ----");
    QString Beta;
    QString RainAbsorption = QStringLiteral("0");
    QString RadiationAbsorption = QStringLiteral("0");
    QString RadiationEmissivity = QStringLiteral("0");
    std::uint8_t FaceType = ft::Wall;
    TColor Color = 0x808080;
    std::int32_t GroupID = -1;
    std::int32_t RadiationDBId = -1;
    std::int32_t SdDBId = -2;
    std::int32_t RainAbsorptionDBId = 0;
    std::int32_t SRDBId = 1;
    std::int32_t HTDBId = -1;
    std::int32_t RLDBId = 0;
    std::int32_t Ash1Id = 0;
    std::int32_t Ash2Id = 0;
    std::int32_t Ash3Id = 0;
    bool IsInside = false;
    bool UseBeta = false;
    bool WindDependentHeatTransferCoefficient = false;
    std::uint8_t OutletBoundary = 0;
    // The integer of the list item (not persistent).
    std::int32_t Tag = 0;
};

class ICFDOuterFace;

// The creation hooks through which the construction, the dialogs and the
// project make surfaces.
using TNewInnerSurface = std::function<IPtr<ICFDFace>()>;
using TNewOuterSurface = std::function<IPtr<ICFDOuterFace>()>;
extern TNewInnerSurface NewInnerSurface;
extern TNewOuterSurface NewOuterSurface;

} // namespace ravo
