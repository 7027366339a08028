// The initial-conditions page offscreen: its rows, the cells that switch to
// "from File", fill-down, and the field files taken into the cache.
#include "InitialPageFixture.h"
#include "QtPrinters.h"
#include "TEditTable.h"
#include "TSelectFileEdit.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>

using namespace ravo;
using namespace kitest;

// Drives the initial-conditions form without a screen. Each test builds a TConstruction, opens a
// TInitialPage over it, changes cells or file edits through the form, and reads the outcome back
// from the page and from the construction. Cells are addressed by column first, then row; a row
// stands for a material assignment while the model is asked by polygon, so the two indices part as
// soon as a material repeats. A file edit gets its text first and is then handed to FileEditExit
// or FileSelected.
TEST(InitialConditionsPage, OneRowPerDistinctAssignmentEditingTheFirstPolygons)
{
    TConstruction c({"Brick", "Brick", "Concrete", "Loam"});
    // Of the four polygons the two Bricks share one row and the invalid Loam gets none, which
    // leaves the two rows expected below.
    c.Materials[3]->SetValid(false);
    TInitialPage page(c);
    ASSERT_EQ(page.Form->Rows().size(), 2u);
    EXPECT_EQ(page.text(0, 0), "*Brick");
    EXPECT_EQ(page.text(0, 1), "*Concrete");
    // The table's first column shows those names, not row numbers.
    EXPECT_EQ(page.Form->etbInitial->DisplayText(0, 0), "*Brick");
    EXPECT_EQ(page.Form->etbInitial->DisplayText(0, 1), "*Concrete");
    EXPECT_EQ(page.text(1, 0), "20");
    // Row 2 lies past the last row, and asking for its text gives an empty string instead of
    // failing.
    EXPECT_EQ(page.text(0, 2), "");
    EXPECT_TRUE(page.readOnly(0, 0));
    EXPECT_FALSE(page.readOnly(1, 0));

    page.Form->SetCellText(1, 0, QStringLiteral("12.5"));
    EXPECT_EQ(c.Path().GetMaterial(0)->GetInitialTheta(), "12.5");
    // The kernel input takes that value for both polygons of the material.
    const QStringList lines = c.lines();
    // The entry holds the 12.5 just set and the untouched humidity of 0.8. It occurs once, because
    // both Brick polygons refer to the same material entry.
    EXPECT_EQ(lines.count(QStringLiteral("12.50 0.800000 F")), 1);
    EXPECT_TRUE(lines.contains(QStringLiteral("2 # Number of materials")));

    // The humidity is bounded by 1: 1.01 shows a word in place of the number, while exactly 1 is
    // still accepted.
    page.Form->SetCellText(3, 1, QStringLiteral("1.01"));
    EXPECT_EQ(page.text(3, 1), "supersaturated");
    page.Form->SetCellText(3, 1, QStringLiteral("1"));
    EXPECT_EQ(page.text(3, 1), "1");
}

TEST(InitialConditionsPage, NamedFieldFilesTurnTheirColumnsReadOnly)
{
    TConstruction c;
    TInitialPage page(c);
    page.Form->sfeHumidity->setText(QStringLiteral("w.txt"));
    page.Form->FileEditExit(page.Form->sfeHumidity);
    EXPECT_EQ(c.Numerics->GetPhiInitialFile(), "w.txt");
    // One humidity file takes over both moisture columns, water content and humidity. The
    // temperature in column 1 stays editable until it has a file of its own.
    for (int col : {2, 3}) {
        EXPECT_EQ(page.text(col, 0), "from File");
        EXPECT_TRUE(page.readOnly(col, 0));
    }
    EXPECT_FALSE(page.readOnly(1, 0));
    page.Form->sfeTemperature->setText(QStringLiteral("t.txt"));
    page.Form->FileEditExit(page.Form->sfeTemperature);
    EXPECT_TRUE(page.readOnly(1, 0));
    // A read-only cell takes nothing.
    page.Form->SetCellText(1, 0, QStringLiteral("3"));
    EXPECT_EQ(c.Path().GetMaterial(0)->GetInitialTheta(), "20");
    // Cleared: the per-material values again.
    page.Form->sfeHumidity->clear();
    page.Form->FileEditExit(page.Form->sfeHumidity);
    EXPECT_EQ(c.Numerics->GetPhiInitialFile(), "");
    EXPECT_EQ(page.text(3, 0), "0.8");
    page.Form->cbBeta->setCurrentIndex(1);
    EXPECT_EQ(c.Numerics->GetIniPhiType(), 1);
}

