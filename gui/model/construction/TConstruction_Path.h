// The geometry of a construction: what the construction script draws,
// turned into material regions (polygons), the outline and inner segments
// between them (edges, the carriers of surfaces), the sources and the grid.
//
// Every closed path the script strokes or fills becomes a polygon.  The path
// keeps every polygon and edge it ever made in pools; a script run takes a
// polygon from the pool again by its name or its vertices, an edge by its end
// points or its name, so that a region or segment that survives an edit of
// the script keeps its material or surface.
//
// Saved (through the current filer) as the section "Path": "Grid",
// "OrthoPolygons", "OuterSurfaces" (the boundary edges and their surfaces),
// "InnerSurfaces" and "Sources"; the materials go as material files into the
// cache directory.  Drawing and the pictures are in the Qt Gui part of the
// model (drawing/ConstructionDrawing.cpp).
#pragma once

#include "Exceptions.h"
#include "MaterialInterface.h"
#include "PolygonIndex.h"
#include "TCanvasPath.h"
#include "TEdge.h"
#include "TGrid2D.h"
#include "TOrthoPoly.h"
#include "TSource.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ravo {

class ENotRectangular : public Exception {
public:
    using Exception::Exception;
};
class EOverlappingPoly : public Exception {
public:
    using Exception::Exception;
};
class EOverlappingSource : public Exception {
public:
    using Exception::Exception;
};
// A point beyond kMaxCoordinate (or not a number).
class ECoordinateOutOfRange : public Exception {
public:
    using Exception::Exception;
};
// A closed path without area (a rectangle of width or height 0).
class EZeroAreaPoly : public Exception {
public:
    using Exception::Exception;
};

// Reports "Currently Ravo can only handle rectangular grids. <detail>" as an
// error; without a message sink raises ENotRectangular with a CR in place of
// ". ".  Returns when the sink lets the run go on.
void RaiseNotRectangular(const QString &detail);

// View modes (the editor's pages).
namespace vm {
constexpr std::uint8_t Geometry = 0, Surfaces = 1, InnerSurfaces = 2, Materials = 3, Grid = 4, Cavity = 5,
                       Sources = 6, None = 7;
}

class TConstruction_Path : public TCanvasPath {
public:
    // Called by Refresh instead of the headless rebuild of the edges (the
    // editor draws the path on its view there).
    using TRedrawHook = std::function<void(TConstruction_Path &path)>;
    // Writes the pictures of a saved construction into the folder.
    using TPictureWriter = std::function<void(TConstruction_Path &path, const QString &folder)>;

    explicit TConstruction_Path(TGetCanvasFunc getCanvas = {});
    ~TConstruction_Path() override;

    // Closes the path.  A slanted closing side is made axis-parallel by
    // snapping the last point onto the first point's coordinates within
    // 0.05 (both, or only one where snapping both would bend the side before
    // it); a closing side that is axis-parallel already is kept, so a thin
    // rectangle keeps its four corners.  A path that cannot be closed so is
    // reported with its name and script line.
    void ClosePath() override;
    void Fill() override;
    // Turns the path into a polygon (taken from the pool when its name or
    // vertices are known) unless it overlaps a polygon of this run or has no
    // area (reported as a warning with its name and script line).
    void Stroke() override;
    // Before a script run: the current polygons and edges go into the pools.
    void Reset() override;

    // The first current polygon holding the point (its outline included),
    // which becomes the current polygon; -1 when none.
    int PolyIndexAt(float x, float y);
    int FindPolyAt(const TFPoint &point);
    int GetPolyCount() const { return Polygons.Count(); }
    int GetMaterialCount() const { return Polygons.Count(); }
    TOrthoPoly *GetPoly(int index) const { return Polygons.GetPoly(index); }
    TMaterial2D *GetMaterial(int index) const;
    // The distinct assignments (by their x and y material ids) that have an
    // id and a valid material, in polygon order.
    void GetMaterialList(std::vector<TMaterial2D *> &list) const;
    // The distinct real materials, x then y of every polygon in order.
    std::vector<IPtr<IMaterialProperties>> GetUsedMaterials() const;
    // The grid layers from the vertices; returns the grid.
    TGrid2D *UpdateGrid();
    // The source's rectangle snapped outward to the grid nodes, in
    // construction coordinates.
    void GetSourceRect(const TSource &source, TFRect &rect);
    // Appends each distinct outer surface of the boundary edges.
    void GetOuterSurfaces(std::vector<IPtr<ICFDFace>> &list) const;

