/*
 * Turns closed outlines in metres into axis-parallel rectangles and writes them as lines in whole
 * millimetres. Outlines with slanted edges go first through the pending list, where pieces that
 * share slanted edges are joined until no slanted edge is left. The band construction, which
 * refuses slanted edges, then cuts an outline into horizontal stripes, and reassembly turns those
 * back into rectangles. Coordinates stay in metres until the output functions round them, and
 * overlap tests use the same rounded values. No state is kept between calls: the pending list
 * belongs to the caller.
 */
#include "geometry.h"

#include <algorithm>
#include <cmath>

namespace dxf2ravo {

namespace {

bool near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

bool samePoint(const point &a, const point &b)
{
    return near(a.x, b.x, kEdgeTolerance) && near(a.y, b.y, kEdgeTolerance);
}

// Both coordinates must differ by more than the tolerance, so a nearly straight edge counts as
// straight and an edge of zero length is not slanted.
bool isSlanted(const point &a, const point &b)
{
    return std::fabs(a.y - b.y) > kEdgeTolerance && std::fabs(a.x - b.x) > kEdgeTolerance;
}

// Edge i of a ring runs from point i to point i + 1, the last one back to 0.
const point &edgeStart(const point_list &ring, std::size_t i) { return ring[i]; }
const point &edgeEnd(const point_list &ring, std::size_t i) { return ring[(i + 1) % ring.size()]; }

bool edgeSlanted(const point_list &ring, std::size_t i)
{
    return isSlanted(edgeStart(ring, i), edgeEnd(ring, i));
}

enum class Direction { none, opposite, same };

// How edge qi of q lies on edge pj of p.
Direction matchEdge(const point_list &q, std::size_t qi, const point_list &p, std::size_t pj)
{
    const point &qa = edgeStart(q, qi), &qb = edgeEnd(q, qi);
    const point &ps = edgeStart(p, pj), &pe = edgeEnd(p, pj);
    // Two outlines drawn with the same orientation run along a common edge in opposite directions;
    // with different orientations they run in the same direction.
    if (samePoint(qa, pe) && samePoint(qb, ps))
        return Direction::opposite;
    if (samePoint(qa, ps) && samePoint(qb, pe))
        return Direction::same;
    return Direction::none;
}

// p's points strictly between index from and index to, walking forward
// (along p) or backward.
point_list pointsBetween(const point_list &p, std::size_t from, std::size_t to, bool forward)
{
    // Both end indices are left out and the walk wraps around. With m = 4, from 1 to 0 forward
    // gives points 2 and 3; from 0 to 1 backward gives 3 and 2.
    const std::size_t m = p.size();
    point_list out;
    std::size_t k = forward ? (from + 1) % m : (from + m - 1) % m;
    while (k != to) {
        out.push_back(p[k]);
        k = forward ? (k + 1) % m : (k + m - 1) % m;
    }
    return out;
}

// Replaces edge qi of q by p's other points; p's edge pj is the shared one.
void mergeAlongEdge(point_list &q, std::size_t qi, const point_list &p, std::size_t pj, Direction d)
{
    const std::size_t m = p.size();
    const std::size_t s = pj, e = (pj + 1) % m;
    // The walk must start at the end of p's edge that lies on q[qi] and finish at the one on q[qi
    // + 1]. Joining (2,1),(0,1),(2,0) to edge 1 of (0,0),(2,0),(0,1) inserts just (2,1) before
    // (0,1) and gives a rectangle.
    point_list between = d == Direction::opposite ? pointsBetween(p, e, s, true)
                                                  : pointsBetween(p, s, e, false);
    q.insert(q.begin() + static_cast<std::ptrdiff_t>(qi + 1), between.begin(), between.end());
}

// Index of the first edge u -> v of ring, or ring.size().
std::size_t findEdge(const point_list &ring, const point &u, const point &v)
{
    for (std::size_t i = 0; i < ring.size(); ++i)
        if (samePoint(edgeStart(ring, i), u) && samePoint(edgeEnd(ring, i), v))
            return i;
    return ring.size();
}

// An edge u -> v that occurs in ring in both directions is replaced in both
// places by the two axis-parallel legs through (u.x, v.y); the doubled legs
// cancel in the band construction.
void replaceDoubledEdge(point_list &ring, const point &u, const point &v)
{
    const point corner{u.x, v.y};
    // Both edges are looked up before anything is inserted, because the new corner breaks up the
    // edge that is being searched for.
    std::size_t forward = findEdge(ring, u, v);
    std::size_t backward = findEdge(ring, v, u);
    std::vector<std::size_t> at;
    if (forward < ring.size())
        at.push_back(forward);
    if (backward < ring.size())
        at.push_back(backward);
    // Inserting at the higher index first keeps the lower one valid.
    std::sort(at.rbegin(), at.rend());
    for (std::size_t i : at)
        ring.insert(ring.begin() + static_cast<std::ptrdiff_t>(i + 1), corner);
}

// Edges of q in the order in which they are searched: the closing edge
// first, then the edges from the first point on.
std::vector<std::size_t> searchOrder(std::size_t n)
{
    // For n = 4 the order is 3, 0, 1, 2. n must not be 0, since n - 1 would wrap around; the merge
    // checks for at least two points before calling.
    std::vector<std::size_t> order;
    order.push_back(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i)
        order.push_back(i);
    return order;
}

// Two shared edges that meet in one point of p: p fills a notch of q.  That
// point is dropped from q and p's remaining boundary replaces both edges.
// False when q's two edges do not meet in one of its points.
bool fillNotch(point_list &q, std::size_t qi1, std::size_t qi2, const point_list &p,
               std::size_t sharedPoint, Direction d)
{
    const std::size_t n = q.size(), m = p.size();
    // k becomes the index of the point where q's two edges meet, which is the start of whichever
    // edge comes second. On failure q is still unchanged, so the caller can fall back to joining
    // along one edge.
    std::size_t k;
    if ((qi1 + 1) % n == qi2)
        k = qi2;
    else if ((qi2 + 1) % n == qi1)
        k = qi1;
    else
        return false;
    const std::size_t a = (sharedPoint + m - 1) % m;  // p runs a -> b -> c
    const std::size_t c = (sharedPoint + 1) % m;
    // In the opposite case q passes the notch as c, b, a, otherwise as a, b, c, and the
    // replacement has to run the same way. If p is a triangle nothing lies between, and q simply
    // loses the notch point.
    point_list between = d == Direction::opposite ? pointsBetween(p, c, a, true)
                                                  : pointsBetween(p, a, c, false);
    q.erase(q.begin() + static_cast<std::ptrdiff_t>(k));
    q.insert(q.begin() + static_cast<std::ptrdiff_t>(k), between.begin(), between.end());
    return true;
}

// Keeps bands in ascending order. An x already present within the tolerance is removed rather than
// stored twice, so two vertical edges over the same height cancel and the remaining values pair up
// as left and right sides.
void toggle(std::vector<double> &bands, double x)
{
    auto hit = std::find_if(bands.begin(), bands.end(),
                            [x](double b) { return near(b, x, kBandTolerance); });
    if (hit != bands.end())
        bands.erase(hit);
    else
        bands.insert(std::lower_bound(bands.begin(), bands.end(), x), x);
}

} // namespace

int is_non_rectilinear(const point_list &points)
{
    if (points.size() < 2)
        return 0;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (edgeSlanted(points, i))
            return 1;
    return 0;
}

// Returns 0 when q has absorbed p, which is then reset to an empty polygon, and -1 when they do
// not join. A refusal leaves q alone but may rotate p's points. Layer and pattern must agree.
int merge_non_rectilinear_poly(polygon &q, polygon &p)
{
    if (q.points.size() < 2 || p.points.size() < 2 || q.layer != p.layer || q.pattern != p.pattern)
        return -1;
    std::vector<std::size_t> slanted;
    for (std::size_t j = 0; j < p.points.size(); ++j)
        if (edgeSlanted(p.points, j))
            slanted.push_back(j);
    // Only p is limited to one or two slanted edges; q may have more.
    if (slanted.empty() || slanted.size() > 2)
        return -1;

    // The first slanted edge of q that matches one of p's slanted edges.
    const std::vector<std::size_t> order = searchOrder(q.points.size());
    std::size_t pos = 0, qi1 = 0, which = 0;
    Direction d1 = Direction::none;
    // On a match the loop still advances pos once, so the second search resumes just after qi1,
    // while which keeps the index of p's matched edge.
    for (; pos < order.size() && d1 == Direction::none; ++pos) {
        if (!edgeSlanted(q.points, order[pos]))
            continue;
        for (which = 0; which < slanted.size(); ++which) {
            d1 = matchEdge(q.points, order[pos], p.points, slanted[which]);
            if (d1 != Direction::none)
                break;
        }
        qi1 = order[pos];
    }
    if (d1 == Direction::none) {
        // The outline stays the same, but its first point moves on by one. That changes which edge
        // is searched first if p later takes the role of q.
        std::rotate(p.points.begin(), p.points.begin() + 1, p.points.end());
        return -1;
    }

    // With two slanted edges, a later edge of q that matches p's other one
    // in the same relative direction.
    bool both = false;
    std::size_t qi2 = 0;
    if (slanted.size() == 2) {
        const std::size_t other = slanted[1 - which];
        for (; pos < order.size() && !both; ++pos) {
            if (!edgeSlanted(q.points, order[pos]))
                continue;
            if (matchEdge(q.points, order[pos], p.points, other) == d1) {
                both = true;
                qi2 = order[pos];
            }
        }
    }

    if (both) {
        const std::size_t m = p.points.size();
        const std::size_t j0 = slanted[0], j1 = slanted[1];
        // The point that p's two slanted edges share, if any.
        std::optional<std::size_t> sharedPoint;
        // Edge j ends at point j + 1, so neighbouring edges j0 and j0 + 1 share point j1, and the
        // last edge and edge 0 share point 0. With only two points both edges share both ends,
        // hence the lower limit of 3.
        if (m >= 3 && j1 == j0 + 1)
            sharedPoint = j1;
        else if (m >= 3 && j0 == 0 && j1 == m - 1)
            sharedPoint = 0;
        if (sharedPoint && fillNotch(q.points, qi1, qi2, p.points, *sharedPoint, d1)) {
            p = polygon();
            return 0;
        }
        if (!sharedPoint) {
            // Copies, not references: the merge inserts into q.points, which can move the elements
            // and shift index qi2. Afterwards p's other slanted edge lies in q against this one,
            // which is the doubled edge to be replaced.
            const point u = edgeStart(q.points, qi2), v = edgeEnd(q.points, qi2);
            mergeAlongEdge(q.points, qi1, p.points, slanted[which], d1);
            replaceDoubledEdge(q.points, u, v);
            p = polygon();
            return 0;
        }
    }
    // Joins along the first match alone. Any other slanted edge of p becomes part of q and can
    // match a further piece later.
    mergeAlongEdge(q.points, qi1, p.points, slanted[which], d1);
    p = polygon();
    return 0;
}

// Offers p to the pending polygons in order. The first one that absorbs it leaves the list and is
// offered to the rest in turn, until it has no slanted edge and is returned, or nobody takes it
// and it waits in the list. Each round removes one entry, so the loop ends.
std::optional<polygon> merge_non_rectilinear_to_list(polygon_list &pending, polygon p)
{
    for (;;) {
        auto taker = pending.end();
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            if (merge_non_rectilinear_poly(*it, p) == 0) {
                taker = it;
                break;
            }
        }
        if (taker == pending.end()) {
            pending.push_back(std::move(p));
            return std::nullopt;
        }
        p = std::move(*taker);
        pending.erase(taker);
        if (!is_non_rectilinear(p.points))
            return p;
    }
}

