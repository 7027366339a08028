// The built library as outside callers and tools see it: what it exports and
// links, its encrypted databases as the plain SQLite tool sees them, and a
// caller program whose output must never show the database key.
#include "matdbfixture.h"

#include "runprocess.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

using namespace matdbtest;
using ravotest::runProcess;

TEST(MatdbLibrary, LinksSQLCipherAndNotPlainSQLite)
{
    // ldd also lists the libraries that the linked ones pull in, so a plain libsqlite3 arriving
    // through some dependency fails this test just as a direct link would.
    const ravotest::ProcessResult ldd = runProcess("/usr/bin/ldd", {RAVODB_PATH});
    ASSERT_EQ(ldd.exitCode, 0) << ldd.err;
    EXPECT_NE(ldd.out.find("libsqlcipher"), std::string::npos) << ldd.out;
    EXPECT_EQ(ldd.out.find("libsqlite3"), std::string::npos) << ldd.out;
}

TEST(MatdbLibrary, ExportsOnlyTheMdbFunctionsAndTheJavaNatives)
{
    // The switch -D reads the dynamic symbol table, which is what a caller can link against, and
    // --defined-only leaves out the symbols the library merely imports.
    const ravotest::ProcessResult nm = runProcess(NM_PATH, {"-D", "--defined-only", RAVODB_PATH});
    ASSERT_EQ(nm.exitCode, 0) << nm.err;
    std::set<std::string> symbols;
    int natives = 0;
    std::istringstream in(nm.out);
    for (std::string line; std::getline(in, line);) {
        // The name is the last column of an nm line: "0000000000001a40 T mdbOpen" gives "mdbOpen".
        // A line without a space is taken whole, because npos + 1 wraps to 0.
        const std::string symbol = line.substr(line.rfind(' ') + 1);
        // rfind with position 0 matches at the start of the name only, so this is a prefix test.
        if (symbol.rfind("Java_ravo_ext_MaterialDB_", 0) == 0)
            ++natives;
        else
            symbols.insert(symbol);
    }
    // The natives are checked by number alone, so adding or removing one means changing this
    // count. A renamed native that keeps the prefix goes unnoticed here.
    EXPECT_EQ(natives, 69);
    // The comparison is between whole sets: a helper that becomes visible by accident fails the
    // test as surely as a missing function. A new exported function has to be added here, at any
    // position, since the set sorts itself.
    const std::set<std::string> expected = {
        "mdbAttach", "mdbClearError", "mdbClose", "mdbDetach", "mdbEncrypt", "mdbFindAllConstructions",
        "mdbFindAllMaterials", "mdbFindConstructionCatalogsByCatalog", "mdbFindConstructionsByCatalog",
        "mdbFindImageById", "mdbFindLogoById", "mdbFindMaterialCatalogsByCatalog", "mdbFindMaterialsByCatalog",
        "mdbFindTranslatedNames", "mdbGetAbsorptionEmission", "mdbGetConstruction", "mdbGetDefaultUserAlias",
        "mdbGetLastError", "mdbGetMaterial", "mdbGetRainLoadAshraeFD", "mdbGetRainLoadAshraeFE",
        "mdbGetRainLoadZBP", "mdbGetReflection", "mdbGetShading", "mdbGetSurfaceSd", "mdbGetVersion",
        "mdbHelperCreateCon", "mdbHelperCreateMat", "mdbHelperDestroyCon", "mdbHelperDestroyMat",
        "mdbISO639_1ForLanId", "mdbLanIdForISO639_1", "mdbOpen", "mdbSetJournalMode",
        "mdbUserAddConstructionCatalog", "mdbUserAddConstructionToCatalog", "mdbUserAddMaterialCatalog",
        "mdbUserAddMaterialToCatalog", "mdbUserDeleteConstruction", "mdbUserDeleteConstructionCatalog",
        "mdbUserDeleteConstructionFromCatalog", "mdbUserDeleteMaterial", "mdbUserDeleteMaterialCatalog",
        "mdbUserDeleteMaterialFromCatalog", "mdbUserFindAllConstructionCatalogs", "mdbUserFindAllConstructions",
        "mdbUserFindAllMaterialCatalogs", "mdbUserFindAllMaterials", "mdbUserFindAllRemovedConstructionCatalogs",
        "mdbUserFindAllRemovedConstructions", "mdbUserFindAllRemovedMaterialCatalogs",
        "mdbUserFindAllRemovedMaterials", "mdbUserFindConstructionsByCatalog", "mdbUserFindMaterialsByCatalog",
        "mdbUserFindRemovedConstructionsByCatalog", "mdbUserFindRemovedMaterialsByCatalog",
        "mdbUserGetConstruction", "mdbUserGetMaterial", "mdbUserRemoveConstruction",
        "mdbUserRemoveConstructionCatalog", "mdbUserRemoveConstructionFromCatalog", "mdbUserRemoveMaterial",
        "mdbUserRemoveMaterialCatalog", "mdbUserRemoveMaterialFromCatalog", "mdbUserRestoreConstruction",
        "mdbUserRestoreConstructionCatalog", "mdbUserRestoreMaterial", "mdbUserRestoreMaterialCatalog",
        "mdbUserSaveConstruction", "mdbUserSaveConstructionS", "mdbUserSaveMaterial", "mdbUserSaveMaterialS",
        "mdbUserUpdateConstructionCatalog", "mdbUserUpdateMaterialCatalog"};
    EXPECT_EQ(symbols, expected);
}

