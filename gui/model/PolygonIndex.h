// A lookup of the polygons near a point: the polygons' bounding boxes,
// widened by a margin, sorted into a uniform grid of buckets.  A query gives
// every polygon whose widened box may hold the point, in the polygons' order,
// so that "the first polygon that holds the point" stays the first.
#pragma once

#include "Graphics2D.h"

#include <vector>

namespace ravo {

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
