// Sources and sinks: names, the overlap rule, moving, the climates that can
// drive them, their persistence and the conversion of their series files.
#include "MessageDialogs.h"
#include "MessageOf.h"
#include "ModelTestEnv.h"
#include "QtPrinters.h"
#include "TCFDOuterFace.h"
#include "TFilerStack.h"
#include "TSource.h"
#include "Tools.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

using namespace ravo;

namespace {

// A list whose rectangles come from the sources' own texts, with a record of
// the change notifications.
struct TSourceFixture {
    // Holds the notified pointers in the order they came; a null entry is a notification that
    // names no source.
    std::vector<TSource *> Changes;
    // The vertical axis points up: YPos is the lower edge and YPos plus Height the upper one, so
    // "0", "0", "10", "10" covers 0 to 10 both ways. The second callback adds no faces, so the
    // list offers none.
    TSourceList List{[](const TSource &s, TFRect &r) {
                         const double x = StrToDoubleLax(s.XPos), y = StrToDoubleLax(s.YPos);
                         r = FRect(x, y + StrToDoubleLax(s.Height), x + StrToDoubleLax(s.Width), y);
                     },
                     [](std::vector<IPtr<ICFDFace>> &) {},
                     [this](TSourceList &, TSource *s) { Changes.push_back(s); }};

    TSource *add(int kind, const char *x, const char *y, const char *w = "10", const char *h = "10")
    {
        // Writes the fields directly instead of calling the setters. Placing a source this way
        // runs no overlap check and records no change, so a test can build its starting layout
        // freely.
        TSource *s = List.Add(kind);
        s->XPos = QString::fromLatin1(x);
        s->YPos = QString::fromLatin1(y);
        s->Width = QString::fromLatin1(w);
        s->Height = QString::fromLatin1(h);
        return s;
    }
};

} // namespace

TEST(Sources, GetUniqueNamesInTheirList)
{
    TSourceFixture f;
    EXPECT_EQ(f.List.Add(sk::Moisture)->Name, QString("Source1"));
    EXPECT_EQ(f.List.Add(sk::Moisture)->Name, QString("Source2"));
    EXPECT_EQ(f.List.Add(sk::Heat)->Name, QString("Source3"));
    f.List.Delete(0);
    // Deleting the first source frees the number 1, and the next source takes it again. The new
    // source still goes to the end of the list, at index 2.
    TSource *air = f.List.Add(sk::AirExchange);
    EXPECT_EQ(air->Name, QString("Source1"));
    // An unknown kind gives null and adds nothing: three added, one deleted and one added leave a
    // count of 3.
    EXPECT_EQ(f.List.Add(7), nullptr);
    EXPECT_EQ(f.List.GetCount(), 3);
    EXPECT_EQ(f.List.GetSource(3), nullptr);
    EXPECT_EQ(f.List.IndexOf(air), 2);

    // The kinds: colour, help context and whether they start constant.
    EXPECT_EQ(f.List.GetSource(0)->Color, QString("$FF0000"));
    // The deletion moved the sources up, so index 0 is now the second moisture source and index 1
    // the heat source.
    EXPECT_EQ(f.List.GetSource(1)->Color, QString("$FF"));
    EXPECT_EQ(f.List.GetSource(1)->HelpContext, 1460);
    EXPECT_FALSE(air->IsConstant);
    EXPECT_EQ(air->Color, QString("$800000"));
    EXPECT_EQ(air->GetTimeAxisTitle(), QString("Time [h]"));
    EXPECT_EQ(air->GetValueAxisTitle(), QString("Air Changes [1/h]"));
}

