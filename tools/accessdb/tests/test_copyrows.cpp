// The copy of user rows: its progress counter and its refusal of a
// destination that cannot be written.
#include "standin.h"

#include "CopyUserRows.h"
#include "MatPumpExceptions.h"
#include "SqliteBackend.h"

#include <gtest/gtest.h>

using namespace accessdbtest;
using namespace ravo::accessdb;

// The progress counter: one step per copied row, at most 100.
TEST(CopyUserRows, ProgressStopsAt100)
{
    TempFolder folder("copyrows");
    std::string many = "CREATE TABLE RP_Many (Nr LONG PRIMARY KEY);";
    for (int i = 1; i <= 250; ++i)
        many += "INSERT INTO RP_Many VALUES (" + std::to_string(-i) + ");";
    buildStandIn(folder / "src", {}, many);
    buildStandIn(folder / "dst", {}, "CREATE TABLE RP_Many (Nr LONG PRIMARY KEY);");
    SqliteBackend source(folder / "src", DbOpenMode::ReadOnly), destination(folder / "dst", DbOpenMode::ReadWrite);
    std::vector<int> progress;
    const TCopyResult result = CopyUserRows(source, destination, [&progress](int p) { progress.push_back(p); });
    EXPECT_EQ(result.Rows, 250);
    ASSERT_EQ(progress.size(), 251u);
    EXPECT_EQ(progress[98], 99);
    EXPECT_EQ(progress[99], 100);
    EXPECT_EQ(progress[249], 100);
    EXPECT_EQ(progress.back(), 100);

    // A destination that cannot be written is refused.
    SqliteBackend readOnly(folder / "dst", DbOpenMode::ReadOnly);
    EXPECT_THROW(CopyUserRows(source, readOnly, {}), EDatabaseError);
}
