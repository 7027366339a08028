// The user database: its shapes, the migration scripts, the time-stamped
// backup, and what the attach does with files of every kind.
#include "matdbfixture.h"

#include "userdb.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace fs = std::filesystem;
using namespace matdbtest;
using namespace ravodb;

namespace {

// Each test works in its own temporary folders with a freshly built shipped set, so none sees a
// user database that another has created or migrated. Handles opened through openShipped() are
// closed in TearDown(); a test that closes one itself must also take it out of open_, or it would
// be closed twice.
class MatdbUserDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        folders_ = useTemporaryFolders("userdb");
        buildShippedSet(folders_.db);
    }
    void TearDown() override
    {
        // The handles go first, so that no database in the folders is still open when they are
        // removed.
        for (MdbHandle h : open_)
            mdbClose(h);
        removeTemporaryFolders(folders_);
    }

    // Opening the shipped database is also what creates or migrates the user database at
    // folders_.userDbPath(), so tests call this for its effect on that file too. A failed open is
    // reported but does not stop the test, and its handle is recorded all the same.
    MdbHandle openShipped()
    {
        MdbHandle h = 0;
        EXPECT_EQ(mdbOpen(&h, folders_.shipped().c_str(), 1, 1, nullptr, nullptr), 0) << mdbGetLastError(h);
        open_.push_back(h);
        return h;
    }

    // The backups beside the user database.
    std::vector<std::string> backups() const
    {
        std::vector<std::string> found;
        // The whole file name must match, so user.db itself does not count, while
        // user_2021-03-03_14-05-09.db does.
        const std::regex name(R"(user_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.db)");
        for (const auto &entry : fs::directory_iterator(fs::path(folders_.userDbPath()).parent_path()))
            if (std::regex_match(entry.path().filename().string(), name))
                found.push_back(entry.path().string());
        return found;
    }

    Folders folders_;
    // Handles that TearDown() still has to close.
    std::vector<MdbHandle> open_;
};

// Reads the shape anew from the connection at each call, so it can follow a migration step by
// step. An unreadable schema fails the test and gives -1, which matches none of the expected
// states.
int stateOf(sqlite3 *conn)
{
    const std::optional<Schema> schema = readSchema(conn);
    EXPECT_TRUE(schema.has_value());
    return schema ? schemaState(*schema) : -1;
}

} // namespace

