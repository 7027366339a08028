/*
 * Builds the tables of a user database and brings an existing file up to their present shape.
 * updateUserDB opens a file on a connection of its own, reads its tables and columns into a
 * Schema, and lets schemaState turn that into a state number. For an outdated shape it first
 * writes a backup beside the file, then checkAndUpdate runs the migration scripts from the one
 * that fits the state to the last, statement by statement through updateDB. createUserTables
 * stands apart from this path: it works on the instance's open user connection, under an alias.
 * The shape is judged by the columns found, not by the user_version that the scripts set.
 */
#include "userdb.h"

#include "config.h"
#include "sqlexec.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace ravodb {

namespace {

// The current tables in the order they are created; "%s" is the alias.
const char *const kUserTables[] = {
    "CREATE TABLE IF NOT EXISTS %s.Materialcatalogue (Catalogue_Nr integer PRIMARY KEY, name text NOT NULL, "
    "Catalogue_Nr_Parent int, deleted int DEFAULT 0, version_nr int DEFAULT 0, "
    "UNIQUE (name, Catalogue_Nr_Parent), "
    "FOREIGN KEY (Catalogue_Nr_Parent) REFERENCES Materialcatalogue (Catalogue_Nr))",
    "CREATE TABLE IF NOT EXISTS %s.Material (Material_Nr integer PRIMARY KEY, Name text, Info_Text text, "
    "Color integer, Gener_F1 integer, Gener_Methode_F1 integer, Gener_F2 integer, Gener_F3 integer, "
    "Gener_Methode_F23 integer, Gener_F4 integer, Gener_F6 integer, Ravo_Mat integer, Kind integer, "
    "Change_Nr integer, \"Date\" datetime, \"Update\" datetime, Deleted integer, Version_Nr INTEGER DEFAULT (0))",
    "CREATE TABLE IF NOT EXISTS %s.Material_Quantity (Material_Nr integer PRIMARY KEY, Bulk_Density double, "
    "Porosity double, Specific_Heat_Capacity_Dry double, Thermal_Conductivity_Dry double, "
    "Vapour_Diffusion_Resistance_Dry double, Reference_Water_Content double, Free_Water_Saturation double, "
    "Water_Absorption_Coefficient double, Thermal_Conductivity_Supplement double, Typical_Water_Content double, "
    "Additional_RH double, Additional_Water_Content double, Drying_Factor double, "
    "Thermal_Conductivity_Supplement_T double, Thermal_Conductivity_Designvalue double, "
    "FOREIGN KEY (Material_Nr) REFERENCES Material (Material_Nr))",
    "CREATE TABLE IF NOT EXISTS %s.Material_Materialfunction (Material_Nr INTEGER, Function_Nr INTEGER, "
    "Value_X DOUBLE, Value_Y DOUBLE, PRIMARY KEY (Material_Nr, Function_Nr, Value_X ASC), "
    "FOREIGN KEY (Material_Nr) REFERENCES Material (Material_Nr))",
    "CREATE TABLE IF NOT EXISTS %s.Material_Thickness (Material_Nr INTEGER, Thickness DOUBLE, "
    "PRIMARY KEY (Material_Nr, Thickness), FOREIGN KEY (Material_Nr) REFERENCES Material (Material_Nr))",
    "CREATE TABLE IF NOT EXISTS %s.Material_Materialcatalogue (Material_Nr integer, Catalogue_Nr integer, "
    "Deleted integer default 0, PRIMARY KEY (Material_Nr, Catalogue_Nr), "
    "FOREIGN KEY (Material_Nr) REFERENCES Material (Material_Nr), "
    "FOREIGN KEY (Catalogue_Nr) REFERENCES Materialcatalogue (Catalogue_Nr))",
    "CREATE TABLE IF NOT EXISTS %s.Constructioncatalogue (Catalogue_Nr integer PRIMARY KEY, name text NOT NULL, "
    "Catalogue_Nr_Parent int, deleted int DEFAULT 0, version_nr int DEFAULT 0, "
    "UNIQUE (name, Catalogue_Nr_Parent), "
    "FOREIGN KEY (Catalogue_Nr_Parent) REFERENCES Constructioncatalogue (Catalogue_Nr))",
    "CREATE TABLE IF NOT EXISTS %s.Construction (Construction_Nr integer PRIMARY KEY, Name text, Info_Text text, "
    "RT_Value double, Frame_Construction integer, Deleted integer, Version_Nr INTEGER DEFAULT (0), "
    "\"Date\" datetime DEFAULT CURRENT_TIMESTAMP, \"Update\" datetime DEFAULT CURRENT_TIMESTAMP)",
    "CREATE TABLE IF NOT EXISTS %s.Construction_Material (Construction_Nr INTEGER, Element_Nr INTEGER, "
    "Position_ INTEGER, Thickness DOUBLE, Changed INTEGER, Type INTEGER, "
    "PRIMARY KEY (Construction_Nr, Element_Nr, Position_), "
    "FOREIGN KEY (Construction_Nr) REFERENCES Construction (Construction_Nr))",
    "CREATE TABLE IF NOT EXISTS %s.Construction_Constructioncatalogue (Construction_Nr integer, "
    "Catalogue_Nr integer, Deleted integer default 0, PRIMARY KEY (Construction_Nr, Catalogue_Nr), "
    "FOREIGN KEY (Construction_Nr) REFERENCES Construction (Construction_Nr), "
    "FOREIGN KEY (Catalogue_Nr) REFERENCES Constructioncatalogue (Catalogue_Nr))",
};
// Positions in kUserTables of the two catalog tables, after whose creation createUserTables adds
// the root row. A table inserted or moved in that array shifts these numbers, and also the plain
// 1, 7 and 8 that createUserTables compares with.
constexpr int kMaterialCatalogTable = 0;
// Counted from 0: six material tables stand at 0 to 5, so the construction catalogs come at 6.
constexpr int kConstructionCatalogTable = 6;

// The tables of a user database as the state detection names them.
const char *const kUserTableNames[] = {
    "materialcatalogue", "material", "material_quantity", "material_materialfunction", "material_thickness",
    "material_materialcatalogue", "constructioncatalogue", "construction", "construction_material",
    "construction_constructioncatalogue"};

// SQLite compares table and column names without regard to ASCII case, so "Deleted" and "deleted"
// are one column. Schema holds names folded by this function, and a lookup has to fold its
// argument in the same way or it misses.
std::string lower(std::string text)
{
    // Where char is signed, the bytes of a non-ASCII name are negative, and std::tolower is
    // undefined for negative values other than EOF; hence the step through unsigned char.
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The root row -1 of a catalog tree; one that exists already stays.
void insertRoot(MdbInstance &instance, const std::string &schema, const char *table, const char *what)
{
    // The root is its own parent, which satisfies the foreign key on Catalogue_Nr_Parent without
    // needing another row first. Its name is the empty text because the column is NOT NULL.
    Statement root(&instance, instance.userDb,
                   format("INSERT INTO %s.%s (Catalogue_Nr, name, Catalogue_Nr_Parent) VALUES (-1, '', -1)",
                          schema.c_str(), table));
    const int rc = root.run();
    // On a table that already holds number -1 the insert breaks the primary key and yields
    // SQLITE_CONSTRAINT, which is the normal case when the tables exist. Other failures go to
    // stderr only; the caller gets no code from here.
    if (rc != SQLITE_OK && rc != SQLITE_CONSTRAINT) {
        std::fprintf(stderr, "populating user %s catalog table %s\n", what, sqlite3_errmsg(instance.userDb));
        std::fflush(stderr);
    }
}

// Prints a progress line when progress is set. The format may use at most two conversions, both
// %s; arguments that the format does not use are ignored by printf. A message with a number has to
// be printed directly, as updateDB does.
void say(bool progress, const char *fmt, const char *a = nullptr, const char *b = nullptr)
{
    if (!progress)
        return;
    // Flushed at once so that the lines appear while a long migration runs, even when stdout is a
    // pipe or a file and therefore fully buffered.
    std::printf(fmt, a, b);
    std::fflush(stdout);
}

// Copies the database of conn to target with SQLite's online backup, so
// that the file is read under SQLite's own locks.  The copy is written to a
// temporary file beside the target and appears under its name only when
// complete; an existing target is never replaced.  Empty, or the reason of
// the failure.
std::string backupTo(sqlite3 *conn, const std::string &target)
{
    // The temporary name lies in the target's folder because the hard link made at the end works
    // only within one file system.
    std::string temp = target + ".partial-XXXXXX";
    // mkstemp replaces the six X in place and creates the file under a name that did not exist
    // before. Only the name is needed, so the descriptor is closed; SQLite takes the empty file
    // for an empty database.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return std::strerror(errno);
    ::close(fd);
    std::string reason;
    sqlite3 *copy = nullptr;
    // SQLITE_OPEN_CREATE is left out since the file is there already; if it has vanished in the
    // meantime, the open fails instead of making a new one.
    int rc = sqlite3_open_v2(temp.c_str(), &copy, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        // The destination comes first in this call. SQLite stores the errors of a backup in the
        // destination connection, which is why the code and the text are read from copy and not
        // from conn.
        sqlite3_backup *backup = sqlite3_backup_init(copy, "main", conn, "main");
        if (!backup) {
            rc = sqlite3_errcode(copy);
        } else {
            do {
                // With -1 one step copies all remaining pages. A source or destination in use
                // gives SQLITE_BUSY or SQLITE_LOCKED, which are not final: the loop sleeps a
                // quarter of a second and tries again. It ends with SQLITE_DONE or with another
                // error.
                rc = sqlite3_backup_step(backup, -1);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    sqlite3_sleep(250);
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            // The backup has to be finished before copy is closed, after a failure too:
            // sqlite3_close refuses a connection with an unfinished backup.
            sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        }
        // The text belongs to the connection, so it is copied into reason before the close below.
        if (rc != SQLITE_OK)
            reason = sqlite3_errmsg(copy);
    } else {
        // When SQLite cannot even allocate the connection, copy stays null and the text has to
        // come from the bare code. The sqlite3_close below accepts null.
        reason = copy ? sqlite3_errmsg(copy) : sqlite3_errstr(rc);
    }
    // A failed close counts as a failed backup, but does not displace an earlier reason, which
    // says more.
    if (sqlite3_close(copy) != SQLITE_OK && reason.empty())
        reason = "the copy could not be closed";
    // link fails with EEXIST when the target exists, whereas rename would replace it. After
    // success the file has two names and the unlink below drops the temporary one; after a failure
    // the same unlink removes the incomplete copy.
    if (reason.empty() && ::link(temp.c_str(), target.c_str()) != 0)
        reason = std::strerror(errno);
    ::unlink(temp.c_str());
    return reason;
}

// The first value of the first row of sql, or none (no row, NULL, or the
// statement fails, for instance on a table that does not exist).
std::optional<std::string> firstValue(sqlite3 *conn, const std::string &sql)
{
    // Stays null when the preparation fails; sqlite3_finalize then does nothing, so all paths can
    // share the one call below.
    sqlite3_stmt *stmt = nullptr;
    std::optional<std::string> value;
    if (sqlite3_prepare_v2(conn, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW &&
        sqlite3_column_type(stmt, 0) != SQLITE_NULL)
        value = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
    // The text of the column lives only as long as the statement stands on its row, so it has been
    // copied into value before this point.
    sqlite3_finalize(stmt);
    return value;
}

// An earlier converter of the Access database numbered the first user
// catalogue of a tree -1, the number of the root that the first script adds,
// which would then take its place and its name.  Such a catalogue moves to
// a number below every number in use (catalogues and the relations, which
// may name catalogues that do not exist), keeping its name and parent; the
// relations to -1 follow it.  Another catalogue whose parent is -1 stays a
// child of the root: as a parent, -1 is what that converter wrote for a
// catalogue at the top.
void moveCatalogOffRoot(sqlite3 *conn, const char *catalogs, const char *relations, bool progress)
{
    // The names go into the SQL text as quoted identifiers, since SQLite can bind values but not
    // table names.
    const std::string table = quoteIdentifier(catalogs), relation = quoteIdentifier(relations);
    // A row -1 with an empty or NULL name is taken for the root itself and stays. If the table is
    // missing, the query fails, gives no value, and nothing is moved either.
    const std::optional<std::string> name =
        firstValue(conn, "select Name from " + table + " where Catalogue_Nr=-1 and ifnull(Name,'')<>''");
    if (!name)
        return;
    // min with several arguments is SQLite's scalar function, with one argument the aggregate. For
    // catalogues down to -3 and relations down to -5 this gives min(-1, -3, -5) - 1 = -6. Without
    // relations the inner query is NULL and counts as -1, so a lone catalogue -1 moves to -2.
    const std::optional<std::string> free =
        firstValue(conn, "select min(-1, ifnull((select min(Catalogue_Nr) from " + table +
                             "),-1), ifnull((select min(Catalogue_Nr) from " + relation + "),-1)) - 1");
    if (!free)
        return;
    say(progress, "Moving catalog \"%s\" from the root number -1 to %s\n", name->c_str(), free->c_str());
    // Both updates stand in one transaction, so that the relations and their catalogue change
    // number together or not at all. Rows that name -1 as their parent are left out on purpose.
    const std::string statements[] = {
        "BEGIN TRANSACTION",
        "UPDATE " + relation + " SET Catalogue_Nr=" + *free + " WHERE Catalogue_Nr=-1",
        "UPDATE " + table + " SET Catalogue_Nr=" + *free + " WHERE Catalogue_Nr=-1",
        "COMMIT",
    };
    for (const std::string &statement : statements)
        if (sqlite3_exec(conn, statement.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            // The text is printed before the ROLLBACK, because that call replaces the error state
            // of the connection.
            if (progress) {
                std::printf("sqlite3_exec returned %d (%s)\n", sqlite3_errcode(conn), sqlite3_errmsg(conn));
                std::fflush(stdout);
            }
            // Needed after a failed COMMIT as well, which can leave the transaction open. If BEGIN
            // itself failed there is nothing to roll back, and the result is not looked at. The
            // migration goes on with the old numbers.
            sqlite3_exec(conn, "ROLLBACK TRANSACTION", nullptr, nullptr, nullptr);
            return;
        }
}

// Runs parallel to kMigrationScripts: checkAndUpdate uses one index for both, so a new script
// needs its title at the same position.
const char *const kScriptTitles[5] = {
    "Trying to migrate to version 6.1", "Trying to migrate to version 6.2", "Trying to migrate to libDB",
    "Trying to migrate to libDB, revision 1", "Trying to migrate to libDB, revision 2"};

} // namespace

const char *const kMigrationScripts[5] = {
    // 6.1: the catalogs get Deleted and the root -1.
    "PRAGMA foreign_keys= off;"
    "BEGIN TRANSACTION;"
    "CREATE TABLE IF NOT EXISTS Materialcatalogue_new (Catalogue_Nr INTEGER PRIMARY KEY, Name TEXT, "
    "Catalogue_Nr_Parent INTEGER, Deleted INTEGER default 0);"
    "INSERT INTO Materialcatalogue_new VALUES (-1, '', -1, 0);"
    "INSERT OR REPLACE INTO Materialcatalogue_new SELECT Catalogue_Nr, Name, Catalogue_Nr_Parent, 0 FROM "
    "Materialcatalogue;"
    "DROP TABLE Materialcatalogue;"
    "ALTER TABLE Materialcatalogue_new RENAME TO Materialcatalogue;"
    "COMMIT;"
    "BEGIN TRANSACTION;"
    "CREATE TABLE IF NOT EXISTS Constructioncatalogue_new (Catalogue_Nr INTEGER PRIMARY KEY, Name TEXT, "
    "Catalogue_Nr_Parent INTEGER, Deleted INTEGER default 0);"
    "INSERT INTO Constructioncatalogue_new VALUES (-1, '', -1, 0);"
    "INSERT OR REPLACE INTO Constructioncatalogue_new SELECT Catalogue_Nr, Name, Catalogue_Nr_Parent, 0 FROM "
    "Constructioncatalogue;"
    "DROP TABLE Constructioncatalogue;"
    "ALTER TABLE Constructioncatalogue_new RENAME TO Constructioncatalogue;"
    "COMMIT;"
    "PRAGMA user_version=61;"
    "PRAGMA foreign_keys= on",

    // 6.2: version numbers.
    "PRAGMA foreign_keys=off;"
    "ALTER TABLE Construction ADD Version_Nr INTEGER default 0;"
    "BEGIN TRANSACTION;"
    "CREATE TABLE Constructioncatalogue_new (Catalogue_Nr INTEGER primary key, Name TEXT, Catalogue_Nr_Parent "
    "INTEGER, Deleted INTEGER default 0);"
    "INSERT INTO Constructioncatalogue_new SELECT * FROM Constructioncatalogue;"
    "DROP TABLE Constructioncatalogue;"
    "ALTER TABLE Constructioncatalogue_new RENAME TO Constructioncatalogue;"
    "COMMIT;"
    "ALTER TABLE Constructioncatalogue ADD Version_Nr INTEGER default 0;"
    "ALTER TABLE Material ADD Version_Nr INTEGER default 0;"
    "ALTER TABLE Materialcatalogue ADD Version_Nr INTEGER default 0;"
    "create TABLE if not exists Version (Scheme_Version datetime, Version_Nr integer default 0, primary key "
    "(Scheme_Version, Version_Nr));"
    "PRAGMA user_version=62;"
    "PRAGMA foreign_keys=on",

    // libDB: every table rebuilt with its keys, the Deleted flags of the
    // relations derived, missing catalogs recreated.
    "PRAGMA foreign_keys=off;"
    "PRAGMA JOURNAL_MODE= PERSIST;"
    "BEGIN TRANSACTION;"
    "CREATE TABLE Construction_Material_new (Construction_Nr INTEGER, Material_Nr INTEGER, 'Position_' INTEGER, "
    "Thickness DOUBLE, Changed INTEGER, PRIMARY KEY (Construction_Nr, Material_Nr, 'Position_'), FOREIGN KEY "
    "(Construction_Nr) REFERENCES Construction (Construction_Nr));"
    "INSERT INTO Construction_Material_new SELECT * FROM Construction_Material;"
    "DROP TABLE Construction_Material;"
    "ALTER TABLE Construction_Material_new RENAME TO Construction_Material;"
    "COMMIT;"
    "BEGIN TRANSACTION;"
    "CREATE TABLE Constructioncatalogue_new (Catalogue_Nr integer PRIMARY KEY, 'name' text NOT NULL, "
    "Catalogue_Nr_Parent int, 'deleted' int DEFAULT 0, 'version_nr' int DEFAULT 0, UNIQUE (name, "
    "Catalogue_Nr_Parent), FOREIGN KEY (Catalogue_Nr_Parent) REFERENCES Constructioncatalogue (Catalogue_Nr));"
    "INSERT INTO Constructioncatalogue_new SELECT * FROM Constructioncatalogue;"
    "DROP TABLE Constructioncatalogue;"
    "ALTER TABLE Constructioncatalogue_new RENAME TO Constructioncatalogue;"
    "COMMIT;"
    "BEGIN TRANSACTION;"
    "ALTER TABLE Construction_Constructioncatalogue ADD `Deleted` integer default 0;"
    "UPDATE Construction_Constructioncatalogue SET `Deleted`=1 WHERE Catalogue_Nr in (select Catalogue_Nr from "
    "Constructioncatalogue where Deleted != 0);"
    "UPDATE Construction_Constructioncatalogue SET `Deleted`=1 WHERE Construction_Nr in (select Construction_Nr "
    "from Construction where Deleted != 0);"
    "COMMIT;"
    "BEGIN TRANSACTION;"
    "CREATE TABLE Construction_Constructioncatalogue_new (Construction_Nr integer, Catalogue_Nr integer, `Deleted` "
    "integer default 0, PRIMARY KEY (Construction_Nr, Catalogue_Nr), FOREIGN KEY (Construction_Nr) REFERENCES "
    "Construction (Construction_Nr), FOREIGN KEY (Catalogue_Nr) REFERENCES Constructioncatalogue (Catalogue_Nr));"
    "INSERT INTO Construction_Constructioncatalogue_new SELECT * FROM Construction_Constructioncatalogue;"
    "DROP TABLE Construction_Constructioncatalogue;"
    "ALTER TABLE Construction_Constructioncatalogue_new RENAME TO Construction_Constructioncatalogue;"
    "COMMIT;"
    "BEGIN TRANSACTION;"
    "CREATE TABLE Material_Materialfunction_new (Material_Nr INTEGER, Function_Nr INTEGER, Value_X DOUBLE, Value_Y "
    "DOUBLE, PRIMARY KEY (Material_Nr, Function_Nr, Value_X ASC), FOREIGN KEY (Material_Nr) REFERENCES Material "
    "(Material_Nr));"
    "INSERT INTO Material_Materialfunction_new SELECT * FROM Material_Materialfunction;"
    "DROP TABLE Material_Materialfunction;"
    "ALTER TABLE Material_Materialfunction_new RENAME TO Material_Materialfunction;"
    "COMMIT;"
    "BEGIN TRANSACTION;"
    "CREATE TABLE Material_Quantity_new (Material_Nr integer PRIMARY KEY, Bulk_Density double, Porosity double, "
    "Specific_Heat_Capacity_Dry double, Thermal_Conductivity_Dry double, Vapour_Diffusion_Resistance_Dry double, "
    "Reference_Water_Content double, Free_Water_Saturation double, Water_Absorption_Coefficient double, "
    "Thermal_Conductivity_Supplement double, Typical_Water_Content double, Additional_RH double, "
    "Additional_Water_Content double, Drying_Factor double, Thermal_Conductivity_Supplement_T double, "
    "Thermal_Conductivity_Designvalue double, FOREIGN KEY (Material_Nr) REFERENCES Material (Material_Nr));"
    "INSERT INTO Material_Quantity_new SELECT * FROM Material_Quantity;"
    "DROP TABLE Material_Quantity;"
    "ALTER TABLE Material_Quantity_new RENAME TO Material_Quantity;"
    "COMMIT;"
    "BEGIN TRANSACTION;"
    "CREATE TABLE Material_Thickness_new (Material_Nr INTEGER, Thickness DOUBLE, PRIMARY KEY (Material_Nr, "
    "Thickness), FOREIGN KEY (Material_Nr) REFERENCES Material (Material_Nr));"
    "INSERT INTO Material_Thickness_new SELECT * FROM Material_Thickness;"
    "DROP TABLE Material_Thickness;"
    "ALTER TABLE Material_Thickness_new RENAME TO Material_Thickness;"
    "COMMIT;"
    "BEGIN TRANSACTION;"
    "CREATE TABLE Materialcatalogue_new (Catalogue_Nr integer PRIMARY KEY, 'name' text NOT NULL, "
    "Catalogue_Nr_Parent int, 'deleted' int DEFAULT 0, 'version_nr' int DEFAULT 0, UNIQUE (name, "
    "Catalogue_Nr_Parent), FOREIGN KEY (Catalogue_Nr_Parent) REFERENCES Materialcatalogue (Catalogue_Nr));"
    "INSERT INTO Materialcatalogue_new SELECT * FROM Materialcatalogue;"
    "DROP TABLE Materialcatalogue;"
    "ALTER TABLE Materialcatalogue_new RENAME TO Materialcatalogue;"
    "COMMIT;"
    "BEGIN TRANSACTION;"
    "ALTER TABLE Material_Materialcatalogue ADD `Deleted` integer default 0;"
    "UPDATE Material_Materialcatalogue SET `Deleted`=1 WHERE Catalogue_Nr in (select Catalogue_Nr from "
    "Materialcatalogue where Deleted != 0);"
    "UPDATE Material_Materialcatalogue SET `Deleted`=1 WHERE Material_Nr in (select Material_Nr from Material "
    "where Deleted != 0);"
    "COMMIT;"
    "BEGIN TRANSACTION;"
    "CREATE TABLE Material_Materialcatalogue_new (Material_Nr integer, Catalogue_Nr integer, `Deleted` integer "
    "default 0, PRIMARY KEY (Material_Nr, Catalogue_Nr), FOREIGN KEY (Material_Nr) REFERENCES Material "
    "(Material_Nr), FOREIGN KEY (Catalogue_Nr) REFERENCES Materialcatalogue (Catalogue_Nr));"
    "INSERT INTO Material_Materialcatalogue_new SELECT * FROM Material_Materialcatalogue;"
    "DROP TABLE Material_Materialcatalogue;"
    "ALTER TABLE Material_Materialcatalogue_new RENAME TO Material_Materialcatalogue;"
    "COMMIT;"
    "insert into Constructioncatalogue (Catalogue_Nr, name, Catalogue_Nr_Parent) select nr, 'Missing Catalog ' || "
    "abs(nr), -1 from (SELECT distinct(Catalogue_Nr) as nr FROM Construction_Constructioncatalogue where "
    "Catalogue_nr not in (select Catalogue_nr from Constructioncatalogue));"
    "insert into Materialcatalogue (Catalogue_Nr, name, Catalogue_Nr_Parent) select nr, 'Missing Catalog ' || "
    "abs(nr), -1 from (SELECT distinct(Catalogue_Nr) as nr FROM Material_Materialcatalogue where Catalogue_nr not "
    "in (select Catalogue_nr from Materialcatalogue));"
    "PRAGMA user_version=64;"
    "PRAGMA foreign_keys=on",

    // libDB revision 1: the material column of the layers becomes an
    // element column with a type.
    "PRAGMA foreign_keys=off;"
    "PRAGMA JOURNAL_MODE= PERSIST;"
    "BEGIN TRANSACTION;"
    "CREATE TABLE Construction_Material_new (Construction_Nr INTEGER, Element_Nr INTEGER, 'Position_' INTEGER, "
    "Thickness DOUBLE, Changed INTEGER, 'Type' INTEGER default 0, PRIMARY KEY (Construction_Nr, Element_Nr, "
    "'Position_'), FOREIGN KEY (Construction_Nr) REFERENCES Construction (Construction_Nr));"
    "INSERT INTO Construction_Material_new SELECT Construction_Nr, Material_Nr, `Position_`, Thickness, Changed, 0 "
    "FROM Construction_Material;"
    "DROP TABLE Construction_Material;"
    "ALTER TABLE Construction_Material_new RENAME TO Construction_Material;"
    "COMMIT;"
    "PRAGMA user_version=65;"
    "PRAGMA foreign_keys=on",

    // libDB revision 2: constructions get Date and Update.
    "PRAGMA foreign_keys=off;"
    "PRAGMA JOURNAL_MODE= PERSIST;"
    "BEGIN TRANSACTION;"
    "CREATE TABLE Construction_new ('Construction_Nr' INTEGER PRIMARY KEY, 'Name' TEXT, 'Info_Text' TEXT, "
    "'RT_Value' DOUBLE, 'Frame_Construction' INTEGER, 'Deleted' INTEGER, 'Version_Nr' INTEGER DEFAULT (0), 'Date' "
    "datetime DEFAULT CURRENT_TIMESTAMP, 'Update' datetime DEFAULT CURRENT_TIMESTAMP);"
    "INSERT INTO Construction_new(Construction_Nr, Name, Info_Text, RT_Value, Frame_Construction, Deleted, "
    "Version_Nr, 'Date', 'Update') SELECT Construction_Nr, Name, Info_Text, RT_Value, Frame_Construction, Deleted, "
    "Version_Nr, null, null FROM Construction;"
    "DROP TABLE Construction;"
    "ALTER TABLE Construction_new RENAME TO Construction;"
    "COMMIT;"
    "PRAGMA user_version=66;"
    "PRAGMA foreign_keys=on",
};

// Can be run on a database that has the tables already: CREATE TABLE IF NOT EXISTS leaves them as
// they are, even in an older shape, and the root row that exists stays. A table that cannot be
// created does not keep the following ones from being tried.
int createUserTables(MdbInstance &instance, const std::string &alias)
{
    // The alias is put into the statement text in place of %s, so it is quoted once here for all
    // statements and for the root rows.
    const std::string schema = quoteIdentifier(alias);
    int rc = SQLITE_OK;
    for (int t = 0; t < static_cast<int>(std::size(kUserTables)); ++t) {
        Statement create(&instance, instance.userDb, format(kUserTables[t], schema.c_str()));
        rc = create.run();
        // The root is added only when its table is there, directly after creation, so that
        // catalogs filed at the top find their parent -1.
        if (rc == SQLITE_OK && t == kMaterialCatalogTable)
            insertRoot(instance, schema, "Materialcatalogue", "material");
        if (rc == SQLITE_OK && t == kConstructionCatalogTable)
            insertRoot(instance, schema, "Constructioncatalogue", "construction");
        // Material, Construction and Construction_Material.
        if (rc != SQLITE_OK && (t == 1 || t == 7 || t == 8)) {
            std::fprintf(stderr, "%s\n", instance.message().c_str());
            std::fflush(stderr);
        }
    }
    return rc;
}

// Maps each table name to the set of its column names, both in lower case. A file without tables
// gives an empty map, a failed read gives none. The two must stay apart: a map cut short by an
// error would look like an old shape and start a migration.
std::optional<Schema> readSchema(sqlite3 *conn)
{
    // Read with no error text left behind: the examination is no operation
    // of the caller's.
    auto column0 = [conn](const std::string &sql, std::vector<std::string> &values, int col) {
        sqlite3_stmt *stmt = nullptr;
        int rc = sqlite3_prepare_v2(conn, sql.c_str(), -1, &stmt, nullptr);
        // rc is set back to SQLITE_OK after each row so that the loop condition asks for the next
        // one. It leaves the loop as SQLITE_DONE after the last row, or as the error of the
        // preparation or of a step.
        while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            // NULL comes back as a null pointer, from which no std::string may be made; it is kept
            // as an empty text.
            const unsigned char *text = sqlite3_column_text(stmt, col);
            values.push_back(text ? reinterpret_cast<const char *>(text) : "");
            rc = SQLITE_OK;
        }
        sqlite3_finalize(stmt);
        // Only a listing read to its end counts. Rows collected before an error are left in
        // values, but the callers give up on false.
        return rc == SQLITE_DONE;
    };
    std::vector<std::string> tables;
    if (!column0("select name from sqlite_master where type='table'", tables, 0))
        return std::nullopt;
    Schema schema;
    for (const std::string &table : tables) {
        std::vector<std::string> columns;
        // Column 1 of a table_info row is the name of the column; column 0 is its position.
        if (!column0("pragma table_info(" + quoteIdentifier(table) + ")", columns, 1))
            return std::nullopt;
        // The entry is made before any column is added, so hasTable knows the table even if no
        // column is listed.
        std::set<std::string> &known = schema[lower(table)];
        for (const std::string &c : columns)
            known.insert(lower(c));
    }
    return schema;
}

// The name may be given in any case, as the callers do with both "History" and
// "material_quantity".
bool hasTable(const Schema &schema, const std::string &table)
{
    return schema.count(lower(table)) > 0;
}

// False also when the table itself is missing, so schemaState treats a missing table like one that
// lacks the column.
bool hasColumn(const Schema &schema, const std::string &table, const std::string &column)
{
    auto it = schema.find(lower(table));
    return it != schema.end() && it->second.count(lower(column)) > 0;
}

// Gives 0 for the present shape, 4 when only History is missing, else the state that selects the
// first script in checkAndUpdate. The numbers are not in order of age: 5 and 6 are newer shapes
// than 3. The order of the tests decides, from the newest change to the oldest, so a new test
// belongs at its place in time.
int schemaState(const Schema &schema)
{
    // Each test that finds its column missing sets the state; a later test
    // overrides an earlier one, so the oldest shape wins.
    static const struct {
        const char *table, *column;
        int state;
    } tests[] = {
        {"Construction", "Date", 6},
        {"Construction_Material", "Type", 5},
        {"Material_Materialcatalogue", "Deleted", 3},
        {"Construction_Constructioncatalogue", "Deleted", 3},
        {"Material", "Version_Nr", 2},
        {"Materialcatalogue", "Deleted", 1},
        {"Constructioncatalogue", "Deleted", 1},
    };
    // The start value survives only if no column is missing; any test below overrides it, also the
    // 4.
    int state = hasTable(schema, "History") ? 0 : 4;
    // There is no early exit, since the last hit counts. With Date and Type missing but the
    // Deleted and Version_Nr columns present, the state goes to 6 and then to 5, where it stays,
    // and migration starts with the script that adds Type.
    for (const auto &test : tests)
        if (!hasColumn(schema, test.table, test.column))
            state = test.state;
    return state;
}

// Puts the local time into the name and ends it in .db whatever the extension was: "data/user.mdb"
// becomes "data/user_STAMP.db", and "my.dir/user" becomes "my.dir/user.STAMP.db". The stamp goes
// down to the second; if the name is taken all the same, backupTo fails rather than replace the
// file.
std::string getBackupFileName(const std::string &path, std::time_t when)
{
    // The stamp takes 19 characters and the closing zero, which fits. It uses hyphens in the time
    // instead of colons, which some file systems do not allow in names.
    char stamp[32];
    std::tm local{};
    ::localtime_r(&when, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    // The extension of the file name, not a dot in a folder name.
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // In "my.dir/user" the last dot is at 2 and the last slash at 6, so the dot belongs to the
    // folder and the stamp is appended to the whole path. Without a slash any dot counts as the
    // start of the extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + "." + stamp + ".db";
    return path.substr(0, dot) + "_" + stamp + ".db";
}

// Runs a script one statement at a time, so that a failure costs only the transaction it occurs
// in. The rest of that block is skipped and its COMMIT turned into a ROLLBACK, after which the
// following statements run again. Outside a transaction a failed statement does not hold up the
// next. A null script counts as an empty one and gives SQLITE_OK.
int updateDB(sqlite3 *conn, const char *script, bool progress)
{
    int result = SQLITE_OK;
    bool inTransaction = false;
    const std::string text = script ? script : "";
    std::size_t from = 0;
    while (from < text.size()) {
        // The last statement has no semicolon: find then returns npos, and min takes the end of
        // the text instead. For "A;B" the pieces are 0 to 1 and 2 to 3, after which from is 4 and
        // the loop ends.
        const std::size_t end = std::min(text.find(';', from), text.size());
        const std::string statement = text.substr(from, end - from);
        // An empty piece ends the whole script, not just this statement, so two semicolons in a
        // row would cut off what follows.
        if (statement.empty())
            break;
        from = end + 1;
        // Used only to recognise the keywords; the statement is executed as written, because
        // literals such as 'Missing Catalog ' must keep their case.
        const std::string upper = [&] {
            std::string u = statement;
            for (char &c : u)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return u;
        }();
        if (upper.find("BEGIN TRANS") != std::string::npos)
            inTransaction = true;
        const bool isCommit = upper.find("COMMIT") != std::string::npos;
        // Skipping matters most for the DROP TABLE: if the copy into the new table failed and the
        // old table were dropped nevertheless, the COMMIT would make the loss of its rows
        // permanent.
        if (result != SQLITE_OK && inTransaction) {
            if (isCommit) {
                say(progress, "Executing ROLLBACK\n");
                // The result of the ROLLBACK takes the place of the error. When it is SQLITE_OK,
                // the next transaction starts with a clean state and is executed.
                result = sqlite3_exec(conn, "ROLLBACK TRANSACTION", nullptr, nullptr, nullptr);
                inTransaction = false;
            } else if (progress) {
                std::printf("Ignoring %s\nsqlite3_exec returned %d ()\n", statement.c_str(), result);
                std::fflush(stdout);
            }
            continue;
        }
        say(progress, "Executing %s\n", statement.c_str());
        result = sqlite3_exec(conn, statement.c_str(), nullptr, nullptr, nullptr);
        if (result != SQLITE_OK && progress) {
            std::printf("sqlite3_exec returned %d (%s)\n", result, sqlite3_errmsg(conn));
            std::fflush(stdout);
        }
        // After its COMMIT the statements are outside a transaction again.
        if (isCommit && result == SQLITE_OK)
            inTransaction = false;
    }
    return result;
}

// Returns -1 when there is no script for the state. Otherwise the scripts run from the first that
// fits up to the last, so a file of any age passes through all later shapes; state 5, for example,
// runs scripts 3 and 4.
int checkAndUpdate(sqlite3 *conn, int state, bool progress)
{
    // Index is the state, value the first script: 1, 2 and 3 start at 0, 1 and 2, while 5 and 6
    // start at 3 and 4. States 0 and 4 lack no column and have no script.
    static const int kFirstScript[7] = {-1, 0, 1, 2, -1, 3, 4};
    // The range is tested before the array is read, so a state outside 0 to 6 is turned away
    // without an access.
    if (state < 0 || state > 6 || kFirstScript[state] < 0) {
        if (state == 4)
            say(progress, "Already on latest version\n");
        return -1;
    }
    // Only state 1 runs the first script, which adds the root, so only here can a catalogue be in
    // its way. The move has to come first: after the script, root and catalogue would have become
    // a single row.
    if (state == 1) {
        moveCatalogOffRoot(conn, "Materialcatalogue", "Material_Materialcatalogue", progress);
        moveCatalogOffRoot(conn, "Constructioncatalogue", "Construction_Constructioncatalogue", progress);
    }
    int rc = SQLITE_OK;
    for (int s = kFirstScript[state]; s < 5; ++s) {
        say(progress, "%s\n", kScriptTitles[s]);
        // A failing script does not stop the next one.
        rc = updateDB(conn, kMigrationScripts[s], progress);
    }
    return rc;
}

// Decides from the tables alone what the file is, and changes it only when it is a user database
// of an older state whose backup succeeded. The connection is its own and is closed again before
// the return.
UserDbFile updateUserDB(const std::string &path, bool progress)
{
    // Checked by its attributes: a file opened and closed here behind
    // SQLite's back would drop the locks that SQLite holds on it.
    if (!fileReadable(path))
        return UserDbFile::absent;
    sqlite3 *conn = nullptr;
    // Opened without SQLITE_OPEN_CREATE, so a file that disappears after the test above is not
    // replaced by an empty one.
    if (sqlite3_open_v2(path.c_str(), &conn, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        say(progress, "Not examining %s: %s\n", path.c_str(), conn ? sqlite3_errmsg(conn) : "cannot open");
        // A failed open usually still hands out a connection, which must be closed; its text has
        // been printed before. For null the call does nothing.
        sqlite3_close(conn);
        return UserDbFile::unusable;
    }
    // Another process may be writing: wait for it rather than take a locked
    // file for one without tables.
    sqlite3_busy_timeout(conn, 5000);

    UserDbFile found;
    const std::optional<Schema> schema = readSchema(conn);
    if (!schema) {
        // A file that is no database or is encrypted is left alone.
        say(progress, "Not examining %s: %s\n", path.c_str(), sqlite3_errmsg(conn));
        // A file that stays locked beyond the timeout also ends here, as its schema cannot be
        // read.
        found = UserDbFile::unusable;
    } else if (schema->empty() || (schema->size() == 1 && hasTable(*schema, "History"))) {
        // A file with nothing but History counts as empty too. This has to be asked before the
        // next test, which does not know History and would call the file a foreign database.
        found = UserDbFile::empty;
    } else if (std::none_of(std::begin(kUserTableNames), std::end(kUserTableNames),
                            [&](const char *t) { return hasTable(*schema, t); })) {
        // A single known table is enough to pass this test. Whatever else is missing then shows up
        // in schemaState as an older shape.
        found = UserDbFile::notUserDatabase;
    } else if (const int state = schemaState(*schema); state == 0) {
        // The state declared in this condition stays in scope in the branch below, which passes it
        // on to checkAndUpdate.
        found = UserDbFile::current;
    } else {
        const std::string backup = getBackupFileName(path, std::time(nullptr));
        say(progress, "Create backup - copy %s to %s\n", path.c_str(), backup.c_str());
        // An empty reason means success. The copy is taken through the same connection that is
        // migrated afterwards, and it is complete under its final name before the first script
        // runs.
        if (const std::string reason = backupTo(conn, backup); !reason.empty()) {
            // Without a backup nothing is changed.
            std::fprintf(stderr, "RAVODB-Error: no backup of \"%s\" as \"%s\" (%s): the database is not migrated\n",
                         path.c_str(), backup.c_str(), reason.c_str());
            std::fflush(stderr);
            found = UserDbFile::backupFailed;
        } else {
            checkAndUpdate(conn, state, progress);
            found = UserDbFile::migrated;
        }
    }
    sqlite3_close_v2(conn);
    return found;
}

} // namespace ravodb
