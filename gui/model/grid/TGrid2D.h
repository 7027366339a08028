// The tensor grid of a construction: the x and the y grid, the boundary
// edges of the construction and the half-layer selected in each direction
// (the grid page's rows).  Saved as the section "Grid" with the subsections
// "X-Direction" and "Y-Direction".
#pragma once

#include "GridInterface.h"
#include "TGrid1D.h"
#include "TIObj.h"

namespace ravo {

class TEdgeList;

class TGrid2D : public TIObj, public virtual IGrid2D, public virtual IGridEdges {
public:
    TGrid2D();

    // Both 1D grids of another 2D grid; the edges stay.
    void AssignFrom(IInterface *source) override;

    IGrid1D *GetXGrid() override { return XGrid.get(); }
    IGrid1D *GetYGrid() override { return YGrid.get(); }
    bool Update() override;
    IEdgeList *GetEdges() override;
    // The list is not owned (the construction path's boundary edges).
    void SetEdges(TEdgeList *edges) { Edges = edges; }
    virtual void ClearSelection();
    // A new construction's grid: without a reachable grid generator both
    // directions start in the Manual mode, and StartNote says why.
    void StartNew();

    void Save() override;
    void Load() override;

    IPtr<TGrid1D> XGrid;
    IPtr<TGrid1D> YGrid;
    TEdgeList *Edges = nullptr;
    int SelectedY = -1;
    int SelectedX = -1;
    // Why a new construction's grid started in the Manual mode; empty for a
    // loaded grid and once the user chose a mode.
    QString StartNote;
};

} // namespace ravo
