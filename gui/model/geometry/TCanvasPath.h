// The path that draws on a world-coordinate canvas.
#pragma once

#include "TPath.h"
#include "VCanvas.h"

#include <functional>

namespace ravo {

// A path that draws on the canvas its canvas function hands out.
class TCanvasPath : public TPath {
public:
    using TGetCanvasFunc = std::function<VCanvas *()>;

    explicit TCanvasPath(TGetCanvasFunc getCanvas = {});

    TGetCanvasFunc GetCanvasFunc;
    TFontHandle Font;  // none until SetFont

    // The canvas; throws "Canvas unassigned" without a canvas function.
    VCanvas *GetCanvas() const;

    // Fill, Stroke and Show draw nothing without a canvas, and always start
    // a new path.
    void Fill() override;
    // Makes the font of FontName, FontSize (in points, so the size does not
    // depend on the zoom) and the rotation.
    void SetFont() override;
    void Stroke() override;
    // Writes Text at LastPoint rounded to whole world units.
    void Show() override;
    void MarkDrawn() override;

private:
    VCanvas *canvasOrNull() const;
};

} // namespace ravo