TEST(Sources, OfOneKindMayNotOverlap)
{
    TSourceFixture f;
    f.add(sk::Heat, "0", "0");
    TSource *moisture = f.add(sk::Moisture, "50", "0");
    moisture->SetXPos(QStringLiteral("0"));  // heat and moisture may overlap
    EXPECT_EQ(moisture->XPos, QString("0"));
    // An accepted change is notified once, with null. The two add calls before it left no entry.
    EXPECT_EQ(f.Changes, (std::vector<TSource *>{nullptr}));

    TSource *heat = f.add(sk::Heat, "50", "0");
    f.Changes.clear();
    // The move would cover 5 to 15 and cut into the first heat source at 0 to 10. The old text
    // comes back, and a second notification names the source concerned.
    heat->SetXPos(QStringLiteral("5"));
    EXPECT_EQ(heat->XPos, QString("50"));  // undone
    EXPECT_EQ(f.Changes, (std::vector<TSource *>{nullptr, heat}));
    // 10 to 20 shares only the edge at 10 with the first heat source, which does not count as an
    // overlap.
    heat->SetXPos(QStringLiteral("10"));  // only touching
    EXPECT_EQ(heat->XPos, QString("10"));
    heat->SetWidth(QString());  // ignored
    EXPECT_EQ(heat->Width, QString("10"));

    TSource *air = f.add(sk::AirExchange, "100", "0");
    // Now the air exchange spans -5 to 5 vertically. At x = 2 it would cover 2 to 12 and meet the
    // heat and moisture sources at 0 to 10, so this kind is checked against other kinds too.
    air->SetYPos(QStringLiteral("-5"));
    air->SetXPos(QStringLiteral("2"));  // an air exchange overlaps nothing
    EXPECT_EQ(air->XPos, QString("100"));
    // The point is a corner of the rectangle, so the edges belong to the source.
    EXPECT_EQ(f.List.SourceAt(100, -5), air);
    // Heat and moisture both cover this point; the one with the lower index is returned.
    EXPECT_EQ(f.List.SourceAt(5, 5), f.List.GetSource(0));
    EXPECT_EQ(f.List.SourceAt(500, 500), nullptr);
}

TEST(Sources, MoveByTheDifferenceToTheLastPoint)
{
    TSourceFixture f;
    TSource *s = f.add(sk::Heat, "12,5", "40");
    s->MoveTo(3, 4);  // the first call only records the point
    EXPECT_EQ(s->XPos, QString("12,5"));
    // The shift is the difference to the recorded point, 1.3 and 2.4. 12,5 becomes 13,8 and keeps
    // its comma; 40 has no decimals, so 42.4 is rounded to 42.
    s->MoveTo(4.3, 6.4);
    EXPECT_EQ(s->XPos, QString("13,8"));
    EXPECT_EQ(s->YPos, QString("42"));
    EXPECT_FALSE(s->Moving);

    // The result keeps the decimal sign and the number of decimals of the text, while surrounding
    // blanks are dropped: " 1.25 " plus 1 gives "2.25".
    struct TShift {
        const char *Text;
        double Delta;
        const char *Result;
    };
    for (const TShift &c : {TShift{"12,5", 1.3, "13,8"}, TShift{"40", 2.4, "42"}, TShift{" 1.25 ", 1, "2.25"},
                            TShift{"7", -10, "-3"}, TShift{"0.5", -0.2, "0.3"}})
        EXPECT_EQ(ShiftText(QString::fromLatin1(c.Text), c.Delta), QString::fromLatin1(c.Result)) << c.Text;
}

