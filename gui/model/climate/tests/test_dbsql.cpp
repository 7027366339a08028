// The database lists: their fixed lines and number formats, the entries of
// the Java components, and what happens when the components are missing or
// too old (one message, fixed lines, the program goes on).
#include "FakeJavaDatabase.h"
#include "MessageRecorder.h"
#include "ModelTestEnv.h"
#include "QtPrinters.h"
#include "TDBSQL.h"
#include "TListItem.h"

#include <gtest/gtest.h>

using namespace ravo;

namespace {

// "text|key|value|value..." of each line (bytes as numbers).
QStringList describe(const TLSLines &lines)
{
    // Column 0 is read as the integer key. The type of each further column decides how it is read,
    // so a flag held as a byte shows up as 0 or 1 at the end of the text.
    QStringList out;
    for (const auto &[text, row] : lines) {
        QStringList cells{text, QString::number(row->GetInteger(0))};
        for (int i = 1; i < row->Count(); ++i)
            cells << (row->Item(i)->TypeCode() == lso::String ? row->GetString(i) : QString::number(row->GetByte(i)));
        out << cells.join(u'|');
    }
    return out;
}

// One or two entries for each kind of list, with keys above 0 so that they can't be mixed up with
// the fixed lines' keys -1 and -2. The true of the heat transfer entry comes back as the byte 1.
TFakeJavaDatabase filledDatabase()
{
    TFakeJavaDatabase db;
    db.AbsEmEntries = {{12, QStringLiteral("White plaster"), QStringLiteral("0.2"), QStringLiteral("0.9")},
                       {13, QStringLiteral("Red brick"), QStringLiteral("0.68"), QStringLiteral("0.93")}};
    db.Reflections = {{3, QStringLiteral("Snow"), QStringLiteral("0.7")}};
    db.SdValues = {{7, QStringLiteral("Paint"), QStringLiteral("0.1")}};
    db.HeatTransfers = {{25, QStringLiteral("Exterior wall"), QStringLiteral("17"), QStringLiteral("6.5"), true}};
    db.DrivingRain = {{4, QStringLiteral("Facade"), QStringLiteral("0"), QStringLiteral("0.05")}};
    db.Languages = {QStringLiteral("Deutsch"), QStringLiteral("English")};
    return db;
}

} // namespace

TEST(DatabaseLists, FixedLinesAroundTheEntriesOfTheComponents)
{
    TTestCache env;
    TMessageRecorder messages;
    TFakeJavaDatabase db = filledDatabase();
    TDBSQL lists(db);
    // The object lives on the stack, so reference counting must not delete it.
    lists.RefCounted = false;
    EXPECT_TRUE(lists.DatabaseUsable());
    EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(u'\n').toStdString();

    TLSLines lines;
    lists.GetAbsEmList(lines);
    // The user line comes first, then the other fixed line, then the entries in the order of the
    // components. The same variable is passed to each getter, so every expected list also shows
    // that the earlier lines were replaced.
    EXPECT_EQ(describe(lines), (QStringList{"User Defined|-1||", "No Absorption/Emission|-2| ----| ----",
                                            "White plaster|12|0.2|0.9", "Red brick|13|0.68|0.93"}));
    lists.GetReflectionShortList(lines);
    EXPECT_EQ(describe(lines), (QStringList{"User Defined|-1|", "No reflection|-2| ----", "Snow|3|0.7"}));
    lists.GetSdValueList(lines);
    EXPECT_EQ(describe(lines), (QStringList{"User Defined|-1|", "No Coating|-2| ----", "Paint|7|0.1"}));
    lists.GetHeatTransferList(lines);
    // Here the entries stand between the fixed lines: the user line is first and the indoor
    // surface last. The closing byte is 1 for the exterior wall and 0 for the indoor surface.
    EXPECT_EQ(describe(lines), (QStringList{"User Defined|-1|||1", "Exterior wall|25|17|6.5|1",
                                            "Indoor Surface|-2|8.0|4.5|0"}));
    lists.GetDrivRainCoeffList(lines);
    EXPECT_EQ(describe(lines), (QStringList{"User Defined|-1|0|0.07", "Roof|-2|1|0", "Facade|4|0|0.05"}));

    // The rule lists are fixed and never ask the components.
    const int calls = db.Calls;
    lists.GetRainAbsorptionList(lines);
    EXPECT_EQ(describe(lines), (QStringList{"User Defined|-1|", "According to inclination and construction type|0|GN",
                                            "No absorption|-2| ----"}));
    lists.GetDepositionFactorList(lines);
    // Keys and row numbers differ by one here, since the user line with key -1 takes row 0; key 1
    // is found in row 2.
    EXPECT_EQ(describe(lines),
              (QStringList{"User Defined|-1|0.5", "Walls below a steep-slope roof|0|0.35",
                           "Walls below a low-slope roof|1|0.5", "Walls subject to rain runoff|2|1"}));
    EXPECT_EQ(db.Calls, calls);

    // A second fill of the same list leaves one set of lines; a component
    // without entries leaves the fixed lines.
    db.AbsEmEntries.clear();
    lists.GetAbsEmList(lines);
    lists.GetAbsEmList(lines);
    // The database was emptied after the lists object had been made, so the list falls from four
    // lines to the two fixed ones. Lines kept from the first fill would make it four again.
    EXPECT_EQ(lines.size(), 2u);

    // The languages in the configured language.
    IPtr<IList> languages;
    lists.GetLanguages(languages);
    ASSERT_EQ(languages->GetCount(), 2);
    auto *second = dynamic_cast<IListItem *>(languages->Get(1));
    ASSERT_NE(second, nullptr);
    // The number after the slash is the language of the configuration, which shows that it was
    // passed on to the components. The tag is the position in the list, counted from 0.
    EXPECT_EQ(second->GetName(), QStringLiteral("English/") + QString::number(env.Config->GetLanguage()));
    EXPECT_EQ(second->GetTag(), 1);
}

