/*
 * Computes the heights and colours of a result surface from one value per cell. Each cell index
 * owns a corner, a centre and two edge midpoints, kept in separate blocks of the same arrays.
 * UpdateSurface first seeds the centres with raw values, blends them into edges and corners, and
 * finally derives the material centres from the corners. The passes overwrite each other's entries
 * on purpose, so their order is part of the result.
 */
#include "Surface.h"

#include "TLegend.h"

#include <cmath>

namespace ravo::viewer {

std::optional<double> ArrowLengthFactor(double lmax, double min, double max)
{
    const double sum = min + max;
    // Written as a negated comparison so that NaN is refused along with zero and negative sums.
    if (!(sum > 0) || !std::isfinite(sum))
        return std::nullopt;
    // Scales the middle of the range to 1.1 lmax: with lmax = 10, min = 0 and max = 4 the factor
    // is 5.5, and 2 times 5.5 is 11.
    const double k = 2.2 * lmax / sum;
    // A tiny sum can still make the quotient overflow.
    return std::isfinite(k) ? std::optional<double>(k) : std::nullopt;
}

void PutColor(std::uint8_t *rgb, std::uint32_t color)
{
    const TColor c = ColorToRGB(color);
    rgb[0] = static_cast<std::uint8_t>(GetRValue(c));
    rgb[1] = static_cast<std::uint8_t>(GetGValue(c));
    rgb[2] = static_cast<std::uint8_t>(GetBValue(c));
}

namespace {

// The mesh of one run: the four point blocks of the cell indices, with
// every access checked against the grid (an entry that would reach outside
// is left out).
class TMesh {
public:
    TMesh(const TGrid &g, const float *v, const TLegend &legend, std::vector<TGridPoint> &p,
          std::vector<std::uint8_t> &c)
        : g_(g), v_(v), legend_(legend), p_(p), c_(c), n_(static_cast<long>(g.nx) * g.ny)
    {
    }

