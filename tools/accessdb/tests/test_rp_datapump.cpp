// rp_datapump without a display: the user rows of the whole-building tables,
// copied in one transaction with the progress on standard output, the
// workgroup password kept out of every output.
#include "realaccess.h"
#include "rpdatapumpfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace accessdbtest;

TEST(RpDatapumpE2E, CopiesTheUserRowsOnce)
{
    DataPump tool;
    const auto result = tool.run(tool.program, {tool.src, tool.dst});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // A step per copied row, then the end.
    EXPECT_EQ(result.out, "  1%\n  2%\n  3%\n100%\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(rows(tool.dst, "SELECT * FROM rp_zones ORDER BY rowid"),
              (std::vector<std::string>{"1|Default|5|d", "-1|Living|20.5|NULL", "-2|Kitchen|NULL|NULL"}));
    EXPECT_EQ(rows(tool.dst, "SELECT * FROM Climate_Data"), (std::vector<std::string>{"-5|Mine|2010-01-01"}));
    for (const char *table : {"Material", "rp_Other", "RP_NoCommon"})
        EXPECT_EQ(integers(tool.dst, std::string("SELECT count(*) FROM ") + table), (std::vector<long long>{0}))
            << table;

    // A second copy meets the same keys: nothing is written.
    const std::string before = dump(tool.dst);
    const auto twice = tool.run(tool.program, {tool.src, tool.dst});
    EXPECT_EQ(twice.exitCode, 1);
    EXPECT_NE(twice.err.find("UNIQUE constraint failed"), std::string::npos) << twice.err;
    EXPECT_NE(twice.err.find("new.mdb"), std::string::npos) << twice.err;
    EXPECT_EQ(dump(tool.dst), before);
}

TEST(RpDatapumpE2E, MissingFilesAndTheRegistry)
{
    DataPump tool;
    const std::string before = dump(tool.dst);
    // No earlier installation: REG names no database.
    EXPECT_EQ(tool.run(tool.program, {"REG", tool.dst}).exitCode, 0);
    tool.writeRegistry("[Software\\ZBP-Software\\Database]\nZBP_24=" + (tool / "data/gone.mdb") + "\n");
    EXPECT_EQ(tool.run(tool.program, {"REG", tool.dst}).exitCode, 0);
    EXPECT_EQ(dump(tool.dst), before);

    const auto usage = tool.run(tool.program, {tool.src});
    EXPECT_EQ(usage.exitCode, 1);
    EXPECT_NE(usage.err.find("usage"), std::string::npos);

    std::filesystem::remove(tool / "data/old.mda");
    const auto noWorkgroup = tool.run(tool.program, {tool.src, tool.dst});
    EXPECT_EQ(noWorkgroup.exitCode, 1);
    EXPECT_NE(noWorkgroup.err.find("Database not found: \"" + (tool / "data/old.mda") + "\""), std::string::npos)
        << noWorkgroup.err;
    EXPECT_EQ(dump(tool.dst), before);
    std::ofstream(tool / "data/old.mda") << "";

    // The registry's database.
    tool.writeRegistry("[Software\\ZBP-Software\\Database]\nZBP_24=" + tool.src + "\n");
    ASSERT_EQ(tool.run(tool.program, {"REG", tool.dst}).exitCode, 0);
    EXPECT_EQ(integers(tool.dst, "SELECT count(*) FROM rp_zones"), (std::vector<long long>{3}));
}

// A marker set as the workgroup password shows up in no output and no file.
TEST(RpDatapumpE2E, ThePasswordIsInNoOutput)
{
    DataPump tool;
    const std::string marker = "Marker-7f3a9c-Password";
    tool.writeRegistry("[Software\\ZBP-Software\\Database]\nWorkgroupPassword=" + marker + "\n");
    std::ofstream(tool / "data/broken.mdb") << std::string("\0\x01\0\0Standard Jet DB", 19);
    std::ofstream(tool / "data/broken.mda") << "";
    std::string outputs;
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{tool.src, tool.dst}, {tool.src, tool.dst}, {tool / "data/broken.mdb", tool.dst},
          {tool.src, tool / "data/broken.mdb"}, {tool / "data/missing.mdb", tool.dst}}) {
        const auto result = tool.run(tool.program, args);
        outputs += result.out + result.err;
    }
    EXPECT_NE(outputs.find("Error occured by Database connection"), std::string::npos) << outputs;
    EXPECT_EQ(outputs.find(marker), std::string::npos) << outputs;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(tool.root())) {
        if (!entry.is_regular_file() || entry.path().filename() == "registry.ini")
            continue;
        EXPECT_EQ(readFile(entry.path().string()).find(marker), std::string::npos) << entry.path();
    }
}

// An Access destination is refused with the README's message before
// anything is read from either database (the read log stays empty).
TEST(RpDatapumpE2E, RefusesAnAccessDestinationBeforeReadingAnything)
{
    DataPump tool;
    const std::string source = tool / "data/access.mdb", destination = tool / "data/access2.mdb";
    std::filesystem::copy_file(realAccessFiles()[0].path(), source);
    std::filesystem::copy_file(realAccessFiles()[1].path(), destination);
    std::ofstream(tool / "data/access.mda") << "";
    std::ofstream(tool / "data/access2.mda") << "";
    const std::string log = tool / "tmp/read.log";
    for (const std::string &from : {source, tool.src}) {
        SCOPED_TRACE(from);
        const auto refused = tool.run(tool.program, {from, destination}, {"RAVO_ACCESS_READ_LOG=" + log}, 60);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.err,
                  "rp_datapump: Writing Access databases is not supported on this platform: \"" + destination + "\"\n");
        EXPECT_EQ(refused.out, "");
        EXPECT_FALSE(exists(log));
    }
    EXPECT_EQ(readFile(destination), readFile(realAccessFiles()[1].path()));

    // An Access source is read (every table, whole) and its user rows copied
    // into a writable destination: these files have no RP_ or Climate table.
    const auto copied = tool.run(tool.program, {source, tool.dst}, {"RAVO_ACCESS_READ_LOG=" + log}, 60);
    EXPECT_EQ(copied.exitCode, 0) << copied.err;
    EXPECT_EQ(copied.out, "100%\n");
    EXPECT_EQ(readFile(log), source + "\tTable1\t2\n" + source + "\tTable2\t0\n" + source + "\tTable3\t0\n" +
                                 source + "\tTable4\t0\n");
}
