// The construction editor's surface pages: the edge under the mouse, the
// surfaces of the outline, the inner surfaces and the cavity edges with their
// properties, and the dialogs that choose them.
#include "TfrmConstruction.h"

#include "ConstructionTables.h"
#include "EditorTexts.h"
#include "TCFDOuterFace.h"
#include "TConstructionDocument.h"
#include "TfrmInnerSurfProp.h"
#include "TfrmSelCreIntf.h"
#include "Translator.h"
#include "VDBPaintBox.h"

#include <cmath>

namespace ravo {

namespace {

// The edge's bounding box widened by half a millimetre on every side.
bool inEdgeHitBox(const TEdge &edge, const TFPoint &p)
{
    constexpr double widen = 0.5;
    const TFLine &l = edge.Line;
    return p.X >= std::min(l.P1.X, l.P2.X) - widen && p.X <= std::max(l.P1.X, l.P2.X) + widen &&
           p.Y >= std::min(l.P1.Y, l.P2.Y) - widen && p.Y <= std::max(l.P1.Y, l.P2.Y) + widen;
}

void addDistinct(TFaceList &list, ICFDFace *face)
{
    if (face && std::none_of(list.begin(), list.end(), [face](const IPtr<ICFDFace> &f) { return f.get() == face; }))
        list.emplace_back(face);
}

} // namespace

TEdge *TfrmConstruction::pickedEdge() const
{
    const TEdgeList &edges = Page_ == vm::InnerSurfaces ? Path().InnerEdges : Path().BoundaryEdges;
    return PickedEdge_ >= 0 && PickedEdge_ < edges.Count() ? edges.Edge(PickedEdge_) : nullptr;
}

void TfrmConstruction::clearPickedEdge()
{
    if (TEdge *edge = pickedEdge())
        edge->Selected = false;
    PickedEdge_ = -1;
}

void TfrmConstruction::edgesMouseMove(TEdgeList &edges, TFPoint point)
{
    const int previous = PickedEdge_;
    clearPickedEdge();
    int found = -1;
    SnapToEdges(edges, point, found, Flags_, snapTolerance(), true);
    if (found >= 0) {
        PickedEdge_ = found;
        edges.Edge(found)->Selected = true;
        PaintBox()->setToolTip(edges.Edge(found)->GetSurfaceName());
    } else {
        PaintBox()->setToolTip(QString());
    }
    if (found != previous)
        PaintBox()->Repaint();
}

void TfrmConstruction::assignSurface(bool inner)
{
    TEdge *edge = pickedEdge();
    if (!edge)
        return;
    // The dialog shows this list and may add to it and delete from it;
    // what it lists at its end counts.
    TFaceList surfaces = Path().OfferedSurfaces(inner);
    ICFDFace *former = edge->GetSurface();
    IPtr<ICFDFace> chosen;
    if (const TChooseSurface &choose = inner ? ChooseInnerSurface : ChooseOuterSurface)
        chosen = choose(former, surfaces);
    else
        chosen = inner ? defaultAllocationDialog(former, surfaces, false) : defaultOuterSurfaceDialog(former, surfaces);
    if (!chosen)
        return;
    LastSurface_ = chosen;
    Path().SurfaceChosen(inner, *edge, chosen.get(), surfaces);
    TableModel_->Reload();
    PaintBox()->Repaint();
}

IPtr<ICFDFace> TfrmConstruction::chooseCavityProperty(ICFDFace *current)
{
    TFaceList properties;
    for (int i = 0; i < Path().CavityEdges.Count(); ++i)
        addDistinct(properties, Path().CavityEdges.Edge(i)->GetSurface());
    return ChooseCavityProperty ? ChooseCavityProperty(current, properties)
                                : defaultAllocationDialog(current, properties, true);
}

void TfrmConstruction::cavityMouseUp(TShiftState shift, const TFPoint &point)
{
    TEdgeList &cavities = Path().CavityEdges;
    for (int i = 0; i < cavities.Count(); ++i) {
        TEdge &edge = *cavities.Edge(i);
        if (!inEdgeHitBox(edge, point))
            continue;
        if (!(shift & ssAlt)) {
            if (const IPtr<ICFDFace> chosen = chooseCavityProperty(edge.GetSurface()))
                edge.SetSurface(chosen.get());
        } else if (std::hypot(point.X - edge.Line.P1.X, point.Y - edge.Line.P1.Y) <= 0.5) {
            cavities.Delete(i);
        } else {
            edge.Line.P2 = point;
        }
        PaintBox()->Repaint();
        return;
    }
    const TEdge *base = nullptr;
    for (const TEdgeList *list : {&Path().InnerEdges, &Path().BoundaryEdges}) {
        for (int i = 0; i < list->Count() && !base; ++i)
            if (inEdgeHitBox(*list->Edge(i), point))
                base = list->Edge(i);
        if (base)
            break;
    }
    if (!base)
        return;
    auto edge = std::make_unique<TEdge>();
    TFLine line = base->Line;
    line.P2 = point;
    edge->SetLine(line);
    const int same = cavities.IndexOf(line);
    if (same >= 0) {
        // The new edge takes the place, the property and the name of the old.
        TEdge *old = cavities.Edge(same);
        edge->SetSurface(old->GetSurface());
        edge->ID = old->ID;
        edge->Line.Name = old->Line.Name;
        cavities.SetEdge(same, edge.release());
        if (cavities.OwnsEdges())
            delete old;
    } else {
        if (const IPtr<ICFDFace> chosen = chooseCavityProperty(nullptr))
            edge->SetSurface(chosen.get());
        cavities.Add(edge.release());
    }
    PaintBox()->Repaint();
}

IPtr<ICFDFace> TfrmConstruction::defaultOuterSurfaceDialog(ICFDFace *current, TFaceList &surfaces)
{
    TfrmOuterface dialog(this);
    const QString base = current ? current->GetName() : tx("New Item");
    dialog.SetOnNewSurface([base](QObject *, IPtr<ICFDFace> &surface) {
        IPtr<ICFDOuterFace> made = NewOuterSurface();
        made->SetName(base);
        surface = IPtr<ICFDFace>(made.get());
    });
    // A copy has every setting of its source but an identity of its own.
    dialog.SetOnCopySurface([](QObject *, ICFDFace *source, IPtr<ICFDFace> &copy) {
        IPtr<ICFDOuterFace> made = NewOuterSurface();
        made->AssignKeepID(source);
        copy = IPtr<ICFDFace>(made.get());
    });
    dialog.SetSurfaces(surfaces);
    // Only surfaces that no edge carries may go.
    dialog.SetDeletableSurfaces(Path().Replaced(false));
    dialog.SelectSurface(current ? current : LastSurface_.get());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.AssignedSurface();
}

IPtr<ICFDFace> TfrmConstruction::defaultAllocationDialog(ICFDFace *current, TFaceList &surfaces, bool cavity)
{
    TfrmSelCreIntf dialog(this);
    // Inner surfaces: new ones go to the replaced ones, which are the only
    // ones that may be deleted (no edge carries them).
    TItemList model(surfaces.begin(), surfaces.end());
    if (!cavity)
        model.assign(Path().Replaced(true).begin(), Path().Replaced(true).end());
    TItemList shown(surfaces.begin(), surfaces.end());
    dialog.List.SetModelList(&model);
    dialog.List.SetShownList(&shown);
    const QString base = tx("New Item");
    dialog.List.OnNew = [base, cavity](IPtr<IInterface> &item) {
        IPtr<ICFDFace> made = cavity ? IPtr<ICFDFace>(NewOuterSurface().get()) : NewInnerSurface();
        made->SetName(base);
        item = IPtr<IInterface>(made.get());
    };
    // Inner surfaces are edited in their own dialog, centred on the main
    // window; it changes the surface only with OK.
    if (!cavity)
        dialog.List.OnEdit = [this](IInterface *item) {
            if (const IPtr<ICFDFace> surface = Supports<ICFDFace>(item)) {
                TfrmInnerSurfProp edit(window());
                edit.SetSurface(surface.get());
                edit.exec();
            }
        };
    dialog.List.SetAssigned(current);
    dialog.Refill();
    const bool assigned = dialog.exec() == QDialog::Accepted && dialog.List.Result;
    const auto faces = [](const TItemList &items) {
        TFaceList list;
        for (const IPtr<IInterface> &item : items)
            if (const IPtr<ICFDFace> face = Supports<ICFDFace>(item.get()))
                list.push_back(face);
        return list;
    };
    if (!cavity) {
        surfaces = faces(shown);
        Path().Replaced(true) = faces(model);
    }
    return assigned ? Supports<ICFDFace>(dialog.List.Result) : IPtr<ICFDFace>();
}

} // namespace ravo
