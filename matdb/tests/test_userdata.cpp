// The user's catalogs, materials and constructions in a fresh user
// database: numbers, refusals, remove and restore, listings and the History
// rows that every change leaves.
#include "matdbfixture.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace matdbtest;

namespace {

// Shared as one pointer because the catalog test compares the alias handed to the callback by
// address, not by text.
const char *const kUser = "USERDB";

// Gives each test its own folders with a shipped set and a fresh user database. The helpers work
// in two ways: some call the library through h_, while rows, count, historySince and lastVersion
// read the database file by its path, so a test can compare what the library reports with what is
// stored.
class MatdbUserData : public ::testing::Test {
protected:
    void SetUp() override
    {
        folders_ = useTemporaryFolders("userdata");
        buildShippedSet(folders_.db);
        ASSERT_EQ(mdbOpen(&h_, folders_.shipped().c_str(), 1, 1, nullptr, nullptr), 0) << mdbGetLastError(h_);
    }
    void TearDown() override
    {
        mdbClose(h_);
        removeTemporaryFolders(folders_);
    }

    // A row comes back as one string with its columns joined by a bar, as in 1|0|1|-1.
    std::vector<std::string> rows(const std::string &sql) const { return queryRows(folders_.userDbPath(), sql); }
    std::string count(const std::string &table) const { return rows("select count(*) from " + table).at(0); }
    // The History rows after version skip: "data|catalog|flag".
    std::vector<std::string> historySince(int skip) const
    {
        // In SQL, joining text with a null gives null, so missing ids are turned into a dash
        // first. Removing catalog -2 thus reads as -|-2|37, since no element is involved.
        return rows("select ifnull(data_id, '-') || '|' || ifnull(catalog_id, '-') || '|' || flag from History "
                    "where version > " +
                    std::to_string(skip) + " order by version");
    }
    // Taken before a change, this number is the mark from which historySince lists the rows that
    // the change added.
    int lastVersion() const { return std::stoi(rows("select max(version) from History").at(0)); }

    // Adds to the material tree unless construction is set. A refusal is recorded but does not
    // stop the test, which then goes on with the id the call left behind.
    int32_t addCatalog(int32_t parent, const char *name, bool construction = false)
    {
        int32_t id = 0;
        const int rc = construction ? mdbUserAddConstructionCatalog(h_, kUser, &id, parent, name)
                                    : mdbUserAddMaterialCatalog(h_, kUser, &id, parent, name);
        EXPECT_EQ(rc, 0) << mdbGetLastError(h_);
        return id;
    }
    // The two flags pick one of four listing calls. The address of c travels through the library
    // as the user pointer, and onCatalog fills it row by row. A good listing closes with exactly
    // one end call and sends no row after it.
    UserCatalogs catalogs(bool removed = false, bool construction = false)
    {
        UserCatalogs c;
        auto find = construction ? (removed ? mdbUserFindAllRemovedConstructionCatalogs
                                            : mdbUserFindAllConstructionCatalogs)
                                 : (removed ? mdbUserFindAllRemovedMaterialCatalogs : mdbUserFindAllMaterialCatalogs);
        EXPECT_EQ(find(h_, kUser, &c, UserCatalogs::onCatalog), 0) << mdbGetLastError(h_);
        EXPECT_EQ(c.ends, 1);
        EXPECT_FALSE(c.rowAfterEnd);
        return c;
    }
    std::vector<int> catalogIds(bool removed = false, bool construction = false)
    {
        return catalogs(removed, construction).ids();
    }

    // A material with a name, one storage point and the given catalogs.
    int saveMaterial(int32_t *id, std::vector<int32_t> cats, const char *name = "Putz")
    {
        MdbMat *m = mdbHelperCreateMat(name, "info", nullptr);
        // The id goes in and out: 0 asks for a new material, and the number of an existing user
        // material saves over it. With no catalogs the array pointer is null as well as the count
        // 0.
        const int rc = mdbUserSaveMaterialS(h_, kUser, id, static_cast<int32_t>(cats.size()),
                                            cats.empty() ? nullptr : cats.data(), m);
        // The record is destroyed whatever the save returned, so the caller has nothing to free.
        mdbHelperDestroyMat(m);
        return rc;
    }
    UserMaterials materials(int (*find)(MdbHandle, const char *, void *, MdbUserMatCallback))
    {
        UserMaterials m;
        EXPECT_EQ(find(h_, kUser, &m, UserMaterials::onMaterial), 0) << mdbGetLastError(h_);
        EXPECT_EQ(m.ends, 1);
        return m;
    }
    // The removed flag chooses between relations that are flagged as removed and those in force.
    // The end call is not checked here, unlike in the other material helpers.
    UserMaterials materialsIn(int32_t catalog, bool removed)
    {
        UserMaterials m;
        EXPECT_EQ((removed ? mdbUserFindRemovedMaterialsByCatalog : mdbUserFindMaterialsByCatalog)(
                      h_, kUser, catalog, &m, UserMaterials::onMaterial),
                  0);
        return m;
    }
    // Gives one row for each catalog the material is filed in, so a material in two catalogs comes
    // back twice. An unknown id is no error: it gives no rows and still one end call.
    UserMaterials material(int32_t id)
    {
        UserMaterials m;
        EXPECT_EQ(mdbUserGetMaterial(h_, kUser, id, &m, UserMaterials::onMaterial), 0) << mdbGetLastError(h_);
        EXPECT_EQ(m.ends, 1);
        return m;
    }

