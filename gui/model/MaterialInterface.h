// The material object as the rest of the program sees it, and the global
// factory through which any module makes one without depending on the
// implementation.
#pragma once

#include "IRavoModule.h"
#include "TMaterialFunction.h"
#include "TPaletteBitmap.h"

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
