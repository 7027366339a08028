// Moisture storage functions, their extension above phi = 1 and their inverse.
#include "matfixtures.h"
#include "storage.h"

#include "errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

using namespace v2d;
using namespace v2dtest;

namespace {

struct Kind {
    std::string name;
    material2d m;
};

// One material of every storage kind.
std::vector<Kind> allKinds()
{
    std::vector<Kind> k;
    k.push_back({"kind 1", setUpMaterial({}, kIsothermPorosity, false)});
    k.push_back({"kind 2", setUpMaterial(isotherm(), kIsothermPorosity, false)});
    k.push_back({"kind 3", kind3Material()});
    k.push_back({"kind 4", kind4Material()});
    k.push_back({"kind 5", setUpMaterial(isotherm(), kIsothermPorosity, true)});
    return k;
}

double wOf(double phi, const material2d &m)
{
    double w = 0.0;
    soriso(phi, m, w);
    return w;
}

double slopeOf(double phi, const material2d &m)
{
    double w = 0.0;
    double dw = 0.0;
    soriso(phi, m, w, &dw);
    return dw;
}

} // namespace

TEST(Storage, KindsAreSetUp)
{
    const std::vector<Kind> kinds = allKinds();
    for (int k = 0; k < kSorKinds; ++k)
        EXPECT_EQ(kinds[k].m.isor, k + 1) << kinds[k].name;
}

// The inverse returns the humidity, and the water content never falls, over
// the whole range of every kind.
TEST(Storage, InverseAndMonotonyOverTheWholeRange)
{
    for (const Kind &k : allKinds()) {
        double wprev = -1.0;
        for (int step = 0; step <= 2020; ++step) {
            const double phi = step / 2000.0;
            const double w = wOf(phi, k.m);
            ASSERT_TRUE(std::isfinite(w)) << k.name << " phi = " << phi;
            EXPECT_GE(w, wprev) << k.name << " phi = " << phi;
            wprev = w;
            const double back = sorinv(w, k.m);
            if (k.m.isor == kSorGen2 && phi > kSorGen2High && phi <= 1.0) {
                // Kind 4 holds wf from 0.99999 to 1: any humidity of that stretch.
                EXPECT_EQ(w, k.m.wf);
                EXPECT_GE(back, kSorGen2High) << k.name;
                EXPECT_LE(back, 1.0) << k.name;
                EXPECT_EQ(wOf(back, k.m), w) << k.name;
            } else {
                EXPECT_NEAR(back, phi, 1e-12) << k.name << " phi = " << phi;
            }
        }
    }
}

TEST(Storage, DefaultKindReachesZeroAndWmax)
{
    const material2d m = setUpMaterial({}, 0.3, false);
    ASSERT_EQ(m.isor, kSorGen);
    EXPECT_NEAR(wOf(0.0, m), 0.0, 1e-12 * m.wmax);
    EXPECT_NEAR(wOf(1.01, m), m.wmax, 1e-12 * m.wmax);
    EXPECT_EQ(m.wmax, 300.0);
    // Clamped outside [0, 1.01]; not a number counts as 0.
    EXPECT_EQ(wOf(-0.5, m), wOf(0.0, m));
    EXPECT_EQ(wOf(2.0, m), wOf(1.01, m));
    EXPECT_EQ(wOf(std::nan(""), m), wOf(0.0, m));
    EXPECT_EQ(slopeOf(2.0, m), slopeOf(1.01, m));
}

// dw/dphi of the formula kinds matches the difference quotient.
TEST(Storage, DerivativesMatchDifferenceQuotients)
{
    const std::vector<Kind> kinds = allKinds();
    for (const Kind &k : kinds) {
        if (k.m.isor == kSorTab)
            continue; // interpolates point slopes (below)
        for (double phi : {0.05, 0.33, 0.61, 0.74, 0.87, 0.93, 0.965, 0.99, 1.002, 1.006, 1.009}) {
            const double h = 1e-7;
            const double fd = (wOf(phi + h, k.m) - wOf(phi - h, k.m)) / (2.0 * h);
            const double dw = slopeOf(phi, k.m);
            EXPECT_NEAR(dw, fd, 1e-5 * std::fabs(fd) + 1e-6) << k.name << " phi = " << phi;
        }
    }
}

