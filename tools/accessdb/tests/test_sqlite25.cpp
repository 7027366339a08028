// The writer of the SQLite user database: numbering, references, values,
// and the elements that cannot be written.
#include "standin.h"

#include "PumpDatabase.h"
#include "RavoSQLite25.h"
#include "TransReporterTXT.h"

#include <gtest/gtest.h>

using namespace ravo::accessdb;
using namespace accessdbtest;

namespace {

// Runs whole conversions from a generated version-25 source into a new SQLite file and then
// queries that file, so the checks cover what was written rather than calls made on the way.
// convertSource builds the source and passes it to convert, which gives back the outcome, the
// report text and the count of skipped elements. Each conversion test checks the outcome first,
// since its queries depend on a finished file, and its TempFolder must live until the last query.
// The last test needs no file and calls the writer's static date and info-text helpers directly.
struct Converted {
    bool result = false;
    QString report;
    int skipped = 0;
};

Converted convert(const std::string &source, const std::string &destination)
{
    auto writer = std::make_shared<TRavoSQLite25>(destination);
    auto reporter = std::make_shared<TransReporterTXT>();
    TPumpOptions options;
    options.UpdateUserDefined = true;
    Converted out;
    // The writer stays held here after the pump has used it, because the count of skipped elements
    // is read from it afterwards.
    out.result = PumpDatabase(nullptr, source, writer, options, reporter, 100000, TPumpProgram::Converter);
    out.report = reporter->Text();
    // Kept apart from the result because a conversion that leaves elements out still returns true.
    out.skipped = writer->SkippedCount();
    return out;
}

// A version-25 source (with the further user rows, and extra SQL over it)
// converted into ravo.user.db of folder.
Converted convertSource(const TempFolder &folder, bool moreUsers = false, const std::string &extra = {})
{
    const std::string src = folder / "src.mdb";
    // The extra SQL changes rows that buildSource itself has put in, so a test can use UPDATE and
    // DELETE to break single records.
    buildSource(src, 25, 80, moreUsers, extra);
    return convert(src, folder / "ravo.user.db");
}

} // namespace

