// The mouse on the construction editor's view: the pointer held on snapped
// points, what a move, a press and a release do on each page, and on the
// geometry page the rectangles drawn into the script.
#include "TfrmConstruction.h"

#include "Beep.h"
#include "ConstructionTables.h"
#include "IConfig.h"
#include "NumberFormat.h"
#include "TConstructionDocument.h"
#include "VDBPaintBox.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace ravo {

namespace {

// Turns mouse events on the view into actions of the shown page. A move first checks whether the
// pointer is still held on its last snapped point; otherwise it clears the snap flags, runs the
// page's handler, snaps again and shows the coordinates. Presses and releases build on what the
// last move left in Flags_, the picked edge and the current polygon. On the geometry page a press
// sets the anchor, moves draw the rectangle, and the release appends it to the script as a line of
// text.
int configuredDecimals()
{
    IConfig *config = Config();
    return config ? std::clamp(config->GetDecimalPlaces(), 0, 2) : 0;
}

} // namespace

double TfrmConstruction::snapTolerance() const
{
    // Taken from the view's current transform at each call, so a change of zoom counts at once.
    const TXForm &form = PaintBox()->XForm();
    return SnapTolerance(form.M11, form.M22);
}

void TfrmConstruction::setSnapPoint(const TFPoint &point)
{
    // The point is stored even when object snapping is off; only the pointer's jump depends on
    // that setting.
    SnapPoint_ = point;
    movePointerTo(point);
}

void TfrmConstruction::movePointerTo(const TFPoint &point)
{
    IConfig *config = Config();
    if (config && config->GetObjectSnap()) {
        const TPoint screen = PaintBox()->WorldToScreen(point);
        QCursor::setPos(screen.X, screen.Y);
    }
}

bool TfrmConstruction::pointerHeld(const TFPoint &point)
{
    const double tolerance = snapTolerance();
    const bool xSnapped = (Flags_ & mf::XSnapped) != 0, ySnapped = (Flags_ & mf::YSnapped) != 0;
    TFPoint held = point;
    if (Page_ == vm::Geometry) {
        // While a rectangle is drawn the pointer is never held, as every move has to redraw the
        // rectangle.
        if (!xSnapped || !ySnapped || (Flags_ & mf::RubberBand))
            return false;
        // With a tolerance of 5 and a snap point at (100, 50), a pointer at (103, 53) is about 4.2
        // away and held, while (103, 54) is exactly 5 away and let go.
        if (std::hypot(point.X - SnapPoint_.X, point.Y - SnapPoint_.Y) >= tolerance)
            return false;
        held = SnapPoint_;
    } else if (Page_ == vm::Surfaces) {
        // Each snapped axis keeps its coordinate while the pointer stays near
        // it and the held point stays on the picked edge.
        const TEdge *edge = pickedEdge();
        if (!edge || (!xSnapped && !ySnapped))
            return false;
        // The axes are tested separately: with only x snapped, the pointer may move any distance
        // in y.
        if ((xSnapped && std::fabs(point.X - SnapPoint_.X) >= tolerance) ||
            (ySnapped && std::fabs(point.Y - SnapPoint_.Y) >= tolerance))
            return false;
        if (xSnapped)
            held.X = SnapPoint_.X;
        if (ySnapped)
            held.Y = SnapPoint_.Y;
        // Sliding past the end of the edge ends the hold, so the move is evaluated normally and
        // can pick another edge.
        if (!PointOnSegment(held, edge->Line.P1, edge->Line.P2))
            return false;
    } else {
        return false;
    }
    // The pointer goes back onto the held point unless it is there already.
    const TPoint from = PaintBox()->WorldToClient(point), to = PaintBox()->WorldToClient(held);
    // Setting the cursor raises a further mouse move. Comparing whole client positions stops that
    // move from setting it again.
    if (from.X != to.X || from.Y != to.Y)
        movePointerTo(held);
    return true;
}