TEST(Storage, LinearTable)
{
    const material2d m = setUpMaterial(isotherm(), kIsothermPorosity, false);
    const Array1<tabd> &s = m.sortab;
    const int n = m.nsor;
    double w = 0.0;
    double dw = 0.0;
    sorisotab(0.0, m, w, &dw);
    EXPECT_EQ(w, s(1).y);
    EXPECT_EQ(dw, s(1).dy);
    sorisotab(-3.0, m, w, &dw);
    EXPECT_EQ(w, s(1).y);
    for (int i = 2; i < n; ++i) {
        sorisotab(s(i).x, m, w, &dw);
        EXPECT_EQ(w, s(i).y) << i;
        EXPECT_EQ(dw, s(i).dy) << i;
    }
    sorisotab(1.02, m, w, &dw);
    EXPECT_EQ(w, s(n).y);
    EXPECT_EQ(dw, s(n).dy);
    // Between two points the slope is the mean of the point slopes, not the interval's.
    const double mid = 0.5 * (s(3).x + s(4).x);
    sorisotab(mid, m, w, &dw);
    EXPECT_NEAR(w, 0.5 * (s(3).y + s(4).y), 1e-12);
    EXPECT_NEAR(dw, 0.5 * (s(3).dy + s(4).dy), 1e-12);
}

TEST(Storage, FittedKinds)
{
    // Kind 3 reaches wf at 1 and wmax at 1.01.
    const material2d k3 = kind3Material();
    EXPECT_NEAR(wOf(1.0, k3), k3.wf, 1e-12);
    EXPECT_NEAR(wOf(1.01, k3), k3.wmax, 1e-9);
    EXPECT_EQ(wOf(0.0, k3), 0.0);

    // Kind 4 below 1e-4 is the line to w(1e-4).
    const material2d k4 = kind4Material();
    const double w4 = wOf(1e-4, k4);
    double w = 0.0;
    double dw = 0.0;
    soriso(5e-5, k4, w, &dw);
    EXPECT_DOUBLE_EQ(w, 0.5 * w4);
    EXPECT_DOUBLE_EQ(dw, w4 / 1e-4);
    EXPECT_NEAR(wOf(1.01, k4), k4.wmax, 1e-9);
    // Not a number is no "caller's phi below 1e-4": it counts as 1e-4.
    EXPECT_EQ(wOf(std::nan(""), k4), w4);
}

// The extension joins the curve below 1 with value and slope for every kind
// that uses it.
TEST(Storage, ExtensionJoinsAtOne)
{
    std::vector<Kind> kinds = allKinds();
    for (const Kind &k : kinds) {
        if (k.m.isor == kSorGen || k.m.isor == kSorTab)
            continue;
        const double next = std::nextafter(1.0, 2.0);
        EXPECT_NEAR(wOf(next, k.m), wOf(1.0, k.m), 1e-12 * k.m.wmax) << k.name;
        if (k.m.isor != kSorGen2) { // kind 4 hands over at 0.99999
            EXPECT_NEAR(slopeOf(next, k.m), slopeOf(1.0, k.m), 1e-9 * slopeOf(1.0, k.m))
                << k.name;
        }
    }
}

TEST(Storage, ExtensionBranches)
{
    constexpr double w1 = 100.0;
    constexpr double wm = 150.0;
    const double chord = (wm - w1) / 0.010000000000000009;
    // Slopes below and at the chord take the quadratic, above it the root.
    for (double s : {0.0, 0.5 * chord, chord, 1.5 * chord, 4.0 * chord}) {
        double w = 0.0;
        double dw = 0.0;
        epolwm(1.0, w1, wm, s, w, &dw);
        EXPECT_NEAR(w, w1, 1e-9) << "s = " << s;
        EXPECT_NEAR(dw, s, 1e-7 * (s + 1.0)) << "s = " << s;
        epolwm(1.01, w1, wm, s, w, &dw);
        EXPECT_NEAR(w, wm, 1e-9) << "s = " << s;
        // The value-only entry gives the same value.
        double wOnly = 0.0;
        epolwm(1.004, w1, wm, s, wOnly, nullptr);
        epolwm(1.004, w1, wm, s, w, &dw);
        EXPECT_EQ(wOnly, w);
        // Clamped to [1, 1.01]; not a number counts as 1.
        double lo = 0.0, hi = 0.0, nan = 0.0;
        epolwm(0.5, w1, wm, s, lo, nullptr);
        epolwm(2.0, w1, wm, s, hi, nullptr);
        epolwm(std::nan(""), w1, wm, s, nan, nullptr);
        double at1 = 0.0, at101 = 0.0;
        epolwm(1.0, w1, wm, s, at1, nullptr);
        epolwm(1.01, w1, wm, s, at101, nullptr);
        EXPECT_EQ(lo, at1);
        EXPECT_EQ(nan, at1);
        EXPECT_EQ(hi, at101);
    }
    // Equal ends: the end value is raised by a thousandth.
    double w = 0.0;
    epolwm(1.01, w1, w1, 0.0, w, nullptr);
    EXPECT_NEAR(w, 1.001 * w1, 1e-9);
}