    // Splits the layers into the four parallel arrays of the flat interface, where one index
    // describes one layer: {10, 3, 0.015, 0} becomes element 10, position 3, thickness 0.015 and
    // type 0. The R value of 1.5 and the two dates are fixed, and the layer test reads them back.
    int saveConstruction(int32_t *id, std::vector<int32_t> cats, std::vector<MdbConLayer> layers,
                         const char *name = "Wand")
    {
        std::vector<int32_t> element, position, type;
        std::vector<double> thickness;
        for (const MdbConLayer &l : layers) {
            element.push_back(l.elementId);
            position.push_back(l.position);
            thickness.push_back(l.thickness);
            type.push_back(l.type);
        }
        return mdbUserSaveConstruction(h_, kUser, id, static_cast<int32_t>(cats.size()), cats.data(), name, "info",
                                       1.5, static_cast<int32_t>(layers.size()), element.data(), position.data(),
                                       thickness.data(), type.data(), 1600000000, 1600000001);
    }
    UserConstructions constructions(int (*find)(MdbHandle, const char *, void *, MdbUserConCallback))
    {
        UserConstructions c;
        EXPECT_EQ(find(h_, kUser, &c, UserConstructions::onConstruction), 0) << mdbGetLastError(h_);
        EXPECT_EQ(c.ends, 1);
        return c;
    }
    // Unlike material(), this gives a single row for a construction filed in two catalogs. An id
    // of 0 or above is not looked up but lists the user constructions.
    UserConstructions construction(int32_t id)
    {
        UserConstructions c;
        EXPECT_EQ(mdbUserGetConstruction(h_, kUser, id, &c, UserConstructions::onConstruction), 0);
        EXPECT_EQ(c.ends, 1);
        return c;
    }

    Folders folders_;
    MdbHandle h_ = 0;
};

} // namespace

TEST_F(MatdbUserData, CatalogNumbersCountDownAndComeFreeOnlyAtTheBottom)
{
    // A fresh tree: the root under its translated name, then the end call;
    // the alias pointer is the caller's own.
    UserCatalogs fresh = catalogs();
    ASSERT_EQ(fresh.rows.size(), 1u);
    EXPECT_EQ(fresh.rows[0].id, -1);
    EXPECT_EQ(fresh.rows[0].parent, -1);
    EXPECT_EQ(fresh.rows[0].name, "User-defined");
    // One pointer was kept from the root row and one from the end call. Comparing const char
    // pointers compares addresses, so an equal copy of the text would fail.
    EXPECT_EQ(fresh.aliases, (std::vector<const char *>{kUser, kUser}));

    // The root holds -1, so the first catalog gets -2. A new number is one below the lowest in
    // use.
    EXPECT_EQ(addCatalog(-1, "A"), -2);
    EXPECT_EQ(addCatalog(-1, "B"), -3);
    for (const char *name : {"C", "D", "E", "F"})
        addCatalog(-1, name);
    EXPECT_EQ(mdbUserDeleteMaterialCatalog(h_, kUser, -4), 0) << mdbGetLastError(h_);
    // A to F took -2 to -7. Deleting -4 leaves a gap that is not filled, because -7 is still the
    // lowest number.
    EXPECT_EQ(addCatalog(-1, "G"), -8);
    EXPECT_EQ(mdbUserDeleteMaterialCatalog(h_, kUser, -8), 0);
    // With -8 deleted, -7 is the lowest again, and -8 is given out a second time.
    EXPECT_EQ(addCatalog(-1, "H"), -8);
    // The construction tree counts on its own.
    EXPECT_EQ(addCatalog(-1, "Wände", true), -2);
    EXPECT_EQ(catalogIds(false, true), (std::vector<int>{-1, -2}));
}

