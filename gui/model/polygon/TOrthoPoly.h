// The material regions of a construction: closed axis-parallel polygons with
// their material assignments, and the list that holds them with its overall
// bounds.
//
// The vertices are construction coordinates (millimetres in the script); they
// are not saved, the construction path makes them again from the script.  A
// polygon saves its colour, line width and ID and the fields of its material
// assignment in one section "OrthoPolygon"; a list saves "Count" and its
// polygons in a section "OrthoPolygons".
#pragma once

#include "Graphics2D.h"
#include "TIObj.h"
#include "TMaterial2D.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ravo {

class IOrthoPoly : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromString("{E09151AF-A144-4411-A829-A230E966AB4A}");
    virtual TFPoints GetPoints() = 0;
    virtual TColor GetColor() = 0;
    virtual std::int16_t GetLineWidth() = 0;
    virtual TMaterial2D *GetMaterial() = 0;
    // The setters return the polygon.
    virtual IOrthoPoly *SetColor(TColor color) = 0;
    virtual IOrthoPoly *SetLineWidth(std::int16_t width) = 0;

protected:
    ~IOrthoPoly() override = default;
};
RAVO_REGISTER_INTERFACE(IOrthoPoly);

class TOrthoPoly : public TIObj, public virtual IOrthoPoly {
public:
    // Makes its material assignment (which needs the material factory).
    TOrthoPoly();
    ~TOrthoPoly() override;

    TFPoints GetPoints() override { return Points; }
    void SetPoints(const TFPoints &points) { Points = points; }
    TColor GetColor() override { return Color; }
    std::int16_t GetLineWidth() override { return static_cast<std::int16_t>(LineWidth); }
    TMaterial2D *GetMaterial() override { return Material.get(); }
    IOrthoPoly *SetColor(TColor color) override;
    IOrthoPoly *SetLineWidth(std::int16_t width) override;

    // The interiors of the outline and of the points intersect.
    bool Overlaps(const TFPoints &points) const;
    // The least x and the least y over the vertices; (1e15, 1e15) without any.
    TFPoint GetLowerLeft() const;

    // The section "OrthoPolygon" with the polygon's and its assignment's
    // fields.
    void Save() override;
    void Load() override;
    // Load; false when the section is missing.
    bool LoadSection();

    TFPoints Points;
    TColor Color = 0;
    std::int32_t LineWidth = 1;
    std::unique_ptr<TMaterial2D> Material;
    QString ID;
};

// The polygons of a construction in their order, each held by one
// reference, with cached bounds that adding a polygon widens and only Clear,
// Load and InvalidateBounds reset.
class TOrthoPolyList {
public:
    // Which polygons a search may answer with (all when empty).
    using TCandidate = std::function<bool(int index)>;

    TOrthoPolyList();
    TOrthoPolyList(const TOrthoPolyList &) = delete;
    TOrthoPolyList &operator=(const TOrthoPolyList &) = delete;

    int Count() const { return static_cast<int>(Items_.size()); }
    TOrthoPoly *GetPoly(int index) const;
    int IndexOf(const TOrthoPoly *poly) const;
    // Takes a reference and widens the bounds with the polygon's vertices.
    void Add(TOrthoPoly *poly);
    // Releases the list's reference; the bounds stay.
    void Delete(int index);
    // Releases every polygon from the last to the first and resets the bounds.
    void Clear();

    // (MinX, MinY) and (MaxX, MaxY), computed again from every polygon
    // while they are still in their reset state.
    TFPoint GetMinCorner();
    TFPoint GetMaxCorner();
    void InvalidateBounds();

    // The polygon has as many vertices as there are points, and every point
    // lies within 1e-8 of one of them.
    static bool SamePoints(const TOrthoPoly &poly, const TFPoints &points);
    // The last polygon (among the candidates) with the same points; -1 when
    // none.
    int IndexOfPoints(const TFPoints &points, const TCandidate &candidate = {}) const;
    // The first polygon whose bounding rectangle holds the point moved by
    // (1e-6, 1e-6), borders included; -1 when none.
    int IndexAt(const TFPoint &point) const;
    // The last polygon whose ID is the id (exact); -1 for an empty id.
    int IndexOfID(const QString &id) const;
    // Among the candidates: the only polygon with the id, or the first of
    // several (so that polygons of one name are met in their order); -1 for
    // an empty id.
    int IndexOfIDAmong(const QString &id, const TCandidate &candidate) const;

    // Changes with every addition and removal (caches of the list's users
    // compare it).
    std::uint64_t Revision() const { return Revision_; }

    // The section "OrthoPolygons": "Count", then the polygons.
    void Save() const;
    // Adds the polygons of the section (a damaged count reads only the
    // polygons that are there).
    void Load();

private:
    void widen(const TOrthoPoly &poly);

    std::vector<IPtr<TOrthoPoly>> Items_;
    double MinX_ = 0, MinY_ = 0, MaxX_ = 0, MaxY_ = 0;
    std::uint64_t Revision_ = 0;
};

} // namespace ravo