TEST(Storage, RationalThreePointInterpolant)
{
    double y = 0.0;
    double dy = 0.0;
    // Through all three points.
    for (const double x : {0.2, 0.5, 0.9}) {
        sorisoint1(0.2, 0.5, 0.9, 1.0, 4.0, 5.0, x, y, &dy);
        EXPECT_NEAR(y, x == 0.2 ? 1.0 : (x == 0.5 ? 4.0 : 5.0), 1e-12);
    }
    // Three points on a line give the line.
    sorisoint1(0.0, 0.25, 1.0, 1.0, 1.5, 3.0, 0.6, y, &dy);
    EXPECT_NEAR(y, 2.2, 1e-12);
    EXPECT_NEAR(dy, 2.0, 1e-12);
    // A flat stretch is a line too, not 0/0.
    sorisoint1(0.3, 0.5, 0.7, 10.0, 10.0, 10.0, 0.6, y, &dy);
    EXPECT_EQ(y, 10.0);
    EXPECT_EQ(dy, 0.0);
    // Two equal neighbours: finite at every node of the triple.
    for (const double x : {0.3, 0.5, 0.7}) {
        sorisoint1(0.3, 0.5, 0.7, 10.0, 10.0, 20.0, x, y, &dy);
        EXPECT_TRUE(std::isfinite(y) && std::isfinite(dy)) << x;
        sorisoint1(0.3, 0.5, 0.7, 10.0, 20.0, 20.0, x, y, &dy);
        EXPECT_TRUE(std::isfinite(y) && std::isfinite(dy)) << x;
    }
    sorisoint1(0.3, 0.5, 0.7, 10.0, 20.0, 20.0, 0.3, y, &dy);
    EXPECT_EQ(y, 10.0);
}

TEST(Storage, RationalKind)
{
    const material2d m = setUpMaterial(isotherm(), kIsothermPorosity, true);
    ASSERT_EQ(m.isor, kSorIntRat);
    // It passes through the table points.
    for (int i = 1; i < m.nsor; ++i)
        EXPECT_NEAR(wOf(m.sortab(i).x, m), m.sortab(i).y, 1e-9 * m.wmax) << i;
    // Above 1 the value does not depend on whether the slope is asked for.
    double w = 0.0;
    double dw = 0.0;
    soriso(1.005, m, w, &dw);
    EXPECT_EQ(wOf(1.005, m), w);
    EXPECT_NEAR(wOf(1.01, m), m.wmax, 1e-9 * m.wmax);

    // Points on a straight line around phi give that line.
    const material2d line = setUpMaterial(
        {{0.0, 0.0}, {0.2, 2.0}, {0.4, 4.0}, {0.6, 6.0}, {0.8, 8.0}, {1.0, 10.0}}, 0.3, true);
    ASSERT_EQ(line.isor, kSorIntRat);
    soriso(0.5, line, w, &dw);
    EXPECT_NEAR(w, 5.0, 1e-12);
    EXPECT_NEAR(dw, 10.0, 1e-12);
}

