// The material object as the rest of the program sees it, and the global
// factory through which any module makes one without depending on the
// implementation.
#pragma once

#include "IRavoModule.h"
#include "TObj.h"
#include "TMaterialFunction.h"
#include "TPaletteBitmap.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace ravo {

constexpr int kHatchPatternBytes = 64;

class IMaterialBaseData : public virtual IRavoModule {
public:
    static constexpr TGUID IID = TGUID::FromString("{E5BB905F-4752-4BF6-850B-DE01D1F52C18}");

protected:
    ~IMaterialBaseData() override = default;
};
RAVO_REGISTER_INTERFACE(IMaterialBaseData);

// One material object around one TMaterial.
class IMaterialProperties : public virtual IMaterialBaseData {
public:
    static constexpr TGUID IID = TGUID::FromString("{DC33259A-933E-46E5-A9D7-959152E09E5B}");
    // The object's id text (a GUID with braces).
    virtual QString GetIDText() = 0;
    virtual QString GetDisplayName() = 0;
    // The value text of the porosity in SI.
    virtual QString GetPorosityText() = 0;
    // Set when a material file marks the material valid.
    virtual bool IsValid() = 0;
    virtual bool GetNoMoistureTransport() = 0;
    virtual std::uint8_t GetColorRed() = 0;
    virtual std::uint8_t GetColorGreen() = 0;
    virtual std::uint8_t GetColorBlue() = 0;
    // An estimate in bytes of the names and the function data.
    virtual int GetDataSize() = 0;
    virtual IMaterialFunction *GetStorageFunction() = 0;
    // The material's own hatch for a slot (0 or 1), built with the 64-byte
    // pattern on the first request and kept by the object until
    // FreeHatchBitmaps.
    virtual TPaletteBitmap *GetOwnHatchBitmap(int slot, const std::uint8_t *pattern) = 0;
    // The material's check, one problem a line; empty without problems.
    virtual QString GetProblems() = 0;
    virtual void FreeHatchBitmaps() = 0;