// Each test gets its own folders with the shipped databases and one junk file. The caller runs as
// a separate process, so it learns the folders and the key through the variables from
// environment().
class MatdbCaller : public ::testing::Test {
protected:
    void SetUp() override
    {
        folders_ = useTemporaryFolders("e2e");
        buildShippedSet(folders_.db);
        junk_ = folders_.db + "/junk.dbe";
        writeText(junk_, "not a database at all, but long enough to be read as the header of one\n");
    }
    void TearDown() override { removeTemporaryFolders(folders_); }

    // The caller's environment: the user's folders of the fixture and key.
    std::vector<std::string> environment(const std::string &key) const
    {
        // The key is a parameter because one test runs the caller with the fixture's key and the
        // other with a marker of its own.
        return {"XDG_CONFIG_HOME=" + folders_.config, "XDG_DATA_HOME=" + folders_.data,
                "TMPDIR=" + folders_.root + "/tmp", "RAVODB_KEY=" + key};
    }

    Folders folders_;
    std::string junk_;
};

TEST_F(MatdbCaller, PlainSQLiteCannotReadTheFixtureTheLibraryCanWithTheConfiguredKey)
{
    const ravotest::ProcessResult plain = runProcess(SQLITE3_PATH, {folders_.shipped(), "select * from Material"});
    // Only failure is required, as the exact exit code belongs to the tool. The text below is
    // searched in both streams, so it does not matter which one the tool writes to.
    EXPECT_NE(plain.exitCode, 0);
    EXPECT_NE((plain.out + plain.err).find("file is not a database"), std::string::npos) << plain.out << plain.err;

    const ravotest::ProcessResult caller =
        runProcess(CALLER_PATH, {folders_.shipped(), junk_}, {}, environment(kTestKey));
    ASSERT_EQ(caller.exitCode, 0) << caller.out << caller.err;
    // Both lines are searched as one string, which also checks that material 11 follows material
    // 10 directly.
    EXPECT_NE(caller.out.find("material 10 Lime plaster\nmaterial 11 Brick\n"), std::string::npos) << caller.out;
}

// The key is a marker: whatever the caller does, no error text, no line on
// standard error and no version report shows it.
TEST_F(MatdbCaller, TheKeyNeverShowsInErrorTextsStandardErrorOrTheVersionReport)
{
    const std::string marker = "MARKER-9c41e7b2-key";
    ::setenv("RAVODB_KEY", marker.c_str(), 1);
    // SetUp has already built these files, so they are built again after the key in the
    // environment has changed to the marker. Without this the caller, which is given the marker,
    // could not open them and the run would not get past the errors.
    const std::pair<const char *, const char *> databases[] = {{"shipped.sql", "materials.dbe"},
                                                               {"text_en.sql", "materialDBText_en.dbe"},
                                                               {"text_de.sql", "materialDBText_de.dbe"},
                                                               {"names.sql", "materialNames.dbe"}};
    for (const auto &[sql, name] : databases)
        buildEncrypted(sql, folders_.db + "/" + name);

    const ravotest::ProcessResult run = runProcess(CALLER_PATH, {folders_.shipped(), junk_}, {}, environment(marker));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::string all = run.out + run.err;
    EXPECT_EQ(all.find(marker), std::string::npos) << all;
    // The middle part of the marker is searched on its own too, so that a shortened or partly
    // masked key is also found.
    EXPECT_EQ(all.find("9c41e7b2"), std::string::npos) << all;
    // The failures did happen.
    EXPECT_NE(run.out.find("attach junk: 26 [error in attach (26): file is encrypted or is not a database\n]"),
              std::string::npos)
        << run.out;
    // The checks from here on keep the search for the marker meaningful: output that lacked these
    // errors and reports would pass it trivially. The 26 above is SQLite's own SQLITE_NOTADB,
    // while the negative results come from the library.
    EXPECT_NE(run.out.find("attach shipped: 0 []"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("attach shipped again: -22"), std::string::npos) << run.out;
    // The search stops after the quoted path, so the cause that follows it is left open here.
    EXPECT_NE(run.out.find("open junk: -21 [Cannot open database: \"" + junk_ + "\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("version 1.6.4-162.RELEASE | 3.15.2 (journal-mode: main.delete, USERDB.persist)"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("material 10 Lime plaster"), std::string::npos) << run.out;
}
