// The readers of database versions 9 to 25 on stand-ins built from the
// checked-in SQL: version dispatch, the old layout's quantities and colours,
// the optional columns of version 23, row selection, user keys.
#include "standin.h"

#include "MatPumpExceptions.h"
#include "PumpDatabase.h"
#include "RavoDB09.h"
#include "RavoDB12.h"
#include "RavoDB23.h"
#include "RavoDB24.h"
#include "RavoDB25.h"
#include "TransReporterTXT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using namespace ravo::accessdb;
using namespace accessdbtest;

namespace {

// Runs the database readers against small databases built in a temporary folder, with extra SQL
// handed to the builders to shape each case. A reader is either chosen by OpenSourceDatabase from
// the stored version and stock number or constructed directly, and its getters then fill arrays
// supplied by the test. The helpers here pick one material by number or reduce an array to its
// keys in delivery order, so that a comparison covers the selection of rows and their order at
// once. The last tests turn to what the readers rest on: new keys, SQL literals, progress calls
// and the detection of the file kind.
const TMaterial &material(const MaterialArray &items, int nr)
{
    const auto it = std::find_if(items.begin(), items.end(), [nr](const TMaterial &m) { return m.Material_Nr == nr; });
    // Throwing ends the test with the number in the message, where dereferencing end() would be
    // undefined behaviour.
    if (it == items.end())
        throw std::runtime_error("no material " + std::to_string(nr));
    // The reference points into the caller's array, so it must not be used after that array is
    // refilled.
    return *it;
}

// Items is deduced from the first argument alone; the key function's parameter type then follows
// from its value_type. The order of the items is kept.
template <class Items>
std::vector<int> keysOf(const Items &items, int (*key)(const typename Items::value_type &))
{
    std::vector<int> out;
    for (const auto &item : items)
        out.push_back(key(item));
    return out;
}

std::vector<int> materialKeys(const MaterialArray &items)
{
    return keysOf(items, +[](const TMaterial &m) { return m.Material_Nr; });
}

std::vector<int> catalogueKeys(const DSArray &items)
{
    return keysOf(items, +[](const DS &d) { return d.Catalogue_Nr; });
}

} // namespace

// Which class reads a database of a version and stock number.
TEST(VersionDispatch, ChoosesTheReaderByVersionAndStock)
{
    TempFolder folder("dispatch");
    struct Case {
        int version, stock;
        const char *expected;
    };
    // Version 24 is split by stock number: 72 still goes to the reader of version 23, 73 to that
    // of version 25. Version 26, newer than any reader here, also gets the reader of version 25.
    for (const Case &c : {Case{9, 0, "09"}, Case{12, 5, "12"}, Case{23, 99, "23"}, Case{24, 72, "23"},
                          Case{24, 73, "25"}, Case{25, 80, "25"}, Case{26, 1, "25"}}) {
        SCOPED_TRACE(std::to_string(c.version) + "/" + std::to_string(c.stock));
        const std::string path = folder / ("v" + std::to_string(c.version) + "_" + std::to_string(c.stock) + ".mdb");
        // Versions 24 and 26 are built with the layout of 25 and then renumbered in AA_Info, so
        // the choice is seen to follow the stored numbers.
        if (c.version < 23)
            buildOld(path, c.version, "UPDATE AA_Info SET Stock_Nr = " + std::to_string(c.stock) + ";");
        else
            buildSource(path, c.version == 23 ? 23 : 25, c.stock,
                        false, "UPDATE AA_Info SET Version_Nr = " + std::to_string(c.version) + ";");
        // Starts at 0, a version no case uses, so the check below proves that OpenSourceDatabase
        // filled it in.
        std::int32_t version = 0;
        IDBMapPumpPtr pump;
        OpenSourceDatabase(path, version, pump, TPumpProgram::Converter);
        EXPECT_EQ(version, c.version);
        const std::string expected = c.expected;
        // A dynamic_cast also succeeds for a derived class, which is why the case "23" rules out
        // TRavoDB24 explicitly.
        if (expected == "09")
            EXPECT_TRUE(dynamic_cast<TRavoDB09 *>(pump.get()));
        else if (expected == "12")
            EXPECT_TRUE(dynamic_cast<TRavoDB12 *>(pump.get()));
        else if (expected == "23")
            EXPECT_TRUE(dynamic_cast<TRavoDB23 *>(pump.get()) && !dynamic_cast<TRavoDB24 *>(pump.get()));
        else
            EXPECT_TRUE(dynamic_cast<TRavoDB25 *>(pump.get()));
    }
}

