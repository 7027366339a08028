// The material assignment of one polygon: a material for the x direction and
// one for the y direction of the grid (the same for both when isotropic) and
// the initial temperature, relative humidity and water content of the
// region, of which humidity and water content are kept consistent through
// the storage function of the assigned material.
//
// The seven persistent fields (texts) are copied, compared, saved and loaded
// through TObj; the material references are found again by their ids.
#pragma once

#include "MaterialInterface.h"
#include "TObj.h"
#include "TPaletteBitmap.h"

#include <array>
#include <memory>

namespace ravo {

class TMaterial2D : public TObj {
public:
    // Makes the shared EmptyMaterial through CreateMaterial the first time
    // (which raises while no factory is installed).
    TMaterial2D();
    ~TMaterial2D() override;

    // Stores the reference and the material's id; an x material also takes
    // the water content from InitialPhi and prepares its hatch.
    void SetXMaterial(IMaterialProperties *material);
    void SetYMaterial(IMaterialProperties *material);
    // The stored reference, or EmptyMaterial.
    IMaterialProperties *GetXMaterial() const;
    IMaterialProperties *GetYMaterial() const;
    bool IsAssigned() const;

    const QString &GetInitialTheta() const { return InitialTheta; }
    const QString &GetInitialPhi() const { return InitialPhi; }
    const QString &GetInitialW() const { return InitialW; }
    void SetInitialTheta(const QString &text) { InitialTheta = text; }
    // Stores the humidity (at most "1.01") and the water content that the
    // storage function of the x material (else the y material) gives there,
    // written "#0.#".  Raises "string conversion %s->%f" for a text that is
    // no number, before anything changes.
    void SetInitialPhi(const QString &text);
    // Stores the water content (at most 1000 x porosity, then written
    // "####") and the humidity of the inverse storage function, written
    // "0.######".  A text that is no number raises after it was stored.
    void SetInitialW(const QString &text);

    bool GetXNoMoistureTransport() const { return GetXMaterial()->GetNoMoistureTransport(); }
    bool GetYNoMoistureTransport() const { return GetYMaterial()->GetNoMoistureTransport(); }
    // Appends the problems of the x and then of the y material (the y ones
    // only when they differ), each after CR LF when the text is not empty.
    // True when neither has problems.
    bool GetErrors(QString &text) const;
    // The names of the valid materials joined by " :: " (one name when both
    // directions have the same material); "Unassigned (context)" when
    // neither is valid.
    QString GetCaptionFor(const QString &context) const;
    QString GetCaption() const { return GetCaptionFor({}); }
    int GetDataSize() const;
    // The hatch of the assignment for a slot: the x hatch in the top-left and
    // bottom-right corners, the y hatch in the other two; patterns holds the
    // x pattern in bytes 0 to 63 and the y pattern in 64 to 127.  Built again
    // only when a colour changed.  The bitmap belongs to the assignment (or,
    // without valid materials, to the x material).
    TPaletteBitmap *GetHatchBitmap(int slot, const std::uint8_t *patterns);
    void FreeBitmaps();

    QString XMaterialFilename;
    QString YMaterialFilename;
    QString XMaterialID;
    QString YMaterialID;
    QString InitialTheta = QStringLiteral("20");
    QString InitialPhi = QStringLiteral("0.8");
    QString InitialW;

private:
    // Stores the reference and the id, and prepares the material's hatch;
    // false for none.
    bool assign(IPtr<IMaterialProperties> &slot, QString &id, IMaterialProperties *material, int patternOffset);
    // The material that couples the initial values: x, else y, else none.
    IMaterialProperties *couplingMaterial() const;

    IPtr<IMaterialProperties> XMaterial_;
    IPtr<IMaterialProperties> YMaterial_;
    struct THatchCache {
        std::unique_ptr<TPaletteBitmap> Bitmap;
        std::array<std::uint8_t, 6> Colors{};
    };
    std::array<THatchCache, 2> Hatches_;
};

// The material that stands in for an unassigned direction, shared by all
// assignments; it lives to the end of the program.
IMaterialProperties *EmptyMaterial();

} // namespace ravo
