// Materials: installation of the function tables, the storage functions of
// every kind, their inverse and the property lookups.
#include "material.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

using namespace ravo1d;

namespace {

material makematerial(double por = 0.3, double rho = 1800.0)
{
    material m;
    setmaterial(m, rho, por, 850.0, false);
    return m;
}

void install(material &m, int itype, int imode, const std::vector<double> &x,
             const std::vector<double> &y, bool ratc2 = false)
{
    ASSERT_EQ(x.size(), y.size());
    ASSERT_EQ(setmaterialfunction(m, itype, imode, static_cast<int>(x.size()), x.data(), y.data(), ratc2), 0);
}

double w(const material &m, double phi)
{
    double v = 0.0;
    soriso(phi, m, v);
    return v;
}

TEST(StorageFunction, DefaultKindWorkedValues)
{
    material m = makematerial(0.3); // wmax 300
    install(m, fsor, 0, {}, {});
    EXPECT_EQ(m.isor, sorgen);
    EXPECT_NEAR(w(m, 0.0), 0.0, 1e-12);
    EXPECT_NEAR(w(m, 0.5), 0.14546018754665, 1e-12);
    EXPECT_NEAR(w(m, 1.01), 300.0, 1e-12);
    EXPECT_NEAR(w(m, 1.0), 14.14, 0.01);
    EXPECT_DOUBLE_EQ(m.wf, w(m, 1.0));
}

TEST(StorageFunction, TableGetsTheOriginAndTheClosingPoint)
{
    material m = makematerial(0.5); // wmax 500
    install(m, fsor, 0, {0.5, 0.8}, {10.0, 20.0});
    ASSERT_EQ(m.nsor, 4);
    const double want[4][2] = {{0, 0}, {0.5, 10}, {0.8, 20}, {1.01, 500}};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(m.sortab(i).x, want[i - 1][0]);
        EXPECT_EQ(m.sortab(i).y, want[i - 1][1]);
    }
    // At the ends the end points' values and slopes.
    double v = 0.0, dv = 0.0;
    soriso(1.2, m, v, &dv);
    EXPECT_EQ(v, 500.0);
    EXPECT_EQ(dv, m.sortab(4).dy);
    soriso(-0.1, m, v, &dv);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(dv, m.sortab(1).dy);

    // x(1) = 0: no extra point; a second installation replaces the first.
    install(m, fsor, 0, {0.0, 0.6, 1.01}, {0.0, 5.0, 500.0});
    EXPECT_EQ(m.nsor, 3);
    EXPECT_EQ(m.sortab(2).y, 5.0);
}

TEST(StorageFunction, GeneratedKinds)
{
    material m = makematerial(0.5);
    install(m, fsor, 1, {0.8, 1.0}, {20.0, 100.0});
    EXPECT_EQ(m.isor, sorgen1);
    EXPECT_NEAR(m.sortab(1).dy, 1.0667, 1e-4);
    EXPECT_NEAR(w(m, 0.8), 20.0, 1e-9);
    EXPECT_NEAR(w(m, 1.0), 100.0, 1e-9);
    EXPECT_NEAR(w(m, 1.01), 500.0, 1e-9);

    material g = makematerial(0.5);
    install(g, fsor, 1, {0.5, 0.9, 1.0}, {10.0, 40.0, 120.0});
    EXPECT_EQ(g.isor, sorgen2);
    EXPECT_NEAR(w(g, 0.5), 10.0, 1e-6);
    EXPECT_NEAR(w(g, 0.9), 40.0, 1e-6);
    EXPECT_NEAR(w(g, 1.01), 500.0, 1e-9);
    // Below 1e-4 a straight line through the origin.
    EXPECT_NEAR(w(g, 5e-5), 0.5 * w(g, 1e-4), 1e-15);
}

