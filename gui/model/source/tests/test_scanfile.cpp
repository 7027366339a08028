// The column text-file reader: header lines, separators and column counts of
// tables it is not told the layout of.
#include "MessageOf.h"
#include "QtPrinters.h"
#include "TScanFile.h"
#include "runprocess.h"

#include <gtest/gtest.h>

#include <array>

using namespace ravo;

namespace {

QString writeTable(const std::string &content)
{
    const std::string dir = ravotest::makeTempDir("scan");
    ravotest::writeFile(dir + "/table.txt", content);
    return QString::fromStdString(dir + "/table.txt");
}

struct TLayout {
    const char *Name;
    std::string Content;
    std::uint32_t HeaderLines, LineCount;
    std::uint16_t Columns;
    char ColumnSeparator, DecimalSeparator;
};

} // namespace

TEST(ScanFile, FindsHeadersSeparatorsAndColumns)
{
    const TLayout layouts[] = {
        {"CR LF", "Time Value\r\nh W\r\n1 2\r\n2 3\r\n3 4\r\n", 2, 3, 2, ' ', 'a'},
        {"LF", "Time Value\nh W\n1 2\n2 3\n3 4\n", 2, 3, 2, ' ', 'a'},
        {"CR", "Time Value\rh W\r1 2\r2 3\r3 4\r", 2, 3, 2, ' ', 'a'},
        {"blank lines skipped", "Time Value\r\nh W\r\n1 2\r\n\r\n2 3\r\n3 4\r\n\r\n\r\n", 2, 3, 2, ' ', 'a'},
        // Blank lines among the first lines do not push data rows into the headers.
        {"blank lines on top", "\r\nTitle\r\n\r\n1 2\r\n2 3\r\n3 4\r\n", 3, 3, 2, ' ', 'a'},
        {"no final line end", "Time Value\r\n1 2\r\n2 3\r\n3 4", 1, 3, 2, ' ', 'a'},
        {"tab and decimal comma", "a\tb\r\n1,5\t2,5\r\n3,5\t4,5\r\n5,5\t6,5\r\n", 1, 3, 2, '\t', ','},
        {"decimal point and stars", "1.5*2.5*3\r\n3.5*4.5*5\r\n", 0, 2, 3, '*', '.'},
        // The larger of the two most frequent field counts wins; leading lines
        // of another count would join the headers.
        {"two field counts", "1 2 3\r\n1 2\r\n2 3\r\n3 4\r\n", 0, 4, 3, ' ', 'a'},
        {"a short title line", "2025\r\n1 2\r\n2 3\r\n3 4\r\n", 1, 3, 2, ' ', 'a'},
    };
    for (const TLayout &l : layouts) {
        SCOPED_TRACE(l.Name);
        TScanFile::TCounts counts;
        TScanFile scan(writeTable(l.Content), counts);
        EXPECT_EQ(counts.HeaderLines, l.HeaderLines);
        EXPECT_EQ(counts.LineCount, l.LineCount);
        EXPECT_EQ(counts.Columns, l.Columns);
        EXPECT_EQ(scan.ColumnSeparator, QChar(l.ColumnSeparator));
        if (l.DecimalSeparator != 'a') {
            EXPECT_EQ(scan.DecimalSeparator, QChar(l.DecimalSeparator));
        }
        EXPECT_EQ(scan.SelectedColumns.size(), l.Columns);
    }
}

TEST(ScanFile, ReadsTheDataRows)
{
    TScanFile::TCounts counts;
    TScanFile scan(writeTable("Time Value\nh W\n\n1 2\n2   3\n\n3 4\n"), counts);
    const std::vector<QStringList> &data = scan.GetData();
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0], (QStringList{"1", "2", "3"}));
    EXPECT_EQ(data[1], (QStringList{"2", "3", "4"}));
    EXPECT_TRUE(scan.Loaded);

    // Three adjacent "*" leave one empty field; a short row keeps empty cells.
    TScanFile stars(writeTable("1*2*3\r\n4***6\r\n7*8\r\n"), counts);
    const std::vector<QStringList> &cells = stars.GetData();
    EXPECT_EQ(cells[1][1], QString());
    EXPECT_EQ(cells[2][1], QString("6"));
    EXPECT_EQ(cells[2][2], QString());
}

TEST(ScanFile, RefusesWhatIsNoTable)
{
    TScanFile::TCounts counts;
    EXPECT_THROW(TScanFile(writeTable("a b\r\nc d\r\ne f\r\n"), counts), EFileFormat);
    EXPECT_THROW(TScanFile(writeTable("1\r\n1 2\r\n1 2 3\r\n1 2 3 4\r\n1 2 3 4 5\r\n1 2 3 4 5 6\r\n"), counts), ECols);

    // A longer line beyond the first 21 lines, which decide the column count.
    std::string table;
    for (int i = 0; i < 21; ++i)
        table += std::to_string(i) + " 1\r\n";
    TScanFile wide(writeTable(table + "5 6 7\r\n"), counts);
    EXPECT_EQ(counts.Columns, 2);
    EXPECT_TRUE(MessageOf([&] { wide.Read(); }).contains("File contains no recognisable Data!"));

    TScanFile missing(QStringLiteral("/nonexistent/table.txt"), counts);
    EXPECT_EQ(counts.HeaderLines, 0u);
    EXPECT_EQ(counts.LineCount, 0u);
    EXPECT_EQ(counts.Columns, 0);
}

TEST(ScanFile, StripsOneSeparatorAndBlanks)
{
    TScanFile::TCounts counts;
    TScanFile scan(writeTable("1*2\r\n"), counts);
    ASSERT_EQ(scan.ColumnSeparator, QChar('*'));
    EXPECT_EQ(scan.StripEnds(QStringLiteral("*1*2* ")), QString("1*2*"));
    EXPECT_EQ(scan.StripEnds(QStringLiteral(" 1*2*")), QString("1*2"));
    EXPECT_EQ(scan.StripLeft(QStringLiteral("*  2*")), QString("2*"));
}

// Ties keep the order Hoare's partition leaves them in, which decides the
// separator of files that contain none.
TEST(ScanFile, FrequencySortBreaksTiesAsThePartitionDoes)
{
    std::array<TScanCount, 4> a{{{0, 0}, {1, 1}, {2, 0}, {3, 1}}};
    SortScanCounts(a.data(), 0, 3);
    std::array<int, 4> keys{};
    for (std::size_t i = 0; i < a.size(); ++i)
        keys[i] = a[i].Key;
    EXPECT_EQ(keys, (std::array<int, 4>{3, 1, 0, 2}));

    TScanFile::TCounts counts;
    TScanFile single(writeTable("1\r\n2\r\n3\r\n"), counts);
    EXPECT_EQ(counts.Columns, 1);
    EXPECT_EQ(single.GetData()[0], (QStringList{"1", "2", "3"}));
}
