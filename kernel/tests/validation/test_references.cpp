// The analytic references themselves: tabulated eigenvalues, symmetry and
// limits that each series must meet before it may judge the kernel.
#include "analytic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace valid;

TEST(ValidationReferences, SeriesMeetTheirKnownValues)
{
    // Roots of zeta tan(zeta) = Bi as tabulated in the heat-transfer textbooks.
    const std::vector<double> r1 = biotRoots(1.0, 3);
    EXPECT_NEAR(r1[0], 0.8603, 1e-4);
    EXPECT_NEAR(r1[1], 3.4256, 1e-4);
    EXPECT_NEAR(r1[2], 6.4373, 1e-4);
    EXPECT_NEAR(biotRoots(2.0, 1)[0], 1.0769, 1e-4);
    for (double z : biotRoots(5.0, 20))
        EXPECT_NEAR(z * std::tan(z), 5.0, 1e-9);

    // Plane wall: no change yet at the adiabatic face, the fluid temperature
    // at the end, and the one-term value of the textbooks (Bi 1, C1 1.1191).
    EXPECT_NEAR(planeWallTemperature(1.0, 1.0, 1e-3, 2.0, 20.0, 0.0), 20.0, 1e-9);
    EXPECT_NEAR(planeWallTemperature(0.3, 1.0, 50.0, 2.0, 20.0, 0.0), 0.0, 1e-9);
    EXPECT_NEAR(planeWallTemperature(1.0, 1.0, 1.0, 1.0, 1.0, 0.0), 1.1191 * std::exp(-0.8603 * 0.8603), 1e-4);

    // Rectangle: at the centre of a square each side contributes a quarter.
    EXPECT_NEAR(rectangleTemperature(0.5, 0.5, 1.0, 1.0, 20.0), 5.0, 1e-12);
    // Close to the held side the value approaches it; mirror symmetry in x.
    EXPECT_NEAR(rectangleTemperature(0.5, 0.9999, 1.0, 1.0, 20.0), 20.0, 1e-2);
    EXPECT_NEAR(rectangleTemperature(0.2, 0.3, 1.0, 2.0, 20.0), rectangleTemperature(0.8, 0.3, 1.0, 2.0, 20.0),
                1e-12);

    // Series layers: the flux is the same through every resistance.
    const std::vector<double> t = seriesTemperatures(20.0, 8.0, {{0.2, 0.8}, {0.1, 0.04}}, 25.0, -10.0);
    ASSERT_EQ(t.size(), 3u);
    const double q = (20.0 - t[0]) * 8.0;
    EXPECT_NEAR((t[0] - t[1]) * 0.8 / 0.2, q, 1e-9);
    EXPECT_NEAR((t[1] - t[2]) * 0.04 / 0.1, q, 1e-9);
    EXPECT_NEAR((t[2] + 10.0) * 25.0, q, 1e-9);

    // Slab uptake: the half-space law 2 sqrt(fo / pi) at first, saturation at
    // the end, the held value at the face and the start value deep inside.
    EXPECT_NEAR(slabUptakeFraction(1e-4), 2.0 * std::sqrt(1e-4 / std::numbers::pi), 1e-9);
    EXPECT_NEAR(slabUptakeFraction(10.0), 1.0, 1e-9);
    EXPECT_NEAR(slabUptakeValue(0.0, 0.05, 0.1, 0.25, 0.75), 0.75, 1e-12);
    EXPECT_NEAR(slabUptakeValue(0.05, 0.05, 1e-3, 0.25, 0.75), 0.25, 1e-9);

    // Closed slab: the step at the start, the mean at the end, and the mean
    // kept at every time (midpoint rule over the thickness).
    EXPECT_NEAR(closedSlabStepValue(0.1, 1.0, 0.5, 1e-5, 0.2, 0.8), 0.2, 1e-9);
    EXPECT_NEAR(closedSlabStepValue(0.7, 1.0, 0.5, 1e-5, 0.2, 0.8), 0.8, 1e-9);
    EXPECT_NEAR(closedSlabStepValue(0.3, 1.0, 0.4, 5.0, 0.2, 0.8), 0.56, 1e-12);
    double mean = 0.0;
    for (int k = 0; k < 1000; ++k)
        mean += closedSlabStepValue((k + 0.5) / 1000.0, 1.0, 0.4, 0.01, 0.2, 0.8) / 1000.0;
    EXPECT_NEAR(mean, 0.56, 1e-6);

    EXPECT_DOUBLE_EQ(cylinderTemperature(0.1, 0.1, 0.3, 20.0, 0.0), 20.0);
    EXPECT_NEAR(cylinderTemperature(std::sqrt(0.03), 0.1, 0.3, 20.0, 0.0), 10.0, 1e-12);
    EXPECT_NEAR(convergenceOrder(4.0, 0.2, 1.0, 0.1), 2.0, 1e-12);
}
