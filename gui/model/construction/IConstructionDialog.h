// What the construction's pages (the editor, the initial conditions) need of
// the project they edit.  The project owns the construction document (path,
// grid, sources and script), so that a project loads and calculates without
// the editor; the editor shows and changes that document.
#pragma once

#include "Interface.h"

#include <cstdint>

namespace ravo {

class INumericProperties;
class TConstructionDocument;

class IConstructionDialog : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromString("{E293752F-DE08-4318-9329-2C149A9F909E}");
    // The page to show: 0 geometry, 1 surfaces, 2 inner surfaces,
    // 3 materials, 4 grid, 5 cavity, 6 sources.
    virtual std::uint8_t GetPage() = 0;
    virtual void SetPage(std::uint8_t page) = 0;
    // The project's construction; never none.
    virtual TConstructionDocument *GetDocument() = 0;
    // The project's computational parameters.
    virtual INumericProperties *GetNumericProperties() = 0;
    // The view's scale (pixels per mm) and origin (mm).
    virtual float GetScale() = 0;
    virtual float GetOriginX() = 0;
    virtual float GetOriginY() = 0;
    virtual void SetScale(float scale) = 0;
    virtual void SetOriginX(float x) = 0;
    virtual void SetOriginY(float y) = 0;
    // Set while the project hands new data to the editor: script errors are
    // then passed over.
    virtual bool IsLoading() = 0;
    virtual void SetLoading(bool loading) = 0;

protected:
    ~IConstructionDialog() override = default;
};
RAVO_REGISTER_INTERFACE(IConstructionDialog);

} // namespace ravo
