// The writer of versions 23 to 25 on stand-ins: new user keys and the
// translation of every reference, name clashes, language completion, the
// catalogue hierarchy, the all-or-nothing transaction and the progress.
#include "standin.h"

#include "MatPumpExceptions.h"
#include "PumpDatabase.h"
#include "RavoDB23.h"
#include "RavoDB25.h"
#include "SqliteBackend.h"
#include "TransReporterTXT.h"

#include <gtest/gtest.h>

using namespace ravo::accessdb;
using namespace accessdbtest;

namespace {

struct Pump {
    bool result = false;
    QString report;
    std::vector<int> progress;
};

// Pumps source into destination as the material pump program does.
Pump pump(const std::string &source, const std::string &destination, bool user, bool shipped, bool deleteUser)
{
    std::int32_t version = 0;
    IDBMapPumpPtr src, dst;
    OpenSourceDatabase(source, version, src, TPumpProgram::Mover);
    OpenSourceDatabase(destination, version, dst, TPumpProgram::Mover, DbOpenMode::ReadWrite);
    auto reporter = std::make_shared<TransReporterTXT>();
    Pump out;
    dst->SetOnProgress([&out](int p) { out.progress.push_back(p); });
    out.result = dst->PumpFrom(src, user, shipped, deleteUser, reporter);
    out.report = reporter->Text();
    return out;
}

std::string englishName(const std::string &path, const std::string &table, const std::string &key, long long nr)
{
    return text(path, "SELECT Name FROM " + table + " WHERE Language_Nr = 2 AND " + key + " = " + std::to_string(nr));
}

} // namespace

TEST(Writer, UserMaterialsGetKeysBelowTheDestinationsAndKeepTheirLayers)
{
    TempFolder folder("writer");
    const std::string src = folder / "src.mdb", dst = folder / "dst.mdb";
    buildSource(src, 25, 80, true);
    buildDestination(dst, 25, 80, "INSERT INTO Material_Datasource VALUES (-4, 0);");

    const Pump result = pump(src, dst, true, false, false);
    ASSERT_TRUE(result.result) << result.report.toStdString();
    EXPECT_TRUE(result.report.startsWith("Report for updating database\n")) << result.report.toStdString();
    EXPECT_TRUE(result.report.contains("Updating userdefined data\n\nSucceeded\n")) << result.report.toStdString();

    EXPECT_EQ(integers(dst, "SELECT Material_Nr FROM Material WHERE Datasource_Nr = 0 ORDER BY Material_Nr DESC"),
              (std::vector<long long>{-1, -2, -3, -4, -5, -6, -7, -8}));
    // The destination's own materials stay, the source's follow in source order.
    std::vector<std::string> names;
    for (long long nr = -1; nr >= -8; --nr)
        names.push_back(englishName(dst, "Material_Language", "Material_Nr", nr));
    EXPECT_EQ(names, (std::vector<std::string>{"Old one", "Old two", "Old three", "Clay", "Wood fibre", "Mineral wool",
                                               "Lime cement", "Gypsum plaster"}));
    // Every layer names the material it named in the source, also where a
    // new key equals a source key not yet processed (-5, -7).
    EXPECT_EQ(layerNames(dst), layerNames(src));
    EXPECT_EQ(layerNames(dst).size(), 7u);
    EXPECT_EQ(integers(dst, "SELECT Construction_Nr FROM Construction WHERE Datasource_Nr = 0 ORDER BY 1 DESC"),
              (std::vector<long long>{-1, -2, -3}));
    // The user catalogues are new here and the materials follow them.
    EXPECT_EQ(text(dst, "SELECT Name FROM Materialcatalogue_Language WHERE Catalogue_Nr = -1 AND Language_Nr = 2"), "Own");
    EXPECT_EQ(integers(dst, "SELECT Catalogue_Nr FROM Material_Materialcatalogue WHERE Material_Nr = -4"),
              (std::vector<long long>{-1}));
    EXPECT_EQ(integers(dst, "SELECT Catalogue_Nr FROM Construction_Constructioncatalogue WHERE Construction_Nr = -2 "
                            "ORDER BY 1"),
              (std::vector<long long>{-1, 1}));
    // Quantities are numbers, also where the source had a decimal comma.
    EXPECT_EQ(text(dst, "SELECT typeof(Porosity) || ' ' || Porosity FROM Material_Quantity WHERE Material_Nr = -4"),
              "real 0.35");
    // One link row per material, none twice.
    EXPECT_EQ(integers(dst, "SELECT count(*) FROM Material_Datasource WHERE datasource_nr = 0 AND material_nr < -3"),
              (std::vector<long long>{5}));
    EXPECT_EQ(integers(dst, "SELECT count(*) FROM Material_Datasource WHERE material_nr = -4"),
              (std::vector<long long>{1}));
    // Shipped data and data sources untouched; progress ends at 100.
    EXPECT_EQ(integers(dst, "SELECT count(*) FROM Material WHERE Datasource_Nr <> 0"), (std::vector<long long>{2}));
    // With the user's data only, the steps' shares are rescaled to 45 and
    // truncated: 4+4+6+6 of the reading and data source steps, 28+13 of the
    // user reads, 4+15+11+4 of the writes; the final report adds the last
    // step's 4 once more.
    ASSERT_FALSE(result.progress.empty());
    EXPECT_EQ(result.progress.back(), 99);
    for (std::size_t i = 1; i < result.progress.size(); ++i)
        EXPECT_LE(result.progress[i - 1], result.progress[i]) << i;
}