TEST_F(MatdbUserData, CatalogChangesThatAreRefused)
{
    // The three catalogs get -2, -3 and -4, on which the numbers -5 and -6 further down depend.
    const int32_t a = addCatalog(-1, "Putze");
    const int32_t b = addCatalog(-1, "Steine");
    const int32_t child = addCatalog(a, "Kalk");
    const int before = lastVersion();
    // A value no call would assign, so the check below shows that a refused add leaves the
    // caller's variable alone.
    int32_t id = 4711;

    EXPECT_EQ(mdbUserAddMaterialCatalog(h_, kUser, &id, -1, "Putze"), MDB_E_DEFINED);
    // 2067 is SQLite's extended result code for a broken unique constraint: 19 for constraint plus
    // 8 times 256.
    EXPECT_STREQ(mdbGetLastError(h_), "RAVODB-Error (UserAddCatalog): catalog \"Putze\" already defined (2067)");
    EXPECT_EQ(mdbUserAddMaterialCatalog(h_, kUser, &id, -99, "Lose"), MDB_E_PARENT);
    EXPECT_STREQ(mdbGetLastError(h_), "RAVODB-Error (UserAddCatalog): no parent (-99) for catalog \"Lose\"");
    EXPECT_EQ(id, 4711);
    EXPECT_EQ(mdbUserUpdateMaterialCatalog(h_, kUser, -1, -1, "x", 0), MDB_E_ROOT);
    EXPECT_STREQ(mdbGetLastError(h_), "RAVODB-Error (UserUpdateCatalog): can not update root catalog");
    EXPECT_EQ(mdbUserDeleteMaterialCatalog(h_, kUser, -1), MDB_E_ROOT);
    EXPECT_STREQ(mdbGetLastError(h_), "RAVODB-Error (UserDeleteCatalog): can not delete root catalog");
    // Two refusals with different codes: 0 lies outside the negative numbers of user catalogs,
    // while -77 could be one but has no row.
    EXPECT_EQ(mdbUserDeleteMaterialCatalog(h_, kUser, 0), MDB_E_NOT_FOUND);
    EXPECT_STREQ(mdbGetLastError(h_), "RAVODB-Error (mdbUserDeleteCatalog): catalog id 0 does not exist");
    EXPECT_EQ(mdbUserDeleteMaterialCatalog(h_, kUser, -77), MDB_E_NO_CATALOG);
    EXPECT_STREQ(mdbGetLastError(h_), "Catalog with id=-77 does not exist");
    // A sibling's name is refused and the sibling stays.
    EXPECT_EQ(mdbUserUpdateMaterialCatalog(h_, kUser, b, -1, "Putze", 0), MDB_E_DEFINED);
    EXPECT_STREQ(mdbGetLastError(h_), "RAVODB-Error (UserUpdateCatalog): catalog \"Putze\" already defined");
    EXPECT_EQ(mdbUserUpdateMaterialCatalog(h_, kUser, b, -99, "Steine", 0), MDB_E_PARENT);
    // A removed child still counts; a relation row refuses the delete.
    ASSERT_EQ(mdbUserRemoveMaterialCatalog(h_, kUser, child), 0);
    EXPECT_EQ(mdbUserDeleteMaterialCatalog(h_, kUser, a), MDB_E_CHILDREN);
    EXPECT_STREQ(mdbGetLastError(h_), "Catalog has childs");
    int32_t m = 0;
    // Files the material in b, so that the relation row points at the catalog and the foreign key
    // blocks its deletion.
    ASSERT_EQ(saveMaterial(&m, {b}), 0);
    EXPECT_EQ(mdbUserDeleteMaterialCatalog(h_, kUser, b), MDB_E_IN_USE);
    EXPECT_EQ(std::string(mdbGetLastError(h_)).rfind("SQLite-Error: FOREIGN KEY constraint failed", 0), 0u);
    // Only the remove and the material wrote History.
    EXPECT_EQ(lastVersion(), before + 2);
    // The child is missing here because it is flagged as removed, although its row still blocked
    // the delete of its parent.
    EXPECT_EQ(catalogIds(), (std::vector<int>{-1, a, b}));

    // Accepted: the same name under another parent, the own name again, a
    // quote, an update of a number that does not exist yet.
    EXPECT_EQ(addCatalog(b, "Putze"), -5);
    // A catalog does not clash with its own name, so an update that changes nothing passes.
    EXPECT_EQ(mdbUserUpdateMaterialCatalog(h_, kUser, b, -1, "Steine", 0), 0);
    EXPECT_EQ(addCatalog(-1, "Zebra's"), -6);
    // The update writes the missing row instead of refusing it, which is why apple appears in the
    // listing below.
    EXPECT_EQ(mdbUserUpdateMaterialCatalog(h_, kUser, -50, -1, "apple", 0), 0) << mdbGetLastError(h_);
    // The root leads its group although its name would sort after Steine. Under it, Zebra's comes
    // before apple because Z has the lower byte value, and the Putze under parent -3 comes last.
    UserCatalogs all = catalogs();
    std::vector<std::string> names;
    for (const UserCatalogRow &r : all.rows)
        names.push_back(std::to_string(r.parent) + ":" + r.name);
    // Parents descending, then names by bytes: upper case before lower case.
    EXPECT_EQ(names, (std::vector<std::string>{"-1:User-defined", "-1:Putze", "-1:Steine", "-1:Zebra's", "-1:apple",
                                               "-3:Putze"}));
}