    // V, H and Set do no checking themselves, so each index passes through here first. It tests
    // the whole array's range only, not whether a step of 1 stays in the same column.
    bool In(std::initializer_list<long> cells) const
    {
        for (long k : cells)
            if (k < 0 || k >= n_)
                return false;
        return true;
    }
    double V(long k) const { return v_[k]; }
    double H(int block, long k) const { return p_[static_cast<std::size_t>(block * n_ + k)].z; }
    // Without colour, only the height is stored, for passes that read it before a later one sets
    // the final point.
    void Set(int block, long k, double h, bool colour)
    {
        const std::size_t i = static_cast<std::size_t>(block * n_ + k);
        p_[i].z = static_cast<float>(h);
        if (colour)
            PutColor(&c_[3 * i], legend_.InterpolatedColor(static_cast<float>(h)));
    }
    // Since k = i*ny + j, the division gives the column and the remainder in Wy the row.
    double Wx(long k) const { return g_.wx[static_cast<std::size_t>(k / g_.ny)]; }
    double Wy(long k) const { return g_.wy[static_cast<std::size_t>(k % g_.ny)]; }
    // The weights of the next column and row.
    double Wx1(long k) const { return g_.wx[static_cast<std::size_t>(std::min<long>(k / g_.ny + 1, g_.nx - 1))]; }
    // At the last row the weight of that row itself is used, which keeps the index inside wy.
    double Wy1(long k) const { return g_.wy[static_cast<std::size_t>(std::min<long>(k % g_.ny + 1, g_.ny - 1))]; }

private:
    const TGrid &g_;
    const float *v_;
    const TLegend &legend_;
    std::vector<TGridPoint> &p_;
    std::vector<std::uint8_t> &c_;
    long n_;
};

constexpr int P = 0, M = 1, X = 2, Y = 3; // corners, centres, x- and y-edge midpoints

} // namespace

void UpdateSurface(const TGrid &g, const float *v, const TLegend &legend, std::vector<TGridPoint> &points,
                   std::vector<std::uint8_t> &colors)
{
    const long n = static_cast<long>(g.nx) * g.ny;
    if (n == 0 || !v)
        return;
    // Four points per cell and three colour bytes per point. Entries already present survive the
    // resize, and below only z of a point is written.
    points.resize(static_cast<std::size_t>(4 * n));
    colors.resize(static_cast<std::size_t>(12 * n));
    TMesh m(g, v, legend, points, colors);
    const long ny = g.ny;

    // The centres of the empty cells above and right of the material take
    // this step's values first: the faces read them before their final
    // assignment below, and must not see the previous step's.
    for (long e : g.UpperFaces)
        if (m.In({e + 1}))
            m.Set(M, e + 1, m.V(e + 1), false);
    for (long e : g.RightFaces)
        if (m.In({e + ny}))
            m.Set(M, e + ny, m.V(e + ny), false);

    // Raw values for the blending below; the corner means replace them near the end.
    for (long k : g.MaterialCells)
        m.Set(M, k, m.V(k), false);
    for (long a : g.LowerLeftOuter)
        if (m.In({a, a + ny + 1}))
            m.Set(P, a, m.V(a + ny + 1), true);
    for (long a : g.LowerRightOuter)
        if (m.In({a + 1, a + ny + 1}))
            m.Set(M, a + ny + 1, m.V(a + 1), false);
    for (long a : g.UpperRightOuter)
        if (m.In({a, a + ny, a + 1})) {
            // Both neighbours take the value of a, so a later face pass that blends a with either
            // of them returns that value whatever the weight.
            m.Set(M, a + ny, m.V(a), false);
            m.Set(M, a + 1, m.V(a), false);
        }
    for (long a : g.UpperLeftOuter)
        if (m.In({a, a + 1}))
            m.Set(M, a + 1, m.V(a), false);
    for (long e : g.LowerFaces)
        if (m.In({e}))
            m.Set(M, e, m.V(e), true);
    for (long e : g.LeftFaces)
        if (m.In({e}))
            m.Set(M, e, m.V(e), true);
    for (long e : g.LeftFaces)
        if (m.In({e, e + ny, e + ny + 1})) {
            const double w = m.Wy(e);
            m.Set(Y, e, m.H(M, e + ny), true);
            // The weight belongs to the nearer index: w = 0.25 with heights 10 and 20 gives 17.5.
            m.Set(P, e, w * m.H(M, e + ny) + (1 - w) * m.H(M, e + ny + 1), true);
        }
    for (long e : g.LowerFaces)
        if (m.In({e, e + 1, e + ny + 1})) {
            const double w = m.Wx(e);
            m.Set(X, e, m.H(M, e + 1), true);
            m.Set(P, e, w * m.H(M, e + 1) + (1 - w) * m.H(M, e + ny + 1), true);
        }
    for (long k : g.MaterialCells)
        if (m.In({k, k + 1, k + ny, k + ny + 1})) {
            const double wx = m.Wx(k), wy = m.Wy(k);
            m.Set(X, k, wy * m.H(M, k) + (1 - wy) * m.H(M, k + 1), true);
            m.Set(Y, k, wx * m.H(M, k) + (1 - wx) * m.H(M, k + ny), true);
            // Bilinear between four centres, reusing Y of the same cell, which must therefore be
            // set first. With both weights 0.5 and centres 0, 10, 20 and 30 the corner gets 15.
            m.Set(P, k, (1 - wy) * (wx * m.H(M, k + 1) + (1 - wx) * m.H(M, k + ny + 1)) + wy * m.H(Y, k), true);
        }
    // Follows the material pass because it replaces that pass's blend with the empty neighbour by
    // a value from the cell's own side.
    for (long r : g.RightFaces)
        if (m.In({r, r + 1})) {
            const double w = m.Wy(r);
            m.Set(Y, r, m.H(M, r), true);
            m.Set(P, r, w * m.H(M, r) + (1 - w) * m.H(M, r + 1), true);
        }
    for (long u : g.UpperFaces)
        if (m.In({u, u + ny})) {
            const double w = m.Wx(u);
            m.Set(X, u, m.H(M, u), true);
            m.Set(P, u, w * m.H(M, u) + (1 - w) * m.H(M, u + ny), true);
        }
    // The outer centres get their own values back only now; until here the faces needed the ones
    // seeded at the corners.
    for (long u : g.UpperFaces)
        if (m.In({u + 1}))
            m.Set(M, u + 1, m.V(u + 1), true);
    for (long r : g.RightFaces)
        if (m.In({r + ny}))
            m.Set(M, r + ny, m.V(r + ny), true);

    // Inner corners: a weighted mean of two edge midpoints.
    const auto corner = [&](long a, double w1, long y, double w2, long x) {
        // With weights 1 and 3 and heights 10 and 20 the corner gets 17.5. If the weights cancel
        // out, the corner keeps its earlier height.
        if (m.In({a, y, x}) && w1 + w2 != 0)
            m.Set(P, a, (w1 * m.H(Y, y) + w2 * m.H(X, x)) / (w1 + w2), true);
    };
    for (long a : g.LowerLeftInner)
        corner(a, m.Wy1(a), a + 1, m.Wx(a), a);
    for (long a : g.LowerRightInner)
        corner(a, m.Wy1(a), a + 1, m.Wx1(a), a + ny);
    for (long a : g.UpperLeftInner)
        corner(a, m.Wy(a), a, m.Wx(a), a);
    for (long a : g.UpperRightInner)
        corner(a, m.Wy(a), a, m.Wx1(a), a + ny);

    // Needs all corners finished. Done earlier, the averaged centres would feed back into the
    // edges; corners 10, 20, 30 and 40 give 25.
    for (long k : g.MaterialCells)
        if (m.In({k, k - 1, k - ny, k - ny - 1}))
            m.Set(M, k, (m.H(P, k) + m.H(P, k - 1) + m.H(P, k - ny) + m.H(P, k - ny - 1)) / 4, true);

    // At an inner corner the centre becomes the mean of two opposite corners of its cell, so it
    // lies on that diagonal. Runs last because it overrides centres set above.
    const auto centre = [&](long c, long p1, long p2) {
        if (m.In({c, p1, p2}))
            m.Set(M, c, (m.H(P, p1) + m.H(P, p2)) / 2, true);
    };
    for (long a : g.LowerLeftInner)
        centre(a + 1, a, a + 1 - ny);
    for (long a : g.LowerRightInner)
        centre(a + ny + 1, a + ny + 1, a);
    for (long a : g.UpperLeftInner)
        centre(a, a, a - ny - 1);
    for (long a : g.UpperRightInner)
        centre(a + ny, a + ny - 1, a);
}

} // namespace ravo::viewer