TEST(RavoSQLite25, ConvertsTheUsersData)
{
    TempFolder folder("sqlite25");
    const std::string dst = folder / "ravo.user.db";
    const Converted result = convertSource(folder);
    ASSERT_TRUE(result.result) << result.report.toStdString();
    EXPECT_EQ(result.skipped, 0);

    // Source order -7, -2, -5 gives -1, -2, -3.
    EXPECT_EQ(integers(dst, "SELECT Material_Nr FROM Material ORDER BY rowid"), (std::vector<long long>{-3, -2, -1}));
    // New keys count down from -1, so descending order is the order of numbering. The inner SELECT
    // sorts because group_concat is given no order of its own.
    EXPECT_EQ(text(dst, "SELECT group_concat(Name, '|') FROM (SELECT Name FROM Material ORDER BY Material_Nr DESC)"),
              "Lehm|Holzfaser|Mineralwolle");
    // Layers carry the new numbers; shipped materials keep theirs.
    EXPECT_EQ(text(dst, "SELECT group_concat(Material_Nr, ' ') FROM (SELECT Material_Nr FROM Construction_Material "
                        "WHERE Construction_Nr = -1 ORDER BY Position_)"),
              "-1 1 -3");
    // Source layers -2 and -7 become -2 and -1. The first number is unchanged only by coincidence;
    // the second shows that the layer was translated.
    EXPECT_EQ(text(dst, "SELECT group_concat(Material_Nr, ' ') FROM (SELECT Material_Nr FROM Construction_Material "
                        "WHERE Construction_Nr = -2 ORDER BY Position_)"),
              "-2 -1");
    // Both trees start with the empty root -1; the user catalogues -1 and
    // -2 become -2 and -3.  The material in two shipped catalogues lies in
    // the root once, not in the user catalogue whose source number is -1;
    // the construction in a shipped catalogue lies in the root too.
    EXPECT_EQ(text(dst, "SELECT group_concat(Catalogue_Nr || ':' || Name || ':' || Catalogue_Nr_Parent, ' ') FROM "
                        "(SELECT * FROM Materialcatalogue ORDER BY Catalogue_Nr DESC)"),
              "-1::-1 -2:Eigene:-1 -3:Daemmung:-1");
    // The root's name is empty, so its entry is just "-1:" before the separating space.
    EXPECT_EQ(text(dst, "SELECT group_concat(Catalogue_Nr || ':' || Name, ' ') FROM "
                        "(SELECT * FROM Constructioncatalogue ORDER BY Catalogue_Nr DESC)"),
              "-1: -2:Meine Waende");
    // The query has no DISTINCT, so a material linked twice to one catalogue would give two rows
    // and fail. Material -2 is the one that lies in the root.
    for (auto [material, catalogue] : {std::pair{-1, -2}, std::pair{-2, -1}, std::pair{-3, -3}})
        EXPECT_EQ(integers(dst, "SELECT Catalogue_Nr FROM Material_Materialcatalogue WHERE Material_Nr = " +
                                    std::to_string(material)),
                  (std::vector<long long>{catalogue}))
            << material;
    // Construction -1 has two links, to the user catalogue -2 and to the root -1; ascending
    // Catalogue_Nr puts -2 first.
    EXPECT_EQ(text(dst, "SELECT group_concat(Construction_Nr || ':' || Catalogue_Nr, ' ') FROM "
                        "(SELECT * FROM Construction_Constructioncatalogue ORDER BY Construction_Nr DESC, Catalogue_Nr)"),
              "-1:-2 -1:-1 -2:-2");
    EXPECT_EQ(integers(dst, "SELECT count(*) FROM Material_Thickness WHERE Material_Nr = -2"),
              (std::vector<long long>{1}));
    // Values.
    EXPECT_EQ(integers(dst, "SELECT \"Date\" FROM Material WHERE Material_Nr = -1"),
              (std::vector<long long>{1262304000000LL}));
    // typeof tells a stored number from the text '0.35', which would look the same once
    // concatenated.
    EXPECT_EQ(text(dst, "SELECT typeof(Porosity) || ' ' || Porosity FROM Material_Quantity WHERE Material_Nr = -1"),
              "real 0.35");
    // An empty quantity must stay NULL and not turn into 0; typeof gives the word 'null', which
    // can be compared as text.
    EXPECT_EQ(text(dst, "SELECT typeof(Reference_Water_Content) FROM Material_Quantity WHERE Material_Nr = -3"), "null");
    EXPECT_EQ(text(dst, "SELECT Thermal_Conductivity_Supplement_T FROM Material_Quantity WHERE Material_Nr = -2"),
              "0.0002");
    EXPECT_EQ(text(dst, "SELECT Info_Text FROM Material WHERE Material_Nr = -1"), "Lehmputz");
    // Material has a single Info_Text, so differing texts of one material become lines separated
    // by CR LF.
    EXPECT_EQ(text(dst, "SELECT Info_Text FROM Material WHERE Material_Nr = -2"), "Platte\r\nBoard");
    // In SQL, || gives NULL as soon as one operand is NULL, so this also proves that each of the
    // four columns is filled.
    EXPECT_EQ(text(dst, "SELECT Kind || ' ' || Ravo_Mat || ' ' || Deleted || ' ' || Gener_F6 FROM Material "
                        "WHERE Material_Nr = -1"),
              "2 1 0 1");
    EXPECT_EQ(text(dst, "SELECT Name || ' ' || RT_Value || ' ' || Frame_Construction FROM Construction "
                        "WHERE Construction_Nr = -2"),
              "Innenwand 0.8 1");
    EXPECT_TRUE(result.report.contains("\nSucceeded\n")) << result.report.toStdString();
}

// An element that cannot be written is rolled back and reported; the others
// go on, and a construction that uses a material left out is left out too.
TEST(RavoSQLite25, ElementsThatCannotBeWritten)
{
    TempFolder folder("skipped");
    const std::string dst = folder / "ravo.user.db";
    // Materials -2 and -9 and the catalogue fail by themselves. Construction -8 is missing only
    // its name: its one layer uses material -7, which converts, so the failure cannot come from
    // the material.
    const Converted result = convertSource(folder, true,
                                           "UPDATE Material_Quantity SET Bulk_Density = NULL WHERE Material_Nr = -2;"
                                           "DELETE FROM Material_Language WHERE Material_Nr = -9;"
                                           "DELETE FROM Constructioncatalogue_Language WHERE Catalogue_Nr = -1;"
                                           "INSERT INTO Construction VALUES (-8, 0, 1, 1, 1, 1, 1, 0);"
                                           "INSERT INTO Construction_Material VALUES (-8, -7, 1, 0.1);");
    // Skipped elements do not make the conversion fail; they show only in the count and the
    // report.
    ASSERT_TRUE(result.result) << result.report.toStdString();
    // Two materials, one construction catalogue and three constructions.
    EXPECT_EQ(result.skipped, 6);
    // The report uses source numbers, which are the ones a user can look up; a skipped element has
    // no number in the destination.
    for (const char *line : {"Not converted: material -2: empty bulk density",
                             "Not converted: material -9: it has no name",
                             "Not converted: construction catalogue -1: it has no name",
                             "Not converted: construction -3: its material -9 was not converted",
                             "Not converted: construction -4: its material -2 was not converted",
                             "Not converted: construction -8: it has no name"})
        EXPECT_TRUE(result.report.contains(line)) << line << "\n" << result.report.toStdString();
    // -7, -5, -1 are written as -1, -2, -3; nothing of the others stays.
    EXPECT_EQ(text(dst, "SELECT group_concat(Name, '|') FROM (SELECT Name FROM Material ORDER BY Material_Nr DESC)"),
              "Lehm|Mineralwolle|Kalkzement");
    // One row for each material written. A fourth would be left over from a material given up
    // halfway, such as -2 with its empty bulk density.
    EXPECT_EQ(integers(dst, "SELECT count(*) FROM Material_Quantity"), (std::vector<long long>{3}));
    // All three constructions of this source were left out, two of them because of their
    // materials.
    EXPECT_EQ(integers(dst, "SELECT count(*) FROM Construction"), (std::vector<long long>{0}));
    // The root does not depend on the source, so it is there even when no user catalogue could be
    // converted.
    EXPECT_EQ(integers(dst, "SELECT Catalogue_Nr FROM Constructioncatalogue"), (std::vector<long long>{-1}));
}