TEST(Writer, DeletingTheDestinationsUserDataFirst)
{
    TempFolder folder("delete");
    const std::string src = folder / "src.mdb", dst = folder / "dst.mdb";
    buildSource(src, 25, 80, true);
    buildDestination(dst, 25, 80);
    const Pump result = pump(src, dst, true, false, true);
    ASSERT_TRUE(result.result) << result.report.toStdString();
    EXPECT_EQ(integers(dst, "SELECT Material_Nr FROM Material WHERE Datasource_Nr = 0 ORDER BY Material_Nr DESC"),
              (std::vector<long long>{-1, -2, -3, -4, -5}));
    EXPECT_EQ(englishName(dst, "Material_Language", "Material_Nr", -1), "Clay");
    EXPECT_EQ(layerNames(dst), layerNames(src));
    EXPECT_EQ(integers(dst, "SELECT count(*) FROM Construction WHERE Datasource_Nr = 0"), (std::vector<long long>{2}));
    EXPECT_EQ(text(dst, "SELECT Name FROM Datasource_Language WHERE Datasource_Nr = 0 AND Language_Nr = 2"), "User");
    // No catalogue link of a deleted material or construction is left to
    // attach the new ones of the same keys.
    EXPECT_EQ(integers(dst, "SELECT Catalogue_Nr FROM Material_Materialcatalogue WHERE Material_Nr = -1"),
              (std::vector<long long>{-1}));
    EXPECT_EQ(integers(dst, "SELECT count(*) FROM Construction_Constructioncatalogue WHERE Construction_Nr NOT IN "
                            "(SELECT Construction_Nr FROM Construction)"),
              (std::vector<long long>{0}));

    // With the shipped data too, every table is emptied first.
    const std::string all = folder / "all.mdb";
    buildDestination(all, 25, 70);
    const Pump everything = pump(src, all, true, true, true);
    ASSERT_TRUE(everything.result) << everything.report.toStdString();
    EXPECT_EQ(integers(all, "SELECT Material_Nr FROM Material ORDER BY Material_Nr DESC"),
              (std::vector<long long>{2, 1, -1, -2, -3, -4, -5}));
    EXPECT_EQ(integers(all, "SELECT Stock_Nr FROM AA_Info"), (std::vector<long long>{80}));
}

// A failure anywhere leaves the destination as it was: a user material whose
// name is taken (after the shipped phase ran), a shipped record without a
// name in one of the destination's languages.
TEST(Writer, FailureRollsEverythingBack)
{
    TempFolder folder("rollback");
    const std::string src = folder / "src.mdb";
    buildSource(src, 25, 90, true,
                "UPDATE Material_Language SET Name = 'Old two' WHERE Material_Nr = -5 AND Language_Nr = 2;");

    const std::string clash = folder / "clash.mdb";
    buildDestination(clash, 25, 80);
    const std::string before = dump(clash);
    const Pump named = pump(src, clash, true, true, false);
    EXPECT_FALSE(named.result);
    EXPECT_EQ(dump(clash), before);
    for (const char *line : {"Userdefined material with the same name was found.",
                             "To apply this update you have to either rename or delete your material.",
                             "This can cause conflicts with constructions.", "The found material was : Mineralwolle",
                             "No data written do database", "Material with the same name was found"})
        EXPECT_TRUE(named.report.contains(line)) << line << "\n" << named.report.toStdString();

    const std::string languages = folder / "languages.mdb";
    buildDestination(languages, 25, 80, "INSERT INTO Language_ VALUES (3, 'fr');");
    const std::string beforeLanguages = dump(languages);
    const Pump lacking = pump(src, languages, false, true, false);
    EXPECT_FALSE(lacking.result);
    EXPECT_TRUE(lacking.report.contains("No data written do database")) << lacking.report.toStdString();
    EXPECT_EQ(dump(languages), beforeLanguages);
}

