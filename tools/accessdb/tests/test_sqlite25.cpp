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
    out.result = PumpDatabase(nullptr, source, writer, options, reporter, 100000, TPumpProgram::Converter);
    out.report = reporter->Text();
    out.skipped = writer->SkippedCount();
    return out;
}

} // namespace

TEST(RavoSQLite25, ConvertsTheUsersData)
{
    TempFolder folder("sqlite25");
    const std::string src = folder / "src.mdb", dst = folder / "ravo.user.db";
    buildSource(src, 25, 80);
    const Converted result = convert(src, dst);
    ASSERT_TRUE(result.result) << result.report.toStdString();
    EXPECT_EQ(result.skipped, 0);

    // Source order -7, -2, -5 gives -1, -2, -3.
    EXPECT_EQ(integers(dst, "SELECT Material_Nr FROM Material ORDER BY rowid"), (std::vector<long long>{-3, -2, -1}));
    EXPECT_EQ(text(dst, "SELECT group_concat(Name, '|') FROM (SELECT Name FROM Material ORDER BY Material_Nr DESC)"),
              "Lehm|Holzfaser|Mineralwolle");
    // Layers carry the new numbers; shipped materials keep theirs.
    EXPECT_EQ(text(dst, "SELECT group_concat(Material_Nr, ' ') FROM (SELECT Material_Nr FROM Construction_Material "
                        "WHERE Construction_Nr = -1 ORDER BY Position_)"),
              "-1 1 -3");
    EXPECT_EQ(text(dst, "SELECT group_concat(Material_Nr, ' ') FROM (SELECT Material_Nr FROM Construction_Material "
                        "WHERE Construction_Nr = -2 ORDER BY Position_)"),
              "-2 -1");
    // The material in two shipped catalogues is kept, in -1 once.
    EXPECT_EQ(integers(dst, "SELECT Catalogue_Nr FROM Material_Materialcatalogue WHERE Material_Nr = -2"),
              (std::vector<long long>{-1}));
    EXPECT_EQ(integers(dst, "SELECT Catalogue_Nr FROM Material_Materialcatalogue WHERE Material_Nr = -3"),
              (std::vector<long long>{-2}));
    EXPECT_EQ(integers(dst, "SELECT count(*) FROM Material_Thickness WHERE Material_Nr = -2"),
              (std::vector<long long>{1}));
    // Values.
    EXPECT_EQ(integers(dst, "SELECT \"Date\" FROM Material WHERE Material_Nr = -1"),
              (std::vector<long long>{1262304000000LL}));
    EXPECT_EQ(text(dst, "SELECT typeof(Porosity) || ' ' || Porosity FROM Material_Quantity WHERE Material_Nr = -1"),
              "real 0.35");
    EXPECT_EQ(text(dst, "SELECT typeof(Reference_Water_Content) FROM Material_Quantity WHERE Material_Nr = -3"), "null");
    EXPECT_EQ(text(dst, "SELECT Thermal_Conductivity_Supplement_T FROM Material_Quantity WHERE Material_Nr = -2"),
              "0.0002");
    EXPECT_EQ(text(dst, "SELECT Info_Text FROM Material WHERE Material_Nr = -1"), "Lehmputz");
    EXPECT_EQ(text(dst, "SELECT Info_Text FROM Material WHERE Material_Nr = -2"), "Platte\r\nBoard");
    EXPECT_EQ(text(dst, "SELECT Kind || ' ' || Ravo_Mat || ' ' || Deleted || ' ' || Gener_F6 FROM Material "
                        "WHERE Material_Nr = -1"),
              "2 1 0 1");
    EXPECT_EQ(text(dst, "SELECT Name || ' ' || Catalogue_Nr_Parent FROM Materialcatalogue WHERE Catalogue_Nr = -2"),
              "Daemmung -1");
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
    const std::string src = folder / "src.mdb", dst = folder / "ravo.user.db";
    buildSource(src, 25, 80, true,
                "UPDATE Material_Quantity SET Bulk_Density = NULL WHERE Material_Nr = -2;"
                "DELETE FROM Material_Language WHERE Material_Nr = -9;"
                "DELETE FROM Constructioncatalogue_Language WHERE Catalogue_Nr = -1;"
                "INSERT INTO Construction VALUES (-8, 0, 1, 1, 1, 1, 1, 0);"
                "INSERT INTO Construction_Material VALUES (-8, -7, 1, 0.1);");
    const Converted result = convert(src, dst);
    ASSERT_TRUE(result.result) << result.report.toStdString();
    EXPECT_EQ(result.skipped, 6);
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
    EXPECT_EQ(integers(dst, "SELECT count(*) FROM Material_Quantity"), (std::vector<long long>{3}));
    EXPECT_EQ(integers(dst, "SELECT count(*) FROM Construction"), (std::vector<long long>{0}));
    EXPECT_EQ(integers(dst, "SELECT count(*) FROM Constructioncatalogue"), (std::vector<long long>{0}));
}

TEST(RavoSQLite25, DatesAndInfoTexts)
{
    struct Case {
        const char *text;
        long long millis;
    };
    for (const Case &c : {Case{"2010-01-01", 1262304000000LL}, Case{"1970-01-01", 0}, Case{"1969-12-31", -86400000LL},
                          Case{"2009-3-5", 1236211200000LL}, Case{"2009/03/05", 1236211200000LL}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TRavoSQLite25::DateToMillis(c.text), c.millis);
    }
    // Not a date: the current time.
    const long long now = TRavoSQLite25::DateToMillis("");
    EXPECT_GT(now, 1600000000000LL);
    EXPECT_EQ(TRavoSQLite25::DateToMillis("2009-02-30") / 100000, now / 100000);

    EXPECT_EQ(TRavoSQLite25::JoinInfoTexts({{1, "a", " Erste"}, {2, "b", " ERSTE"}, {3, "c", "Second\t"}}),
              "Erste\r\nSecond");
    EXPECT_EQ(TRavoSQLite25::JoinInfoTexts({}), "");
}