// Stripes are ordered by y, and the bands of stripe k hold the x values of the vertical edges
// crossing the height from its y to the next stripe's y. The rectangle (0,0) to (2,1) gives {0: 0,
// 2} and {1: empty}. Yields nothing for a slanted edge, for fewer than two points or when no
// vertical edge exists.
std::optional<stripe_list> breakup_poly_to_bands(const point_list &points)
{
    if (points.size() < 2)
        return std::nullopt;
    stripe_list s;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const point &a = edgeStart(points, i), &b = edgeEnd(points, i);
        if (std::fabs(a.y - b.y) < kEdgeTolerance)
            continue;  // horizontal
        if (!(std::fabs(a.x - b.x) < kEdgeTolerance))
            return std::nullopt;  // slanted
        const double x = a.x;
        const double ylo = std::min(a.y, b.y), yhi = std::max(a.y, b.y);
        if (s.empty()) {
            s.push_back({ylo, {x}});
            s.push_back({yhi, {}});
            continue;
        }

        // The stripe at ylo.
        std::size_t lo = 0;
        while (lo < s.size() && !near(s[lo].y, ylo, kBandTolerance))
            ++lo;
        if (lo == s.size()) {
            if (ylo < s.front().y - kBandTolerance) {
                s.insert(s.begin(), stripe{ylo, {}});
                lo = 0;
            } else {
                // A y inside an existing stripe splits it, so the upper part starts with a copy of
                // the bands below.
                std::size_t below = 0;
                while (below + 1 < s.size() && s[below + 1].y < ylo)
                    ++below;
                lo = below + 1;
                s.insert(s.begin() + static_cast<std::ptrdiff_t>(lo), stripe{ylo, s[below].bands});
            }
        }

        // The stripe at yhi, searched upwards from the one above ylo.
        std::size_t hi = lo + 1;
        // A stripe within the tolerance of yhi is reused; otherwise the search stops at the first
        // one above it, where a split is needed.
        while (hi < s.size() && !(s[hi].y > yhi - kBandTolerance))
            ++hi;
        if (hi == s.size())
            s.push_back({yhi, {}});
        else if (s[hi].y > yhi + kBandTolerance)
            s.insert(s.begin() + static_cast<std::ptrdiff_t>(hi), stripe{yhi, s[hi - 1].bands});

        // Toggling has to wait until both boundaries exist, or the copied bands would carry this
        // edge above yhi. Stripe hi is excluded, so the topmost stripe stays without bands.
        for (std::size_t t = lo; t < hi; ++t)
            toggle(s[t].bands, x);
    }
    if (s.empty())
        return std::nullopt;
    return s;
}

