// A material object for the tests: the material record with a count of the
// hatches it built and a direct colour setter.
#pragma once

#include "TIMaterial.h"

class TTestMaterial : public ravo::TIMaterial {
public:
    TTestMaterial() : Material(*GetMaterial()) {}

    TPaletteBitmap *GetOwnHatchBitmap(int slot, const std::uint8_t *pattern) override
    {
        if (!Hatches.at(static_cast<std::size_t>(slot)))
            ++HatchBuilds;
        return TIMaterial::GetOwnHatchBitmap(slot, pattern);
    }

    // A colour change drops the material's own hatches, as the record does.
    void SetColor(std::int32_t color)
    {
        Material.Color = color;
        FreeHatchBitmaps();
    }

    ravo::TMaterial &Material;
    int HatchBuilds = 0;
};

// Installs the factory of test materials (once per process is enough).
inline void InstallTestMaterialFactory()
{
    ravo::CreateMaterial = [](ravo::IPtr<ravo::IMaterialProperties> &m) {
        m = ravo::MakeObj<TTestMaterial>();
    };
}
