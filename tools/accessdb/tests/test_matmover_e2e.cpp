// matmover from the command line, without a display.
#include "realaccess.h"
#include "toolrun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace accessdbtest;

namespace {

// A folder with the installed program and a fresh pair of version-25 databases: five materials of
// the user in the source, three in the destination. Each test makes its own, so none sees the
// changes of another.
struct Mover : ToolSetup {
    Mover() : ToolSetup("matmover")
    {
        program = install(MATMOVER_PATH);
        src = *this / "data/src.mdb";
        dst = *this / "data/dst.mdb";
        buildSource(src, 25, 80, true);
        buildDestination(dst, 25, 80);
    }
    std::string program, src, dst;
};

// The user's materials have Datasource_Nr 0 and negative numbers, so the descending order starts
// with -1.
std::vector<long long> userMaterials(const std::string &path)
{
    return integers(path, "SELECT Material_Nr FROM Material WHERE Datasource_Nr = 0 ORDER BY Material_Nr DESC");
}

} // namespace

TEST(MatmoverE2E, PumpsTheUsersMaterials)
{
    Mover tool;
    const auto added = tool.run(tool.program, {"-S", tool.src, "-D", tool.dst, "-U"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    EXPECT_EQ(added.out, "");
    // The destination's three and the source's five make eight. The numbers run on without a gap,
    // so materials are renumbered on the way; the source has one numbered -9, for example.
    EXPECT_EQ(userMaterials(tool.dst), (std::vector<long long>{-1, -2, -3, -4, -5, -6, -7, -8}));
    // Since the numbers change, the layers are compared by name: each must still point to the same
    // material as in the source.
    EXPECT_EQ(layerNames(tool.dst), layerNames(tool.src));

    // Deleting the destination's own first.
    buildDestination(tool.dst, 25, 80);
    // With -E the three materials are gone before the five arrive, so the numbering starts again
    // at -1 and ends at -5.
    const auto replaced = tool.run(tool.program, {"-S", tool.src, "-D", tool.dst, "-U", "-E"});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_EQ(userMaterials(tool.dst), (std::vector<long long>{-1, -2, -3, -4, -5}));
    EXPECT_EQ(layerNames(tool.dst), layerNames(tool.src));

    // The source named by the registry.
    buildDestination(tool.dst, 25, 80);
    // REG stands in place of a path, and the program looks up the source that was registered here.
    tool.nameDatabase(tool.src);
    const auto registered = tool.run(tool.program, {"-S", "REG", "-D", tool.dst, "-U"});
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
    EXPECT_EQ(userMaterials(tool.dst).size(), 8u);
}

TEST(MatmoverE2E, FailuresLeaveTheDestination)
{
    Mover tool;
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // A user material of the source named like one of the destination's.
    const std::string clash = tool / "data/clash.mdb";
    // The UPDATE gives one material of the source a name the destination already has, which must
    // stop the whole run and not just skip that material.
    buildSource(clash, 25, 80, true, "UPDATE Material_Language SET Name = 'Old two' WHERE Material_Nr = -9;");
    const std::string older = tool / "data/v23.mdb";
    buildDestination(older, 23, 80);
    // The length is given because the text holds zero bytes and would otherwise end at the first:
    // 4 bytes and the 15 of "Standard Jet DB" make 19.
    std::ofstream(tool / "data/jet.mdb", std::ios::binary)
        << std::string("\0\x01\0\0Standard Jet DB", 19) << std::string(100, '\0');
    // Taken once, before the loop, so a change made by any case also shows in the cases after it.
    const std::string before = dump(tool.dst), beforeOlder = dump(older);
    for (const Case &c :
         {Case{{"-S", clash, "-D", tool.dst, "-U"}, "Material with the same name was found"},
          Case{{"-S", tool.src, "-D", tool.src, "-U"}, "Error #03: Destination and source database must not be the same"},
          Case{{"-S", tool.src, "-D", tool.dst}, "Error #02: Not enough parameters"},
          Case{{"-S", tool.src, "-D", "ZBP", "-U"}, "Error #01: The ZBP internet database is not a valid destination"},
          Case{{"-S", tool.src, "-D", older, "-U"},
               "Error #04: Can not write materials of DBVersion No. 25 into older DBVersion No. 23"},
          Case{{"-S", tool.src, "-D", tool / "data/jet.mdb", "-U"}, "jet.mdb"}}) {
        SCOPED_TRACE(c.message);
        const auto result = tool.run(tool.program, c.args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(dump(tool.dst), before);
        EXPECT_EQ(dump(older), beforeOlder);
    }
    // The exact list also shows that no failed run left a temporary or renamed file behind.
    EXPECT_EQ(listFolder(tool / "data"), (std::vector<std::string>{"clash.mdb", "dst.mdb", "jet.mdb", "src.mdb", "v23.mdb"}));
}

// An installer copies the new database as X.tmp beside the user's X.mdb.
TEST(MatmoverE2E, InstallerRenamesTheDatabases)
{
    Mover tool;
    const std::string folder = tool / "install";
    std::filesystem::create_directories(folder);
    const std::string old = folder + "/X.mdb", fresh = folder + "/X.tmp";
    // The second round finds X.1 from the first, so the old database must be kept under the next
    // number, X.2, without overwriting it.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        buildSource(old, 25, 80, true);
        buildDestination(fresh, 25, 80);
        // Taken before the run, since afterwards the name X.mdb belongs to the new database.
        const std::string oldDump = dump(old);
        const auto result = tool.run(tool.program, {"-S", old, "-D", fresh, "-U", "-E"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_FALSE(exists(fresh));
        // X.mdb is the new database with the user's data, the old one is kept.
        EXPECT_EQ(userMaterials(old), (std::vector<long long>{-1, -2, -3, -4, -5}));
        EXPECT_EQ(dump(folder + "/X." + std::to_string(run)), oldDump);
    }
    EXPECT_EQ(listFolder(folder), (std::vector<std::string>{"X.1", "X.2", "X.mdb"}));

    // Without an old database the new one just takes the name.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    buildDestination(fresh, 25, 80);
    const std::string freshDump = dump(fresh);
    const auto result = tool.run(tool.program, {"-S", old, "-D", fresh, "-U"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(listFolder(folder), (std::vector<std::string>{"X.mdb"}));
    // With no source there is nothing to pump: the content is that of X.tmp, unchanged.
    EXPECT_EQ(dump(old), freshDump);
}

// This platform writes no Access file: an Access destination is refused with
// the message the README gives, before anything is read from it or from
// the source (the read log stays empty), and both files stay as they were.
TEST(MatmoverE2E, RefusesAnAccessDestinationBeforeReadingAnything)
{
    Mover tool;
    const std::string source = tool / "data/old.mdb", destination = tool / "data/new.mdb";
    // The program works on copies, and the test files themselves serve for the comparison at the
    // end.
    std::filesystem::copy_file(realAccessFiles()[0].path(), source);
    std::filesystem::copy_file(realAccessFiles()[1].path(), destination);
    const std::string log = tool / "tmp/read.log";
    for (const std::string &from : {source, tool.src}) {
        SCOPED_TRACE(from);
        const auto refused = tool.run(tool.program, {"-S", from, "-D", destination, "-U"}, {"RAVO_ACCESS_READ_LOG=" + log}, 60);
        EXPECT_EQ(refused.exitCode, 1);
        // Compared as a whole and not searched, so any further line of output fails the test.
        EXPECT_EQ(refused.err, "Writing Access databases is not supported on this platform: \"" + destination + "\"\n");
        EXPECT_EQ(refused.out, "");
        EXPECT_FALSE(exists(log));
    }
    EXPECT_EQ(readFile(source), readFile(realAccessFiles()[0].path()));
    EXPECT_EQ(readFile(destination), readFile(realAccessFiles()[1].path()));
}