// Colour from three columns; quantities without value by version.
TEST(OldReaders, ColourAndQuantitiesWithoutValue)
{
    TempFolder folder("old");
    // What one version delivers for the same materials; an empty string stands for a quantity
    // without value.
    struct Expected {
        int version;
        std::vector<std::string> waterAbsorption;  // materials 100, 101, 102, 103
        std::vector<std::string> supplement;       // materials 100 (0), 101 (0 with Gener_F4), 102 (1.5)
    };
    // Version 9 turns a supplement of 0 into no value unless Gener_F4 is set: material 100 gives
    // an empty string, 101 gives "0". Version 12 keeps both zeros. Water absorption differs for
    // the same two materials, while the 2.5 of material 102 passes through in both versions.
    for (const Expected &e : {Expected{9, {"", "", "2.5", ""}, {"", "0", "1.5"}},
                              Expected{12, {"1", "0.3", "2.5", ""}, {"0", "0", "1.5"}}}) {
        SCOPED_TRACE(e.version);
        const std::string path = folder / ("v" + std::to_string(e.version) + ".mdb");
        buildOld(path, e.version);
        std::int32_t version = 0;
        IDBMapPumpPtr db;
        OpenSourceDatabase(path, version, db, TPumpProgram::Converter);
        MaterialArray shipped;
        db->GetMaterials(shipped, false);
        EXPECT_EQ(materialKeys(shipped), (std::vector<int>{100, 101, 102, 103}));
        // The three colour parts end up in one integer: 8388863 = 128 * 65536 + 0 * 256 + 255.
        EXPECT_EQ(material(shipped, 100).Color, 8388863);
        std::vector<std::string> waterAbsorption, supplement;
        // The key check above fixed the order 100 to 103, so the values line up with the expected
        // list.
        for (const TMaterial &m : shipped)
            waterAbsorption.push_back(m.Water_Absorption_Coefficient);
        for (int nr : {100, 101, 102})
            supplement.push_back(material(shipped, nr).Thermal_Conductivity_Supplement);
        EXPECT_EQ(waterAbsorption, e.waterAbsorption);
        EXPECT_EQ(supplement, e.supplement);

        const TMaterial &brick = material(shipped, 100);
        EXPECT_EQ(brick.Drying_Factor, "10");
        EXPECT_EQ(brick.Additional_RH, "");
        EXPECT_TRUE(brick.Gener_F1);  // from Approxim_F1
        EXPECT_TRUE(brick.Ravo_Mat);
        EXPECT_EQ(brick.Kind, 0);
        EXPECT_EQ(brick.Free_Water_Saturation, "250");
        EXPECT_EQ(brick.Thicknesses, (std::vector<std::string>{"0.24", "0.365"}));
        ASSERT_EQ(brick.Functions.size(), 2u);
        EXPECT_EQ(brick.Functions[1].Value_Y, "2.5");

        // The user's material without a name row is not delivered.
        MaterialArray user;
        db->GetMaterials(user, true);
        EXPECT_EQ(materialKeys(user), (std::vector<int>{-1}));

        // Material catalogues: every named one, whatever UserDefined says.
        DSArray catalogues;
        db->GetMaterialCatalogues(catalogues, true);
        EXPECT_EQ(catalogueKeys(catalogues), (std::vector<int>{10, -1}));
        // The array still holds the two catalogues of the previous call. Two keys and not four
        // show that the getter replaces the contents.
        db->GetMaterialCatalogues(catalogues, false);
        EXPECT_EQ(catalogueKeys(catalogues), (std::vector<int>{10, -1}));
        // Construction catalogues by UserDefined, also without a name.
        db->GetConstructionCatalogues(catalogues, true);
        // ASSERT and not EXPECT, because the next lines index into the array.
        ASSERT_EQ(catalogueKeys(catalogues), (std::vector<int>{-1}));
        EXPECT_TRUE(catalogues[0].Names.empty());
        EXPECT_TRUE(catalogues[0].Ver_4);

        ConstructionArray constructions;
        // Unlike a material, a construction without a name row is still delivered, with Names
        // empty.
        db->GetConstructions(constructions, true);
        ASSERT_EQ(constructions.size(), 1u);
        EXPECT_TRUE(constructions[0].Names.empty());
        EXPECT_EQ(constructions[0].Value, "0.3");
        ASSERT_EQ(constructions[0].Layers.size(), 2u);
        EXPECT_EQ(constructions[0].Layers[1].Thickness, "0.24");

        // No stock number, and no writing.
        EXPECT_EQ(db->GetStockNumber(), 0);
        auto reporter = std::make_shared<TransReporterTXT>();
        try {
            // The refusal reaches a direct caller as ENotSupported; a run through
            // PumpDatabaseFiles puts the same text into its report and returns false.
            db->PumpFrom(db, true, false, false, reporter);
            FAIL() << "PumpFrom wrote into version " << e.version;
        } catch (const ENotSupported &error) {
            EXPECT_EQ(error.Message(), "Error #05: Can not write in database version lower than 23");
        }
    }
}

