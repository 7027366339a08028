// The preset grids through the Java grid generator: a scenario program of its
// own (one JVM per process) that the construction's jni tests run in a
// prepared program folder, with or without the stand-in Java components.
#include "JavaGridGenerator.h"
#include "RJNI.h"
#include "ScenarioMain.h"
#include "StubAccess.h"
#include "TGrid1D.h"

#include <gtest/gtest.h>

using namespace ravo;

namespace {

class JavaGrid : public testing::Test {
protected:
    void SetUp() override
    {
        InstallJavaGridGenerator();
        SetGridStatusSink([this](const QString &text, int level) { Status << QString::number(level) + u' ' + text; });
        Grid->SetLayerCount(2);
        Grid->SetLayerWidth(0, 100);
        Grid->SetMode(gm::Fine);
        Grid->SetMaxElements(10);
    }
    void TearDown() override
    {
        SetGridStatusSink({});
        SetGridGenerator(nullptr);
    }

    IPtr<TGrid1D> Grid{MakeObj<TGrid1D>()};
    QStringList Status;
};

} // namespace

TEST_F(JavaGrid, WithComponentsTheGeneratorsGridIsTaken)
{
    JavaNewProject();  // starts the bridge, so that the stand-ins can be scripted
    ravotest::StubSet("gridCode", "0");
    ASSERT_TRUE(Grid->Update()) << Status.join(u'\n').toStdString();
    EXPECT_EQ(Status, QStringList{"0 Ready"});
    EXPECT_EQ(ravotest::StubLast("grid.generate"), "1|100.0|10|2|2|1|2|1|10");
    // The stand-in answers 5 cells per half and element widths 1, 2, 3 ...
    EXPECT_EQ(Grid->GetElements(0), 5);
    EXPECT_EQ(Grid->GetElements(1), 5);
    EXPECT_EQ(Grid->GetTotalElements(), 10);
    EXPECT_EQ(Grid->GetNode(10), 55);
    // A new construction may take the presets.
    EXPECT_TRUE(GridGenerator()->Reachable());

    // A failure of the generator reaches the status with its message.
    ravotest::StubSet("gridCode", "3");
    Status.clear();
    EXPECT_FALSE(Grid->Update());
    EXPECT_EQ(Status, QStringList{QString::fromUtf8("2 Schicht 3 ist zu dünn")});
    ravotest::StubSet("gridCode", QString());
}

TEST_F(JavaGrid, WithoutComponentsThePresetsSaySoOnce)
{
    EXPECT_FALSE(Grid->Update());
    EXPECT_EQ(Status, QStringList{"2 The X grid cannot be made in the Fine mode: the grid generator cannot be reached "
                                  "(the Java runtime or its grid component is not available). Switch the grid to the "
                                  "Manual mode on the grid page."});
    // The bridge has named the missing classes once.
    const QStringList reports = ravotest::Host().Errors + ravotest::Messages();
    ASSERT_EQ(reports.size(), 1) << reports.join(u'\n').toStdString();
    EXPECT_TRUE(reports[0].contains(QStringLiteral("ravo/grid/Grid"))) << reports[0].toStdString();
    // A new construction starts without them.
    EXPECT_FALSE(GridGenerator()->Reachable());
    EXPECT_EQ((ravotest::Host().Errors + ravotest::Messages()).size(), 1);
    Grid->SetMode(gm::Manual);
    EXPECT_TRUE(Grid->Update());
    EXPECT_EQ(Grid->GetTotalElements(), 10);
}

int main(int argc, char **argv) { return ravotest::RunScenario(argc, argv, 1); }
