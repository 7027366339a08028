// Checksum files of the project's working copy and the comparison that tells
// whether the project changed since the last save.
#include "CRC32.h"
#include "ProjectFilesEnv.h"
#include "TCheckSum.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace ravo;

using pftest::get;
using pftest::put;

TEST(ChecksumFile, PublishedCheckValueAndEmptyFile)
{
    pftest::TEnv e;
    TTestCache &env = e.Env;
    put(env.Cache + "check.dat", "123456789");
    put(env.Cache + "empty.txt", "");
    EXPECT_EQ(static_cast<std::uint32_t>(FileCRC32(env.Cache + "check.dat")), 0x0376E6E7u);
    WriteChecksumFile(env.Cache, "~Checksum");
    // The text file comes first because the masks set the order, not the alphabet. Sums are
    // written in hex without leading zeros, so 0376E6E7 becomes 376E6E7, and lines end in a bare
    // line feed.
    EXPECT_EQ(get(env.Cache + "~Checksum"), QByteArray("empty.txt=FFFFFFFF\ncheck.dat=376E6E7\n"));
}

TEST(ChecksumFile, LinesFollowMaskOrderAndMatchCaseInsensitively)
{
    pftest::TEnv e;
    TTestCache &env = e.Env;
    for (const char *name : {"a.BIN", "b.txt", "c.m1d", "ravo2d.xml", "input.dat", "result.kvd", "x%d.dat",
                             "noext", "~Checksum", "cmdline.txt"})
        put(env.Cache + name, name);
    std::vector<QString> told;
    WriteChecksumFile(env.Cache, "~Checksum", [&](const QString &n) { told.push_back(n); });
    const QStringList lines = QString::fromUtf8(get(env.Cache + "~Checksum")).split('\n', Qt::SkipEmptyParts);
    QStringList names;
    // One or more digits are accepted, not exactly eight, because the sums are not padded.
    const QRegularExpression form(QStringLiteral("^[^=]+=[0-9A-F]+$"));
    for (const QString &l : lines) {
        EXPECT_TRUE(form.match(l).hasMatch()) << l.toStdString();
        names << l.section('=', 0, 0);
    }
    // Four of the ten files are left out: result.kvd, noext, the checksum file itself and
    // cmdline.txt, although other .txt files are summed. The "%d" must survive as plain text in
    // the written line.
    EXPECT_EQ(names, QStringList({"a.BIN", "b.txt", "c.m1d", "ravo2d.xml", "input.dat", "x%d.dat"}));
    EXPECT_EQ(told.size(), 6u);
    EXPECT_FALSE(get(env.Cache + "~Checksum").contains('\r'));
}

TEST(ChecksumFile, MaskPatterns)
{
    // A mask must cover the whole name, ";" separates alternatives, "?" stands for exactly one
    // character, and "*." matches a name without a dot.
    struct Case {
        const char *name, *mask;
        bool match;
    } cases[] = {
        {"a.bin", "*.bin", true},  {"A.BIN", "*.bin", true},    {"a.bin.bak", "*.bin", false},
        {"noext", "*.", true},     {"noext", "*", true},        {"a.bin", "*.txt;*.bin", true},
        {"ab.x", "a?.x", true},    {"abc.x", "a?.x", false},    {".iter.txt", "*.txt", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MatchesFileMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST(ChecksumFile, CompareTellsUnchangedOnlyWhenSummedFilesAgree)
{
    pftest::TEnv e;
    TTestCache &env = e.Env;
    int saves = 0;
    // The same content is written each time, so saving alone does not make the project count as
    // changed.
    const auto save = [&] {
        ++saves;
        put(env.Cache + "ravo2d.xml", "<Ravo2D/>");
    };
    // No recorded state yet: changed, and the state is recorded.
    EXPECT_FALSE(CompareChecksums(env.Cache, save));
    EXPECT_TRUE(QFile::exists(env.Cache + "~Checksum"));
    // The comparison leaves only the current record behind, which is what the next call compares
    // with.
    EXPECT_FALSE(QFile::exists(env.Cache + "~newChecksum"));
    EXPECT_TRUE(CompareChecksums(env.Cache, save));
    // Files the checksum does not cover change freely.
    put(env.Cache + "ravo2dresult.kvd", "result");
    EXPECT_TRUE(CompareChecksums(env.Cache, save));
    put(env.Cache + "input.dat", "changed");
    EXPECT_FALSE(CompareChecksums(env.Cache, save));
    EXPECT_TRUE(CompareChecksums(env.Cache, save));
    // Five comparisons so far gave five saves: the project is saved on each call, also when
    // nothing changed.
    EXPECT_EQ(saves, 5);
    // A folder named like a summed file cannot be read: changed.
    ASSERT_TRUE(QDir().mkdir(env.Cache + "sub.dat"));
    // The mask matches the folder's name but it cannot be read as a file; the result is "changed"
    // rather than an exception.
    EXPECT_FALSE(CompareChecksums(env.Cache, save));
}

TEST(ChecksumFile, EmptyCacheGivesEmptyFilesThatCompareEqual)
{
    pftest::TEnv e;
    TTestCache &env = e.Env;
    WriteChecksumFile(env.Cache, "~Checksum");
    EXPECT_EQ(get(env.Cache + "~Checksum"), QByteArray());
    // An empty save callback is accepted, and two empty records count as equal.
    EXPECT_TRUE(CompareChecksums(env.Cache, {}));
}
