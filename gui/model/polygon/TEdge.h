// The outline segments of a construction and the surfaces assigned to them.
//
// An edge is a named segment from P1 (its lower-left end) to P2 with the
// surface (boundary condition) the user gave it.  Only its ID and the ID of
// its surface ("AttributeID") are saved; the construction path makes the
// segments again from the script and finds the saved edges by their names.
// An edge list saves "Count" and a section "Surface" per edge inside the
// section its caller opens.
#pragma once

#include "Graphics2D.h"
#include "TCFDFace.h"
#include "TObj.h"
#include "TRefCounted.h"
#include "VCanvas.h"

#include <QString>

#include <functional>
#include <vector>

namespace ravo {

class TEdge : public TObj {
public:
    TEdge();

    // The registered fields; from another edge also its line, selection,
    // surface and ID.
    void Assign(const TObj *source) override;

    // Stores the segment; the edge's ID becomes the line's name.
    void SetLine(const TFLine &line);
    const TFLine &GetLine() const { return Line; }
    // Stores the surface; AttributeID becomes its ID (empty without one).
    void SetSurface(ICFDFace *surface);
    ICFDFace *GetSurface() const { return Surface.get(); }
    const QString &GetAttributeID() const { return AttributeID; }
    void SetAttributeID(const QString &id) { AttributeID = id; }
    // The surface's name when it has one, else the line's name.
    QString GetSurfaceName() const;
    // The surface's colour; 0 without a surface.
    TColor GetColor() const;
    // The configured pen width of an edge with or without a surface.
    int GetPenWidth() const;
    // The end points coincide with the line's, in either order (never for an
    // edge whose ends coincide).
    bool SameEnds(const TFLine &line) const;
    // The other edge lies within this one (both stored lower-left end first).
    bool Contains(const TEdge &other) const;
    // The segment in its colour and pen width (a selected edge in the
    // configured selection colour and width); a pen width above 0 replaces
    // the configured width of an edge that is not selected.
    void Draw(VCanvas &canvas, int penWidth = 0) const;

    TFLine Line;
    QString ID;
    bool Selected = false;
    IPtr<ICFDFace> Surface;
    QString AttributeID;
};

class IEdgeList : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromString("{77BE7EDA-0494-4BF6-9222-19C1C6FDC2A0}");
    virtual TEdge *GetEdge(int index) = 0;
    virtual int GetCount() = 0;
    virtual void SetEdge(int index, TEdge *edge) = 0;

protected:
    ~IEdgeList() override = default;
};
RAVO_REGISTER_INTERFACE(IEdgeList);

// A list of edges.  A list that owns its edges frees them in FreeAll and when
// it goes; the construction's current edge lists only refer to the edges its
// pools own.  Reference counting is off after construction (the owner frees
// the list).
class TEdgeList : public TRefCounted, public virtual IEdgeList {
public:
    // Which edges a search may answer with (all when empty).
    using TCandidate = std::function<bool(int index)>;

    explicit TEdgeList(bool ownsEdges = true);
    ~TEdgeList() override;
    TEdgeList(const TEdgeList &) = delete;
    TEdgeList &operator=(const TEdgeList &) = delete;

    TEdge *GetEdge(int index) override;
    TEdge *Edge(int index) const;
    int GetCount() override { return Count(); }
    int Count() const { return static_cast<int>(Items_.size()); }
    // A plain store into the slot.
    void SetEdge(int index, TEdge *edge) override;
    void Add(TEdge *edge);
    int IndexOfEdge(const TEdge *edge) const;
    // Empties the list; an owning list frees the edges from the last to the
    // first.
    void FreeAll();
    // Empties the list without freeing anything.
    void Clear() { Items_.clear(); }
    // Takes the edge at the index out of the list (the later ones move up)
    // and frees it when the list owns it; an index outside the list changes
    // nothing.
    void Delete(int index);
    bool OwnsEdges() const { return OwnsEdges_; }

    void DrawAll(VCanvas &canvas, int penWidth = 0) const;
    // The last edge whose segment holds the point; -1 when none.
    int IndexOfPoint(const TFPoint &point) const;
    // The last edge with end points at the line's (in either order, an edge
    // whose ends coincide never), else the last edge whose ID is the line's
    // name; -1 when none.
    virtual int IndexOf(const TFLine &line) const;
    // As IndexOf among the candidates, except that of several edges with
    // the name the first is taken (edges of one name are met in their order).
    int IndexOfAmong(const TFLine &line, const TCandidate &candidate) const;
    // The bounds of all end points, from MinX = MinY = 2147483647 and
    // MaxX = MaxY = -2147483647.
    void CalcBounds();
    double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;

    // "Count", then a section "Surface" per edge.
    void Save() const;
    // Adds the saved edges (a damaged count reads only the edges that are
    // there).
    void Load();

private:
    std::vector<TEdge *> Items_;
    bool OwnsEdges_;
};

} // namespace ravo