void TfrmConstruction::mouseMoveReal(TShiftState shift, double x, double y)
{
    TFPoint point = FPoint(x, y);
    // Shift or Ctrl (zoom, pan) let go of a held pointer.
    if (shift & (ssShift | ssCtrl))
        Flags_ &= ~mf::SnapEvaluated;
    // Holding needs the flags and the snap point of an earlier, fully evaluated move.
    if ((Flags_ & mf::SnapEvaluated) && pointerHeld(point))
        return;
    // Cleared before the page's handler, so that the flags describe this move's snapping alone.
    Flags_ &= ~(mf::XSnapped | mf::YSnapped);
    if (Page_ == vm::Geometry)
        geometryMouseMove(point);
    else if (Page_ == vm::Surfaces)
        edgesMouseMove(Path().BoundaryEdges, point);
    else if (Page_ == vm::InnerSurfaces)
        edgesMouseMove(Path().InnerEdges, point);
    else if (Page_ == vm::Materials)
        materialsMouseMove(point);
    else if (Page_ == vm::Sources)
        sourcesMouseMove(point);
    // The point snapped to the outline, which the next move may hold.
    if (Page_ <= vm::InnerSurfaces) {
        int edge = -1;
        // The handlers got copies of the point, so it is snapped here once more for the display.
        // On the geometry page SnapPoint_ is left alone, since geometryMouseMove sets it only when
        // both axes snapped.
        SnapToEdges(Path().BoundaryEdges, point, edge, Flags_, snapTolerance(), Page_ != vm::Geometry);
        if (Page_ != vm::Geometry)
            SnapPoint_ = point;
    }
    Flags_ |= mf::SnapEvaluated;
    const int decimals = Doc_->Precision();
    TFPoint shown = point;
    if (Page_ == vm::Sources && Path().GetPolyCount() > 0) {
        const TFPoint min = Path().Polygons.GetMinCorner();
        // Source coordinates count from the lower corner of the construction: with that corner at
        // (100, 50), a pointer at (130, 80) shows as (30, 30).
        shown = FPoint(point.X - min.X, point.Y - min.Y);
    }
    // Each asterisk in the format consumes an argument of its own, hence decimals twice.
    PanelCoordinates->setText(Format(QStringLiteral("(x,y)[mm]: (%6.*f,%6.*f)"), {decimals, shown.X, decimals, shown.Y}));
}

void TfrmConstruction::mouseDownReal(Qt::MouseButton button, TShiftState shift, double x, double y)
{
    static_cast<void>(button);
    if (Page_ == vm::Geometry)
        geometryMouseDown(shift, FPoint(x, y));
    else if (Page_ == vm::Surfaces && pickedEdge())
        assignSurface(false);
    else if (Page_ == vm::InnerSurfaces && pickedEdge())
        assignSurface(true);
    else if (Page_ == vm::Materials && OverPolygon_)
        assignMaterial(button == Qt::RightButton);
    else if (Page_ == vm::Sources)
        sourcesMouseDown(button, FPoint(x, y));
    EditTable1->viewport()->update();
}

void TfrmConstruction::mouseUpReal(Qt::MouseButton button, TShiftState shift, double x, double y)
{
    static_cast<void>(button);
    if (Page_ == vm::Geometry)
        geometryMouseUp(FPoint(x, y));
    else if (Page_ == vm::Cavity)
        cavityMouseUp(shift, FPoint(x, y));
    else if (Page_ == vm::Sources)
        sourcesMouseUp(FPoint(x, y));
    EditTable1->viewport()->update();
}

void TfrmConstruction::drawRubberBand(const TFPoint &to)
{
    BandEnd_ = to;
    VDBPaintBox *view = PaintBox();
    // Painting the view first removes the previous rectangle; the new one is then drawn over the
    // finished picture.
    view->Paint();
    VCanvas *canvas = view->GetControlCanvas();
    canvas->Pen.Color = 0;
    canvas->Pen.Width = 2;
    canvas->Brush.Clear = true;
    canvas->Brush.Bitmap = nullptr;
    canvas->RectangleF(RubberBand());
}

