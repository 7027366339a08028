// Moist-air and water properties and the table index search.
#include "properties.h"
#include "state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using namespace v2d;

namespace {

// A value given to a number of decimals must match to half a unit of its last digit.
struct Reference {
    std::string what;
    std::function<double()> f;
    double expected;
    double halfUnit;
};

} // namespace

TEST(Properties, ReferenceValues)
{
    const Reference refs[] = {
        {"calcpsat(20)", [] { return calcpsat(20.0); }, 2341.7793553, 0.5e-7},
        {"calcpsat(100)", [] { return calcpsat(100.0); }, 101291.2029, 0.5e-4},
        {"del(10,101300)", [] { return del(10.0, 101300.0); }, 1.88169e-10, 0.5e-15},
        {"visfac(0)", [] { return visfac(0.0); }, 0.5594972, 0.5e-7},
        {"visfac(50)", [] { return visfac(50.0); }, 1.8064162, 0.5e-7},
        {"visfac(20)", [] { return visfac(20.0); }, 1.0, 0.5e-6},
        {"xsat(20)", [] { return xsat(20.0); }, 0.0173133, 0.5e-7},
        {"xsat(0)", [] { return xsat(0.0); }, 0.0048424, 0.5e-7},
        {"xsat(-10)", [] { return xsat(-10.0); }, 0.0021369, 0.5e-7},
        {"dewpoint(20,0.5)", [] { return dewpoint(20.0, 0.5); }, 9.2761692, 0.5e-7},
        {"dewpoint(20,0)", [] { return dewpoint(20.0, 0.0); }, -223.259, 0.5e-3},
        {"dewpoint(-5,0.8)", [] { return dewpoint(-5.0, 0.8); }, -7.5854, 0.5e-4},
        {"del(10,101300)/(3.5*7e-9)", [] { return del(10.0, 101300.0) / (3.5 * 7e-9); }, 0.0076804,
         0.5e-7},
    };
    for (const Reference &r : refs)
        EXPECT_NEAR(r.f(), r.expected, r.halfUnit) << r.what;
}

TEST(Properties, SaturationPressureBranches)
{
    // Above 100 °C the straight line continues the water formula.
    EXPECT_LT(calcpsat(99.999), calcpsat(100.0));
    EXPECT_GT(calcpsat(99.999), calcpsat(100.0) - 4.0);
    EXPECT_DOUBLE_EQ(calcpsat(150.0), 3627.843026 * 150.0 - 261493.0997);
    // The floor far below the ice range.
    EXPECT_EQ(calcpsat(-130.0), 5e-6);
    EXPECT_EQ(calcpsat(-123.5493487), 5e-6);
    EXPECT_GT(calcpsat(-123.54), 5e-6);
    // Over ice just below 0 °C, over water at 0 °C.
    EXPECT_NEAR(calcpsat(-1e-9), 610.71, 1e-6);
    EXPECT_EQ(calcpsat(0.0), 610.78);
}

TEST(Properties, DewPoint)
{
    EXPECT_NEAR(dewpoint(20.0, 1.0), 20.0, 1e-9);
    EXPECT_NEAR(dewpoint(20.0, 1.5), 20.0, 1e-9);                 // limited to saturation
    EXPECT_EQ(dewpoint(0.0, 0.99995), 0.0);                       // between the two branches
    EXPECT_EQ(dewpoint(20.0, std::nan("")), dewpoint(20.0, 0.0)); // not a number: the floor
    EXPECT_EQ(dewpoint(20.0, -1.0), dewpoint(20.0, 0.0));
    // Over ice: the dew point of the saturation pressure below 0 °C is the temperature.
    EXPECT_NEAR(dewpoint(-10.0, 1.0), -10.0, 1e-9);
}

TEST(Properties, ViscosityFactor)
{
    EXPECT_EQ(visfac(-80.0), 1e-9);
    // The two branches meet where the formula reaches 1e-9.
    EXPECT_NEAR(visfac(-71.59961796), 1e-9, 1e-12);
    EXPECT_LT(visfac(10.0), visfac(20.0));
}

TEST(Properties, FlooredReduction)
{
    EXPECT_EQ(calrvt(5.0, 2.0, 3.0), 0.0);
    EXPECT_EQ(calrvt(5.0, 2.0, 1.0), 3.0);
    EXPECT_EQ(calrvt(5.0, 2.0, 0.0), 5.0);
    EXPECT_EQ(calrvt(5.0, 2.0, -1.0), 5.0);
}

TEST(Properties, Bisect)
{
    Array1<double> t(4);
    for (int k = 1; k <= 4; ++k)
        t(k) = k - 1.0; // 0, 1, 2, 3
    const struct {
        double x;
        int expected;
    } cases[] = {{1.0, 2}, {1.5, 2}, {3.0, 3}, {-1.0, 1}, {0.0, 1}, {2.999, 3}, {10.0, 3}};
    for (const auto &c : cases)
        EXPECT_EQ(bisect(c.x, t, 4), c.expected) << "x = " << c.x;

    // One or two entries: 1 without reading the table (an empty array would
    // fail the index check); no entries must not loop.
    const Array1<double> none(0);
    EXPECT_EQ(bisect(5.0, none, 1), 1);
    EXPECT_EQ(bisect(5.0, none, 2), 1);
    EXPECT_EQ(bisect(5.0, none, 0), 1);
    EXPECT_EQ(bisect(5.0, none, -3), 1);
}

TEST(Properties, SearchFromAnEarlierInterval)
{
    // In a table whose x values never fall, a search started from any guess,
    // also one outside the table, finds the interval the bisection finds,
    // repeated points, ends, values outside and NaN included.
    Array1<tab> t(6);
    const double xs[] = {0.0, 1.0, 1.0, 2.0, 4.0, 4.5};
    for (int k = 1; k <= 6; ++k)
        t(k).x = xs[k - 1];
    ASSERT_TRUE(tablerises(t));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int n : {5, 6})
        for (double x : {-1.0, 0.0, 0.5, 1.0, 1.5, 2.0, 3.9, 4.0, 4.2, 4.5, 9.0, nan})
            for (int guess = -1; guess <= 7; ++guess)
                EXPECT_EQ(bisecttabfrom(x, t, n, guess), bisecttab(x, t, n))
                    << "n = " << n << ", x = " << x << ", guess = " << guess;

    Array1<tab> falls(3);
    falls(1).x = 0.0;
    falls(2).x = 2.0;
    falls(3).x = 1.0;
    EXPECT_FALSE(tablerises(falls));
    EXPECT_TRUE(tablerises(falls, 2)); // only the points in use count
    EXPECT_TRUE(tablerises(Array1<tab>(0)));
}