// The optional columns of version 23 and the selection of rows.
TEST(Reader23, OptionalColumnsAndSelection)
{
    TempFolder folder("v23");
    const std::string full = folder / "full.mdb";
    buildSource(full, 23, 70, false, "INSERT INTO Material (Material_Nr, Datasource_Nr) VALUES (0, 0);");
    TRavoDB23 db(full);
    EXPECT_EQ(db.GetLanguages(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(db.GetStockNumber(), 70);

    MaterialArray user;
    db.GetMaterials(user, true);
    // Physical order, and never the row with number 0.
    EXPECT_EQ(materialKeys(user), (std::vector<int>{-7, -2, -5}));
    const TMaterial &clay = material(user, -7);
    EXPECT_EQ(clay.Thermal_Conductivity_Supplement_T, "0.0003");
    // Quantities are text and may carry a decimal comma, as here, or a point, as in the supplement
    // above. Code that uses them must cope with both.
    EXPECT_EQ(clay.Porosity, "0,35");
    EXPECT_EQ(clay.Date, "2010-01-01");
    EXPECT_EQ(clay.Kind, 2);
    EXPECT_TRUE(clay.Gener_F6);
    EXPECT_EQ(clay.Color, 8388863);
    EXPECT_EQ(clay.Names.size(), 2u);
    EXPECT_EQ(clay.Functions.size(), 3u);
    const TMaterial &fibre = material(user, -2);
    // NULL in an existing column gives this default text. A column that is absent altogether gives
    // an empty string instead, as the bare database below shows.
    EXPECT_EQ(fibre.Thermal_Conductivity_Supplement_T, "0,0002");  // NULL
    EXPECT_EQ(fibre.Thermal_Conductivity_DesignValue, "0.045");
    EXPECT_EQ(fibre.Date, "2009-03-05");
    EXPECT_EQ(fibre.Update, "");  // NULL
    EXPECT_EQ(fibre.Catalogues, (std::vector<std::int32_t>{1, 2}));

    MaterialArray shipped;
    db.GetMaterials(shipped, false);
    // The flag divides the rows by sign: true delivered the negative numbers, false delivers the
    // positive ones, and the row 0 inserted above is in neither result.
    EXPECT_EQ(materialKeys(shipped), (std::vector<int>{1, 2}));

    DSArray sources;
    db.GetDataSources(sources);
    EXPECT_EQ(sources.size(), 2u);
    DSArray catalogues;
    db.GetMaterialCatalogues(catalogues, true);
    EXPECT_EQ(catalogueKeys(catalogues), (std::vector<int>{-1, -2}));
    // From here on the UserDefined argument no longer filters: the call with true also delivers
    // the shipped catalogues 1 and 2.
    db.SetDeliverAllCatalogues(true);
    db.GetMaterialCatalogues(catalogues, true);
    EXPECT_EQ(catalogueKeys(catalogues), (std::vector<int>{1, 2, -1, -2}));

    // Without the optional columns.
    const std::string bare = folder / "bare.mdb";
    buildSource(bare, 23, 70, false,
                "ALTER TABLE Material DROP COLUMN Kind; ALTER TABLE Material DROP COLUMN Gener_F6;"
                "ALTER TABLE Material DROP COLUMN \"Date\"; ALTER TABLE Material DROP COLUMN \"Update\";"
                "ALTER TABLE Material_Quantity DROP COLUMN Thermal_Conductivity_Supplement_T;"
                "ALTER TABLE Material_Quantity DROP COLUMN Thermal_Conductivity_DesignValue;");
    TRavoDB23 bareDb(bare);
    // This refills the array that clay and fibre refer to, so neither may be used from here on.
    bareDb.GetMaterials(user, true);
    for (const TMaterial &m : user) {
        // -1 marks a database without the Kind column and stays distinct from stored kinds such as
        // 0 and 2.
        EXPECT_EQ(m.Kind, -1);
        EXPECT_FALSE(m.Gener_F6);
        EXPECT_EQ(m.Date, "");
        EXPECT_EQ(m.Update, "");
        EXPECT_EQ(m.Thermal_Conductivity_Supplement_T, "");
        EXPECT_EQ(m.Thermal_Conductivity_DesignValue, "");
    }

    // A required column that is missing names itself and the file.
    const std::string broken = folder / "broken.mdb";
    buildSource(broken, 23, 70, false, "ALTER TABLE Material DROP COLUMN Change_Nr;");
    // Opening has to succeed: the absent column is reported by GetMaterials, when the rows are
    // read.
    TRavoDB23 brokenDb(broken);
    try {
        brokenDb.GetMaterials(user, true);
        FAIL() << "a missing column was not reported";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains("Change_Nr")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("broken.mdb")) << e.Message().toStdString();
    }
}

// The parents of version 24 and the link table of version 25.
TEST(Reader24, ParentsAndLinkTable)
{
    TempFolder folder("v24");
    const std::string path = folder / "v25.mdb";
    buildSource(path, 25, 80, false,
                "UPDATE Materialcatalogue SET Catalogue_Nr_Parent = 7 WHERE Catalogue_Nr = -2;"
                "UPDATE Constructioncatalogue SET Catalogue_Nr_Parent = 3 WHERE Catalogue_Nr = -1;");
    TRavoDB25 db(path);
    EXPECT_TRUE(db.HasMaterialDatasourceTable());
    DSArray catalogues;
    db.GetMaterialCatalogues(catalogues, true);
    ASSERT_EQ(catalogues.size(), 2u);
    // Index 1 is the catalogue -2, whose parent was set to 7 above; the parent number is delivered
    // as stored.
    EXPECT_EQ(catalogues[1].Catalogue_Nr_Parent, 7);
    db.GetConstructionCatalogues(catalogues, true);
    ASSERT_EQ(catalogues.size(), 1u);
    EXPECT_EQ(catalogues[0].Catalogue_Nr_Parent, 3);

    // The link table's name is compared exactly.
    const std::string lower = folder / "lower.mdb";
    // SQLite compares table names without regard to case and refuses a rename that changes nothing
    // but case, hence the detour through md.
    buildSource(lower, 25, 80, false, "ALTER TABLE Material_Datasource RENAME TO md; ALTER TABLE md RENAME TO material_datasource;");
    EXPECT_FALSE(TRavoDB25(lower).HasMaterialDatasourceTable());
}

TEST(AbstractRavoMDB, UserKeysAndLiterals)
{
    TempFolder folder("keys");
    const std::string path = folder / "keys.mdb";
    // One table for each situation of the smallest key: no row, above zero, below zero, and
    // exactly zero.
    buildSource(path, 23, 1, false,
                "CREATE TABLE Empty (K LONG); CREATE TABLE Positive (K LONG); INSERT INTO Positive VALUES (5), (9);"
                "CREATE TABLE Mixed (K LONG); INSERT INTO Mixed VALUES (-3), (4);"
                "CREATE TABLE Zero (K LONG); INSERT INTO Zero VALUES (0), (2);");
    // The rule has to give the same keys whichever way the database is opened. Nothing is inserted
    // between the passes, and asking for a key does not reserve it, so the second pass expects the
    // same numbers.
    for (DbOpenMode mode : {DbOpenMode::ReadOnly, DbOpenMode::ReadWrite}) {
        TRavoDB23 db(path, mode);
        EXPECT_EQ(db.NewUserKey("Empty", "K"), -1);
        EXPECT_EQ(db.NewUserKey("Positive", "K"), -1);
        // The new key is one below the smallest key, but never above -1: with -3 and 4 it is -4,
        // with 5 and 9 it is -1. In Material the smallest is -7, which gives -8.
        EXPECT_EQ(db.NewUserKey("Mixed", "K"), -4);
        EXPECT_EQ(db.NewUserKey("Zero", "K"), -1);
        EXPECT_EQ(db.NewUserKey("Material", "Material_Nr"), -8);
    }
    TRavoDB23 db(path);
    EXPECT_EQ(db.BoolToSQL(true), "True");
    EXPECT_EQ(db.BoolToSQL(false), "False");
    // A quote inside the text is doubled, which keeps it from ending the SQL literal early.
    EXPECT_EQ(db.QuoteSQL("O'Neil"), "'O''Neil'");
    EXPECT_EQ(db.IntToSQL(-12), "-12");
    EXPECT_EQ(db.FloatToSQL(0.35), "0.35");
}

// Reading progress: 0 first, then Trunc(100 i / n), 100 at the end.
TEST(AbstractRavoMDB, ReadProgress)
{
    TempFolder folder("progress");
    const std::string path = folder / "p.mdb";
    // Without constructions n is 0, so no step may be computed by dividing by it; the 0 at the
    // start and the 100 at the end are still reported.
    buildSource(path, 23, 1, false, "DELETE FROM Construction;");
    TRavoDB23 db(path);
    std::vector<int> seen;
    // The callback holds a reference to seen, which therefore has to outlive the reads made
    // through db.
    db.SetOnReadProgress([&seen](int p) { seen.push_back(p); });
    ConstructionArray none;
    db.GetConstructions(none, true);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(seen, (std::vector<int>{0, 100}));
    seen.clear();
    MaterialArray user;
    db.GetMaterials(user, true);
    // Three user materials give Trunc(100 / 3) = 33, Trunc(200 / 3) = 66 and 100 for the last row.
    // The closing call adds the second 100.
    EXPECT_EQ(seen, (std::vector<int>{0, 33, 66, 100, 100}));
}

// Detection by content: a database with the extension of the other kind, a
// file that is neither, a missing file.
TEST(DbBackend, KindByContent)
{
    TempFolder folder("kind");
    const std::string standIn = folder / "db.mdb";
    buildSource(standIn, 25, 80);
    EXPECT_EQ(detectFileKind(standIn), DbFileKind::SQLite);
    {
        // The Jet signature begins after four bytes, at offset 4. The streams are temporaries, so
        // each file is closed at the end of its statement, before detection reads it.
        std::ofstream(folder / "jet.db", std::ios::binary) << std::string(4, '\0') << "Standard Jet DB" << std::string(200, '\0');
        std::ofstream(folder / "text.mdb") << "hello";
    }
    EXPECT_EQ(detectFileKind(folder / "jet.db"), DbFileKind::Access);
    // Detection reports an unrecognised file as Unknown without throwing; openDatabase below is
    // what turns it into an error naming the file.
    EXPECT_EQ(detectFileKind(folder / "text.mdb"), DbFileKind::Unknown);
    try {
        openDatabase(folder / "text.mdb");
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains("text.mdb"));
        EXPECT_TRUE(e.Message().contains("neither an Access nor an SQLite database"));
    }
    EXPECT_THROW(openDatabase(folder / "missing.mdb"), EDatabaseError);
}