TEST(Sources, NeedAClimateThatCanDriveThem)
{
    // Declared first, so that it is destroyed last: the configuration stays installed until the
    // sources and surfaces below are gone.
    TTestCache env;
    TSourceFixture f;
    TSource *moisture = f.List.Add(sk::Moisture);
    TSource *air = f.List.Add(sk::AirExchange);
    // Without a boundary a moisture source passes only when the argument is false, while an air
    // exchange fails even then.
    EXPECT_FALSE(moisture->ClimateSufficient(true));
    EXPECT_TRUE(moisture->ClimateSufficient(false));
    EXPECT_FALSE(air->ClimateSufficient(false));

    IPtr<ICFDOuterFace> wall = NewOuterSurface();
    moisture->SetBoundary(wall.get());
    EXPECT_EQ(moisture->AttributeID, wall->GetID());
    EXPECT_TRUE(moisture->ClimateSufficient(true));  // an outdoor climate from a file
    // Changing the climate of the surface is enough to turn the answer; the source need not be
    // given its boundary again.
    RavoClimateOf(wall.get())->SetClimateType(1);
    EXPECT_FALSE(moisture->ClimateSufficient(true));
    EXPECT_TRUE(moisture->ClimateSufficient(false));
    // The air exchange has no boundary of its own here; the surface passed as second argument is
    // the one examined.
    EXPECT_TRUE(air->ClimateSufficient(true, wall.get()));
    wall->SetOutletBoundary(1);
    // The same call succeeded before the outlet was set, so the outlet alone turns the answer.
    // Moisture had already failed through climate type 1.
    EXPECT_FALSE(air->ClimateSufficient(true, wall.get()));
    EXPECT_FALSE(moisture->ClimateSufficient(true));

    IPtr<ICFDFace> inner = NewInnerSurface();
    // The stored wall would still give false, so a surface passed in takes precedence over the
    // stored one.
    EXPECT_TRUE(moisture->ClimateSufficient(true, inner.get()));  // no climate to ask
}

TEST(Sources, SaveAndLoadThroughTheFiler)
{
    const QString file = QString::fromStdString(ravotest::makeTempDir("sources")) + QStringLiteral("/sources.xml");
    {
        TSourceFixture f;
        f.add(sk::Heat, "1", "2", "3", "4")->Value = QStringLiteral("0.5");
        TSource *m = f.add(sk::Moisture, "5", "6");
        m->SetFileName(QStringLiteral("rain.txt"));
        m->IsConstant = false;
        f.add(sk::AirExchange, "7", "8");
        // The filer is opened before the scope is made and closed before the same file is opened
        // for reading below.
        OpenFiler(file, kFilerXML, kFilerModeWrite, QStringLiteral("Sources"));
        TFilerScope scope;
        f.List.Save();
        scope.Close();
    }
    // A second, empty list, so whatever is checked below can only come from the file.
    TSourceFixture g;
    OpenFiler(file, kFilerXML, kFilerModeRead);
    {
        TFilerScope scope;
        g.List.Load();
        scope.Close();
    }
    ASSERT_EQ(g.List.GetCount(), 3);
    EXPECT_EQ(g.List.GetSource(0)->GetKind(), sk::Heat);
    EXPECT_EQ(g.List.GetSource(0)->Value, QString("0.5"));
    EXPECT_EQ(g.List.GetSource(0)->Height, QString("4"));
    EXPECT_EQ(g.List.GetSource(1)->FileName, QString("rain.txt"));
    EXPECT_FALSE(g.List.GetSource(1)->IsConstant);
    EXPECT_EQ(g.List.GetSource(1)->ColorValue, 0xFF0000);
    EXPECT_EQ(g.List.GetSource(2)->Name, QString("Source3"));
    // Loaded sources must belong to the list that loaded them; the list that saved them no longer
    // exists here.
    EXPECT_EQ(g.List.GetSource(2)->Owner, &g.List);

    // An unknown type is skipped; a series name with a folder is refused.
    const QByteArray unknown = "<S><Count>2</Count><Source><Type>7</Type><Name>x</Name></Source>"
                               "<Source><Type>0</Type><Color>clRed</Color></Source></S>";
    TSourceFixture h;
    OpenXMLStringReader(unknown);
    {
        TFilerScope scope;
        h.List.Load();
        scope.Close();
    }
    // Count says 2, but the entry of type 7 yields no source, and reading goes on with the next
    // one.
    ASSERT_EQ(h.List.GetCount(), 1);
    // Colour names are understood as well as "$" numbers; red lies in the lowest byte.
    EXPECT_EQ(h.List.GetSource(0)->ColorValue, 0x0000FF);

    TSourceFixture evil;
    OpenXMLStringReader(QByteArray("<S><Count>1</Count><Source><Type>0</Type><FileName>../../x.txt</FileName>"
                                   "</Source></S>"));
    TFilerScope scope;
    // Loading applies the same rule to file names as the setter below, and the message quotes the
    // name refused.
    EXPECT_TRUE(MessageOf([&] { evil.List.Load(); }).contains("../../x.txt"));
    EXPECT_THROW(evil.add(sk::Heat, "0", "0")->SetFileName(QStringLiteral("/etc/passwd")), EFileError);
}

