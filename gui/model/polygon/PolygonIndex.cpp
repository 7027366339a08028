/*
 * Narrows a query by position to a few candidates before exact geometry is tested. Points are
 * hashed into square cells, and a query visits its own cell and the eight around it; polygons are
 * entered in each bucket that their widened box touches. Build replaces the whole index, and until
 * it has run each lookup finds nothing. FirstHolding takes its candidates from Near and puts them
 * to the exact test.
 */
#include "PolygonIndex.h"

#include <algorithm>
#include <cmath>

namespace ravo {

namespace {

// At most this many buckets along each axis.
constexpr int kMaxBucketsPerAxis = 256;
// Cells larger than the distance at which points coincide.
constexpr double kPointCell = 1e-3;

} // namespace

long long TPointCells::cell(double v)
{
    const double c = std::floor(v / kPointCell);
    // 0.0025 falls in cell 2 and -0.0005 in cell -1. The clamp keeps the cast within range; NaN
    // and infinity go to cell 0.
    return std::isfinite(c) ? static_cast<long long>(std::clamp(c, -1e15, 1e15)) : 0;
}

std::uint64_t TPointCells::key(long long x, long long y)
{
    // Unsigned arithmetic wraps by definition, so negative cells are fine. Two cells that share a
    // key only add candidates, so visitors must check the distance themselves.
    return static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(y);
}

void TPointCells::Add(const TFPoint &point, int item) { Cells_[key(cell(point.X), cell(point.Y))].push_back(item); }

void TPolygonIndex::Build(const std::vector<const TFPoints *> &polygons, double margin)
{
    Polygons_ = polygons;
    Buckets_.clear();
    Columns_ = Rows_ = 0;
    std::vector<TFRect> boxes;
    boxes.reserve(polygons.size());
    bool any = false;
    for (const TFPoints *p : polygons) {
        TFRect r = BoundingBox(*p);
        if (!p->empty()) {
            // Top is the larger Y, so the margin is added there and taken off Bottom.
            r = FRect(r.Left - margin, r.Top + margin, r.Right + margin, r.Bottom - margin);
            if (!any) {
                Left_ = r.Left, Right_ = r.Right, Bottom_ = r.Bottom, Top_ = r.Top;
                any = true;
            }
            Left_ = std::min(Left_, r.Left);
            Right_ = std::max(Right_, r.Right);
            Bottom_ = std::min(Bottom_, r.Bottom);
            Top_ = std::max(Top_, r.Top);
        }
        boxes.push_back(r);
    }
    // Leaving Buckets_ empty makes Near answer with no candidates.
    if (!any || !std::isfinite(Right_ - Left_) || !std::isfinite(Top_ - Bottom_))
        return;
    // Aims at about one bucket per polygon: 10 polygons give 3 + 1 = 4 per axis, so 16 buckets.
    const int perAxis = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(polygons.size()))) + 1, 1,
                                   kMaxBucketsPerAxis);
    Columns_ = Rows_ = perAxis;
    // The lower limit avoids a division by zero when all boxes lie on one line.
    CellWidth_ = std::max((Right_ - Left_) / Columns_, 1e-9);
    CellHeight_ = std::max((Top_ - Bottom_) / Rows_, 1e-9);
    Buckets_.assign(static_cast<std::size_t>(Columns_) * static_cast<std::size_t>(Rows_), {});
    // Going through the polygons in order keeps each bucket ascending, which FirstHolding relies
    // on.
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        if (polygons[i]->empty())
            continue;
        const TFRect &r = boxes[i];
        for (int row = bucketY(r.Bottom); row <= bucketY(r.Top); ++row)
            for (int col = bucketX(r.Left); col <= bucketX(r.Right); ++col)
                Buckets_[static_cast<std::size_t>(row) * static_cast<std::size_t>(Columns_) +
                         static_cast<std::size_t>(col)]
                    .push_back(static_cast<int>(i));
    }
}

int TPolygonIndex::bucketX(double x) const
{
    // A point exactly on Right_ works out as column Columns_; the clamp brings it back into the
    // last one.
    return std::clamp(static_cast<int>(std::floor((x - Left_) / CellWidth_)), 0, Columns_ - 1);
}

int TPolygonIndex::bucketY(double y) const
{
    return std::clamp(static_cast<int>(std::floor((y - Bottom_) / CellHeight_)), 0, Rows_ - 1);
}

const std::vector<int> &TPolygonIndex::Near(const TFPoint &point) const
{
    // Written as a negation so that a NaN coordinate is turned away too.
    if (Buckets_.empty() || !(point.X >= Left_ && point.X <= Right_ && point.Y >= Bottom_ && point.Y <= Top_))
        return None_;
    return Buckets_[static_cast<std::size_t>(bucketY(point.Y)) * static_cast<std::size_t>(Columns_) +
                    static_cast<std::size_t>(bucketX(point.X))];
}

int TPolygonIndex::FirstHolding(const TFPoint &point) const
{
    for (int i : Near(point))
        if (PointInPolygon(point, *Polygons_[static_cast<std::size_t>(i)], true))
            return i;
    return -1;
}

} // namespace ravo
