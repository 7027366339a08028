// Typed value rows of the database lists.
#include "QtPrinters.h"
#include "TLS.h"

#include <gtest/gtest.h>

using namespace ravo;

namespace {

// The position in the list is the index the tests read by. Each value goes in with its type code,
// which decides how it is stored.
IPtr<TLS> row(std::initializer_list<std::pair<std::uint8_t, QVariant>> values)
{
    IPtr<TLS> r(MakeObj<TLS>());
    for (const auto &[code, value] : values)
        r->Add(code, value);
    return r;
}

} // namespace

TEST(TypedRows, CompareTypeByTypeAndValueByValue)
{
    IPtr<TLS> brick = row({{lso::String, "Brick"}, {lso::Int32, 3}});
    EXPECT_TRUE(brick->SameValues(*row({{lso::String, "Brick"}, {lso::Int32, 3}})));
    // Letter case, the number of values and their types all count: 3 as Int16 differs from 3 as
    // Int32.
    EXPECT_FALSE(brick->SameValues(*row({{lso::String, "brick"}, {lso::Int32, 3}})));
    EXPECT_FALSE(brick->SameValues(*row({{lso::String, "Brick"}})));
    EXPECT_FALSE(brick->SameValues(*row({{lso::String, "Brick"}, {lso::Int16, 3}})));
    // The text "1.5" is converted for its type code, so it equals the number; the same 1.5 as a
    // Double does not.
    EXPECT_TRUE(row({{lso::Real48, 1.5}})->SameValues(*row({{lso::Real48, "1.5"}})));
    EXPECT_FALSE(row({{lso::Real48, 1.5}})->SameValues(*row({{lso::Double, 1.5}})));
    EXPECT_TRUE(row({{lso::Extended, 2.25}, {lso::Single, 0.5}})->SameValues(*row({{lso::Extended, 2.25}, {lso::Single, 0.5}})));
}

TEST(TypedRows, ReadOnlyTheBytesAValueHolds)
{
    IPtr<TLS> r = row({{lso::String, "abc"}, {lso::Int8, 200}, {lso::Int16, -5}, {lso::Int32, 0x12345678},
                       {lso::Double, 2.5}, {lso::Zero32, 99}, {42, 1}});
    EXPECT_EQ(r->GetString(0), QString("abc"));
    EXPECT_EQ(r->GetInteger(2), -5);
    EXPECT_EQ(r->GetInteger(3), 0x12345678);
    EXPECT_EQ(r->GetInteger(4), 0);  // a double
    // GetInteger gives 0 for an Int8. Get32 reads that one too, as the unsigned 200, and keeps the
    // sign of the 16-bit -5.
    EXPECT_EQ(r->GetInteger(1), 0);
    EXPECT_EQ(r->Get32(1), 200);
    EXPECT_EQ(r->Get32(2), -5);
    EXPECT_EQ(r->Get32(0), 0);
    // The 99 given for Zero32 does not come back.
    EXPECT_EQ(r->Get32(5), 0);
    EXPECT_EQ(r->GetByte(3), 0x78);
    EXPECT_EQ(r->GetByte(0), 0);
    EXPECT_EQ(r->GetByte(6), 0);  // no content
    EXPECT_EQ(r->Item(6)->StorageSize(), 0);
    EXPECT_EQ(r->Item(7), nullptr);
    EXPECT_EQ(r->GetString(9), QString());
    EXPECT_EQ(r->Get32(-1), 0);

    // Only the lowest byte is replaced, so 0x12345678 becomes 0x123456FF.
    r->SetByte(3, 0xFF);
    EXPECT_EQ(r->GetInteger(3), 0x123456FF);
    // Writes that do not fit the value's type, or whose index is outside the row, are dropped
    // without an error; only the "xyz" for the string at 0 takes effect.
    r->SetByte(0, 1);
    r->SetString(1, QStringLiteral("no string"));
    r->SetString(0, QStringLiteral("xyz"));
    r->SetString(9, QStringLiteral("outside"));
    EXPECT_EQ(r->GetString(0), QString("xyz"));
    EXPECT_EQ(r->GetString(1), QString());
    EXPECT_EQ(r->Get32(1), 200);
}

TEST(TypedRows, CopyTheirValues)
{
    IPtr<TLS> source = row({{lso::String, "Mortar"}, {lso::Double, 0.8}});
    IPtr<TLS> target = row({{lso::Int8, 1}});
    // The copy replaces the Int8 that target held instead of adding to it. The values are then
    // independent: "Plaster" in target leaves "Mortar" in source.
    source->CopyValuesTo(*target);
    EXPECT_TRUE(target->SameValues(*source));
    target->SetString(0, QStringLiteral("Plaster"));
    EXPECT_EQ(source->GetString(0), QString("Mortar"));
    EXPECT_EQ(source->Count(), 2);

    TLSLines lines{{QStringLiteral("a"), source}, {QStringLiteral("b"), target}};
    FreeLSLines(lines);
    EXPECT_TRUE(lines.empty());
}