TEST(StorageFunction, ExtensionMeetsBothEnds)
{
    // A slope below the chord gives the parabola, above it the square root.
    for (double slope : {100.0, 5000.0}) {
        double v = 0.0, dv = 0.0;
        epolwm(1.0, 100.0, 300.0, slope, v, &dv);
        EXPECT_NEAR(v, 100.0, 1e-9) << slope;
        EXPECT_NEAR(dv, slope, 1e-6 * slope) << slope;
        epolwm(1.01, 100.0, 300.0, slope, v, nullptr);
        EXPECT_NEAR(v, 300.0, 1e-9) << slope;
    }
}

TEST(StorageFunction, ThreePointInterpolationOfALineIsTheLine)
{
    double y = 0.0, dy = 0.0;
    sorisoint1(0.0, 0.5, 1.0, 0.0, 5.0, 10.0, 0.3, y, &dy);
    EXPECT_NEAR(y, 3.0, 1e-12);
    EXPECT_NEAR(dy, 10.0, 1e-12);
    // A flat stretch is a line as well, never 0/0.
    sorisoint1(0.2, 0.4, 0.6, 7.0, 7.0, 7.0, 0.5, y, &dy);
    EXPECT_EQ(y, 7.0);
    EXPECT_EQ(dy, 0.0);
}

// Every kind, each with a table that has a plateau where one has points.
struct InverseCase {
    const char *name;
    int imode;
    std::vector<double> x, y;
    bool ratc2;
};

TEST(StorageFunction, InverseRecoversHumidityForEveryKind)
{
    const std::vector<InverseCase> cases{
        {"default", 0, {}, {}, false},
        {"table", 0, {0.3, 0.6, 0.9, 0.95}, {5.0, 12.0, 30.0, 60.0}, false},
        {"table with plateau", 0, {0.3, 0.6, 0.8, 0.95}, {5.0, 12.0, 12.0, 60.0}, false},
        {"fitted, two points", 1, {0.8, 1.0}, {20.0, 100.0}, false},
        {"fitted, three points", 1, {0.5, 0.9, 1.0}, {10.0, 40.0, 120.0}, false},
        {"rational", 0, {0.2, 0.5, 0.8, 0.95, 0.99}, {2.0, 6.0, 15.0, 40.0, 90.0}, true},
        {"rational with plateau", 0, {0.2, 0.5, 0.8, 0.95, 0.99}, {2.0, 6.0, 6.0, 40.0, 90.0}, true},
        {"rational, two points with both ends added", 0, {0.3, 0.7}, {4.0, 9.0}, true},
    };
    for (const InverseCase &c : cases) {
        SCOPED_TRACE(c.name);
        material m = makematerial(0.3);
        install(m, fsor, c.imode, c.x, c.y, c.ratc2);
        for (int k = 0; k <= 101; ++k) {
            const double phi = 0.01 * k;
            const double wv = w(m, phi);
            if (wv <= 0.0)
                continue;
            const double back = sorinv(wv, m);
            EXPECT_NEAR(w(m, back), wv, 1e-9 * (1.0 + wv)) << "phi " << phi;
            // Where the curve rises on both sides the humidity comes back to
            // 1e-12, or to the resolution that the slope leaves in double
            // precision; on a plateau several humidities share one water
            // content.  From phi = 1 on the extension's quadratic form, whose
            // coefficients reach 1e6, rounds to about 1e-9 kg/m³.
            const double h = 1e-9;
            const double slope = std::min(wv - w(m, phi - h), w(m, phi + h) - wv) / h;
            if (phi < 1.01 && slope > 1e-3) {
                const double noise = phi < 1.0 - 1e-6 ? 8.0 * DBL_EPSILON * (1.0 + wv) : 1e-9;
                EXPECT_NEAR(back, phi, 1e-12 + noise / slope) << "phi " << phi;
            }
        }
        EXPECT_EQ(sorinv(0.0, m), 0.0);
        EXPECT_EQ(sorinv(1e9, m), 1.01);
    }
}