// Works on its own copy because bands are erased as they are used. An L with bands {0, 2} from y 0
// to 1 and {0, 1} from 1 to 2 gives two rectangles, as the widths differ.
rect_list reassemble_rects_from_bands(stripe_list s)
{
    rect_list out;
    for (std::size_t k = 0; k < s.size(); ++k) {
        std::vector<double> &bands = s[k].bands;
        while (!bands.empty()) {
            // An odd number of bands, or bands in the topmost stripe, cannot form a rectangle; the
            // whole result is then dropped, including rectangles already found.
            if (bands.size() < 2 || k + 1 >= s.size())
                return {};
            const double x0 = bands[0], x1 = bands[1];
            bands.erase(bands.begin(), bands.begin() + 2);
            const double y0 = s[k].y;
            double y1 = s[k + 1].y;

            // Extend upwards while the band above holds exactly [x0, x1].
            for (std::size_t t = k + 1; !s[t].bands.empty(); ++t) {
                std::vector<double> &above = s[t].bands;
                std::size_t i = 0;
                for (; i < above.size(); i += 2) {
                    if (i + 1 >= above.size())
                        return {};
                    // Skips pairs that end left of x0. With {0, 1, 3, 4} above and x0 = 3, the
                    // pair 0, 1 is passed over and 3, 4 is compared.
                    if (!(above[i + 1] < x0 - kBandTolerance))
                        break;
                }
                if (i >= above.size() || !near(above[i], x0, kBandTolerance) ||
                    !near(above[i + 1], x1, kBandTolerance))
                    break;
                // Also guarantees that s[t] exists when the loop condition is tested for the next
                // t.
                if (t + 1 >= s.size())
                    return {};
                // The pair is now part of this rectangle and must not start another one when k
                // reaches its stripe.
                above.erase(above.begin() + static_cast<std::ptrdiff_t>(i),
                            above.begin() + static_cast<std::ptrdiff_t>(i + 2));
                y1 = s[t + 1].y;
            }
            out.push_back({x0, y0, x1, y1, std::nullopt});
        }
    }
    return out;
}