TEST(InitialConditionsPage, FillDownGivesEveryFollowingRowTheValue)
{
    TConstruction c({"Brick", "Concrete", "Loam"});
    TInitialPage page(c);
    ASSERT_EQ(page.Form->Rows().size(), 3u);
    page.Form->SetCellText(1, 2, QStringLiteral("7"));
    page.Form->FillDown(1, 2);  // the last row: nothing follows
    EXPECT_EQ(c.Path().GetMaterial(1)->GetInitialTheta(), "20");
    page.Form->SetCellText(1, 0, QStringLiteral("-3"));
    // Row 2 still holds the 7 from above, so this fill has to overwrite a value that was set as
    // well as the default in row 1.
    page.Form->FillDown(1, 0);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(c.Path().GetMaterial(p)->GetInitialTheta(), "-3") << p;
    // Water content: every row the same, each with its own humidity.
    page.Form->SetCellText(2, 0, QStringLiteral("20"));
    page.Form->FillDown(2, 0);
    for (int p = 1; p < 3; ++p)
        EXPECT_EQ(c.Path().GetMaterial(p)->GetInitialW(), c.Path().GetMaterial(0)->GetInitialW()) << p;
}

TEST(InitialConditionsPage, FieldFilesAreTakenIntoTheCacheByTheirBareName)
{
    TConstruction c;
    TInitialPage page(c);
    const QString elsewhere = c.Env.Root + QStringLiteral("/elsewhere");
    QDir().mkpath(elsewhere);
    // The file lies outside the cache, so taking it means copying it. Its content is a grid of one
    // cell with the node positions 0 and 1 on each axis and the value 20.
    writeCacheFile(elsewhere + u'/', QStringLiteral("field.txt"), "1 1\n0 1\n0 1\n20\n");
    page.Form->sfeTemperature->setText(elsewhere + QStringLiteral("/field.txt"));
    page.Form->FileSelected(page.Form->sfeTemperature);
    EXPECT_EQ(page.Form->sfeTemperature->text(), "field.txt");
    EXPECT_EQ(c.Numerics->GetThetaInitialFile(), "field.txt");
    EXPECT_EQ(ravotest::readFile((c.Env.Cache + QStringLiteral("field.txt")).toStdString()), "1 1\n0 1\n0 1\n20\n");

    // A bare name of a file in the cache stays; a name that exists nowhere
    // is stored as typed.
    page.Form->sfeHumidity->setText(QStringLiteral("field.txt"));
    page.Form->FileEditExit(page.Form->sfeHumidity);
    EXPECT_EQ(c.Numerics->GetPhiInitialFile(), "field.txt");
    page.Form->sfeHumidity->setText(QStringLiteral("nowhere.txt"));
    page.Form->FileEditExit(page.Form->sfeHumidity);
    EXPECT_EQ(c.Numerics->GetPhiInitialFile(), "nowhere.txt");
    // Storing an unknown name must not create a file for it.
    EXPECT_FALSE(QFileInfo::exists(c.Env.Cache + QStringLiteral("nowhere.txt")));
}

TEST(InitialConditionsPage, WithoutAProjectTheTableIsEmpty)
{
    TConstruction c;
    TInitialPage page(c);
    // The page already has rows from the construction, so they must be dropped here, and a cell
    // read afterwards has to cope with an empty table.
    page.Form->SetData(nullptr);
    EXPECT_TRUE(page.Form->Rows().empty());
    EXPECT_EQ(page.text(0, 0), "");
}