TEST(StorageFunction, FewerThanFourPointsNeverUseTheRationalForm)
{
    material lin = makematerial(0.3);
    install(lin, fsor, 0, {0.5}, {10.0}, false);
    material rat = makematerial(0.3);
    install(rat, fsor, 0, {0.5}, {10.0}, true);
    for (double phi : {0.1, 0.5, 0.7, 1.0, 1.005})
        EXPECT_EQ(w(rat, phi), w(lin, phi)) << phi;
}

TEST(LiquidTransport, TablesAndGeneratedForms)
{
    material m = makematerial(0.3);
    install(m, fsor, 0, {0.5, 0.8, 0.95}, {5.0, 10.0, 50.0});
    // A zero in a table is stored as 1e-16.
    install(m, ffks, 0, {0.0, 100.0}, {0.0, 1e-8});
    EXPECT_EQ(m.fktabs(1).y, 1e-16);
    EXPECT_GT(m.gamma, 0.0);

    // Generated from A = 0: every coefficient 1e-16.
    install(m, ffks, 1, {0.0}, {0.0});
    ASSERT_EQ(m.nfks, 4);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(m.fktabs(i).y, 1e-16);

    install(m, ffkd, 1, {0.0}, {0.1});
    ASSERT_EQ(m.nfkr, 4);
    const double dwf = 3.8 * (0.1 / m.wf) * (0.1 / m.wf);
    EXPECT_DOUBLE_EQ(m.fktabr(3).y, 0.1 * dwf);
    EXPECT_DOUBLE_EQ(m.fktabr(4).x, m.wmax);

    // Between 1e-10 and 1e-8 the middle gives 1e-9.
    Array1<tab> t(2);
    t(1) = {0.0, 1e-10};
    t(2) = {2.0, 1e-8};
    EXPECT_NEAR(kapi(1.0, t), 1e-9, 1e-21);
}

TEST(Conductivity, TablesAndGeneratedForms)
{
    material m = makematerial(0.3, 1500.0);
    install(m, flamw, 1, {0.0}, {0.8});
    ASSERT_EQ(m.nlmb, 1);
    install(m, flamt, 0, {}, {});
    ASSERT_EQ(m.nlmbt, 1);
    EXPECT_EQ(m.bltabt(1).x, 10.0);
    // A one-point temperature table equal to the dry value: the water-content
    // table's value.
    EXPECT_DOUBLE_EQ(callam(m, 50.0, 30.0), 0.8);

    install(m, flamw, 1, {0.0, 0.0}, {0.8, 2.0});
    EXPECT_DOUBLE_EQ(m.bltab(2).y, 0.8 * (1.0 + 2.0 * 300.0 / 1500.0));
    install(m, flamt, 1, {0.0, 0.0}, {0.8, 0.002});
    EXPECT_DOUBLE_EQ(m.bltabt(1).y, 0.8 - 30.0 * 0.002);
    EXPECT_DOUBLE_EQ(m.bltabt(2).y, 0.8 + 70.0 * 0.002);

    material bare = makematerial();
    EXPECT_EQ(setmaterialfunction(bare, flamt, 0, 0, nullptr, nullptr, false), -1);
    EXPECT_EQ(bare.nlmbt, 0);
}

TEST(Enthalpy, SlopesAndExtrapolation)
{
    material m = makematerial();
    install(m, fent, 0, {0.0, 20.0}, {0.0, 17000.0});
    EXPECT_DOUBLE_EQ(m.enttab(2).dy, 850.0);
    EXPECT_DOUBLE_EQ(calent(30.0, m.enttab), 17000.0 + 850.0 * 10.0);
    EXPECT_DOUBLE_EQ(calent2(30.0, m.enttab), 850.0);
}

TEST(LatentHeat, NegativeTableValuesBecomeZero)
{
    material m = makematerial();
    install(m, fhb, 0, {0.0, 100.0}, {-5.0, 100.0});
    EXPECT_EQ(m.hbtab(1).y, 0.0);
    EXPECT_EQ(m.hbtab(2).y, 100.0);
    EXPECT_DOUBLE_EQ(calrv(2500000.0, 2440.0, 10.0, 50.0, m.hbtab), 2500000.0 - 24400.0 + 50.0);
}

} // namespace
