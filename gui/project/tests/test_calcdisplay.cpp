// What the run window reads from the kernel's console and shows: progress
// lines, time and size texts, the console's lines and their log file, the
// checksums and the free disk space.
#include "CRC32.h"
#include "CalcDisplay.h"
#include "Exceptions.h"
#include "ProjectTestSupport.h"
#include "ResultSizeEstimate.h"
#include "TConsoleLines.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/statvfs.h>

using namespace ravo;
using namespace projecttest;

namespace {

// The kernel's progress line: " time step no." I7 " / " I7 "  time =" ...
QString progressLine(int step, int steps)
{
    // Both numbers are padded on the left to seven characters, so eight characters follow the "/",
    // just enough for the parser. Step 12 of 480 gives "no.     12 /     480".
    return QStringLiteral(" time step no.%1 / %2  time = 1.00000E+00 [h]").arg(step, 7).arg(steps, 7);
}

} // namespace

TEST(CalcDisplay, ProgressFromTheKernelsTimeStepLines)
{
    struct Case {
        QString line;
        bool read;
        double step, steps;
        int gauge;
    };
    // The rejected rows fail for different reasons: " 1234" leaves five characters after the "/",
    // the iteration line lacks the time step text, "x" is no number, and the path has slashes but
    // no numbers.
    const Case cases[] = {
        {progressLine(120, 480), true, 120, 480, 25},
        {progressLine(12, 480), true, 12, 480, 2},  // 2.5 to even
        {progressLine(1, 1), true, 1, 1, 100},
        {progressLine(3, 4).toUpper(), true, 3, 4, 75},
        // A "/" followed by fewer than eight characters.
        {QStringLiteral(" time step no.      5 / 1234"), false, 0, 0, 0},
        {QStringLiteral(" iteration no.:    12 / 480    "), false, 0, 0, 0},
        {QStringLiteral(" time step no.      x /     480"), false, 0, 0, 0},
        {QStringLiteral(" time step /tmp/a/b/c/d/e"), false, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // Starting at -1 exposes a call that reports success without filling in both values. For
        // rejected lines the two values are not checked, so callers must not rely on them.
        double step = -1, steps = -1;
        EXPECT_EQ(ParseProgressLine(c.line, step, steps), c.read);
        if (c.read) {
            EXPECT_EQ(step, c.step);
            EXPECT_EQ(steps, c.steps);
            EXPECT_EQ(GaugePosition(step / steps), c.gauge);
        }
    }
}

TEST(CalcDisplay, TimeAndSizeTexts)
{
    // Durations are in milliseconds. In these cases the text uses the largest unit that fits at
    // least once: 90000 is 90 s, more than a minute, hence 1.5 minutes.
    const std::int64_t hour = 3600000;
    EXPECT_EQ(DurationText(36 * hour), QStringLiteral("1.5 days"));
    EXPECT_EQ(DurationText(90000), QStringLiteral("1.5 minutes"));
    EXPECT_EQ(DurationText(2 * hour + 30 * 60000), QStringLiteral("2.5 hours"));
    EXPECT_EQ(DurationText(1500), QStringLiteral("1.5 seconds"));
    EXPECT_EQ(TimeText(36 * hour, 1, false), QStringLiteral("Elapsed time: 1.5 days"));
    // A quarter done after 30 s: 90 s left.
    EXPECT_EQ(TimeText(30000, 0.25, true), QStringLiteral("time left (approx.): 1.5 minutes"));
    // 19 ms is too short for a text. Progress 0 gives none either: the time left is elapsed x (1 -
    // progress) / progress, which would divide by zero.
    EXPECT_EQ(TimeText(19, 1, false), QString());
    EXPECT_EQ(TimeText(5000, 0, true), QString());

    // Sizes come in MB and 1024 make a GB: 1536 / 1024 = 1.50. The decimals shrink as the figure
    // grows, and below 1024 the unit stays MB.
    EXPECT_EQ(EstimatedSizeText(1536), QStringLiteral("Estimated size of result file: 1.50 GB"));
    EXPECT_EQ(EstimatedSizeText(5120), QStringLiteral("Estimated size of result file: 5.0 GB"));
    EXPECT_EQ(EstimatedSizeText(20480), QStringLiteral("Estimated size of result file: 20 GB"));
    EXPECT_EQ(EstimatedSizeText(1000.4), QStringLiteral("Estimated size of result file: 1000 MB"));
    // Unlike the estimate, this text is still in MB at exactly 1024.
    EXPECT_EQ(ResultSizeText(1000), QStringLiteral("Size of result file: 1000.00 MB"));
    EXPECT_EQ(ResultSizeText(1024), QStringLiteral("Size of result file: 1024.00 MB"));
}

TEST(ConsoleLines, ChunksBecomeLinesAndTheLogIsWrittenWithCRLF)
{
    TConsoleLines console;
    EXPECT_EQ(console.Append(QStringLiteral("a\nb")), QStringList{QStringLiteral("a")});
    console.Append(QStringLiteral("c\n"));
    console.Append(QStringLiteral("d\n"));
    // Each chunk adds its completed lines and then an empty one. The "b" left from the first chunk
    // waits until "c\n" completes it, so "bc" comes after the first empty line.
    EXPECT_EQ(console.Lines(), (QStringList{"a", "", "bc", "", "d", ""}));
    // Carriage returns go; a chunk without a line feed still adds a line.
    console.Clear();
    EXPECT_EQ(console.Append(QStringLiteral("x\r\ny\r")), QStringList{QStringLiteral("x")});
    console.Append(QStringLiteral("z"));
    EXPECT_EQ(console.Lines(), (QStringList{"x", "", ""}));
    // The unfinished text keeps its carriage return; FlushPending takes it out when it turns the
    // rest into a line.
    EXPECT_EQ(console.Pending(), QStringLiteral("y\rz"));
    console.FlushPending();
    EXPECT_EQ(console.Lines().last(), QStringLiteral("yz"));

    TempDir dir("console");
    const QString log = dir.Path + QStringLiteral("/iter.txt");
    // The old file has 21 bytes and the new text 16, so a save that did not truncate would leave
    // old bytes at the end.
    writeText(log, "older and longer text");
    console.SetLines({QStringLiteral("one"), QString(), QStringLiteral("zwei \u00e4")});
    console.SaveToFile(log);
    EXPECT_EQ(readText(log), QByteArray("one\r\n\r\nzwei \xc3\xa4\r\n"));
    QStringList back;
    ASSERT_TRUE(TConsoleLines::ReadLines(log, back));
    EXPECT_EQ(back, console.Lines());
    // A log that cannot be written names the file.
    try {
        console.SaveToFile(dir.Path + QStringLiteral("/missing/iter.txt"));
        FAIL();
    } catch (const EFileError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("/missing/iter.txt"))) << e.Message().toStdString();
    }
    EXPECT_EQ(readText(log), QByteArray("one\r\n\r\nzwei \xc3\xa4\r\n"));
    EXPECT_FALSE(TConsoleLines::ReadLines(dir.Path + QStringLiteral("/none.txt"), back));
}

