// Curves, interpolation and the stream form of tabulated functions.
#include "QtPrinters.h"
#include "Exceptions.h"
#include "Quantities.h"
#include "TFunction.h"
#include "TRealKurve.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace ravo;

namespace {

// Exercises curves of real and text points, and functions built from text points, on small
// hand-made inputs. Real curves are filled with Add or through a small helper and then
// interpolated, while Assign converts between the text and real kinds in both directions.
// Functions pass through in-memory buffers, so their stream form can be compared with literal hex
// or read from it. The last test changes a program-wide setting and puts it back.
TRealKurve realCurve(std::initializer_list<TRPoint> points)
{
    TRealKurve c;
    for (const TRPoint &p : points)
        c.Add(p);
    return c;
}

TEST(Curves, Interpolation)
{
    TRealKurve c;
    // No case expects -1, so a call that reports success without writing y fails the comparison
    // that follows.
    double y = -1;
    EXPECT_FALSE(c.Interpolate(1, true, y));
    c.Add(RPoint(0, 0));
    EXPECT_FALSE(c.Interpolate(1, false, y));
    // With a single point, x = 1 lies outside the curve, so only the call that allows outside
    // values succeeds.
    EXPECT_TRUE(c.Interpolate(1, true, y));
    c.Add(RPoint(10, 100));
    // Between (0, 0) and (10, 100), x = 5 gives 50. Past the end, x = 12 is refused unless outside
    // is set, and then the end value 100 is held.
    struct Case {
        double x;
        bool outside, ok;
        double y;
    } cases[] = {{5, false, true, 50}, {10, false, true, 100}, {12, false, false, 0},
                 {12, true, true, 100}, {-1, true, true, 0},   {0, false, true, 0}};
    for (const Case &k : cases) {
        y = -1;
        EXPECT_EQ(c.Interpolate(k.x, k.outside, y), k.ok) << k.x;
        if (k.ok) {
            EXPECT_EQ(y, k.y) << k.x;
        }
    }
    // Sorting on Add gives (0,1), (10,2), (10,3), (20,4), a jump at x = 10. On the jump the first
    // point wins, giving 2; at 15 the segment starts from the second one, giving 3 + (4 - 3) * 0.5
    // = 3.5.
    TRealKurve step;
    step.AutoSort = true;
    for (auto p : {RPoint(20, 4), RPoint(10, 2), RPoint(0, 1), RPoint(10, 3)})
        step.Add(p);
    EXPECT_EQ(step.Points[1].y, 2);  // equal x keep their order
    ASSERT_TRUE(step.Interpolate(10, false, y));
    EXPECT_EQ(y, 2);
    ASSERT_TRUE(step.Interpolate(15, false, y));
    EXPECT_EQ(y, 3.5);
    EXPECT_EQ(GetRPoint(step, 9).x, 0);
}

TEST(Curves, TextAndRealPoints)
{
    TStringKurve s;
    s.Kind = 3;
    // The text "0,5" has a decimal comma and still converts to 0.5.
    s.Add(SPoint(QStringLiteral("0,5"), QStringLiteral("1")));
    TRealKurve r;
    ASSERT_TRUE(r.Assign(&s));
    EXPECT_EQ(r.Kind, 3);
    EXPECT_EQ(r.Points[0].x, 0.5);
    EXPECT_EQ(r.Points[0].y, 1);
    s.Add(SPoint(QStringLiteral("abc"), QStringLiteral("1")));
    // One unreadable text fails the whole Assign and empties the target, so neither its former
    // points nor the converted first point remain.
    EXPECT_FALSE(r.Assign(&s));
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(s.CheckAscending(), 0);

    TRealKurve third = realCurve({RPoint(1.0 / 3.0, 2)});
    TStringKurve t;
    ASSERT_TRUE(t.Assign(&third));
    // Real to text keeps four significant digits, so 1/3 does not survive a round trip exactly.
    EXPECT_EQ(t.Points[0].x, QStringLiteral("0.3333"));
    EXPECT_EQ(t.CheckAscending(), 3);
    t.Add(SPoint(QStringLiteral("1"), QStringLiteral("1")));
    EXPECT_EQ(t.CheckAscending(), 1);

    // Positions out of range are ignored without an error. Count() is out of range for Insert too,
    // so it cannot append; Add does that.
    t.Insert(t.Count(), SPoint(QStringLiteral("9"), QStringLiteral("9")));
    t.Delete(-1);
    t.SetPoint(5, SPoint(QStringLiteral("9"), QStringLiteral("9")));
    EXPECT_EQ(t.Count(), 2);
    t.Insert(0, SPoint(QStringLiteral("0"), QStringLiteral("0")));
    EXPECT_EQ(GetSPoint(t, 0).x, QStringLiteral("0"));
    EXPECT_EQ(GetSPoint(t, 3), TSPoint());
}

QByteArray saved(const TFunction &f)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    f.SaveToStream(b);
    return b.data();
}

