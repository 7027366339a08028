/*
 * Joins an x grid and a y grid into the grid of a construction and passes each operation on to
 * both, x first. Update stops at the first direction that fails, while Load goes through both
 * whatever it finds. The selected half-layers and StartNote belong to the pair: Update resets the
 * selection, Load clears the note and StartNew sets it.
 */
#include "TGrid2D.h"

#include "NumberFormat.h"
#include "TEdge.h"
#include "TFilerStack.h"
#include "Translator.h"

namespace ravo {

TGrid2D::TGrid2D()
    : XGrid(MakeObj<TGrid1D>(QStringLiteral("X"))), YGrid(MakeObj<TGrid1D>(QStringLiteral("Y")))
{
}

void TGrid2D::AssignFrom(IInterface *source)
{
    TIObj::AssignFrom(source);
    auto *o = dynamic_cast<TGrid2D *>(source);
    // A source of another type, or this grid itself, leaves both directions, the selection and the
    // note as they are.
    if (!o || o == this)
        return;
    XGrid->AssignFrom(o->XGrid.get());
    YGrid->AssignFrom(o->YGrid.get());
    SelectedX = o->SelectedX;
    SelectedY = o->SelectedY;
    StartNote = o->StartNote;
}

void TGrid2D::StartNew()
{
    // An empty reason means that the generator answers, and both directions then keep the mode
    // they have.
    const QString reason = GridGeneratorUnreachable();
    if (reason.isEmpty())
        return;
    XGrid->SetMode(gm::Manual);
    YGrid->SetMode(gm::Manual);
    StartNote = Format(TranslateText(QStringLiteral("The grid generator cannot be reached (%s): the grid of this new "
                                                    "construction is in the Manual mode.")),
                       {reason});
}

bool TGrid2D::Update()
{
    ClearSelection();
    bool ok = XGrid->Update();
    // When x fails, the y grid is not updated and keeps its former nodes.
    if (ok)
        ok = YGrid->Update();
    return ok;
}

IEdgeList *TGrid2D::GetEdges() { return Edges; }

void TGrid2D::ClearSelection()
{
    SelectedX = -1;
    SelectedY = -1;
}

void TGrid2D::Save()
{
    BeginSection(QStringLiteral("Grid"));
    BeginSection(QStringLiteral("X-Direction"));
    XGrid->Save();
    EndSection();
    BeginSection(QStringLiteral("Y-Direction"));
    YGrid->Save();
    EndSection();
    EndSection();
}

void TGrid2D::Load()
{
    StartNote.clear();
    if (BeginSection(QStringLiteral("Grid"))) {
        if (BeginSection(QStringLiteral("X-Direction")))
            XGrid->Load();
        // EndSection follows even where BeginSection returned false, here and for the two sections
        // around it.
        EndSection();
        if (BeginSection(QStringLiteral("Y-Direction")))
            YGrid->Load();
        EndSection();
    }
    EndSection();
}

} // namespace ravo