// Moves all rectangles by one common offset, so their relative positions stay. Only x1 and y1
// enter the minimum, which therefore expects them to be the lower corner, as reassembly delivers
// them.
void translate_origin(rect_list &rects)
{
    if (rects.empty())
        return;
    double minX = rects.front().x1, minY = rects.front().y1;
    for (const rect &r : rects) {
        minX = std::min(minX, r.x1);
        minY = std::min(minY, r.y1);
    }
    for (rect &r : rects) {
        r.x1 -= minX;
        r.x2 -= minX;
        r.y1 -= minY;
        r.y2 -= minY;
    }
}

long long to_millimetres(double metres) { return static_cast<long long>(std::nearbyint(metres * 1000.0)); }

bool in_millimetre_range(const rect_list &rects)
{
    // The negated comparison makes a NaN coordinate fail as well.
    for (const rect &r : rects)
        for (double v : {r.x1, r.y1, r.x2, r.y2})
            if (!(std::fabs(v * 1000.0) <= kMaxMillimetres))
                return false;
    return true;
}

// Strict comparisons let rectangles that merely touch pass. Because corners are rounded first, one
// ending at 1.0004 m and one starting at 1.0 m both have 1000 there and do not overlap.
int cuts_rectangle_in_list(const rect &a, const std::vector<const rect *> &list)
{
    const long long ax1 = to_millimetres(a.x1), ay1 = to_millimetres(a.y1);
    const long long ax2 = to_millimetres(a.x2), ay2 = to_millimetres(a.y2);
    for (const rect *b : list) {
        if (to_millimetres(b->x1) < ax2 && ax1 < to_millimetres(b->x2) && to_millimetres(b->y1) < ay2 &&
            ay1 < to_millimetres(b->y2))
            return 1;
    }
    return 0;
}