void load(TFunction &f, const QByteArray &bytes)
{
    QBuffer b;
    // The data must be set before open, because QBuffer ignores setData on an open device.
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    f.LoadFromStream(b);
}

TEST(Curves, FunctionStreamForm)
{
    TFunction f(0, nullptr, true);
    EXPECT_EQ(RegisteredFunctions().back(), &f);
    for (auto [x, y] : {std::pair{"0", "0"}, {"0.5", "10"}, {"1", "20"}})
        f.Add(SPoint(QString::fromLatin1(x), QString::fromLatin1(y)));
    QByteArray bytes = saved(f);
    // Words are 16 bits, low byte first: version 2, then count 2, then each text as a length and
    // its characters. The first point (0, 0) is not stored, so three points give a count of 2.
    EXPECT_EQ(bytes.toHex().toStdString(), "0200" "0200" "0300302e35" "02003130" "010031" "02003230");
    TFunction back(0);
    load(back, bytes);
    EXPECT_EQ(back.Points, f.Points);

    TFunction shifted(0);
    shifted.Add(SPoint(QStringLiteral("1"), QStringLiteral("5")));
    shifted.Add(SPoint(QStringLiteral("2"), QStringLiteral("6")));
    load(back, saved(shifted));
    // Reading puts (0, 0) in front of the stored points, so a function that starts at (1, 5) loses
    // that point on the round trip.
    EXPECT_EQ(back.Points, (std::vector<TSPoint>{{"0", "0"}, {"2", "6"}}));

    load(back, QByteArray::fromHex("0100" "0100" "010037" "010038"));  // version 1 stores every point
    EXPECT_EQ(back.Points, (std::vector<TSPoint>{{"7", "8"}}));
    load(back, QByteArray::fromHex("0300" "ffff"));
    EXPECT_EQ(back.Points, (std::vector<TSPoint>{{"0", "0"}}));
    load(back, QByteArray::fromHex("0000"));
    EXPECT_TRUE(back.IsEmpty());
    TFunction empty(0);
    EXPECT_EQ(saved(empty).toHex().toStdString(), "02000000");
    // The text announces one character but the data ends there. The error leaves the function
    // empty, not half filled.
    EXPECT_THROW(load(back, QByteArray::fromHex("0200" "ffff" "0100")), EFilerError);
    EXPECT_TRUE(back.IsEmpty());
    EXPECT_THROW(load(back, QByteArray::fromHex("0200" "0100" "ff00")), EFilerError);
}

TEST(Curves, FunctionAxes)
{
    auto q = FunctionQuantities(0);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->X, 11);
    EXPECT_EQ(q->Y, 6);
    EXPECT_EQ(FunctionQuantities(8)->Y, 28);
    EXPECT_FALSE(FunctionQuantities(9));
    // Mode 1 turns the Y quantity of function 0 from 6 into 24. The setting is global, so later
    // tests depend on the reset to 0 below.
    QuantitySettings().WaterContentMode = 1;
    EXPECT_EQ(FunctionQuantities(0)->Y, 24);
    EXPECT_EQ(FunctionQuantities(3)->X, 24);
    QuantitySettings().WaterContentMode = 0;
}

} // namespace