TEST_F(MatdbUserData, RemovingACatalogHidesItWithItsRelationsButNotItsChildren)
{
    const int32_t a = addCatalog(-1, "Putze");
    const int32_t child = addCatalog(a, "Kalk");
    int32_t m = 0;
    ASSERT_EQ(saveMaterial(&m, {a}), 0);
    int version = lastVersion();

    ASSERT_EQ(mdbUserRemoveMaterialCatalog(h_, kUser, a), 0);
    // The child stays listed although its parent is now hidden, so a reader of the listing can
    // meet a parent number that has no row in it.
    EXPECT_EQ(catalogIds(), (std::vector<int>{-1, child}));
    EXPECT_EQ(catalogIds(true), (std::vector<int>{a}));
    // The material itself was not removed, but its one relation went with the catalog, and the
    // listing works from relations in force.
    EXPECT_TRUE(materials(mdbUserFindAllMaterials).rows.empty());
    EXPECT_EQ(materialsIn(a, true).ids(), (std::vector<int>{m}));
    // The restore brings back the relation too, not just the catalog.
    ASSERT_EQ(mdbUserRestoreMaterialCatalog(h_, kUser, a), 0);
    EXPECT_EQ(catalogIds(), (std::vector<int>{-1, a, child}));
    EXPECT_EQ(materialsIn(a, false).ids(), (std::vector<int>{m}));
    // An unknown number is flagged without complaint.
    ASSERT_EQ(mdbUserRemoveMaterialCatalog(h_, kUser, -99), 0);
    // One row per call: 37 for a remove and 38 for a restore. The relation hidden along with the
    // catalog leaves no row of its own.
    EXPECT_EQ(historySince(version),
              (std::vector<std::string>{"-|-2|37", "-|-2|38", "-|-99|37"}));
    EXPECT_EQ(mdbUserRemoveConstructionCatalog(h_, kUser, -99), 0);
    // Skips the three rows checked above. On the construction side a remove is logged as 69, which
    // is 32 above the 37 of the material side.
    EXPECT_EQ(historySince(version + 3), std::vector<std::string>{"-|-99|69"});
}

TEST_F(MatdbUserData, FilingElementsInCatalogs)
{
    const int32_t a = addCatalog(-1, "A");
    const int32_t b = addCatalog(-1, "B");
    int32_t m = 0;
    ASSERT_EQ(saveMaterial(&m, {a, b}), 0);
    const int version = lastVersion();

    // One relation removed, then written again: restored.
    ASSERT_EQ(mdbUserRemoveMaterialFromCatalog(h_, kUser, m, b), 0);
    // The relation row is still there, just flagged, so the add that follows finds it and must not
    // write a second one.
    EXPECT_EQ(materialsIn(b, true).ids(), (std::vector<int>{m}));
    ASSERT_EQ(mdbUserAddMaterialToCatalog(h_, kUser, m, b), 0);
    EXPECT_EQ(materialsIn(b, false).ids(), (std::vector<int>{m}));
    // An element keeps one catalog.
    EXPECT_EQ(mdbUserDeleteMaterialFromCatalog(h_, kUser, m, b), 0);
    // With b gone, a is the last catalog of the material, so the call is refused and the relation
    // stays in force.
    EXPECT_EQ(mdbUserDeleteMaterialFromCatalog(h_, kUser, m, a), MDB_E_LAST_CATALOG);
    EXPECT_EQ(materialsIn(a, false).ids(), (std::vector<int>{m}));
    // Both ends of a relation are checked: an unknown material and an unknown catalog give the
    // same code.
    EXPECT_EQ(mdbUserAddMaterialToCatalog(h_, kUser, -42, a), MDB_E_NOT_FOUND);
    EXPECT_EQ(mdbUserAddMaterialToCatalog(h_, kUser, m, -42), MDB_E_NOT_FOUND);
    // The rows are the remove, the add and the delete. Bringing the relation back through an add
    // is logged as 34, not as the 38 of a restore, and the three refused calls leave nothing.
    EXPECT_EQ(historySince(version), (std::vector<std::string>{"-1|-3|37", "-1|-3|34", "-1|-3|36"}));
}

