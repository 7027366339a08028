// The conversions of field values: Jet's stored forms (the libmdb reader)
// and the readings of a value as the readers ask for it.
#include "DbValue.h"
#include "JetBackend.h"
#include "JetValues.h"
#include "MatPumpExceptions.h"
#include "PumpDatabase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

using namespace ravo::accessdb;

namespace {

// Checks value conversion in stages: stored Jet bytes and strings become values or UTF-8 text, and
// a DbValue is then read as integer, real, text, boolean or date. These tests work on literals in
// memory and share no state; bytesOf supplies the raw bytes of a number where writing them out
// would be unclear. The last test goes through openDatabase instead, with a broken file on disk,
// to check how the error reaches the caller.
template <class T>
std::vector<unsigned char> bytesOf(T value)
{
    std::vector<unsigned char> out(sizeof value);
    // This copies the host's byte order. The byte lists written by hand below are little-endian,
    // so both kinds of case agree on a little-endian machine.
    std::memcpy(out.data(), &value, sizeof value);
    return out;
}

} // namespace

TEST(JetValues, FixedSizeFields)
{
    struct Case {
        int type;
        std::vector<unsigned char> bytes;
        DbValue expected;
    };
    // A byte is unsigned, so FF is 255, while the wider integers are signed: FE FF is 0xFFFE,
    // hence -2. Money is an integer count of ten-thousandths, so 123456 reads as 12.3456. Widening
    // 0.35f directly would give about 0.349999994, not the expected 0.35.
    const std::vector<Case> cases{
        {jetByte, {0xFF}, DbValue::integer(255)},
        {jetInt, {0xFE, 0xFF}, DbValue::integer(-2)},
        {jetLong, {0x00, 0x00, 0x80, 0x00}, DbValue::integer(8388608)},
        {jetLong, {0xFF, 0xFF, 0xFF, 0xFF}, DbValue::integer(-1)},
        {jetComplex, bytesOf<std::int32_t>(77), DbValue::integer(77)},
        {jetDouble, bytesOf(0.35), DbValue::real(0.35)},
        // A single shows the decimal it was typed as.
        {jetFloat, bytesOf(0.35f), DbValue::real(0.35)},
        {jetFloat, bytesOf(1.0e-8f), DbValue::real(1.0e-8)},
        {jetDateTime, bytesOf(39877.0), DbValue::date(39877.0)},
        {jetMoney, bytesOf<std::int64_t>(123456), DbValue::real(12.3456)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_TRUE(isJetFixedNumber(c.type));
        EXPECT_EQ(jetFixedValue(c.type, c.bytes.data(), c.bytes.size()), c.expected);
    }
    const unsigned char two[2] = {1, 2};
    // A long needs four bytes; a shorter field must throw instead of being read past its end.
    EXPECT_THROW(jetFixedValue(jetLong, two, 2), std::invalid_argument);
    // Texts and booleans do not belong to jetFixedValue; booleans have jetBoolean, which takes a
    // string.
    EXPECT_FALSE(isJetFixedNumber(jetText));
    EXPECT_FALSE(isJetFixedNumber(jetBool));
}

TEST(JetValues, BooleansAndTexts)
{
    EXPECT_TRUE(jetBoolean("1"));
    EXPECT_TRUE(jetBoolean("TRUE"));
    EXPECT_FALSE(jetBoolean("0"));
    EXPECT_FALSE(jetBoolean("FALSE"));
    EXPECT_FALSE(jetBoolean(""));

    EXPECT_EQ(jet3CodePage(0), "CP1252");
    EXPECT_EQ(jet3CodePage(1250), "CP1250");
    EXPECT_EQ(jet3CodePage(932), "CP932");
    // A page outside the supported ones falls back to CP1252, just as 0 does.
    EXPECT_EQ(jet3CodePage(437), "CP1252");
    // libmdb hands Jet 3 bytes over one character each (ISO-8859-1).
    struct Case {
        std::string latin1;
        std::string codePage;
        std::string expected;
    };
    for (const Case &c : {Case{"Ziegel", "CP1252", "Ziegel"},
                          // bytes E4 80: "ä€" in CP1252
                          Case{"\xC3\xA4\xC2\x80", "CP1252", "\xC3\xA4\xE2\x82\xAC"},
                          // bytes B3 F3: "łó" in CP1250
                          Case{"\xC2\xB3\xC3\xB3", "CP1250", "\xC5\x82\xC3\xB3"},
                          // bytes C3 A4 are UTF-8 already: "ä"
                          Case{"\xC3\x83\xC2\xA4", "CP1252", "\xC3\xA4"}}) {
        SCOPED_TRACE(c.expected);
        // The bytes decide before the code page does. C3 A4 is a complete UTF-8 sequence and is
        // kept; E4 80 is a three-byte sequence cut short and B3 cannot start one, so those go
        // through the code page.
        EXPECT_EQ(jet3Text(c.latin1, c.codePage), c.expected);
    }
}

TEST(DbValue, Readings)
{
    // Reals read as integers round to the nearest, ties to even.
    EXPECT_EQ(DbValue::real(0.3).asInteger(), 0);
    EXPECT_EQ(DbValue::real(0.5).asInteger(), 0);
    EXPECT_EQ(DbValue::real(1.5).asInteger(), 2);
    EXPECT_EQ(DbValue::real(2.5).asInteger(), 2);
    // True is -1, as Access stores it, not 1.
    EXPECT_EQ(DbValue::boolean(true).asInteger(), -1);
    EXPECT_EQ(DbValue().asInteger(), 0);
    EXPECT_EQ(DbValue::text("0,35").asReal(), 0.35);
    // Text that is no number throws, whereas the null value above quietly reads as 0.
    EXPECT_THROW(DbValue::text("abc").asInteger(), std::invalid_argument);

    EXPECT_EQ(DbValue().asText(), "");
    EXPECT_EQ(DbValue::real(2.5).asText(), "2.5");
    // Fifteen significant digits, which hides the binary noise of a double.
    EXPECT_EQ(DbValue::real(1.0 / 3).asText(), "0.333333333333333");
    EXPECT_EQ(DbValue::real(1e-8).asText(), "1E-8");
    EXPECT_EQ(DbValue::real(1800).asText(), "1800");
    EXPECT_EQ(DbValue::integer(-7).asText(), "-7");
    EXPECT_EQ(DbValue::boolean(true).asText(), "True");
    EXPECT_EQ(DbValue::date(39877.0).asText(), "2009-03-05");
    // The fraction is the part of the day: 0.25 is six hours. A whole number, as above, leaves the
    // time out.
    EXPECT_EQ(DbValue::date(39877.25).asText(), "2009-03-05 06:00:00");

    EXPECT_TRUE(DbValue::text("True").asBool());
    EXPECT_TRUE(DbValue::integer(-1).asBool());
    EXPECT_FALSE(DbValue::text("0").asBool());
    EXPECT_EQ(dateText(DbValue::text("2010-01-01").asDate()), "2010-01-01");
    // Day 0 of the date count; 39877 days later is 2009-03-05.
    EXPECT_EQ(dateText(0), "1899-12-30");
}

// A file with the Jet signature that libmdb cannot read is reported with its
// name.
TEST(JetBackend, DamagedFileIsReported)
{
    // The process id keeps test runs at the same time from sharing the file.
    const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                             "/ravo-damaged-" + std::to_string(::getpid()) + ".mdb";
    {
        std::FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        const char head[] = "\0\x01\0\0Standard Jet DB";
        // The header contains zero bytes, so its length comes from sizeof, less the terminator;
        // strlen would stop at 0.
        std::fwrite(head, 1, sizeof head - 1, f);
        std::fclose(f);
    }
    try {
        openDatabase(path);
        ADD_FAILURE() << "a damaged file was opened";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains(QString::fromStdString(path))) << e.Message().toStdString();
    }
    std::remove(path.c_str());
}
