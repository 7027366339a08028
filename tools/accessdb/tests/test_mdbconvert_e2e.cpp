// mdbconvert from the command line, without a display: the registry store
// names a version-25 stand-in, the program writes the SQLite user database.
#include "toolrun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace accessdbtest;

namespace {

struct Converter : ToolSetup {
    Converter() : ToolSetup("mdbconvert")
    {
        program = install(MDBCONVERT_PATH);
        buildSource(*this / "data/ZBP_25.mdb", 25, 80);
        nameDatabase(*this / "data/ZBP_25.mdb");
        std::filesystem::create_directories(*this / "out");
    }
    std::string program;
};

} // namespace

TEST(MdbconvertE2E, WritesTheUserDatabase)
{
    Converter tool;
    const std::string db = tool / "out/ravo.user.db";
    const auto first = tool.run(tool.program, {db});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, "");

    EXPECT_EQ(schema(db), readFile(std::string(ACCESSDB_GOLDEN_DIR) + "/ravo.user.db.schema"));
    // Materials -1, -2, -3 in source order, layers with the new numbers.
    EXPECT_EQ(text(db, "SELECT group_concat(Material_Nr || '=' || Name, ' ') FROM "
                       "(SELECT Material_Nr, Name FROM Material ORDER BY Material_Nr DESC)"),
              "-1=Lehm -2=Holzfaser -3=Mineralwolle");
    EXPECT_EQ(text(db, "SELECT group_concat(Construction_Nr || ':' || Material_Nr, ' ') FROM "
                       "(SELECT * FROM Construction_Material ORDER BY Construction_Nr DESC, Position_)"),
              "-1:-1 -1:1 -1:-3 -2:-2 -2:-1");
    EXPECT_EQ(integers(db, "SELECT \"Date\" FROM Material WHERE Material_Nr = -1"),
              (std::vector<long long>{1262304000000LL}));
    EXPECT_EQ(text(db, "SELECT typeof(Porosity) || ' ' || Porosity FROM Material_Quantity WHERE Material_Nr = -1"),
              "real 0.35");
    // The material in two shipped catalogues is kept.
    EXPECT_EQ(integers(db, "SELECT Catalogue_Nr FROM Material_Materialcatalogue WHERE Material_Nr = -2"),
              (std::vector<long long>{-1}));

    // A second run keeps the first database as ravo.user.db.1.
    const std::string firstDump = dump(db);
    const auto second = tool.run(tool.program, {db});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(listFolder(tool / "out"), (std::vector<std::string>{"ravo.user.db", "ravo.user.db.1"}));
    EXPECT_EQ(dump(db + ".1"), firstDump);
    EXPECT_EQ(schema(db), schema(db + ".1"));
}

TEST(MdbconvertE2E, AnUnreadableSourceLeavesTheOldFile)
{
    Converter tool;
    const std::string db = tool / "out/ravo.user.db";
    ASSERT_EQ(tool.run(tool.program, {db}).exitCode, 0);
    const std::string before = readFile(db);

    for (const std::string &content : {std::string("this is no database"), std::string()}) {
        SCOPED_TRACE(content);
        std::ofstream(tool / "data/ZBP_25.mdb", std::ios::trunc) << content;
        const auto result = tool.run(tool.program, {db});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("Error occurred while updating :"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("ZBP_25.mdb"), std::string::npos) << result.err;
        EXPECT_EQ(readFile(db), before);
        EXPECT_EQ(listFolder(tool / "out"), (std::vector<std::string>{"ravo.user.db"}));
    }

    // No database named at all.
    tool.writeIni("");
    const auto unnamed = tool.run(tool.program, {db});
    EXPECT_EQ(unnamed.exitCode, 1);
    EXPECT_NE(unnamed.err.find("matmover.ini"), std::string::npos) << unnamed.err;
    EXPECT_EQ(readFile(db), before);

    // A folder that does not exist.
    tool.nameDatabase(tool / "data/ZBP_25.mdb");
    buildSource(tool / "data/ZBP_25.mdb", 25, 80);
    const auto nowhere = tool.run(tool.program, {tool / "missing/ravo.user.db"});
    EXPECT_EQ(nowhere.exitCode, 1);
    EXPECT_NE(nowhere.err.find("missing"), std::string::npos) << nowhere.err;
}

// The road of the user's catalogues: the converter's file attached by the
// material database library, which migrates it.  Both catalogues keep their
// names and the child its parent, below the root of the tree.
TEST(MdbconvertE2E, TheLibraryListsTheConvertedCataloguesUnderTheRoot)
{
    Converter tool;
    buildSource(tool / "data/ZBP_25.mdb", 25, 80, false,
                "UPDATE Materialcatalogue_Language SET Name = 'Eigene Putze' WHERE Catalogue_Nr = -1;"
                "UPDATE Materialcatalogue SET Catalogue_Nr_Parent = -1 WHERE Catalogue_Nr = -2;");
    const std::string db = tool / "out/ravo.user.db";
    ASSERT_EQ(tool.run(tool.program, {db}).exitCode, 0);

    std::ofstream(tool / "data/main.db") << "";
    const auto listed = tool.run(MDBCATALOGTREE_PATH, {tool / "data/main.db", db});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    // The lines of the catalogues; the migration prints its steps before.
    std::string catalogues;
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("material|", 0) == 0 || line.rfind("construction|", 0) == 0)
            catalogues += line + "\n";
    EXPECT_EQ(catalogues, "material|-1|-1|User defined\n"
                          "material|-2|-1|Eigene Putze\n"
                          "material|-3|-2|Daemmung\n"
                          "construction|-1|-1|User defined\n"
                          "construction|-2|-1|Meine Waende\n");
}