// The kernel's form of a series file ----------------------------------------

class SourceFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Collects the messages and answers OK, so that no dialog waits for a user.
        SetMsgDlgProc([this](const QString &text, int, std::uint16_t, int) {
            Messages.append(text);
            return mr::OK;
        });
    }
    // The installed function holds a pointer to this fixture and must not outlive it.
    void TearDown() override { SetMsgDlgProc({}); }

    void write(const char *name, const std::string &content) const
    {
        ravotest::writeFile((Env.Cache + QString::fromLatin1(name)).toStdString(), content);
    }
    // The converted file lies beside its source, with ".tmp" added to the full name: heat.txt
    // gives heat.txt.tmp.
    bool converted(const char *name) const { return QFileInfo::exists(Env.Cache + QString::fromLatin1(name) + ".tmp"); }

    TTestCache Env;
    QStringList Messages;
};

TEST_F(SourceFiles, AreWrittenAsTheKernelReadsThem)
{
    const std::string expected = Env.Cache.toStdString() + "expected.txt";
    ravotest::writeFile(expected, "8.76000E+003 1.50000E+001\r\n");
    // Both line end styles and a blank last line must give the same bytes; the two heading lines
    // are dropped.
    for (const char *content : {"Time Value\r\nh W\r\n8760 15\r\n", "Time Value\nh W\n8760 15\n\n"}) {
        SCOPED_TRACE(content);
        write("heat.txt", content);
        ConvertSourceFile(QStringLiteral("heat.txt"));
        const auto cmp = ravotest::runProcess("/usr/bin/cmp", {Env.Cache.toStdString() + "heat.txt.tmp", expected});
        EXPECT_EQ(cmp.exitCode, 0) << cmp.out;
    }

    // Only one heading line this time, with a decimal comma and an exponent among the values. The
    // output has five decimals, a point and a three-digit exponent.
    write("series.txt", "t q\r\n1 -2,5\r\n2 1e-3\r\n");
    ConvertSourceFile(QStringLiteral("series.txt"));
    EXPECT_EQ(ravotest::readFile(Env.Cache.toStdString() + "series.txt.tmp"),
              "1.00000E+000 -2.50000E+000\r\n2.00000E+000 1.00000E-003\r\n");

    ConvertSourceFile(QString());  // nothing to do
    ConvertSourceFile(QStringLiteral("missing.txt"));
    // A missing file is reported by a message, not an exception; the empty name before it added
    // none.
    EXPECT_EQ(Messages, QStringList{"Could not find file \"missing.txt\"."});
    EXPECT_FALSE(converted("missing.txt"));
}

TEST_F(SourceFiles, WithBadContentLeaveNoConvertedFile)
{
    write("three.txt", "a b c\r\n1 2 3\r\n");
    EXPECT_TRUE(MessageOf([] { ConvertSourceFile(QStringLiteral("three.txt")); })
                    .contains("File must contain 2 columns"));
    EXPECT_FALSE(converted("three.txt"));

    // A converted file of an earlier run goes as well.
    write("letter.txt", "Time Value\r\nh W\r\n1 2\r\n2 3\r\n3 x\r\n");
    write("letter.txt.tmp", "1.00000E+000 2.00000E+000\r\n");
    // Rows are counted from the first line of numbers: "3 x" is the fifth line of the file but row
    // 3.
    const QString message = MessageOf([] { ConvertSourceFile(QStringLiteral("letter.txt")); });
    EXPECT_TRUE(message.contains("Invalid numeric input (row 3, col 2, x)")) << message.toStdString();
    EXPECT_FALSE(converted("letter.txt"));

    // A folder in the name raises an exception, unlike a plain name that is not found.
    EXPECT_THROW(ConvertSourceFile(QStringLiteral("../letter.txt")), EFileError);
}