// A material catalogue keeps its parent among the user's catalogues, under
// the parent's new number; any other parent is the root.
TEST(RavoSQLite25, UserCataloguesKeepTheirParents)
{
    TempFolder folder("parents");
    const std::string dst = folder / "ravo.user.db";
    // Four kinds of parent: -1 lies under the shipped 5, -2 under user catalogue -1, -4 under -2,
    // and -6 under -9, which does not exist.
    const Converted result =
        convertSource(folder, false,
                      "UPDATE Materialcatalogue SET Catalogue_Nr_Parent = 5 WHERE Catalogue_Nr = -1;"
                      "UPDATE Materialcatalogue SET Catalogue_Nr_Parent = -1 WHERE Catalogue_Nr = -2;"
                      "INSERT INTO Materialcatalogue (Catalogue_Nr, Datasource_Nr, Ver_0, Ver_1, Ver_2, Ravo_2D, "
                      "  Catalogue_Nr_Parent) VALUES (-4, 0, 1, 1, 1, 1, -2), (-6, 0, 1, 1, 1, 1, -9);"
                      "INSERT INTO Materialcatalogue_Language VALUES (-4, 1, 'Holz'), (-6, 1, 'Waise');");
    ASSERT_TRUE(result.result) << result.report.toStdString();
    // Sources -1, -2, -4 and -6 become -2 to -5. Daemmung's parent -1 must be translated to -2,
    // since -1 left as it was would now mean the root. Eigene and Waise fall back to the root, as
    // their parents are not among the user's catalogues.
    EXPECT_EQ(text(dst, "SELECT group_concat(Catalogue_Nr || ':' || Name || ':' || Catalogue_Nr_Parent, ' ') FROM "
                        "(SELECT * FROM Materialcatalogue ORDER BY Catalogue_Nr DESC)"),
              "-1::-1 -2:Eigene:-1 -3:Daemmung:-2 -4:Holz:-3 -5:Waise:-1");
}

TEST(RavoSQLite25, DatesAndInfoTexts)
{
    struct Case {
        const char *text;
        long long millis;
    };
    // Results are milliseconds from 1970-01-01 at midnight UTC: 2009-03-05 is day 14308, times
    // 86400000. Zero and negative values are valid dates here, not signs of a failed reading.
    for (const Case &c : {Case{"2010-01-01", 1262304000000LL}, Case{"1970-01-01", 0}, Case{"1969-12-31", -86400000LL},
                          Case{"2009-3-5", 1236211200000LL}, Case{"2009/03/05", 1236211200000LL}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TRavoSQLite25::DateToMillis(c.text), c.millis);
    }
    // Not a date: the current time.
    const long long now = TRavoSQLite25::DateToMillis("");
    // The bound lies in 2020, so a value in seconds instead of milliseconds would fail.
    EXPECT_GT(now, 1600000000000LL);
    // February 30 has the form of a date but no such day, so it takes the same fallback. The
    // division compares in steps of 100 seconds, as the two calls read the clock at different
    // moments.
    EXPECT_EQ(TRavoSQLite25::DateToMillis("2009-02-30") / 100000, now / 100000);

    // Texts are trimmed and then compared without regard to case; the first spelling stays, so "
    // ERSTE" adds no line.
    EXPECT_EQ(TRavoSQLite25::JoinInfoTexts({{1, "a", " Erste"}, {2, "b", " ERSTE"}, {3, "c", "Second\t"}}),
              "Erste\r\nSecond");
    EXPECT_EQ(TRavoSQLite25::JoinInfoTexts({}), "");
}
