// The diagnostic listing of a grid and of the coefficients of a state on it.
#include "ravo1d.h"

#include "coefficients.h"
#include "numerics.h"
#include "timestep.h"

#include "kernel/fortranformat.h"

#include <fstream>

namespace ravo1d {

namespace {

using v2d::ffmt::E;
using v2d::ffmt::I;

// One line: the index (I2) and the values (E14.7 each).
void line(std::ostream &out, int i, std::initializer_list<double> values)
{
    out << I(i, 2);
    for (double v : values)
        out << E(v, 14, 7);
    out << '\n';
}

// The state of a face between node i and node i+1 interpolated from the nodes.
double atface(const data_t &d, View1<const double> v, int i)
{
    return (1.0 - d.fx(i)) * v(i) + d.fx(i) * v(i + 1);
}

} // namespace

void printgridprops(const data_t &d, View1<const double> te, View1<const double> fi,
                    View1<const double> w, std::ostream &listing, std::ostream &recalculated)
{
    const int ni = d.ni, nim = d.nim;

    listing << "grid dimension\n";
    for (int i = 1; i <= ni; ++i)
        line(listing, i, {d.x(i)});

    listing << "interpolation factors - precalculated\n";
    for (int i = 2; i <= nim; ++i)
        line(listing, i, {1.0 / d.dxer(i), d.fx(i), d.vol(i)});

    // Node values of the element nodes; the faces between two of them get
    // the face state and the node values on either side with the face value
    // the balances use.
    Array1<double> ps(ni, 0.0), dwdfi(ni, 0.0), wn(ni, 0.0);
    for (int j = 2; j <= nim; ++j) {
        ps(j) = calcpsat(te(j));
        soriso(fi(j), nodemat(d, j), wn(j), &dwdfi(j));
    }
    auto faces = [&](const char *heading, auto node, auto face) {
        listing << heading << '\n';
        for (int i = 2; i < nim; ++i) {
            const double a = node(i), b = node(i + 1);
            line(listing, i, {atface(d, w, i), atface(d, te, i), a, b, face(i, a, b)});
        }
    };
    faces(
        "heat flux coefficients",
        [&](int j) { return callam(nodemat(d, j), w(j), te(j)); },
        [&](int i, double a, double b) { return calft(d.ks(i), d.ks(i + 1), a, b, d.fx(i)); });
    auto fdp = [&](int j, bool &lsat) { return calfdp(te(j), fi(j), w(j), d.press, nodemat(d, j), lsat); };
    faces(
        "diffusion flux coefficients",
        [&](int j) {
            bool lsat = false;
            return fdp(j, lsat);
        },
        [&](int i, double a, double b) {
            bool lsat = false, lsatp = false;
            fdp(i, lsat);
            fdp(i + 1, lsatp);
            return calfd(d.ks(i), d.ks(i + 1), fi(i), fi(i + 1), ps(i), ps(i + 1), lsat, lsatp,
                         a, b, d.fx(i));
        });
    for (const bool suc : {false, true}) {
        faces(
            suc ? "liquid flux coefficients - suction"
                : "liquid flux coefficients - redistribution (dwdfi=1)",
            [&](int j) { return calfkp(te(j), fi(j), w(j), suc, nodemat(d, j)); },
            [&](int i, double a, double b) {
                // Per unit water content when redistributing, per unit
                // relative humidity under suction.
                return suc ? calfk(d.ks(i), d.ks(i + 1), fi(i), fi(i + 1), w(i), w(i + 1),
                                   dwdfi(i), dwdfi(i + 1), a, b, d.fx(i))
                           : calfk(d.ks(i), d.ks(i + 1), 0.0, 0.0, w(i), w(i + 1), 1.0, 1.0, a,
                                   b, d.fx(i));
            });
    }

    recalculated << "interpolation factors - recalculated\n";
    for (int i = 2; i <= nim; ++i) {
        const double span = d.x(i + 1) - d.x(i - 1);
        double vol = d.x(i) - d.x(i - 1);
        if (i == 2)
            vol *= 0.5;
        if (i == nim)
            vol *= 0.5;
        line(recalculated, i, {0.5 * span, (d.x(i) - d.x(i - 1)) / span, vol});
    }
}

bool printgridprops(const data_t &d, View1<const double> te, View1<const double> fi,
                    View1<const double> w)
{
    std::ofstream listing(kGridPropsFile), recalculated(kGridRecalcFile);
    if (!listing || !recalculated)
        return false;
    printgridprops(d, te, fi, w, listing, recalculated);
    listing.flush();
    recalculated.flush();
    return listing.good() && recalculated.good();
}

} // namespace ravo1d
