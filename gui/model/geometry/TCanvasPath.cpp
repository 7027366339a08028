/*
 * Draws what the base path has gathered, its points, colour, line width and text, on the canvas
 * the canvas function returns at that moment. Fill, Stroke and Show each fetch the canvas afresh,
 * set its tools, draw, and then call NewPath even when there was no canvas. Show first rebuilds
 * the font through SetFont if FontChanged is set.
 */
#include "TCanvasPath.h"

#include "Exceptions.h"

#include <cmath>

namespace ravo {

namespace {

// Pixels per inch when the path has no canvas to ask.
constexpr int kDefaultPixelsPerInch = 96;

} // namespace

TCanvasPath::TCanvasPath(TGetCanvasFunc getCanvas) : GetCanvasFunc(std::move(getCanvas)) { NewPath(); }

VCanvas *TCanvasPath::GetCanvas() const
{
    if (!GetCanvasFunc)
        throw Exception(QStringLiteral("Canvas unassigned"));
    return GetCanvasFunc();
}

VCanvas *TCanvasPath::canvasOrNull() const { return GetCanvasFunc ? GetCanvasFunc() : nullptr; }

void TCanvasPath::Fill()
{
    if (VCanvas *canvas = canvasOrNull()) {
        // Only the brush colour is put back afterwards; the pen keeps the path's colour and width.
        const TColor brush = canvas->Brush.Color;
        canvas->Pen.Color = Color;
        canvas->Brush.Color = Color;
        canvas->Pen.Width = RoundToInt(LineWidth);
        // The last index is passed, not the count: four points give 3, an empty path -1.
        canvas->PolygonF(Points, static_cast<int>(Points.size()) - 1);
        canvas->Brush.Color = brush;
    }
    NewPath();
}

void TCanvasPath::Stroke()
{
    if (VCanvas *canvas = canvasOrNull()) {
        canvas->Pen.Color = Color;
        canvas->Pen.Width = RoundToInt(LineWidth);
        canvas->PolylineF(Points, static_cast<int>(Points.size()) - 1);
    }
    NewPath();
}

void TCanvasPath::SetFont()
{
    const VCanvas *canvas = canvasOrNull();
    const int pixelsPerInch = canvas ? canvas->Font.PixelsPerInch : kDefaultPixelsPerInch;
    auto font = std::make_shared<TLogFont>();
    font->FaceName = FontName;
    // A point is 1/72 inch, so size 12 at 96 pixels per inch gives -16; negative means character
    // height, not cell height.
    font->Height = RoundToInt(-static_cast<long double>(FontSize) * pixelsPerInch / 72);
    // Radians to tenths of a degree: a quarter turn gives 900.
    font->Escapement = RoundToInt(Angle * 1800 / kPiExtended);
    font->Orientation = font->Escapement;
    Font = std::move(font);
    FontChanged = false;
    Modified = true;
}

void TCanvasPath::Show()
{
    if (VCanvas *canvas = canvasOrNull()) {
        if (FontChanged)
            SetFont();
        const TColor fontColor = canvas->Font.Color;
        canvas->Font.Color = Color;
        TFontHandle previous = canvas->SelectFont(Font);
        canvas->TextOutF(Text, std::nearbyint(LastPoint.X), std::nearbyint(LastPoint.Y));
        canvas->Font.Color = fontColor;
        canvas->SelectFont(std::move(previous));
    }
    NewPath();
}

void TCanvasPath::MarkDrawn() { Modified = false; }

} // namespace ravo