// Flat stretches of a table are valid data: every kind that interpolates the
// table gives finite, non-decreasing values.
TEST(Storage, PlateauTables)
{
    const Points tables[] = {
        {{0.0, 0.0}, {0.3, 10.0}, {0.5, 10.0}, {0.7, 10.0}, {0.9, 40.0}, {1.0, 60.0}},
        {{0.0, 0.0}, {0.5, 5.0}, {0.8, 5.0}, {0.9, 9.0}, {1.0, 20.0}},
        {{0.0, 2.0}, {0.2, 2.0}, {0.6, 8.0}, {0.9, 12.0}, {1.0, 30.0}},
    };
    for (const Points &t : tables) {
        for (bool ratc2 : {false, true}) {
            const material2d m = setUpMaterial(t, 0.2, ratc2);
            for (int i = 1; i <= m.nsor; ++i) {
                ASSERT_TRUE(std::isfinite(m.sortab(i).y)) << "point " << i;
                ASSERT_TRUE(std::isfinite(m.sortab(i).dy)) << "point " << i;
            }
            ASSERT_TRUE(std::isfinite(m.wf));
            double wprev = -1.0;
            for (int step = -10; step <= 2040; ++step) {
                const double phi = step / 2000.0;
                double w = 0.0;
                double dw = 0.0;
                soriso(phi, m, w, &dw);
                ASSERT_TRUE(std::isfinite(w) && std::isfinite(dw))
                    << "kind " << m.isor << " phi = " << phi;
                if (phi >= 0.0) {
                    // Flat stretches may wobble by rounding.
                    EXPECT_GE(w, wprev - 1e-12 * m.wmax) << "kind " << m.isor << " phi = " << phi;
                    wprev = w;
                }
            }
            // Every table point, hit exactly.
            for (int i = 1; i <= m.nsor; ++i) {
                double w = 0.0;
                double dw = 0.0;
                soriso(m.sortab(i).x, m, w, &dw);
                EXPECT_TRUE(std::isfinite(w) && std::isfinite(dw)) << "point " << i;
            }
        }
    }
}

TEST(Storage, Inverse)
{
    for (const Kind &k : allKinds()) {
        EXPECT_EQ(sorinv(0.0, k.m), 0.0) << k.name;
        EXPECT_EQ(sorinv(-5.0, k.m), 0.0) << k.name;
        EXPECT_EQ(sorinv(wOf(1.01, k.m), k.m), 1.01) << k.name;
        EXPECT_EQ(sorinv(1e9, k.m), 1.01) << k.name;
        EXPECT_NEAR(sorinv(wOf(0.8, k.m), k.m), 0.8, 1e-12) << k.name;
    }
    material2d none = kind3Material();
    none.nsor = 0;
    EXPECT_EQ(sorinv(50.0, none), 0.0);
}

TEST(Storage, MaterialNotSetUp)
{
    material2d m = rawMaterial(isotherm(), 0.3);
    double w = 0.0;
    EXPECT_THROW(soriso(0.5, m, w), FatalError);
    m.isor = 6;
    try {
        soriso(0.5, m, w);
        FAIL() << "kind 6 accepted";
    } catch (const FatalError &e) {
        EXPECT_NE(std::string(e.what()).find("test material"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find('6'), std::string::npos) << e.what();
    }
}

#if defined(__SSE2__)
namespace {

// Every storage kind, and a kind 4 whose power underflows near phi = 1, over
// the whole range, values and slopes.
std::vector<double> storageBattery()
{
    std::vector<Kind> kinds = allKinds();
    kinds.push_back({"kind 4 underflow", kind4Material(-9.17e-4, 160.0)});
    std::vector<double> out;
    for (const Kind &k : kinds) {
        std::vector<double> phis;
        for (int step = 0; step <= 1010; ++step)
            phis.push_back(step / 1000.0);
        for (double p : {0.999985, 0.999989, 0.9999895, 0.99999, 1e-5, 1e-300})
            phis.push_back(p);
        for (double phi : phis) {
            double w = 0.0;
            double dw = 0.0;
            soriso(phi, k.m, w, &dw);
            out.push_back(w);
            out.push_back(dw);
        }
        out.push_back(sorinv(wOf(0.37, k.m), k.m));
    }
    return out;
}

} // namespace

// The kernel runs with denormals flushed to zero; the storage functions give
// the same bits either way.
TEST(Storage, SameResultsWithDenormalsFlushed)
{
    const unsigned saved = _mm_getcsr();
    _mm_setcsr(saved & ~(_MM_FLUSH_ZERO_ON | 0x0040u));
    const std::vector<double> kept = storageBattery();
    _mm_setcsr(saved | _MM_FLUSH_ZERO_ON | 0x0040u); // flush to zero, denormals are zero
    const std::vector<double> flushed = storageBattery();
    _mm_setcsr(saved);
    ASSERT_EQ(kept.size(), flushed.size());
    for (std::size_t k = 0; k < kept.size(); ++k)
        EXPECT_EQ(std::memcmp(&kept[k], &flushed[k], sizeof(double)), 0)
            << "entry " << k << ": " << kept[k] << " vs " << flushed[k];
}
#endif