// User records of the source in a destination with one more language get
// their first name in it; a material without any name gets generated ones.
TEST(Writer, LanguageCompletionOfUserRecords)
{
    TempFolder folder("complete");
    const std::string src = folder / "src.mdb", dst = folder / "dst.mdb";
    buildSource(src, 23, 80, false, "DELETE FROM Material_Language WHERE Material_Nr = -5;");
    buildDestination(dst, 23, 80, "INSERT INTO Language_ VALUES (3, 'fr');");
    const Pump result = pump(src, dst, true, false, false);
    ASSERT_TRUE(result.result) << result.report.toStdString();
    EXPECT_EQ(text(dst, "SELECT Name FROM Material_Language WHERE Material_Nr = -4 AND Language_Nr = 3"), "Lehm");
    EXPECT_EQ(text(dst, "SELECT Info_Text FROM Material_Language WHERE Material_Nr = -4 AND Language_Nr = 3"),
              "Lehmputz");
    EXPECT_EQ(integers(dst, "SELECT count(*) FROM Material_Language WHERE Material_Nr = -6 AND Name = 'autogenerated_-5'"),
              (std::vector<long long>{3}));
    EXPECT_EQ(text(dst, "SELECT Name FROM Constructioncatalogue_Language WHERE Catalogue_Nr = -1 AND Language_Nr = 3"),
              "Meine Waende");
}

// Name clashes between shipped and user catalogues: version 23 matches any
// name, version 24 the first name under the same parent.
TEST(Writer, CatalogueNameClashes)
{
    TempFolder folder("clashes");
    const std::string userCatalogue =
        "INSERT INTO Materialcatalogue (Catalogue_Nr, Datasource_Nr, Ver_0, Ver_1, Ver_2, Ravo_2D) "
        "VALUES (-1, 0, 1, 1, 1, 1);"
        "INSERT INTO Materialcatalogue_Language VALUES (-1, 1, 'Mauerwerk'), (-1, 2, 'My masonry');";
    struct Case {
        int version;
        std::string parents;
        std::string expected;
    };
    for (const Case &c : {Case{23, "", "My masonry_USERDEFINED"},
                          Case{25, "UPDATE Materialcatalogue SET Catalogue_Nr_Parent = 2 WHERE Catalogue_Nr = -1;",
                               "My masonry"}}) {
        SCOPED_TRACE(c.version);
        const std::string src = folder / ("src" + std::to_string(c.version));
        const std::string dst = folder / ("dst" + std::to_string(c.version));
        buildSource(src, c.version, 90, false,
                    c.version == 25 ? "UPDATE Materialcatalogue SET Catalogue_Nr_Parent = 1 WHERE Catalogue_Nr = 1;"
                                    : "");
        buildDestination(dst, c.version, 80, userCatalogue + c.parents);
        const Pump result = pump(src, dst, false, true, false);
        ASSERT_TRUE(result.result) << result.report.toStdString();
        EXPECT_EQ(englishName(dst, "Materialcatalogue_Language", "Catalogue_Nr", -1), c.expected);
        EXPECT_EQ(result.report.contains("Renamed userdefined catalogue to :Mauerwerk_USERDEFINED"),
                  c.version == 23)
            << result.report.toStdString();
    }

    // A user catalogue of the source named like a shipped one of the
    // destination is written as a new catalogue with the suffix.
    const std::string src = folder / "src", dst = folder / "dst";
    buildSource(src, 23, 80, false,
                "UPDATE Materialcatalogue_Language SET Name = 'Plasters' WHERE Catalogue_Nr = -2 AND Language_Nr = 2;");
    buildDestination(dst, 23, 80);
    const Pump renamed = pump(src, dst, true, false, false);
    ASSERT_TRUE(renamed.result) << renamed.report.toStdString();
    EXPECT_EQ(englishName(dst, "Materialcatalogue_Language", "Catalogue_Nr", -2), "Plasters_USERDEFINED");
    EXPECT_EQ(text(dst, "SELECT Name FROM Materialcatalogue_Language WHERE Catalogue_Nr = -2 AND Language_Nr = 1"),
              "Daemmung_USERDEFINED");
    EXPECT_TRUE(renamed.report.contains("Renamed userdefined catalogue to :\nRenamed userdefined catalogue to :"
                                        "Daemmung_USERDEFINED"))
        << renamed.report.toStdString();
    // The stock check: a source with no newer stock leaves the shipped data.
    const Pump stock = pump(src, dst, false, true, false);
    EXPECT_TRUE(stock.result);
    EXPECT_TRUE(stock.report.contains(
        "No update on not userdefined data since the data stock of the source is less or the same."));
}