// Runs the scripts one by one through updateDB(), without the backup and the choice of scripts
// that updateUserDB() adds, and checks the shape after each. A script that works only from some
// other state is thereby found at its own step.
TEST_F(MatdbUserDb, EachScriptTakesTheOldestShapeOneStateFurther)
{
    const std::string path = folders_.root + "/old.db";
    buildPlain("user_mdbconvert.sql", path);
    sqlite3 *conn = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &conn, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(stateOf(conn), 1);
    // The state expected after each script. The numbers are labels and do not rise with age: from
    // 1 the path goes over 2, 3, 5 and 6 and ends at 4.
    const int next[5] = {2, 3, 5, 6, 4};
    for (int s = 0; s < 5; ++s) {
        EXPECT_EQ(updateDB(conn, kMigrationScripts[s], false), 0) << "script " << s << ": " << sqlite3_errmsg(conn);
        EXPECT_EQ(stateOf(conn), next[s]) << "after script " << s;
    }
    // The create succeeds because the scripts leave no table of that name, which SQLite compares
    // without regard to case. A history table with the single column x then takes the database out
    // of state 4 into 0.
    ASSERT_EQ(sqlite3_exec(conn, "create table history (x)", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(stateOf(conn), 0);
    sqlite3_close(conn);
    // Read from the file after the connection is closed, so the number is known to be stored.
    EXPECT_EQ(queryRows(path, "pragma user_version"), std::vector<std::string>{"66"});
}

// Follows one old file through a whole first start: backup, five scripts, then the content read
// once by plain SQL and once through the library. The second start at the end shows that the
// result is accepted as it is.
TEST_F(MatdbUserDb, AConvertedDatabaseIsBackedUpBesideItselfAndMigratedOnce)
{
    // The converter's file lies beside the shipped database and becomes the
    // user database at the first start.
    const std::string seed = folders_.db + "/ravo.user.db";
    buildPlain("user_mdbconvert.sql", seed);
    std::string printed;
    {
        // The capture covers the opening alone, and the text is taken while the capture still
        // exists.
        StreamCapture out(1, folders_.root + "/stdout.txt");
        openShipped();
        printed = out.text();
    }
    const std::string user = folders_.userDbPath();
    const std::vector<std::string> made = backups();
    // Exactly one is required before made[0] is read. In the query below, 3 is the number of
    // materials and 0 says that the catalogue table has no deleted column yet, so the copy was
    // made before the scripts ran.
    ASSERT_EQ(made.size(), 1u);
    // The backup holds the file as it was.
    EXPECT_EQ(queryRows(made[0], "select count(*) from Material union all select sql like '%deleted%' "
                                 "from sqlite_master where name='Materialcatalogue'"),
              (std::vector<std::string>{"3", "0"}));
    EXPECT_NE(printed.find("Create backup - copy " + user + " to " + made[0] + "\n"), std::string::npos) << printed;
    // One line for each of the five scripts. Their presence is checked, not their order.
    for (const char *line : {"Trying to migrate to version 6.1\n", "Trying to migrate to version 6.2\n",
                             "Trying to migrate to libDB\n", "Trying to migrate to libDB, revision 1\n",
                             "Trying to migrate to libDB, revision 2\n"})
        EXPECT_NE(printed.find(line), std::string::npos) << line;
    // updateDB() prints this text for a failing statement when progress is on, so its absence
    // means that the scripts ran through.
    EXPECT_EQ(printed.find("sqlite3_exec returned"), std::string::npos) << printed;

    EXPECT_EQ(queryRows(user, "pragma user_version"), std::vector<std::string>{"66"});
    EXPECT_TRUE(queryRows(user, "pragma foreign_key_check").empty());
    // The root is its own parent in both trees. This lets the parent column always refer to an
    // existing row.
    for (const char *table : {"Materialcatalogue", "Constructioncatalogue"})
        EXPECT_EQ(queryRows(user, std::string("select Catalogue_Nr_Parent from ") + table + " where Catalogue_Nr=-1"),
                  std::vector<std::string>{"-1"})
            << table;
    // Relations named the catalogs -7 and -4, for which there was no row. The migration adds one
    // below the root and builds the name from the number without its sign.
    EXPECT_EQ(queryRows(user, "select Catalogue_Nr, name, Catalogue_Nr_Parent from Materialcatalogue "
                              "where Catalogue_Nr=-7 union all select Catalogue_Nr, name, Catalogue_Nr_Parent "
                              "from Constructioncatalogue where Catalogue_Nr=-4"),
              (std::vector<std::string>{"-7|Missing Catalog 7|-1", "-4|Missing Catalog 4|-1"}));
    EXPECT_EQ(queryRows(user, "select Element_Nr, Position_, Type from Construction_Material order by Position_"),
              (std::vector<std::string>{"11|1|0", "-1|2|0"}));
    EXPECT_EQ(queryRows(user, "select Construction_Nr, `Date`, `Update` from Construction order by 1"),
              (std::vector<std::string>{"-2|null|null", "-1|null|null"}));
    // Deleted rows flag their relations.
    // The converter's catalogue -1 moved below every number in use (-7 of a
    // relation included), with its relations.
    EXPECT_EQ(queryRows(user, "select Material_Nr, Catalogue_Nr, Deleted from Material_Materialcatalogue order by 1, 2"),
              (std::vector<std::string>{"-3|-7|1", "-3|-2|1", "-2|-8|0", "-2|-2|0", "-1|-8|0"}));
    // Construction -2 is deleted, so its relation to -5 carries 1, while both relations of -1 stay
    // at 0. Catalog -4 is the placeholder.
    EXPECT_EQ(queryRows(user, "select Construction_Nr, Catalogue_Nr, Deleted from Construction_Constructioncatalogue "
                              "order by 1, 2"),
              (std::vector<std::string>{"-2|-5|1", "-1|-5|0", "-1|-4|0"}));
    // The lowest number in use was -7, so the catalog that held -1 becomes -8 and frees -1 for the
    // root.
    EXPECT_NE(printed.find("Moving catalog \"Eigene Putze\" from the root number -1 to -8\n"), std::string::npos)
        << printed;
    EXPECT_EQ(queryRows(user, "select scheme_id, version, flag from History"), std::vector<std::string>{"2|0|0"});

    // The library reads the migrated data: every catalogue under its name
    // and parent, below the empty root.
    MdbHandle h = open_.back();
    // Works for either finder, as both have the same signature. The rows stay in the order of the
    // calls, so the comparisons below check the sorting as well.
    auto tree = [h](auto find) {
        UserCatalogs c;
        EXPECT_EQ(find(h, "USERDB", &c, UserCatalogs::onCatalog), 0) << mdbGetLastError(h);
        std::vector<std::string> rows;
        for (const UserCatalogRow &r : c.rows)
            rows.push_back(std::to_string(r.id) + "|" + std::to_string(r.parent) + "|" + r.name);
        return rows;
    };
    // All parents are -1 here, so the name decides the order. The root comes first because its
    // stored name is empty; the name shown for it is a translation put in while listing.
    EXPECT_EQ(tree(mdbUserFindAllMaterialCatalogs),
              (std::vector<std::string>{"-1|-1|User-defined", "-2|-1|Dämmstoffe", "-8|-1|Eigene Putze",
                                        "-7|-1|Missing Catalog 7"}));
    EXPECT_EQ(tree(mdbUserFindAllConstructionCatalogs),
              (std::vector<std::string>{"-1|-1|User-defined", "-4|-1|Missing Catalog 4", "-5|-1|Wände"}));
    // Reading the tree must not write the translated name back: the stored one is still empty.
    EXPECT_EQ(queryRows(user, "select name from Materialcatalogue where Catalogue_Nr=-1"), std::vector<std::string>{""});
    UserMaterials materials;
    EXPECT_EQ(mdbUserFindAllMaterials(h, "USERDB", &materials, UserMaterials::onMaterial), 0) << mdbGetLastError(h);
    ASSERT_EQ(materials.rows.size(), 3u);  // -2 comes once per catalog
    // Material -1 lies in the single catalog -8 and so comes once. It is picked by number, which
    // keeps the check free of the listing order.
    for (const MatRow &m : materials.rows)
        if (m.id == -1) {
            EXPECT_EQ(m.name, "Kalkputz eigen");
            EXPECT_EQ(m.date, 1262304000);
            EXPECT_EQ(m.quantities[0], 1600);
            EXPECT_EQ(m.thickness, (std::vector<double>{0.01, 0.015}));
            EXPECT_EQ(m.functions[0].x, (std::vector<double>{0, 0.8}));
            EXPECT_EQ(m.functions[3].y, (std::vector<double>{12}));  // function 5
        }
    // Material -3 has relations to -7 and -2, and a material is given once per catalog, hence
    // twice here.
    UserMaterials removed;
    EXPECT_EQ(mdbUserFindAllRemovedMaterials(h, "USERDB", &removed, UserMaterials::onMaterial), 0);
    EXPECT_EQ(removed.ids(), (std::vector<int>{-3, -3}));

    // A second start finds the current shape: no new backup, no output.
    mdbClose(h);
    // Taken out because it is closed already; openShipped() adds the new handle in its place.
    open_.pop_back();
    {
        StreamCapture out(1, folders_.root + "/stdout2.txt");
        openShipped();
        EXPECT_EQ(out.text(), "");
    }
    // The one backup is still that of the first start.
    EXPECT_EQ(backups().size(), 1u);
}

// Calls updateUserDB() directly on files of each kind and then looks for traces: the foreign file
// must be unchanged and no backup may lie beside the candidates.
TEST_F(MatdbUserDb, FilesThatAreNoUserDatabaseAreNeitherBackedUpNorChanged)
{
    // The opening creates the user database that is judged as current below, and the handle serves
    // the attach at the end.
    MdbHandle h = openShipped();
    const std::string junk = folders_.root + "/junk.db";
    writeText(junk, "not a database at all, but long enough to be read as the header of one\n");
    const std::string foreign = folders_.root + "/foreign.db";
    buildPlain("text_en.sql", foreign);
    const std::string foreignBefore = readText(foreign);

    // The results tell apart what cannot be read as a database (unusable), a readable one with
    // other tables (notUserDatabase), no file (absent) and a user database that needs no script
    // (current).
    EXPECT_EQ(updateUserDB(junk, false), UserDbFile::unusable);
    EXPECT_EQ(updateUserDB(folders_.db + "/materialNames.dbe", false), UserDbFile::unusable);
    EXPECT_EQ(updateUserDB(foreign, false), UserDbFile::notUserDatabase);
    EXPECT_EQ(updateUserDB(folders_.root + "/missing.db", false), UserDbFile::absent);
    EXPECT_EQ(updateUserDB(folders_.userDbPath(), false), UserDbFile::current);
    // Compared as a bool, so that a difference does not print two binary files into the test
    // output.
    EXPECT_TRUE(readText(foreign) == foreignBefore);
    // A backup name carries an underscore and the year after the base name, so "_20" would show in
    // it. The loop sees the root folder itself, where junk.db and foreign.db lie, not the folders
    // below it.
    for (const auto &entry : fs::directory_iterator(folders_.root))
        EXPECT_EQ(entry.path().filename().string().find("_20"), std::string::npos) << entry.path();

    // An empty file (an earlier creation that stopped) receives the tables
    // like a new one.
    const std::string empty = folders_.root + "/empty.db";
    writeText(empty, "");
    EXPECT_EQ(mdbAttach(h, empty.c_str(), "E", nullptr, nullptr), 0) << mdbGetLastError(h);
    EXPECT_EQ(queryRows(empty, "select count(*) from Materialcatalogue where Catalogue_Nr=-1"),
              std::vector<std::string>{"1"});
}

TEST_F(MatdbUserDb, ANewFileGetsTheTablesInOrderAndOneRootPerTree)
{
    MdbHandle h = openShipped();
    const std::string user = folders_.userDbPath();
    // The rowid of sqlite_master gives the order of creation. Each relation table comes after the
    // two tables that it links.
    EXPECT_EQ(queryRows(user, "select name from sqlite_master where type='table' order by rowid"),
              (std::vector<std::string>{"History", "Materialcatalogue", "Material", "Material_Quantity",
                                        "Material_Materialfunction", "Material_Thickness",
                                        "Material_Materialcatalogue", "Constructioncatalogue", "Construction",
                                        "Construction_Material", "Construction_Constructioncatalogue"}));
    // A new file keeps SQLite's default of 0, whereas a migrated one carries 66. Both count as
    // current, so this number alone does not tell whether a file needs migrating.
    EXPECT_EQ(queryRows(user, "pragma user_version"), std::vector<std::string>{"0"});
    // Attached again: no second root, no backup.
    const std::string copy = folders_.root + "/copy.db";
    // Closed before the copy, so that copy.db is taken from a file that no connection is using.
    mdbClose(h);
    // Otherwise TearDown() would close the same handle again.
    open_.clear();
    fs::copy_file(user, copy);
    h = openShipped();
    EXPECT_EQ(mdbAttach(h, copy.c_str(), "COPY", nullptr, nullptr), 0) << mdbGetLastError(h);
    // The user database has gone through a second start and the copy through mdbAttach(). A root
    // inserted again would show as a 2.
    for (const std::string &file : {user, copy})
        EXPECT_EQ(queryRows(file, "select count(*) from Materialcatalogue union all "
                                  "select count(*) from Constructioncatalogue"),
                  (std::vector<std::string>{"1", "1"}));
    EXPECT_TRUE(backups().empty());
}

// Makes the backup fail through occupied names, so that the guard before the migration can be seen
// at work: no backup, no change to the file.
TEST_F(MatdbUserDb, AFailedBackupLeavesTheFileUnmigratedAndSaysWhy)
{
    const std::string old = folders_.root + "/old.db";
    buildPlain("user_mdbconvert.sql", old);
    const std::string before = readText(old);
    // Every name the backup could take in the next minute is taken: a backup
    // never replaces an earlier one.
    const std::time_t now = std::time(nullptr);
    // The names hold whole seconds, so the clock may move on between here and the call. The loop
    // takes 61 of them, from one second before now to 59 after.
    for (std::time_t t = now - 1; t < now + 60; ++t)
        writeText(getBackupFileName(old, t), "an earlier backup");
    std::string said;
    {
        StreamCapture err(2, folders_.root + "/stderr.txt");
        EXPECT_EQ(updateUserDB(old, false), UserDbFile::backupFailed);
        said = err.text();
    }
    // The content is compared in full: the failure must come before the first script writes
    // anything.
    EXPECT_EQ(readText(old), before);
    EXPECT_NE(said.find("RAVODB-Error: no backup of \"" + old + "\""), std::string::npos) << said;
    // This is the system's text for a target that exists already, so the refusal comes from the
    // occupied name and not from reading the source.
    EXPECT_NE(said.find("File exists"), std::string::npos) << said;
    EXPECT_NE(said.find("the database is not migrated"), std::string::npos) << said;
    EXPECT_EQ(readText(getBackupFileName(old, now)), "an earlier backup");
}

// The names show local time, so the zone is set to UTC before they are built and timegm() reads
// the same fields as UTC. The zone holds for the whole process and is therefore taken back at the
// end.
TEST(MatdbUserSchema, BackupNamesReplaceTheExtensionOfTheFileName)
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    std::tm at{};
    at.tm_year = 2021 - 1900;
    // Months count from 0, so 2 is March; the year above counts from 1900.
    at.tm_mon = 2;
    at.tm_mday = 3;
    at.tm_hour = 14;
    at.tm_min = 5;
    at.tm_sec = 9;
    const std::time_t when = ::timegm(&at);
    EXPECT_EQ(getBackupFileName("/data/user.db", when), "/data/user_2021-03-03_14-05-09.db");
    // Only the last extension is moved behind the time; ".x" stays part of the name.
    EXPECT_EQ(getBackupFileName("/data/user.x.db", when), "/data/user.x_2021-03-03_14-05-09.db");
    // Without an extension the time follows after a dot instead of an underscore, and ".db" is
    // added.
    EXPECT_EQ(getBackupFileName("/data/user", when), "/data/user.2021-03-03_14-05-09.db");
    // The dot in the folder name must not be taken for the start of an extension.
    EXPECT_EQ(getBackupFileName("/da.ta/user", when), "/da.ta/user.2021-03-03_14-05-09.db");
    ::unsetenv("TZ");
    ::tzset();
}

// Runs small scripts against one table in memory. What is left in the table shows which statements
// took effect, and the result code shows what updateDB() tells its caller.
TEST(MatdbUserSchema, AFailureInsideATransactionSkipsItAndRollsItBack)
{
    sqlite3 *conn = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &conn), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(conn, "create table a (x)", nullptr, nullptr, nullptr), SQLITE_OK);
    // Returns the kept values and empties the table, so that the cases do not see each other's
    // rows. It must run exactly once after each script.
    auto values = [&] {
        std::string out;
        // group_concat() gives null for an empty table, which becomes an empty text. The lambda
        // captures nothing, since SQLite takes a plain function pointer, and gets the string
        // through the void pointer.
        sqlite3_exec(
            conn, "select group_concat(x) from a",
            [](void *o, int, char **v, char **) {
                *static_cast<std::string *>(o) = v[0] ? v[0] : "";
                return 0;
            },
            &out, nullptr);
        sqlite3_exec(conn, "delete from a", nullptr, nullptr, nullptr);
        return out;
    };
    // The result in these cases is that of the last statement run: the first script gives
    // SQLITE_OK in spite of its failure, the last one SQLITE_ERROR.
    struct Case {
        const char *script;
        int result;
        const char *kept;
    } cases[] = {
        // The failed transaction is rolled back at its COMMIT; what follows runs.
        {"BEGIN TRANSACTION;insert into a values (1);insert into nope values (1);insert into a values (2);"
         "COMMIT;insert into a values (3)",
         SQLITE_OK, "3"},
        // A failure outside a transaction: the next BEGIN is skipped with its
        // whole transaction; the COMMIT that becomes a ROLLBACK fails too.
        {"insert into nope values (1);BEGIN TRANSACTION;insert into a values (4);COMMIT;insert into a values (5)",
         SQLITE_OK, "5"},
        // After a committed transaction a failure is an outside one again.
        {"BEGIN TRANSACTION;insert into a values (6);COMMIT;insert into nope values (1);insert into a values (7)",
         SQLITE_OK, "6,7"},
        // An empty statement ends the script.
        {"insert into a values (8);;insert into a values (9)", SQLITE_OK, "8"},
        {"insert into a values (10);insert into nope values (1)", SQLITE_ERROR, "10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(updateDB(conn, c.script, false), c.result);
        EXPECT_EQ(values(), c.kept);
    }

    // With progress on, each step is told.
    Folders f = useTemporaryFolders("script");
    std::string printed;
    {
        StreamCapture out(1, f.root + "/stdout.txt");
        // The same script as the first case; values() has emptied the table since, but it still
        // exists.
        updateDB(conn, cases[0].script, true);
        printed = out.text();
    }
    // The failing insert is told with its message and a second time with an empty one before the
    // ROLLBACK. That ROLLBACK stands where the script has its COMMIT, value 2 is ignored, and
    // value 3 runs again.
    EXPECT_EQ(printed, "Executing BEGIN TRANSACTION\n"
                       "Executing insert into a values (1)\n"
                       "Executing insert into nope values (1)\n"
                       "sqlite3_exec returned 1 (no such table: nope)\n"
                       "Ignoring insert into a values (2)\n"
                       "sqlite3_exec returned 1 ()\n"
                       "Executing ROLLBACK\n"
                       "Executing insert into a values (3)\n");
    sqlite3_close(conn);
    removeTemporaryFolders(f);
}