    // What the dialogs offer for an edge and a polygon, and what a choice
    // does to the lists of replaced surfaces and materials, so that an edit
    // never takes a surface or a material out of reach.
    //
    // The surfaces for a boundary edge: the distinct outer surfaces of every
    // edge of the boundary-edge pool (also of edges that an edit of the
    // script split or removed), then the replaced ones; for an inner edge
    // the distinct surfaces of the inner-edge pool, then the replaced inner
    // ones.
    std::vector<IPtr<ICFDFace>> OfferedSurfaces(bool inner) const;
    // The replaced list of boundary (inner) edges.
    std::vector<IPtr<ICFDFace>> &Replaced(bool inner) { return inner ? ReplacedInnerSurfaces : ReplacedSurfaces; }
    // The edge gets the surface chosen among the listed ones (what the
    // dialog showed at its end, its new surfaces included): the chosen one
    // leaves the replaced list; the other listed ones that no pooled edge
    // carries join it, and so does the edge's former surface when no other
    // pooled edge carries it.
    void SurfaceChosen(bool inner, TEdge &edge, ICFDFace *chosen, const std::vector<IPtr<ICFDFace>> &listed);
    // The materials for a polygon: the used ones, the replaced ones, then
    // the held ones that no polygon uses, less those with the id of one
    // listed before them.
    std::vector<IPtr<IMaterialProperties>> OfferedMaterials() const;
    // The assignment gets the chosen material in x and/or y; the chosen one
    // leaves the replaced list, and each former material that no polygon
    // uses any more joins it.
    void MaterialChosen(TMaterial2D &assignment, IMaterialProperties *chosen, bool x, bool y);
    // After a script run: every source moves with the polygon it lies in.
    void AnchorSources();
    void SetViewMode(std::uint8_t mode);
    std::uint8_t GetViewMode() const { return ViewMode; }
    // The current edges from the current polygons (run while the path is
    // marked modified, before it is drawn).
    void BuildEdges();
    // BuildEdges when the path is marked modified, then marked drawn; with a
    // redraw hook the hook does it.
    void Refresh();
    // The last current polygon that overlaps the points; with report the
    // overlap is reported as a warning.  -1 when none.
    int FindOverlap(const TFPoints &points, bool report);
    // At most 16 characters: a longer name becomes its first 15 in upper
    // case and "~".
    static QString ShortName(const QString &name);
    // A polygon as a user finds it in the script: its name, and where it
    // lies ("(0, 0) to (100, 300) mm") when the name is empty or not its own.
    QString DescribePolygon(int index) const;
    // An edge as a user finds it: the polygon it bounds and its end points
    // in millimetres ("r0, (0, 0) to (0, 300) mm"), in place of its vertex
    // names.
    QString DescribeEdge(const TEdge &edge) const;

    // Persistence (the section "Path"); materials go to or come from the
    // cache directory.
    void Save() override;
    void Load() override;
    // Deletes the material files the last load read or the last save wrote.
    void DeleteMaterialFiles();

    // Drawing, in the Qt Gui part of the model.
    void Draw(VCanvas &canvas);
    void Redraw();
    void ClearBackground();
    void SetBackgroundColor(TColor color);
    void SelectPoly(int index);
    void HighlightPolyAt(const TFPoint &point);
    // Four pictures "def.png", "grid.png", "source.png" and "surf.png" of
    // 1024 pixels along the longer side in the folder; false (and none) for
    // a construction without boundary edges or when one cannot be written.
    bool SavePictures(const QString &folder);

    // The polygons of the last run in creation order, and every polygon ever
    // made.
    TOrthoPolyList Polygons;
    TOrthoPolyList PolygonPool;
    // The pools own the edges; the current lists refer to them.
    TEdgeList BoundaryPool{true};
    TEdgeList InnerPool{true};
    TEdgeList BoundaryEdges{false};
    TEdgeList InnerEdges{false};
    TEdgeList CavityEdges{true};
    IPtr<TGrid2D> Grid;
    std::unique_ptr<TSourceList> Sources;
    // Full names of the material files read by the last load or written by
    // the last save.
    QStringList MaterialFiles;
    // The distinct material file names of the polygons after the last save.
    QStringList MaterialFileNames;
    // Messages of the last load (material files that could not be read).
    QStringList LoadProblems;
    // A valid material file of the cache as the last load read it.
    struct THeldMaterial {
        QString FileName;
        IPtr<IMaterialProperties> Material;
    };
    // Every valid material file of the cache at the last load, used by a
    // polygon or not (a file the user put into the project folder).
    std::vector<THeldMaterial> HeldMaterials;
    // Surfaces that no pooled edge carries any more and materials that no
    // polygon uses any more, offered again for as long as the project is
    // open (the editor's windows come and go, the path stays).
    std::vector<IPtr<ICFDFace>> ReplacedSurfaces;
    std::vector<IPtr<ICFDFace>> ReplacedInnerSurfaces;
    std::vector<IPtr<IMaterialProperties>> ReplacedMaterials;
    std::uint8_t ViewMode = vm::None;
    int CurrentPolygon = -1;
    TColor BackgroundColor = 0xFFFFFF;
    TRect PaintRect;
    int SurfacePenWidth = 3;
    bool SelectionHatch = false;
    TFPoint PreviousOrigin{1e15, 1e15};
    TRedrawHook RedrawHook;
    // The line of the script that is running (from 1), 0 when unknown; the
    // messages about a path name it.
    std::function<int()> ScriptLine;

private:
    struct TLookups;

    // The polygon made of the current points, or nullptr.
    TOrthoPoly *strokePolygon();
    // " (name, line n)" of the current path, as far as known.
    QString placeOfPath() const;
    const TPolygonIndex &polygonIndex();
    // The bounding boxes of the current polygons, in their order.
    const std::vector<TFRect> &currentBoxes();
    void indexPool();
    void poolEdge(TEdgeList &pool, TEdge *edge);
    void poolCurrentEdges();
    // Empties the current lists and the pools.
    void forgetPools();
    void loadSurfaces(const QString &section, TEdgeList &current, TEdgeList &pool, bool outer);
    void saveSurfaces(const QString &section, const TEdgeList &edges) const;
    void loadMaterials();

    TPolygonIndex Index_;
    std::uint64_t IndexRevision_ = ~std::uint64_t(0);
    std::unique_ptr<TLookups> Lookups_;
};

// A material of a file or the database, not the shared empty placeholder of
// an unassigned direction.
bool IsRealMaterial(IMaterialProperties *material);

// Reports that two sources overlap (with a source) or clears the message
// (without one): the source list's change callback of the construction.
void SourceOverlapCallback(TSourceList &list, TSource *source);

// The writer of the pictures that Save calls; the Qt Gui part of the model
// installs it (InstallConstructionPictures), without it no pictures are
// written.
void SetConstructionPictureWriter(TConstruction_Path::TPictureWriter writer);

} // namespace ravo
