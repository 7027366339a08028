// A material object for the tests: IMaterialProperties over one TMaterial,
// with the hatch of the material objects and a count of the hatches built.
#pragma once

#include "Interface.h"
#include "MaterialInterface.h"
#include "TIObj.h"
#include "TMaterial.h"

#include <array>
#include <memory>

class TTestMaterial : public ravo::TIObj, public virtual ravo::IMaterialProperties {
public:
    TTestMaterial() : Material(true) { Material.SetLocked(false); }

    QString GetIDText() override { return ID; }
    QString GetDisplayName() override { return Material.DisplayName(); }
    QString GetPorosityText() override { return ravo::ScalarText(Material.Porosity); }
    bool IsValid() override { return Valid; }
    bool GetNoMoistureTransport() override { return Material.NoMoistureTransport; }
    std::uint8_t GetColorRed() override { return static_cast<std::uint8_t>(Material.Color & 0xFF); }
    std::uint8_t GetColorGreen() override { return static_cast<std::uint8_t>((Material.Color >> 8) & 0xFF); }
    std::uint8_t GetColorBlue() override { return static_cast<std::uint8_t>((Material.Color >> 16) & 0xFF); }
    int GetDataSize() override
    {
        int size = static_cast<int>(Material.Name.size() + Material.Info.size()) + 40;
        for (ravo::TMaterialFunction *f : Material.Functions)
            size += f->DataSize();
        return size;
    }
    ravo::IMaterialFunction *GetStorageFunction() override { return &Material.MoistureStorage; }
    TPaletteBitmap *GetOwnHatchBitmap(int slot, const std::uint8_t *pattern) override
    {
        auto &h = Hatches.at(static_cast<std::size_t>(slot));
        if (!h) {
            h = std::make_unique<TPaletteBitmap>();
            ravo::BuildHatchBitmap(Valid, Material.Color, slot == 1, pattern, *h);
            ++HatchBuilds;
        }
        return h.get();
    }
    QString GetProblems() override { return Material.Check(); }
    void FreeHatchBitmaps() override
    {
        for (auto &h : Hatches)
            h.reset();
    }

    // A colour change drops the material's own hatches, as the material
    // objects do.
    void SetColor(std::int32_t color)
    {
        Material.Color = color;
        FreeHatchBitmaps();
    }

    ravo::TMaterial Material;
    QString ID = ravo::GUIDToString(ravo::NewGUID());
    bool Valid = false;
    std::array<std::unique_ptr<TPaletteBitmap>, 2> Hatches;
    int HatchBuilds = 0;
};

// Installs the factory of test materials (once per process is enough).
inline void InstallTestMaterialFactory()
{
    ravo::CreateMaterial = [](ravo::IPtr<ravo::IMaterialProperties> &m) {
        m = ravo::MakeObj<TTestMaterial>();
    };
}