    // The full material record.  Property values are texts in the storage
    // units (SI, water contents by volume); nothing is converted.
    virtual std::int32_t GetDBID() = 0;
    virtual QString GetID() = 0;
    // The name with "*" in front while the material is the user's changed
    // copy; SetName drops every "*".
    virtual QString GetName() = 0;
    virtual void SetName(const QString &name) = 0;
    virtual QString GetInfo() = 0;
    virtual bool GetValid() = 0;
    // Stores the flag, checks the material and drops the hatches.
    virtual void SetValid(bool valid) = 0;
    // Flag bits 0 (read-only), 1 (protected), 2 (user copy), 3 (editable).
    virtual bool GetFlagBit(int bit) = 0;
    virtual void SetFlagBit(int bit, bool value) = 0;
    virtual std::int32_t GetMaterialType() = 0;
    virtual void SetDBID(std::int32_t id) = 0;
    virtual void SetInfo(const QString &info) = 0;
    virtual void SetMaterialType(std::int32_t type) = 0;
    virtual void SetNoMoistureTransport(bool value) = 0;
    virtual QString GetBulkDensity() = 0;
    virtual QString GetPorosity() = 0;
    virtual QString GetHeatCapacity() = 0;
    virtual QString GetThermalConductivity() = 0;
    // " ----" while there is no moisture transport.
    virtual QString GetDiffusionResistance() = 0;
    virtual QString GetFreeWaterSaturation() = 0;
    virtual QString GetThickness() = 0;
    // The relative humidity of the reference water content: always "0.8".
    virtual QString GetReferenceRH() = 0;
    virtual QString GetAdditionalPointRH() = 0;
    virtual QString GetReferenceWaterContent() = 0;
    virtual QString GetAdditionalPointWaterContent() = 0;
    virtual QString GetWaterAbsorptionCoefficient() = 0;
    virtual QString GetConductivitySupplement() = 0;
    virtual QString GetConductivityTempSupplement() = 0;
    virtual QString GetBuiltInMoisture() = 0;
    virtual QString GetWaterContentExtra() = 0;
    virtual QString GetDryingFactor() = 0;
    virtual void SetBulkDensity(const QString &text) = 0;
    virtual void SetPorosity(const QString &text) = 0;
    virtual void SetHeatCapacity(const QString &text) = 0;
    virtual void SetThermalConductivity(const QString &text) = 0;
    virtual void SetDiffusionResistance(const QString &text) = 0;
    virtual void SetFreeWaterSaturation(const QString &text) = 0;
    virtual void SetThickness(const QString &text) = 0;
    virtual void SetAdditionalPointRH(const QString &text) = 0;
    virtual void SetReferenceWaterContent(const QString &text) = 0;
    virtual void SetAdditionalPointWaterContent(const QString &text) = 0;
    virtual void SetWaterAbsorptionCoefficient(const QString &text) = 0;
    virtual void SetConductivitySupplement(const QString &text) = 0;
    virtual void SetConductivityTempSupplement(const QString &text) = 0;
    virtual void SetBuiltInMoisture(const QString &text) = 0;
    virtual void SetWaterContentExtra(const QString &text) = 0;
    virtual void SetDryingFactor(const QString &text) = 0;
    // Each replaces one component, stores a plain RGB colour and drops the
    // hatches.
    virtual void SetColorRed(std::uint8_t value) = 0;
    virtual void SetColorGreen(std::uint8_t value) = 0;
    virtual void SetColorBlue(std::uint8_t value) = 0;
    // The six options 1 to 6 (copied, not saved; no meaning of their own).
    virtual bool GetOption(int number) = 0;
    virtual void SetOption(int number, bool value) = 0;
    virtual std::int32_t GetUserMode() = 0;
    // The default layer thicknesses (0-based).
    virtual int GetDefaultThicknessCount() = 0;
    virtual QString GetDefaultThickness(int index) = 0;
    virtual void SetDefaultThickness(int index, const QString &text) = 0;
    // Removes entries from the end or appends empty ones.
    virtual void SetDefaultThicknessCount(int count) = 0;
    // The seven functions by kind 0 to 6 (nullptr for another index).
    virtual IMaterialFunction *GetFunction(int index) = 0;
    virtual IMaterialFunction *GetMoistureStorageFunction() = 0;
    virtual IMaterialFunction *GetSuctionFunction() = 0;
    virtual IMaterialFunction *GetRedistributionFunction() = 0;
    virtual IMaterialFunction *GetConductivityFunction() = 0;
    virtual IMaterialFunction *GetDiffusionResistanceFunction() = 0;
    virtual IMaterialFunction *GetConductivityTempFunction() = 0;
    virtual IMaterialFunction *GetEnthalpyFunction() = 0;
    // The hatch for a flag value (GetOwnHatchBitmap of slot 0 or 1).
    virtual TPaletteBitmap *GetHatchBitmap(bool flag, const std::uint8_t *pattern) = 0;
    virtual void FreeBitmaps() = 0;
    // The validation messages, lines separated by CR LF.
    virtual QString GetErrors() = 0;
    // AssignFrom that keeps this record's own ID.
    virtual void AssignKeepID(IInterface *source) = 0;
    // The material XML document (UTF-8) and the name of its root element.
    virtual QByteArray GetXMLText(bool withStyleSheet, QString *rootName = nullptr) = 0;
    virtual void LoadFromXMLText(const QString &text) = 0;
    // A file ending exactly in ".xml" as a material document, any other as
    // the older binary record.
    virtual void LoadFromFile(const QString &fileName) = 0;
    // Writes the material document into the folder; returns the file name.
    virtual QString SaveToFolder(const QString &folder, bool overwrite) = 0;
    // The implementing object.
    virtual TObj *GetObject() = 0;

protected:
    ~IMaterialProperties() override = default;
};
RAVO_REGISTER_INTERFACE(IMaterialProperties);

// The factory slot: makes a new material object.  Until the material
// implementation installs its factory at start, calling it raises
// "unassigned function \"Create Material\" in \"MaterialInterface\"".
using TCreateMaterialProc = std::function<void(IPtr<IMaterialProperties> &material)>;
extern TCreateMaterialProc CreateMaterial;
// The factory that raises, for putting the slot back.
void UnassignedCreateMaterial(IPtr<IMaterialProperties> &material);

// The 8 x 8 hatch of a material: palette white and the colour (red in the low
// byte); a valid material shows its pattern (pixel (x, y) = pattern[y + 8 x],
// 0 or 1), an invalid one only the pixel (3, 3), with wide also (4, 3),
// (3, 4) and (4, 4).
void BuildHatchBitmap(bool valid, std::int32_t color, bool wide, const std::uint8_t *pattern,
                      TPaletteBitmap &bitmap);

} // namespace ravo
