// The preset grids of a construction through a real JVM: the scenario
// program run with the stand-in Java components and without them.
#include "BridgeFolder.h"

#include <gtest/gtest.h>

using namespace ravotest;

TEST(ConstructionJavaGrid, PresetsComeFromTheJavaGenerator)
{
    const Prepared p = prepare("construction-grid", SCENARIO_GRID, true);
    expectClean(run(p, {"--gtest_filter=JavaGrid.WithComponents*"}));
}

TEST(ConstructionJavaGrid, AMissingGeneratorIsNamedOnceAndManualGoesOn)
{
    const Prepared p = prepare("construction-nogrid", SCENARIO_GRID, false);
    const ProcessResult r = run(p, {"--gtest_filter=JavaGrid.WithoutComponents*"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}
