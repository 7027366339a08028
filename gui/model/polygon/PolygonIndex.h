// Lookups by position for the construction's geometry.
//
// TPolygonIndex finds the polygons near a point: the polygons' bounding
// boxes, widened by a margin, sorted into a uniform grid of buckets.  A query
// gives every polygon whose widened box may hold the point, in the polygons'
// order, so that "the first polygon that holds the point" stays the first.
//
// TPointCells finds items by a point of theirs: every point within the
// distance at which points coincide (1e-4) of the query point is in the
// cells a query visits.
#pragma once

#include "Graphics2D.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ravo {

class TPointCells {
public:
    void Add(const TFPoint &point, int item);
    void Clear() { Cells_.clear(); }
    // Calls visit(item) for the items of every point near the query point
    // (and perhaps some more; an item comes once per point it was added
    // with).
    template <class F> void ForNear(const TFPoint &point, F visit) const
    {
        const long long cx = cell(point.X), cy = cell(point.Y);
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy) {
                const auto it = Cells_.find(key(cx + dx, cy + dy));
                if (it != Cells_.end())
                    for (int item : it->second)
                        visit(item);
            }
    }

private:
    static long long cell(double v);
    static std::uint64_t key(long long x, long long y);
    std::unordered_map<std::uint64_t, std::vector<int>> Cells_;
};

class TPolygonIndex {
public:
    // The polygons are not copied; they must stay unchanged while the index
    // is used.
    void Build(const std::vector<const TFPoints *> &polygons, double margin);
    // Ascending polygon numbers; a superset of those whose widened box holds
    // the point.
    const std::vector<int> &Near(const TFPoint &point) const;
    // The first polygon holding the point (borders included); -1 when none.
    int FirstHolding(const TFPoint &point) const;

private:
    int bucketX(double x) const;
    int bucketY(double y) const;

    std::vector<const TFPoints *> Polygons_;
    std::vector<std::vector<int>> Buckets_;
    std::vector<int> None_;
    double Left_ = 0, Bottom_ = 0, CellWidth_ = 1, CellHeight_ = 1, Right_ = 0, Top_ = 0;
    int Columns_ = 0, Rows_ = 0;
};

} // namespace ravo
