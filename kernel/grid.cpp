#include "grid.h"

#include "cmdline.h"

#include <algorithm>
#include <omp.h>
#include <vector>

namespace v2d {

namespace {
const char kId[] = "$Id$";

// A side shorter than this is never halved when the grid is cut into blocks.
constexpr int kMinBlockSide = 6;
} // namespace

void idgrid() { printkeyword(kId); }

void gridgeom(grid2d &g)
{
    const int ni = g.ni, nj = g.nj;
    g.nim = ni - 1;
    g.njm = nj - 1;
    g.n = ni * nj;
    g.nim2 = ni - 2;
    g.njm2 = nj - 2;
    for (int i = 1; i <= ni; ++i)
        g.ioff(i) = (i - 1) * nj;

    // Ghost lines one cell width beyond the last face; the values read are lost.
    g.x(ni) = 2.0 * g.x(ni - 1) - g.x(ni - 2);
    g.y(nj) = 2.0 * g.y(nj - 1) - g.y(nj - 2);

    if (g.njm >= 2)
        for (int j = 2; j <= nj - 1; ++j)
            g.dy(j) = g.y(j) - g.y(j - 1);
    if (g.nim >= 2)
        for (int i = 2; i <= ni - 1; ++i) {
            g.dx(i) = g.x(i) - g.x(i - 1);
            if (g.njm >= 2)
                for (int j = 2; j <= nj - 1; ++j)
                    g.vol(g.ioff(i) + j) = g.dy(j) * g.dx(i);
        }

    // Node positions: a material cell next to a cell that carries a boundary
    // number for that direction has its node on the face they share.
    std::vector<double> xnode(static_cast<std::size_t>(g.n)), ynode(static_cast<std::size_t>(g.n));
    auto xn = [&](int c) -> double & { return xnode[static_cast<std::size_t>(c - 1)]; };
    auto yn = [&](int c) -> double & { return ynode[static_cast<std::size_t>(c - 1)]; };
    for (int i = 1; i <= ni; ++i)
        for (int j = 1; j <= nj; ++j) {
            const int c = g.ioff(i) + j;
            if (i == 1)
                xn(c) = g.x(1);
            else if (i == ni)
                xn(c) = g.x(ni);
            else if (g.ks(c) <= 0)
                xn(c) = (g.x(i - 1) + g.x(i)) * 0.5;
            else if (g.bvx(c - nj) > 0)
                xn(c) = g.x(i - 1);
            else if (g.bvx(c + nj) > 0)
                xn(c) = g.x(i);
            else
                xn(c) = (g.x(i - 1) + g.x(i)) * 0.5;

            if (j == 1)
                yn(c) = g.y(1);
            else if (j == nj)
                yn(c) = g.y(nj);
            else if (g.ks(c) <= 0)
                yn(c) = (g.y(j - 1) + g.y(j)) * 0.5;
            else if (g.bvy(c - 1) > 0)
                yn(c) = g.y(j - 1);
            else if (g.bvy(c + 1) > 0)
                yn(c) = g.y(j);
            else
                yn(c) = (g.y(j - 1) + g.y(j)) * 0.5;
        }

    // Reciprocal node distances and face interpolation factors.  The factor
    // tests only the neighbours' boundary numbers, not ks of the cell itself.
    for (int i = 1; i <= ni; ++i)
        for (int j = 1; j <= nj; ++j) {
            const int c = g.ioff(i) + j;
            if (i == 1) {
                g.dxer(c) = 1.0 / (g.x(2) - g.x(1));
                g.fx(c) = 0.0;
            } else if (i == ni) {
                g.dxer(c) = 1.0;
                g.fx(c) = 0.0;
            } else {
                g.dxer(c) = 1.0 / (xn(c + nj) - xn(c));
                if (g.bvx(c - nj) > 0 || g.bvx(c + nj) > 0)
                    g.fx(c) = g.dx(i) * g.dxer(c);
                else
                    g.fx(c) = g.dx(i) * 0.5 * g.dxer(c);
            }

            if (j == 1) {
                g.dyer(c) = 1.0 / (g.y(2) - g.y(1));
                g.fy(c) = 0.0;
            } else if (j == nj) {
                g.dyer(c) = 1.0;
                g.fy(c) = 0.0;
            } else {
                g.dyer(c) = 1.0 / (yn(c + 1) - yn(c));
                if (g.bvy(c - 1) > 0 || g.bvy(c + 1) > 0)
                    g.fy(c) = g.dy(j) * g.dyer(c);
                else
                    g.fy(c) = g.dy(j) * 0.5 * g.dyer(c);
            }
        }

    // Radial weights of a rotationally symmetric body (x is the radius).
    if (g.r0 > 0.0 && g.nim >= 2)
        for (int i = 2; i <= ni - 1; ++i)
            for (int j = 2; j <= nj - 1; ++j) {
                const int c = g.ioff(i) + j;
                const double h = g.dx(i) / ((xn(c) + g.r0) * 2.0);
                g.rplus(c) = 1.0 + h;
                g.rminus(c) = 1.0 - h;
            }
}

void settiles(grid2d &g, int t)
{
    const int ni = g.ni, nj = g.nj;
    if (t <= 1) {
        g.nbi = g.nbj = 1;
        g.bsi = ni;
        g.bsj = nj;
        g.tsi = ni - 2;
        g.tsj = nj - 2;
        g.nti = g.ntj = 1;
        return;
    }

    // Blocks: halve the longer side (a tie along i) until there are at least
    // t blocks, but never a side shorter than kMinBlockSide.
    int si = ni, sj = nj;
    g.nbi = g.nbj = 1;
    for (int a = t; a > 1; a = (a + 1) / 2) {
        if (si < sj) {
            if (sj < kMinBlockSide)
                break;
            g.nbj *= 2;
            sj /= 2;
        } else {
            if (si < kMinBlockSide)
                break;
            g.nbi *= 2;
            si /= 2;
        }
    }
    g.bsi = (ni + g.nbi - 1) / g.nbi;
    g.bsj = (nj + g.nbj - 1) / g.nbj;

    // Tiles: the inner count shared among t threads, at least 3, but not more
    // than the larger of 10 and the inner count shared among 3(t-1).
    g.tsi = std::min(std::max(3, (t + ni - 3) / t), std::max(10, (ni + 3 * t - 6) / (3 * t - 3)));
    g.nti = (ni + g.tsi - 3) / g.tsi;
    g.tsj = std::min(std::max(3, (t + nj - 3) / t), std::max(10, (nj + 3 * t - 6) / (3 * t - 3)));
    g.ntj = (nj + g.tsj - 3) / g.tsj;
}

void settiles(grid2d &g) { settiles(g, omp_get_num_threads()); }

} // namespace v2d