// Width and height are differences of rounded corners, so neighbours with a common edge meet
// exactly: from 0.0004 m to 1.0006 m the width is 1001 mm, although 1.0002 m alone would round to
// 1000.
std::string rectangle_line(const rect &r, bool comment)
{
    const long long x1 = to_millimetres(r.x1), y1 = to_millimetres(r.y1);
    const long long x2 = to_millimetres(r.x2), y2 = to_millimetres(r.y2);
    std::string line = comment ? "% " : "";
    line += std::to_string(x2 - x1) + " mm " + std::to_string(y2 - y1) + " mm " + std::to_string(x1) +
            " mm " + std::to_string(y1) + " mm (" + (r.label ? *r.label : std::string("none")) +
            ") r stroke\n";
    return line;
}

int write_rectangle(std::FILE *out, const rect &r, bool comment)
{
    const std::string line = rectangle_line(r, comment);
    return std::fwrite(line.data(), 1, line.size(), out) == line.size() ? 0 : -1;
}

// What counts is whether two corners round alike, not the size itself: 0.6 to 1.4 mm vanishes at
// 1, while the narrower 0.3 to 0.7 mm survives as 0 to 1.
bool rounds_to_nothing(const rect &r)
{
    return to_millimetres(r.x1) == to_millimetres(r.x2) || to_millimetres(r.y1) == to_millimetres(r.y2);
}

// Expects a rectangle for which rounds_to_nothing holds; otherwise the text names no dimension.
// The size shown is the unrounded one, such as 0.8 mm.
std::string sliver_report(const rect &r)
{
    const auto size = [](double metres) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3g", std::fabs(metres) * 1000.0);
        return std::string(text) + " mm";
    };
    const bool thin = to_millimetres(r.x1) == to_millimetres(r.x2), low = to_millimetres(r.y1) == to_millimetres(r.y2);
    std::string what;
    if (thin)
        what = "its width of " + size(r.x2 - r.x1);
    if (low)
        what += (thin ? " and its height of " : "its height of ") + size(r.y2 - r.y1);
    return "% dxf2ravo: " + (r.label ? *r.label : std::string("none")) + " is left out: " + what +
           (thin && low ? " round" : " rounds") + " to 0 mm\n";
}

// Earlier rectangles win: one that overlaps a rectangle already written goes out as a comment
// line. A failed write makes the result false, but the remaining rectangles are still attempted.
bool write_rectangles(std::FILE *out, const rect_list &rects)
{
    std::vector<const rect *> written;
    bool ok = true;
    for (const rect &r : rects) {
        if (rounds_to_nothing(r))
            continue;
        const bool overlaps = cuts_rectangle_in_list(r, written) != 0;
        if (write_rectangle(out, r, overlaps) != 0)
            ok = false;
        // Commented rectangles are not remembered, so a later one that overlaps only them is
        // written normally. The pointers refer to elements of rects, which stays unchanged during
        // the loop.
        if (!overlaps)
            written.push_back(&r);
    }
    return ok;
}

} // namespace dxf2ravo
