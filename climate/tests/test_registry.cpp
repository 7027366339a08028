// The registry's id rule when the preferred numbers are taken.
#include "ClimateRegistry.h"
#include "RAClimate.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ravoclimate;

TEST(ClimateRegistry, OwnNumberFirstThenRandomNumbersThenFailure)
{
    ClimateRegistry registry;
    EXPECT_EQ(registry.insert(std::make_unique<RAClimate>("a.rac"), 5000), 5000);
    // A taken, negative or zero own number falls back to 1..1000.
    for (long long own : {5000LL, -3LL, 0LL}) {
        const int id = registry.insert(std::make_unique<RAClimate>("b.rac"), own);
        EXPECT_GE(id, 1);
        EXPECT_LE(id, 1000);
    }
    for (int id = 1; id <= 1000; ++id) {
        if (!registry.find(id)) {
            ASSERT_EQ(registry.insert(std::make_unique<RAClimate>("c.rac"), id), id);
        }
    }
    EXPECT_EQ(registry.size(), 1001u);
    EXPECT_EQ(registry.insert(std::make_unique<RAClimate>("d.rac"), 5000), -1);
    EXPECT_EQ(registry.size(), 1001u);
    EXPECT_TRUE(registry.remove(17));
    EXPECT_FALSE(registry.remove(17));
    EXPECT_EQ(registry.find(17), nullptr);
    EXPECT_NE(registry.find(5000), nullptr);
}