// User catalogues -1 (parent 5) and -2 (parent -1) into a version-24
// destination whose smallest catalogue key is -3.
TEST(Writer, CatalogueParentsFollowTheNewKeys)
{
    TempFolder folder("parents");
    const std::string src = folder / "src.mdb", dst = folder / "dst.mdb";
    buildSource(src, 24, 80, false,
                "UPDATE Materialcatalogue SET Catalogue_Nr_Parent = 5 WHERE Catalogue_Nr = -1;"
                "UPDATE Materialcatalogue SET Catalogue_Nr_Parent = -1 WHERE Catalogue_Nr = -2;");
    buildDestination(dst, 24, 80,
                     "INSERT INTO Materialcatalogue VALUES (-1, 0, 1, 1, 1, 1, -1), (-2, 0, 1, 1, 1, 1, -1),"
                     " (-3, 0, 1, 1, 1, 1, -1);"
                     "INSERT INTO Materialcatalogue_Language VALUES (-1, 1, 'A'), (-1, 2, 'A'), (-2, 1, 'B'),"
                     " (-2, 2, 'B'), (-3, 1, 'C'), (-3, 2, 'C');");
    const Pump result = pump(src, dst, true, false, false);
    ASSERT_TRUE(result.result) << result.report.toStdString();
    const auto parents = query(dst, "SELECT Catalogue_Nr, Catalogue_Nr_Parent FROM Materialcatalogue "
                                    "WHERE Catalogue_Nr < 0 ORDER BY Catalogue_Nr DESC");
    std::vector<std::string> rows;
    for (const auto &row : parents.rows)
        rows.push_back(row[0].asText() + ":" + row[1].asText());
    // The destination's own catalogues keep their parents.
    EXPECT_EQ(rows, (std::vector<std::string>{"-1:-1", "-2:-1", "-3:-1", "-4:5", "-5:-4"}));
    EXPECT_EQ(englishName(dst, "Materialcatalogue_Language", "Catalogue_Nr", -5), "Insulation");
}

// This platform cannot write an Access file: the pump says so and writes
// nothing.
TEST(Writer, AnAccessDestinationIsRefused)
{
    // A backend that reads like an Access file (no SQL connection).
    class ReadOnlyAccess : public DbBackend {
    public:
        explicit ReadOnlyAccess(const std::string &path) : DbBackend(path), inner_(path, DbOpenMode::ReadOnly) {}
        const char *kind() const override { return "Access"; }
        std::vector<std::string> userTables() override { return inner_.userTables(); }
        DbTable readTable(const std::string &name) override { return inner_.readTable(name); }

    private:
        SqliteBackend inner_;
    };
    TempFolder folder("refuse");
    const std::string src = folder / "src.mdb", dst = folder / "dst.mdb";
    buildSource(src, 25, 80, true);
    buildDestination(dst, 25, 80);
    const std::string before = dump(dst);
    auto destination = std::make_shared<TRavoDB25>(std::make_unique<ReadOnlyAccess>(dst));
    auto source = std::make_shared<TRavoDB25>(src);
    auto reporter = std::make_shared<TransReporterTXT>();
    EXPECT_FALSE(destination->PumpFrom(source, true, false, false, reporter));
    EXPECT_TRUE(reporter->Text().contains("Writing Access databases is not supported on this platform: \"" +
                                          QString::fromStdString(dst) + "\""))
        << reporter->Text().toStdString();
    EXPECT_EQ(dump(dst), before);
}
