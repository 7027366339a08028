/*
 * Draws a construction path on a world-coordinate canvas and saves pictures of it as PNG files.
 * Draw does the painting: it rebuilds the edges of a modified path, paints the polygons as the
 * view mode asks, then adds grid lines, markers or edges. Redraw runs it on the view's canvas;
 * SavePictures runs it on image canvases, with a transform, view mode and pen width that are put
 * back on return. SelectPoly and HighlightPolyAt repaint just the polygons whose hatch changes.
 * Pen, brush and WorldXForm are shared state, so they must be set before the shapes that use them.
 */
#include "ConstructionDrawing.h"

#include "AtomicFile.h"
#include "IConfig.h"
#include "TConstruction_Path.h"
#include "VPainterCanvas.h"

#include <QBuffer>
#include <QImage>

#include <cmath>

namespace ravo {

namespace {

// A TColor keeps red in its low byte and blue in its third, so 0xFF0000 is blue here.
constexpr TColor kGray = 0x808080;
constexpr TColor kSilver = 0xC0C0C0;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kWhite = 0xFFFFFF;
constexpr int kMarkerRadius = 2;
constexpr int kInnerSurfacePenWidth = 3;
// Pictures: pixels along the longer side without the margins, and the margin.
constexpr double kPictureSize = 1004;
constexpr int kPictureMargin = 10;
constexpr int kPictureSurfacePenWidth = 12;
// The selection patterns begin after two blocks of kPatternBytes; drawPolygon adds this offset to
// the start of the table.
constexpr int kSelectionPatternOffset = 2 * kPatternBytes;

// Without a configuration the result is a value-initialised table, so callers can take pointers
// into it either way.
TPatterns configuredPatterns()
{
    if (IConfig *config = Config())
        return config->GetMaterialPatterns();
    return TPatterns{};
}

TColor gridSelectedColor()
{
    IConfig *config = Config();
    return config ? config->GetGridSelectedColor() : kBlue;
}

// The canvas of the path's view, or none.
VCanvas *viewCanvas(const TConstruction_Path &path)
{
    return path.GetCanvasFunc ? path.GetCanvasFunc() : nullptr;
}

// Sets the transform for the scope and puts the previous one back.
class TXFormScope {
public:
    explicit TXFormScope(const TXForm &form) : saved_(WorldXForm) { WorldXForm = form; }
    ~TXFormScope() { WorldXForm = saved_; }
    // A copy would write the saved transform back a second time when it is destroyed, so copying
    // is barred.
    TXFormScope(const TXFormScope &) = delete;
    TXFormScope &operator=(const TXFormScope &) = delete;

private:
    TXForm saved_;
};

// The image is encoded in memory first, so a failed encoding returns false before the target file
// is touched. An exception from the write also becomes false, which lets SavePictures go on with
// its next picture.
bool savePng(const QImage &image, const QString &file)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return false;
    try {
        platform::AtomicFile::writeFile(file.toStdString(),
                                        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

// One polygon: its outline in its colour and width, filled with the hatch
// of its material assignment (the selection hatch when asked for), not
// filled without one.
void drawPolygon(VCanvas &canvas, TOrthoPoly &poly, bool selected, const TPatterns &patterns)
{
    canvas.Pen.Color = poly.Color;
    canvas.Pen.Width = poly.LineWidth;
    canvas.Brush.Clear = true;
    canvas.Brush.Bitmap = nullptr;
    TMaterial2D &m = *poly.Material;
    // A material in one direction is enough for a hatch; the polygon stays unfilled when both
    // directions hold the empty material.
    if (m.GetXMaterial() != EmptyMaterial() || m.GetYMaterial() != EmptyMaterial())
        canvas.Brush.Bitmap =
            m.GetHatchBitmap(selected ? 1 : 0, patterns.data() + (selected ? kSelectionPatternOffset : 0));
    canvas.PolygonF(poly.Points, static_cast<int>(poly.Points.size()) - 1);
    // Drops the pointer to the hatch, so that the next shape on this canvas isn't filled with it.
    canvas.Brush.Bitmap = nullptr;
}

// The grid lines of one direction over the polygons' extent: the lines that
// end a half-layer gray, the others silver, those of the selected half-layer
// in the selection colour.
void drawGridLines(VCanvas &canvas, IGrid1D &grid, bool vertical, int selected, const TFPoint &min,
                   const TFPoint &max)
{
    canvas.Pen.Width = 1;
    int i = 0, j = 0;
    for (int k = 0; k <= grid.GetTotalElements(); ++k) {
        TColor color = i == selected ? gridSelectedColor() : j == grid.GetElements(i) ? kGray : kSilver;
        if (j >= grid.GetElements(i)) {
            color = kGray;
            ++i;
            j = 0;
        }
        canvas.Pen.Color = color;
        // Grid nodes are measured from the minimum corner of the polygons, hence the added min.X
        // or min.Y.
        const double at = grid.GetNode(k);
        if (vertical) {
            canvas.MoveToF(FPoint(at + min.X, min.Y));
            canvas.LineToF(FPoint(at + min.X, max.Y));
        } else {
            canvas.MoveToF(FPoint(min.X, at + min.Y));
            canvas.LineToF(FPoint(max.X, at + min.Y));
        }
        ++j;
    }
}

} // namespace

void InstallConstructionPictures()
{
    // The result of SavePictures is dropped here, so the writer doesn't tell its caller when a
    // picture could not be written.
    SetConstructionPictureWriter([](TConstruction_Path &path, const QString &folder) { path.SavePictures(folder); });
}

void TConstruction_Path::ClearBackground()
{
    VCanvas *canvas = viewCanvas(*this);
    if (!canvas)
        return;
    canvas->Brush.Bitmap = nullptr;
    canvas->Brush.Clear = false;
    canvas->Brush.Color = BackgroundColor;
    // The pen takes the background colour too, or the rectangle would keep a visible outline.
    canvas->Pen.Color = BackgroundColor;
    canvas->Pen.Width = 1;
    canvas->Rectangle(PaintRect);
}

void TConstruction_Path::SetBackgroundColor(TColor color)
{
    // The colour is stored first because ClearBackground reads it from the field; Redraw then
    // paints the construction over the cleared area.
    BackgroundColor = color;
    ClearBackground();
    Redraw();
}

// Without a view canvas a modified path still gets its edges rebuilt, so code that reads them
// finds the current geometry. The path is marked as drawn in both cases.
void TConstruction_Path::Redraw()
{
    if (VCanvas *canvas = viewCanvas(*this))
        Draw(*canvas);
    else if (Modified)
        BuildEdges();
    MarkDrawn();
}

void TConstruction_Path::Draw(VCanvas &canvas)
{
    if (Modified)
        BuildEdges();
    canvas.Pen.Width = RoundToInt(LineWidth);
    const TPatterns patterns = configuredPatterns();
    if (ViewMode == vm::Grid || ViewMode == vm::Sources) {
        // The grid lines span the whole bounding box, so they are clipped to the polygons: in an
        // L-shaped construction the empty corner stays free of lines. Corners 0 and 2 are taken as
        // opposite corners of a rectangle and may come in either order; the larger Y is the top,
        // since world Y points up.
        std::vector<TRect> region;
        for (int i = 0; i < Polygons.Count(); ++i) {
            TOrthoPoly &poly = *Polygons.GetPoly(i);
            canvas.Pen.Color = poly.Color;
            canvas.Pen.Width = poly.LineWidth;
            canvas.Brush.Clear = true;
            canvas.PolygonF(poly.Points, static_cast<int>(poly.Points.size()) - 1);
            if (poly.Points.size() >= 3) {
                const TFPoint &a = poly.Points[0], &c = poly.Points[2];
                region.push_back(WorldToDeviceRect(
                    FRect(std::min(a.X, c.X), std::max(a.Y, c.Y), std::max(a.X, c.X), std::min(a.Y, c.Y))));
            }
        }
        canvas.SetClipRects(region);
        const TFPoint min = Polygons.GetMinCorner(), max = Polygons.GetMaxCorner();
        // The direction drawn last lies on top. With a half-layer selected in Y its lines come
        // last, so the X lines don't cut through the selection colour.
        if (Grid->SelectedY < 0) {
            drawGridLines(canvas, *Grid->YGrid, false, Grid->SelectedY, min, max);
            drawGridLines(canvas, *Grid->XGrid, true, Grid->SelectedX, min, max);
        } else {
            drawGridLines(canvas, *Grid->XGrid, true, Grid->SelectedX, min, max);
            drawGridLines(canvas, *Grid->YGrid, false, Grid->SelectedY, min, max);
        }
        if (ViewMode == vm::Sources && Grid->XGrid->GetLayerCount() >= 1 && Grid->YGrid->GetLayerCount() >= 1)
            for (const auto &source : Sources->Sources) {
                TFRect r;
                GetSourceRect(*source, r);
                canvas.Brush.Clear = false;
                canvas.Brush.Color = source->ColorValue;
                canvas.Pen.Color = source->ColorValue;
                canvas.Pen.Width = 1;
                canvas.RectangleF(r);
                // Drawing also writes to the model: the source gets the width and height of the
                // rectangle just computed, in world units.
                source->A = r.Right - r.Left;
                source->B = r.Top - r.Bottom;
            }
        // The clip must be lifted here, or it would also cut later drawing on this canvas.
        canvas.ClearClip();
    } else if (ViewMode < vm::None) {
        for (int i = 0; i < Polygons.Count(); ++i)
            drawPolygon(canvas, *Polygons.GetPoly(i), SelectionHatch, patterns);
    }

    switch (ViewMode) {
    case vm::Geometry:
        canvas.Pen.Width = 1;
        canvas.Pen.Color = Color;
        canvas.Brush.Clear = false;
        canvas.Brush.Color = Color;
        for (int i = 0; i < BoundaryEdges.Count(); ++i) {
            canvas.CircleF(BoundaryEdges.Edge(i)->Line.P1, kMarkerRadius);
            canvas.CircleF(BoundaryEdges.Edge(i)->Line.P2, kMarkerRadius);
        }
        break;
    case vm::Surfaces:
        BoundaryEdges.DrawAll(canvas, SurfacePenWidth);
        InnerEdges.DrawAll(canvas, 1);
        canvas.Pen.Width = RoundToInt(LineWidth);
        break;
    case vm::InnerSurfaces:
        BoundaryEdges.DrawAll(canvas, 1);
        InnerEdges.DrawAll(canvas, kInnerSurfacePenWidth);
        canvas.Pen.Width = RoundToInt(LineWidth);
        break;
    case vm::Cavity:
        for (int i = 0; i < CavityEdges.Count(); ++i) {
            const TEdge &e = *CavityEdges.Edge(i);
            // A cavity edge that has no surface yet is shown in blue.
            canvas.Pen.Color = e.GetSurface() ? e.GetColor() : kBlue;
            canvas.MoveToF(e.Line.P1);
            canvas.LineToF(e.Line.P2);
        }
        break;
    default:
        break;
    }
    // Leaves a solid brush and pen in the path's colour, so a hatch or source colour doesn't carry
    // over to later drawing.
    canvas.Brush.Clear = false;
    canvas.Brush.Bitmap = nullptr;
    canvas.Brush.Color = Color;
    canvas.Pen.Color = Color;
}

// An index out of range changes nothing. Otherwise the old polygon gets its normal hatch back
// before the new one is painted with the selection hatch; without a canvas just CurrentPolygon
// changes.
void TConstruction_Path::SelectPoly(int index)
{
    if (index < 0 || index >= Polygons.Count())
        return;
    VCanvas *canvas = viewCanvas(*this);
    if (canvas) {
        const TPatterns patterns = configuredPatterns();
        // CurrentPolygon can be negative after HighlightPolyAt found no polygon, hence the test
        // for null.
        if (TOrthoPoly *current = Polygons.GetPoly(CurrentPolygon))
            drawPolygon(*canvas, *current, false, patterns);
        if (index != CurrentPolygon)
            drawPolygon(*canvas, *Polygons.GetPoly(index), false, patterns);
        drawPolygon(*canvas, *Polygons.GetPoly(index), true, patterns);
    }
    CurrentPolygon = index;
}

void TConstruction_Path::HighlightPolyAt(const TFPoint &point)
{
    const int previous = CurrentPolygon;
    const int found = FindPolyAt(point);
    // Puts the field back after the search, so it changes only at the end, once the repainting is
    // done.
    CurrentPolygon = previous;
    // Staying within the same polygon needs no repaint. Over empty space found is negative: the
    // previous polygon loses its highlight and none is current afterwards.
    if (found >= 0 && found == previous)
        return;
    VCanvas *canvas = viewCanvas(*this);
    const TPatterns patterns = configuredPatterns();
    if (canvas)
        if (TOrthoPoly *current = Polygons.GetPoly(previous))
            drawPolygon(*canvas, *current, false, patterns);
    if (found >= 0 && canvas)
        drawPolygon(*canvas, *Polygons.GetPoly(found), true, patterns);
    CurrentPolygon = found;
}

bool TConstruction_Path::SavePictures(const QString &folder)
{
    BoundaryEdges.CalcBounds();
    const double width = BoundaryEdges.MaxX - BoundaryEdges.MinX, height = BoundaryEdges.MaxY - BoundaryEdges.MinY;
    // The sides are rounded to whole units, so a construction smaller than half a unit counts as
    // having no extent. The negated comparison below also rejects a NaN.
    const double longer = std::max(std::nearbyint(width), std::nearbyint(height));
    // Without boundary edges (or without extent) there is nothing to show.
    if (BoundaryEdges.Count() == 0 || !(longer > 0) || !std::isfinite(longer))
        return false;
    // For a construction of 500 x 300 units p is 1004 / 500 = 2.008, which gives a picture of 1024
    // x 622 pixels with the margins.
    const double p = kPictureSize / longer;
    const int w = RoundToInt(width * p) + 2 * kPictureMargin, h = RoundToInt(height * p) + 2 * kPictureMargin;
    TXForm form;
    form.M11 = static_cast<float>(p);
    // The negative factor turns world Y, which points up, into image rows, which count down. In
    // that example with its minimum corner at 0, Dy is 612: y = 0 lands on row 612 and y = 300
    // near row 10.
    form.M22 = static_cast<float>(-p);
    form.Dx = static_cast<float>(kPictureMargin - RoundToInt(p * BoundaryEdges.MinX));
    form.Dy = static_cast<float>(h + RoundToInt(p * BoundaryEdges.MinY) - kPictureMargin);

    // The destructor runs on every way out, an exception included. Mode and pen width return to
    // their former values, while SelectionHatch is simply switched off.
    struct TRestore {
        TConstruction_Path &Path;
        std::uint8_t Mode;
        int PenWidth;
        ~TRestore()
        {
            Path.ViewMode = Mode;
            Path.SurfacePenWidth = PenWidth;
            Path.SelectionHatch = false;
        }
    } restore{*this, ViewMode, SurfacePenWidth};
    TXFormScope scope(form);

    const auto picture = [&] {
        // A new QImage has undefined pixels, so it must be filled before anything is drawn on it.
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(ToQColor(kWhite));
        return image;
    };
    const QString dir = folder.endsWith(u'/') ? folder : folder + u'/';
    bool ok = true;

    QImage definition = picture();
    VPainterCanvas defCanvas(&definition);
    ViewMode = vm::Materials;
    SelectionHatch = true;
    Draw(defCanvas);
    SelectionHatch = false;
    // savePng stands before ok in the condition, so it runs even after an earlier failure and one
    // bad file doesn't hold back the others.
    ok = savePng(definition, dir + QStringLiteral("def.png")) && ok;

    QImage grid = picture();
    VPainterCanvas gridCanvas(&grid);
    ViewMode = vm::Grid;
    Draw(gridCanvas);
    ok = savePng(grid, dir + QStringLiteral("grid.png")) && ok;
    // The sources go onto the same image as the grid, so grid.png has to be saved before this
    // second Draw.
    ViewMode = vm::Sources;
    Draw(gridCanvas);
    ok = savePng(grid, dir + QStringLiteral("source.png")) && ok;

    QImage surfaces = picture();
    VPainterCanvas surfCanvas(&surfaces);
    ViewMode = vm::Surfaces;
    SurfacePenWidth = kPictureSurfacePenWidth;
    Draw(surfCanvas);
    ok = savePng(surfaces, dir + QStringLiteral("surf.png")) && ok;
    return ok;
}

} // namespace ravo