TEST(DatabaseLists, MissingOrOldComponentsGiveOneMessageAndTheFixedLines)
{
    TTestCache env;
    // One state of the components and what must follow from it; usable decides the line counts
    // expected below.
    struct Case {
        const char *what;
        bool reachable;
        const char *bridgeFailure;
        const char *version;
        bool versionThrows;
        const char *message;  // the one message shown, or ""
        bool usable;
    };
    // The major version is compared as a number: 12 is accepted although "12" sorts before "3" as
    // text. A bare "3" is refused because the point is missing.
    const Case cases[] = {
        {"version 3.0", true, "", "3.0", false, "", true},
        {"version 12.4", true, "", "12.4", false, "", true},
        {"version 2.9", true, "", "2.9", false, "Database update required!", false},
        {"version without a point", true, "", "3", false, "Database update required!", false},
        {"no version", true, "", "", false, "Database update required!", false},
        {"no JVM (the bridge says so)", false, "JVM failed: no runtime", "3.0", false, "JVM failed: no runtime", false},
        {"a failing call", true, "", "3.0", true, "Can't find method: getVersion", false},
    };
    // Each round has its own recorder and database, so no message or setting carries over to the
    // next case.
    for (const Case &c : cases) {
        TMessageRecorder messages;
        TFakeJavaDatabase db = filledDatabase();
        // The state has to be set before CreateDBInterface, which already asks for the version and
        // shows the message.
        db.Reachable = c.reachable;
        db.BridgeFailure = QString::fromUtf8(c.bridgeFailure);
        db.VersionText = QString::fromUtf8(c.version);
        db.VersionThrows = c.versionThrows;
        CreateDBInterface(db);
        ASSERT_NE(DBInterface(), nullptr) << c.what;
        const QStringList expected = *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{};
        // Comparing the whole list makes a second message fail as well as a wrong one.
        EXPECT_EQ(messages.Texts, expected) << c.what;
        TLSLines lines;
        DBInterface()->GetHeatTransferList(lines);
        // Three lines are the two fixed ones and the exterior wall; two are left when the
        // components can't be used, although the fake still holds its entries.
        EXPECT_EQ(lines.size(), c.usable ? 3u : 2u) << c.what;
        EXPECT_EQ(lines.back().first, QStringLiteral("Indoor Surface")) << c.what;
        DBInterface()->GetAbsEmList(lines);
        EXPECT_EQ(lines.size(), c.usable ? 4u : 2u) << c.what;
        EXPECT_EQ(lines.front().first, QStringLiteral("User Defined")) << c.what;
        // The interface refers to db, so it is freed before db goes out of scope at the end of the
        // round.
        FreeDBInterface();
        EXPECT_EQ(DBInterface(), nullptr);
    }
    // A text without a leading number gives -1, which is below every accepted version.
    EXPECT_EQ(TDBSQL::MajorVersion(QStringLiteral("x.1")), -1);
}