TEST_F(MatdbUserData, AMaterialSavedFromFlatArgumentsReadsBackInRecordOrder)
{
    const int32_t cat = addCatalog(-1, "Putze");
    // Each value is its own place in the argument list, so the list read back shows where every
    // argument went: the tenth, for example, comes back eighth.
    const double q[15] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // Out of order and with 0.02 twice on purpose: the thicknesses read back as 0.01 and 0.02,
    // sorted and without the repeat.
    const double thick[] = {0.02, 0.01, 0.02};
    // The functions share these arrays, and each takes as many leading points as its count says.
    const double x[] = {0, 0.5, 1}, y[] = {10, 20, 30};
    int32_t id = 0;
    // Functions in the order storage, suction, redistribution, lambda(w),
    // lambda(T), mu(w), enthalpy; each with its own generation flags.
    ASSERT_EQ(mdbUserSaveMaterial(h_, kUser, &id, 1, &cat, "Kalkputz", nullptr, 255, q[0], q[1], q[2], q[3], q[4],
                                  q[5], q[6], q[7], q[8], q[9], q[10], q[11], q[12], q[13], q[14], 1600000000,
                                  1600000002, 3, thick, 7, 3, 3, x, y, 1, 1, 2, x, y, 1, 0, 1, x, y, 1, 1, 1, x, y,
                                  1, 1, 1, x, y, 1, 1, 3, x, y, 1, 1, 0, nullptr, nullptr),
              0)
        << mdbGetLastError(h_);
    // Material numbers start at -1, as there is no root entry that holds that number, unlike in
    // the catalog trees.
    EXPECT_EQ(id, -1);
    UserMaterials read = material(id);
    ASSERT_EQ(read.rows.size(), 1u);
    const MatRow &m = read.rows[0];
    EXPECT_EQ(m.name, "Kalkputz");
    // The null info text passed in comes back as an empty string.
    EXPECT_EQ(m.info, "");
    EXPECT_EQ(m.color, 255);
    EXPECT_EQ(m.date, 1600000000);
    EXPECT_EQ(m.update, 1600000002);
    EXPECT_EQ(m.catalogs, std::vector<int>{cat});
    // The tenth double is the water absorption, the fifteenth the typical
    // water content.
    EXPECT_EQ(m.quantities, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 10, 12, 15, 8, 9, 11, 13, 14}));
    EXPECT_EQ(m.thickness, (std::vector<double>{0.01, 0.02}));
    ASSERT_EQ(m.functions.size(), 7u);
    // Record order: storage, suction, redistribution, mu(w), lambda(w),
    // lambda(T), enthalpy.
    const std::vector<std::size_t> points = {3, 2, 1, 3, 1, 1, 0};
    for (std::size_t f = 0; f < 7; ++f)
        EXPECT_EQ(m.functions[f].x.size(), points[f]) << f;
    EXPECT_EQ(m.functions[0].y, (std::vector<double>{10, 20, 30}));
    // Stored flags: the lowest bit; redistribution shares the suction's mode;
    // mu(w) and enthalpy keep none.
    const std::vector<std::pair<int, int>> flags = {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {1, 0}, {1, 0}, {0, 0}};
    // Storage was sent with 7 and 3, whose lowest bits are both 1. Redistribution was sent with
    // mode 0 but reads back the 1 of suction. Both lambda functions were sent with mode 1 and read
    // back 0.
    for (std::size_t f = 0; f < 7; ++f)
        EXPECT_EQ(std::make_pair(m.functions[f].generated, m.functions[f].generationMode), flags[f]) << f;

    // A record without a storage function stores Gener_F1 1.
    MdbMat *bare = mdbHelperCreateMat("Bare", nullptr, nullptr);
    std::free(bare->functions[0]);  // an empty function has no points to free
    // Cleared so that destroying the record does not free the function a second time.
    bare->functions[0] = nullptr;
    int32_t second = 0;
    EXPECT_EQ(mdbUserSaveMaterialS(h_, kUser, &second, 1, &cat, bare), 0) << mdbGetLastError(h_);
    mdbHelperDestroyMat(bare);
    EXPECT_EQ(second, -2);
    EXPECT_EQ(rows("select Gener_F1, Gener_Methode_F1, Ravo_Mat, Kind from Material where Material_Nr=-2"),
              std::vector<std::string>{"1|0|1|-1"});
    // Milliseconds are cut to seconds.
    sqlite3 *db = nullptr;
    // The date is written past the library, because the save takes seconds and could not store a
    // part of one.
    ASSERT_EQ(sqlite3_open(folders_.userDbPath().c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "update Material set `Date`=1999 where Material_Nr=-2", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // 1999 milliseconds give 1; rounding would give 2.
    EXPECT_EQ(material(-2).rows.at(0).date, 1);
}

TEST_F(MatdbUserData, MaterialSavesThatAreRefusedWriteNothing)
{
    const int32_t a = addCatalog(-1, "A");
    const int version = lastVersion();
    int32_t id = 0;
    MdbMat *m = mdbHelperCreateMat("Doppelt", nullptr, nullptr);
    MdbFun *storage = m->functions[0];
    // Gives the storage function two points with the same x of 0.5, which makes the first save
    // below fail.
    storage->count = 2;
    storage->x = static_cast<double *>(std::calloc(2, sizeof(double)));
    storage->y = static_cast<double *>(std::calloc(2, sizeof(double)));
    storage->x[0] = storage->x[1] = 0.5;
    EXPECT_EQ(mdbUserSaveMaterialS(h_, kUser, &id, 1, &a, m), MDB_E_WRITE);
    // Makes the points distinct, so that the refusals that follow come from the catalogs alone.
    storage->x[1] = 0.6;
    const int32_t twice[] = {a, a};
    const int32_t missing = -42;
    // The same catalog twice, or one that does not exist, fails while writing. A count of 0 or a
    // null array gets a code of its own.
    EXPECT_EQ(mdbUserSaveMaterialS(h_, kUser, &id, 2, twice, m), MDB_E_WRITE);
    EXPECT_EQ(mdbUserSaveMaterialS(h_, kUser, &id, 1, &missing, m), MDB_E_WRITE);
    EXPECT_EQ(mdbUserSaveMaterialS(h_, kUser, &id, 0, &a, m), MDB_E_NO_CATALOG);
    EXPECT_EQ(mdbUserSaveMaterialS(h_, kUser, &id, 1, nullptr, m), MDB_E_NO_CATALOG);
    // A refused save must leave no part of the material behind in any of these tables, and no
    // History row or number for the caller either.
    for (const char *table : {"Material", "Material_Quantity", "Material_Materialfunction",
                              "Material_Materialcatalogue"})
        EXPECT_EQ(count(table), "0") << table;
    EXPECT_EQ(lastVersion(), version);
    EXPECT_EQ(id, 0);

    // Accepted now; a save over it keeps the number and files it anew.
    EXPECT_EQ(mdbUserSaveMaterialS(h_, kUser, &id, 1, &a, m), 0);
    EXPECT_EQ(id, -1);
    const int32_t b = addCatalog(-1, "B"), c = addCatalog(-1, "C");
    const int32_t both[] = {b, c};
    EXPECT_EQ(mdbUserSaveMaterialS(h_, kUser, &id, 2, both, m), 0);
    EXPECT_EQ(id, -1);
    // The new catalogs replace the old one: the relation to -2 is gone altogether, not kept with a
    // Deleted flag.
    EXPECT_EQ(rows("select Catalogue_Nr, Deleted from Material_Materialcatalogue order by 1 desc"),
              (std::vector<std::string>{"-3|0", "-4|0"}));
    // A save leaves one History row per catalog, so the last two versions belong to the save in
    // both catalogs.
    EXPECT_EQ(historySince(lastVersion() - 2), (std::vector<std::string>{"-1|-3|34", "-1|-4|34"}));
    // A shipped id, or no variable at all, makes a new material.
    int32_t shipped = 10;
    EXPECT_EQ(mdbUserSaveMaterialS(h_, kUser, &shipped, 1, &a, m), 0);
    EXPECT_EQ(shipped, -2);
    // The caller gets no number back here, but the material is stored: the count of 3 is -1, -2
    // and this one.
    EXPECT_EQ(mdbUserSaveMaterialS(h_, kUser, nullptr, 1, &a, m), 0);
    EXPECT_EQ(count("Material"), "3");
    mdbHelperDestroyMat(m);
}

TEST_F(MatdbUserData, MaterialListingsRemoveRestoreAndDelete)
{
    const int32_t a = addCatalog(-1, "A"), b = addCatalog(-1, "B");
    int32_t m = 0, other = 0;
    ASSERT_EQ(saveMaterial(&m, {a, b}, "Zwei"), 0);
    ASSERT_EQ(saveMaterial(&other, {a}, "Eins"), 0);
    // Once per relation row, each time with both catalogs.
    UserMaterials all = materials(mdbUserFindAllMaterials);
    // Two rows for the material filed in a and b, and one for the other.
    EXPECT_EQ(all.rows.size(), 3u);
    UserMaterials twice = material(m);
    ASSERT_EQ(twice.rows.size(), 2u);
    EXPECT_EQ(twice.rows[0].catalogs.size(), 2u);
    EXPECT_EQ(material(-99).rows.size(), 0u);

    ASSERT_EQ(mdbUserRemoveMaterial(h_, kUser, m), 0);
    EXPECT_EQ(materials(mdbUserFindAllMaterials).ids(), std::vector<int>{other});
    // The remove flags both relations, so the material is listed twice among the removed ones,
    // while reading it by its id works as before.
    EXPECT_EQ(materials(mdbUserFindAllRemovedMaterials).ids(), (std::vector<int>{m, m}));
    EXPECT_EQ(material(m).rows.size(), 2u);
    ASSERT_EQ(mdbUserRestoreMaterial(h_, kUser, m), 0);
    EXPECT_EQ(materials(mdbUserFindAllMaterials).rows.size(), 3u);
    // Removed once more, so that the save that follows starts from a removed material.
    ASSERT_EQ(mdbUserRemoveMaterial(h_, kUser, m), 0);
    // A save brings a removed material back.
    ASSERT_EQ(saveMaterial(&m, {b}, "Zwei"), 0);
    EXPECT_EQ(materialsIn(b, false).ids(), std::vector<int>{m});

    // A layer that names the material stays when it goes.
    int32_t wall = 0;
    // The layer has type 0, so its element number is looked up among the materials. The wall is
    // filed directly in the root catalog.
    ASSERT_EQ(saveConstruction(&wall, {-1}, {{m, 1, 0.1, 0}}), 0) << mdbGetLastError(h_);
    const int version = lastVersion();
    EXPECT_EQ(mdbUserDeleteMaterial(h_, kUser, m), 0) << mdbGetLastError(h_);
    // The row is gone after the first delete, so the same number is now refused. The text for a
    // missing key has a tab that the text for 0 lacks, and both are compared exactly.
    EXPECT_EQ(mdbUserDeleteMaterial(h_, kUser, m), MDB_E_NOT_FOUND);
    EXPECT_STREQ(mdbGetLastError(h_), "RAVODB-Error (UserDeleteMaterial): \tdata set with key -1 does not exist");
    EXPECT_EQ(mdbUserDeleteMaterial(h_, kUser, 0), MDB_E_NOT_FOUND);
    EXPECT_STREQ(mdbGetLastError(h_), "RAVODB-Error (UserDeleteMaterial): data set with key 0 does not exist");
    // The delete leaves one row without a catalog, whatever relations went with it, and the two
    // refusals add none.
    EXPECT_EQ(historySince(version), std::vector<std::string>{"-1|-|36"});
    for (const char *table : {"Material_Quantity", "Material_Materialfunction", "Material_Thickness"})
        EXPECT_EQ(rows(std::string("select count(*) from ") + table + " where Material_Nr=-1").at(0), "0") << table;
    EXPECT_EQ(construction(wall).rows.at(0).layers.size(), 1u);
}

TEST_F(MatdbUserData, ConstructionLayersMustNameElementsThatExist)
{
    const int32_t cat = addCatalog(-1, "Wände", true);
    int32_t first = 0, second = 0;
    // Shipped material 10, shipped construction 2 (type 1).
    ASSERT_EQ(saveConstruction(&first, {cat}, {{10, 3, 0.015, 0}, {2, 1, 0.2, 1}, {10, 3, 0.02, 0}}), 0)
        << mdbGetLastError(h_);
    EXPECT_EQ(first, -1);
    // A user construction can itself be a layer: type 1 with the number -1 that was just given
    // out.
    ASSERT_EQ(saveConstruction(&second, {cat}, {{first, 1, 0.3, 1}}), 0);
    EXPECT_EQ(second, -2);

    const int version = lastVersion();
    int32_t third = 0;
    // 787 is SQLite's extended code for a broken foreign key: 19 plus 3 times 256. The valid first
    // layer does not help, since the construction is refused as a whole.
    EXPECT_EQ(saveConstruction(&third, {cat}, {{10, 1, 0.1, 0}, {-5, 2, 0.1, 0}}), 787);
    // The type decides where the number is looked up: 10 is accepted as a material above but not
    // as a construction.
    EXPECT_EQ(saveConstruction(&third, {cat}, {{10, 1, 0.1, 1}}), 787);  // no shipped construction 10
    EXPECT_EQ(saveConstruction(&third, {}, {{10, 1, 0.1, 0}}), MDB_E_NO_CATALOG);
    EXPECT_EQ(third, 0);
    EXPECT_EQ(count("Construction"), "2");
    EXPECT_EQ(lastVersion(), version);

    // Layers by position; of two with equal element and position the later.
    UserConstructions read = construction(first);
    ASSERT_EQ(read.rows.size(), 1u);
    const ConRow &c = read.rows[0];
    EXPECT_EQ(c.name, "Wand");
    EXPECT_EQ(c.rValue, 1.5);
    EXPECT_EQ(c.date, 1600000000);
    EXPECT_EQ(c.update, 1600000001);
    // Three layers were saved. The first and third share element 10 and position 3, so the later
    // one replaces the earlier and its thickness of 0.02 remains. Position 1 puts element 2 in
    // front, though it was given second.
    ASSERT_EQ(c.layers.size(), 2u);
    EXPECT_EQ(c.layers[0].elementId, 2);
    EXPECT_EQ(c.layers[0].type, 1);
    EXPECT_EQ(c.layers[1].elementId, 10);
    EXPECT_EQ(c.layers[1].thickness, 0.02);

    // A save over -1 keeps its number; without layers it has none left.
    EXPECT_EQ(saveConstruction(&first, {cat}, {}), 0);
    EXPECT_EQ(first, -1);
    EXPECT_TRUE(construction(first).rows.at(0).layers.empty());
    // The save over -1 is the one entry: the three refused saves before it left no trace.
    EXPECT_EQ(historySince(version), std::vector<std::string>{"-1|-2|66"});
    // 0 or any positive number: every user construction, ascending.
    EXPECT_EQ(construction(0).ids(), (std::vector<int>{-2, -1}));
    EXPECT_EQ(construction(7).ids(), (std::vector<int>{-2, -1}));
}

TEST_F(MatdbUserData, ConstructionListingsRemoveRestoreAndDelete)
{
    const int32_t a = addCatalog(-1, "A", true), b = addCatalog(-1, "B", true);
    int32_t wall = 0, user = 0;
    ASSERT_EQ(saveConstruction(&wall, {a, b}, {{10, 1, 0.1, 0}}), 0);
    ASSERT_EQ(saveConstruction(&user, {a}, {{wall, 1, 0.1, 1}}), 0);
    UserConstructions all = constructions(mdbUserFindAllConstructions);
    ASSERT_EQ(all.rows.size(), 3u);
    // The wall has a row for each of its two catalogs, and both of its rows carry the full list of
    // two.
    for (const ConRow &r : all.rows)
        EXPECT_EQ(r.catalogs.size(), r.id == wall ? 2u : 1u) << r.id;

    ASSERT_EQ(mdbUserRemoveConstruction(h_, kUser, wall), 0);
    EXPECT_EQ(constructions(mdbUserFindAllConstructions).ids(), std::vector<int>{user});
    EXPECT_EQ(constructions(mdbUserFindAllRemovedConstructions).ids(), (std::vector<int>{wall, wall}));
    UserConstructions inB;
    // Asking by catalog gives the wall once, where the listing of all removed constructions gives
    // it once per relation.
    EXPECT_EQ(mdbUserFindRemovedConstructionsByCatalog(h_, kUser, b, &inB, UserConstructions::onConstruction), 0);
    EXPECT_EQ(inB.ids(), std::vector<int>{wall});
    EXPECT_EQ(construction(wall).rows.size(), 1u);
    ASSERT_EQ(mdbUserRestoreConstruction(h_, kUser, wall), 0);
    UserConstructions inA;
    EXPECT_EQ(mdbUserFindConstructionsByCatalog(h_, kUser, a, &inA, UserConstructions::onConstruction), 0);
    // The restored wall is back beside the construction that uses it.
    EXPECT_EQ(inA.rows.size(), 2u);

    // Deleting a construction that another uses as a layer: the layer stays.
    const int version = lastVersion();
    EXPECT_EQ(mdbUserDeleteConstruction(h_, kUser, wall), 0) << mdbGetLastError(h_);
    // The layer keeps the number although no construction has it any more, so a reader of layers
    // must expect numbers that lead nowhere.
    EXPECT_EQ(construction(user).rows.at(0).layers.at(0).elementId, wall);
    EXPECT_EQ(mdbUserDeleteConstruction(h_, kUser, wall), MDB_E_NOT_FOUND);
    EXPECT_STREQ(mdbGetLastError(h_),
                 "RAVODB-Error (UserDeleteConstruction): \tdata set with key -1 does not exist");
    EXPECT_EQ(historySince(version), std::vector<std::string>{"-1|-|68"});
    // Removing an unknown number is accepted and logged, whereas deleting one is refused.
    EXPECT_EQ(mdbUserRemoveConstruction(h_, kUser, -99), 0);
    EXPECT_EQ(historySince(version + 1), std::vector<std::string>{"-99|-|69"});
}

TEST_F(MatdbUserData, UnknownHandlesMissingAliasesAndCallbacks)
{
    int32_t id = 0;
    // A handle that was not opened. The error text can still be asked for under that same number.
    EXPECT_EQ(mdbUserAddMaterialCatalog(h_ + 1000, kUser, &id, -1, "x"), MDB_E_INSTANCE);
    EXPECT_EQ(std::string(mdbGetLastError(h_ + 1000)), "RAVODB-Error: no such instance (" +
                                                            std::to_string(h_ + 1000) + ")");
    UserMaterials none;
    EXPECT_EQ(mdbUserFindAllMaterials(h_ + 1000, kUser, &none, UserMaterials::onMaterial), MDB_E_INSTANCE);
    // A listing that fails before it starts makes no end call, so a caller must go by the return
    // code and not wait for the end. An unknown id, in contrast, does get its end call.
    EXPECT_EQ(none.ends, 0);
    EXPECT_EQ(mdbUserFindAllMaterials(h_, kUser, &none, nullptr), MDB_E_CALLBACK);
    // A missing alias gives the same code as one that is not attached, for listings and for
    // changes alike.
    EXPECT_EQ(mdbUserFindAllMaterials(h_, nullptr, &none, UserMaterials::onMaterial), MDB_E_OPEN);
    EXPECT_EQ(mdbUserDeleteMaterial(h_, nullptr, -1), MDB_E_OPEN);
    EXPECT_STREQ(mdbGetLastError(h_), "RAVODB-Error: no alias given");
    // An alias that is not attached: the statement cannot be prepared.
    EXPECT_EQ(mdbUserFindAllMaterials(h_, "NOWHERE", &none, UserMaterials::onMaterial), MDB_E_OPEN);
    // The collector has been passed to each failing listing above, so zero here covers them
    // together.
    EXPECT_EQ(none.ends, 0);
    EXPECT_EQ(none.rows.size(), 0u);
}