void TfrmConstruction::geometryMouseMove(TFPoint point)
{
    int edge = -1;
    SnapToEdges(Path().BoundaryEdges, point, edge, Flags_, snapTolerance(), false);
    const bool both = (Flags_ & mf::XSnapped) && (Flags_ & mf::YSnapped);
    if (both)
        setSnapPoint(point);
    // Once there are polygons, a rectangle may start only where both axes snap to the outline. In
    // an empty construction the flag stays as it is, so the first rectangle can start anywhere.
    if (Path().GetPolyCount() > 0) {
        if (both)
            Flags_ |= mf::DrawingAllowed;
        else
            Flags_ &= ~mf::DrawingAllowed;
    }
    if (Flags_ & mf::RubberBand)
        drawRubberBand(point);
    const int poly = Path().FindPolyAt(point);
    PaintBox()->setToolTip(poly >= 0 ? Path().GetPoly(poly)->ID : QString());
}

void TfrmConstruction::geometryMouseDown(TShiftState shift, TFPoint point)
{
    // The comparison is exact: a left press together with Shift, Ctrl or another button starts no
    // rectangle.
    if (shift != TShiftState(ssLeft) || !(Flags_ & mf::DrawingAllowed))
        return;
    if (Path().GetPolyCount() > 0) {
        int edge = -1;
        // Snapping works on a copy of the flags, so a press does not alter the state the next move
        // relies on. The snapped point becomes the anchor.
        unsigned flags = Flags_;
        SnapToEdges(Path().BoundaryEdges, point, edge, flags, snapTolerance(), false);
        if (!((flags & mf::XSnapped) && (flags & mf::YSnapped)))
            return;
    }
    Flags_ |= mf::RubberBand;
    Anchor_ = point;
    BandEnd_ = point;
}

void TfrmConstruction::geometryMouseUp(TFPoint point)
{
    if (!(Flags_ & mf::RubberBand))
        return;
    Flags_ &= ~mf::RubberBand;
    int edge = -1;
    unsigned flags = 0;
    // The end corner snaps where it can but, unlike the start, does not have to.
    SnapToEdges(Path().BoundaryEdges, point, edge, flags, snapTolerance(), false);
    BandEnd_ = point;
    const TFRect rect = RubberBand();
    // The finer of the two settings wins: a document precision of 1 with 2 configured decimals
    // writes 2. The configured value counts only within 0 to 2.
    const int decimals = std::max(Doc_->Precision(), configuredDecimals());
    try {
        // Tested with the same decimals the line is written with, so that rounding is taken into
        // account.
        if (!RectangleLineHasArea(rect, decimals)) {
            Beep();
        } else {
            // A rectangle that overlaps an existing polygon is dropped without a sound.
            if (Path().FindOverlap(RectToPolygon(rect), true) < 0) {
                const QString line = FormatRectangleLine(rect, NextRectName(Path()), decimals);
                QString text = Memo1->toPlainText();
                // The new line must start on a line of its own, so a missing line break is added,
                // but not to an empty script.
                if (!text.isEmpty() && !text.endsWith(u'\n'))
                    text += u'\n';
                Memo1->setPlainText(text + line);
                // setPlainText puts the cursor at the start of the text; this brings the new line
                // into view.
                Memo1->moveCursor(QTextCursor::End);
                Path().SetModified(true);
            }
        }
    } catch (const std::exception &) {
        // The exception ends here, so the flags and the view below are put in order in this case
        // too.
        Beep();
    }
    Flags_ |= mf::DrawingAllowed;
    setDrawFlags();
    PaintBox()->Invalidate();
}

void TfrmConstruction::setDrawFlags()
{
    if (Page_ != vm::Geometry)
        return;
    // With polygons present, drawing stays blocked until geometryMouseMove finds a point snapped
    // on both axes.
    if (Path().GetPolyCount() == 0)
        Flags_ |= mf::DrawingAllowed;
    else
        Flags_ &= ~mf::DrawingAllowed;
}

} // namespace ravo