TEST(CRC32, MostSignificantBitFirstWithoutFinalInversion)
{
    QByteArray check("123456789");
    EXPECT_EQ(static_cast<std::uint32_t>(BlockCRC32(check.constData(), 9, 0xFFFFFFFFu)), 0x0376E6E7u);
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    // With no bytes to read, the start value comes back unchanged, which holds only without a
    // final inversion.
    EXPECT_EQ(static_cast<std::uint32_t>(StreamCRC32(empty)), 0xFFFFFFFFu);
    // Blocks of 1024 bytes give what one pass gives.
    TempDir dir("crc");
    // 5000 bytes are four full blocks and a rest of 904, so both the carry from block to block and
    // a short last read are covered.
    QByteArray big(5000, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    writeText(dir.Path + QStringLiteral("/big"), big);
    EXPECT_EQ(static_cast<std::uint32_t>(FileCRC32(dir.Path + QStringLiteral("/big"))),
              BlockCRC32(big.constData(), static_cast<std::size_t>(big.size()), 0xFFFFFFFFu));
    EXPECT_THROW(FileCRC32(dir.Path + QStringLiteral("/none")), EFileError);
}

TEST(ResultSize, EstimateAndFreeSpace)
{
    // The estimate is (first + count x second) / 1048576, bytes turned into MiB: (0 + 3 x 1048576)
    // / 1048576 = 3.
    EXPECT_DOUBLE_EQ(EstimatedResultSize(1048576.0, 80000.0, 0), 1.0);
    EXPECT_DOUBLE_EQ(EstimatedResultSize(0, 1048576.0, 3), 3.0);
    TempDir dir("diskfree");
    struct statvfs fs {};
    ASSERT_EQ(::statvfs(dir.Path.toLocal8Bit().constData(), &fs), 0);
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize bytes.
    const double expected = static_cast<double>(fs.f_bavail) * static_cast<double>(fs.f_frsize) / 1048576.0;
    // Another process may write meanwhile: within a few MiB.
    EXPECT_NEAR(static_cast<double>(DiskFreeMiB(dir.Path)), expected, 64.0);
    // A folder not made yet lies on its parent's disk.
    EXPECT_NEAR(static_cast<double>(DiskFreeMiB(dir.Path + QStringLiteral("/not/yet/"))), expected, 64.0);
    std::int64_t freeMiB = 0;
    double needed = 0;
    EXPECT_TRUE(CheckDiskSpace(dir.Path, 0, 1048576.0, 8, freeMiB, needed));
    // Eight steps of 1 MiB come to 8, so the check demands more than the bare estimate.
    EXPECT_DOUBLE_EQ(needed, 10.0);
    // One step is 2^60 bytes here; the sizes are doubles, so eight of them do not overflow.
    EXPECT_FALSE(CheckDiskSpace(dir.Path, 0, 1048576.0 * 1048576.0 * 1048576.0, 8, freeMiB, needed));
}
