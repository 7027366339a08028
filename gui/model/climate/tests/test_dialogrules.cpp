// The rules of the surface and allocation list dialogs that need no window:
// matching database lines, the number fields, the angles of the orientation
// page, the rain factors, the names of new items and the lists of the
// allocation dialog.  The source editor's rules are tested beside the
// sources.
#include "MessageRecorder.h"
#include "NamedItem.h"
#include "ModelTestEnv.h"
#include "OuterFaceRules.h"
#include "QtPrinters.h"
#include "TAllocationList.h"
#include "TCFDOuterFace.h"
#include "TDBSQL.h"
#include "ItemNames.h"
#include "GlobalTexts.h"

#include <gtest/gtest.h>

using namespace ravo;

namespace {

// Fills a row list through the given getter. With NoJavaDatabase as its source it holds nothing
// but fixed lines, so the row numbers in the tests don't depend on a database. The lines are
// stored in the returned object and stay usable after the TDBSQL is gone.
TRowList fixedLines(void (TDBSQL::*fill)(TLSLines &))
{
    TDBSQL lists(NoJavaDatabase());
    lists.RefCounted = false;
    TRowList rows;
    (lists.*fill)(rows.Lines);
    return rows;
}

} // namespace

TEST(DialogRules, SelectRowMatchesKeyAndValuesElseTakesTheUserLine)
{
    // The rows are: 0 the user line with 0.5, 1 the steep-slope roof with 0.35, 2 the low-slope
    // roof with 0.5, 3 rain runoff with 1. Key 1 with the text "0.5" therefore selects row 2.
    TRowList rows = fixedLines(&TDBSQL::GetDepositionFactorList);
    rows.SelectRow(1, {QStringLiteral("0.5")});
    EXPECT_EQ(rows.Selected, 2);
    // The same key with another value: the user line holds the value.
    rows.SelectRow(1, {QStringLiteral("0.50")});
    // Values are matched as text: "0.50" is not "0.5", so the row with key 1 is passed over and
    // the text is kept as it was entered.
    EXPECT_EQ(rows.Selected, 0);
    EXPECT_EQ(rows.Value(0, 1), QStringLiteral("0.50"));
    // No row has key 9, so the value goes to the user line.
    rows.SelectRow(9, {QStringLiteral("0.7")});
    EXPECT_EQ(rows.Selected, 0);
    EXPECT_EQ(rows.Value(0, 1), QStringLiteral("0.7"));
    // Key -1 is the user line itself; it takes over the new value.
    rows.SelectRow(-1, {QStringLiteral("0.8")});
    EXPECT_EQ(rows.Value(0, 1), QStringLiteral("0.8"));
    // Below -2 the user line is selected as it is.
    rows.Selected = 3;
    rows.SelectRow(-3, {QStringLiteral("9")});
    EXPECT_EQ(rows.Selected, 0);
    // The 9 handed over with key -3 is dropped and the earlier value stays.
    EXPECT_EQ(rows.Value(0, 1), QStringLiteral("0.8"));

    // Typing changes the user line only while it is selected.
    rows.UpdateUserRow(1, QStringLiteral("0.6"));
    EXPECT_EQ(rows.Value(0, 1), QStringLiteral("0.6"));
    rows.Selected = 1;
    rows.UpdateUserRow(1, QStringLiteral("0.9"));
    // Row 1 is a fixed line, so the typed 0.9 must not reach it.
    EXPECT_EQ(rows.Value(1, 1), QStringLiteral("0.35"));
    EXPECT_FALSE(rows.IsUserRow());
    rows.SelectUserRow();
    EXPECT_TRUE(rows.IsUserRow());
    // A stored FD of 0.5 without its line finds the low-slope roof, not the
    // user line that holds 0.5 as well.
    EXPECT_EQ(rows.Text(FindLineByValue(rows, 0.5)), QStringLiteral("Walls below a low-slope roof"));
    // A value that no line holds gives -1, not the index of the user line, and the caller has to
    // tell the two apart.
    EXPECT_EQ(FindLineByValue(rows, 0.42), -1);
}

TEST(DialogRules, UnitFieldsAcceptZeroToOne)
{
    // Values outside the range are replaced by the nearer limit: 1e3 is read as 1000 and gives
    // "1". A value inside is given back as typed, so "0,5" keeps its comma.
    const std::pair<const char *, const char *> cases[] = {
        {"1.5", "1"}, {"-0.2", "0"}, {"0,5", "0,5"}, {"1", "1"}, {"0", "0"}, {"0.25", "0.25"}, {"1e3", "1"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(UnitFractionText(QString::fromUtf8(in)), std::optional<QString>(QString::fromUtf8(out))) << in;
    // No result means that the text is no number. That differs from "0", which is a valid entry; a
    // number with something after it doesn't count either.
    for (const char *ignored : {"", " ----", "abc", "0.2x"})
        EXPECT_FALSE(UnitFractionText(QString::fromUtf8(ignored)).has_value()) << ignored;
}

TEST(DialogRules, CompassAndSideViewAngles)
{
    // Centre (50, 50): below 0, left 90, above 180, right 270; clicks snap
    // to 22.5 degrees, hints do not.
    EXPECT_EQ(CompassClickAzimuth(50, 90, 50, 50), QStringLiteral("0"));
    EXPECT_EQ(CompassClickAzimuth(10, 50, 50, 50), QStringLiteral("90"));
    EXPECT_EQ(CompassClickAzimuth(50, 10, 50, 50), QStringLiteral("180"));
    EXPECT_EQ(CompassClickAzimuth(90, 50, 50, 50), QStringLiteral("270"));
    // The point is 20 to the left and 20 below the centre, exactly halfway between 0 and 90.
    EXPECT_EQ(CompassClickAzimuth(30, 70, 50, 50), QStringLiteral("45"));
    // The point is 10 to the left and 40 below: atan(10 / 40) is about 14 degrees. That is nearer
    // to 22.5 than to 0, so the click snaps upwards while the hint below shows the 14.
    EXPECT_EQ(CompassClickAzimuth(40, 90, 50, 50), QStringLiteral("22.5"));
    EXPECT_EQ(CompassHint(40, 90, 50, 50), QStringLiteral("14 °"));
    // With y growing downwards, pi / 2 points down. The pointer for azimuth 0 is thus drawn where
    // a click gives 0.
    EXPECT_NEAR(*AzimuthDrawingAngle(QStringLiteral("0")), 3.14159265 / 2, 1e-8);
    EXPECT_FALSE(AzimuthDrawingAngle(QStringLiteral("361")).has_value());

    // Azimuths run round the circle: 360 + 1 gives 1 and 0 - 1 gives 359. The result is a whole
    // number, so 45.4 + 1 becomes 46, and a text that is no number counts as 0.
    const std::tuple<const char *, int, const char *> azimuthSteps[] = {
        {"360", 1, "1"}, {"0", -1, "359"}, {"45.4", 1, "46"}, {"nonsense", 1, "1"}, {"180", -1, "179"},
    };
    for (const auto &[text, step, result] : azimuthSteps)
        EXPECT_EQ(StepAzimuth(QString::fromUtf8(text), step), QString::fromUtf8(result)) << text;
    // Inclinations stop at their limits and don't wrap: 88 + 5 stays at 90 and 3 - 5 at 0.
    const std::tuple<const char *, int, const char *> inclinationSteps[] = {
        {"88", 5, "90"}, {"3", -5, "0"}, {"45", 5, "50"}, {"x", 5, "5"},
    };
    for (const auto &[text, step, result] : inclinationSteps)
        EXPECT_EQ(StepInclination(QString::fromUtf8(text), step), QString::fromUtf8(result)) << text;

    // Side view with its origin at (10, 100): right 0, up 90, diagonal 45,
    // below the axis 0, left of the origin 90.
    EXPECT_EQ(SideViewInclination(60, 100, 10, 100), QStringLiteral("0"));
    EXPECT_EQ(SideViewInclination(10, 20, 10, 100), QStringLiteral("90"));
    // 50 to the right and 50 above the origin; y is smaller further up, so the height is 100 - 50.
    EXPECT_EQ(SideViewInclination(60, 50, 10, 100), QStringLiteral("45"));
    EXPECT_EQ(SideViewInclination(60, 150, 10, 100), QStringLiteral("0"));
    // Left of the origin the angle would pass 90, so it is held there.
    EXPECT_EQ(SideViewInclination(0, 50, 10, 100), QStringLiteral("90"));
    EXPECT_EQ(SideViewHint(60, 50, 10, 100), QStringLiteral("45 °"));
    EXPECT_TRUE(InclinationIsWall(QStringLiteral("90")));
    EXPECT_FALSE(InclinationIsWall(QStringLiteral("45")));
    EXPECT_FALSE(InclinationIsWall(QStringLiteral("95")));  // no inclination: 0
}

TEST(DialogRules, RainExposureFactorsAndRainAbsorption)
{
    // The arguments are two category indices counted from 0. An index outside the table, -1 or 3
    // here, gives no value and not a neighbouring one.
    EXPECT_EQ(ExposureFactor(1, 1), 1.2);
    EXPECT_EQ(ExposureFactor(2, 2), 1.5);
    EXPECT_FALSE(ExposureFactor(-1, 1).has_value());
    EXPECT_FALSE(ExposureFactor(1, 3).has_value());
    int h = -1, e = -1;
    // The reverse search, from the factor to its indices. 0.7f is about 0.699999988 while 1.4 is a
    // double, so both must be found in spite of the float rounding.
    ASSERT_TRUE(FindExposureCategories(0.7f, h, e));
    EXPECT_EQ(std::pair(h, e), std::pair(0, 2));
    ASSERT_TRUE(FindExposureCategories(1.4, h, e));
    EXPECT_EQ(std::pair(h, e), std::pair(0, 0));
    // 0.9 is not in the table; the search fails and doesn't take the nearest factor.
    EXPECT_FALSE(FindExposureCategories(0.9, h, e));

    // Exactly 90 gives 0.7 and anything below gives 1, even 89.99999999, so the limit isn't
    // rounded. A text that is no inclination from 0 to 90 gives an empty result, and the dashes
    // appear once either flag is false.
    const std::tuple<bool, bool, const char *, const char *> cases[] = {
        {true, true, "90", "0.7"},  {true, true, "30", "1"},        {true, true, "89.99999999", "1"},
        {true, true, "abc", ""},    {true, true, "95", ""},         {false, true, "30", " ----"},
        {true, false, "30", " ----"},
    };
    for (const auto &[applies, relevant, inclination, result] : cases)
        EXPECT_EQ(RainAbsorptionByInclination(applies, relevant, QString::fromUtf8(inclination)),
                  QString::fromUtf8(result))
            << inclination;
}

TEST(DialogRules, OrientationAndTheRadiationBalanceQuestion)
{
    TTestCache env;
    IPtr<IRavoClimate> c(MakeObj<TRavoClimate>());
    EXPECT_TRUE(OrientationApplies(c.get()));
    c->SetClimateFileSelectType(1);
    c->SetFilename(QStringLiteral("/klima/Holzkirchen.wet"));
    EXPECT_TRUE(OrientationApplies(c.get()));
    // With file selection type 1 the file's extension decides: the .wet file above has an
    // orientation, the .kli file has none.
    c->SetFilename(QStringLiteral("/klima/monthly.kli"));
    EXPECT_FALSE(OrientationApplies(c.get()));
    // The .kli name is still set, but it no longer counts once the selection type is 0.
    c->SetClimateFileSelectType(0);
    EXPECT_TRUE(OrientationApplies(c.get()));
    c->SetClimateType(3);
    EXPECT_FALSE(OrientationApplies(c.get()));

    QString inclination;
    c->SetInclination(QStringLiteral("45"));
    // The question comes up for an inclination below 90 while the radiation balance is off. The
    // inclination is handed back as text for the message.
    EXPECT_TRUE(RadiationBalanceQuestion(c.get(), inclination));
    EXPECT_EQ(inclination, QStringLiteral("45"));
    c->SetInclination(QStringLiteral("89,5"));
    EXPECT_TRUE(RadiationBalanceQuestion(c.get(), inclination));
    c->SetIsRadiationBalanceEnabled(true);
    EXPECT_FALSE(RadiationBalanceQuestion(c.get(), inclination));
    c->SetIsRadiationBalanceEnabled(false);
    // A vertical wall needs no question, and neither an empty text nor one that is no number may
    // raise it.
    for (const char *no : {"90", "", "steep"}) {
        c->SetInclination(QString::fromUtf8(no));
        EXPECT_FALSE(RadiationBalanceQuestion(c.get(), inclination)) << no;
    }
}

TEST(DialogRules, SurfaceOrderAndUniqueNames)
{
    TTestCache env;
    std::vector<IPtr<ICFDFace>> surfaces;
    for (const char *name : {"b", "Z", "A"}) {
        IPtr<ICFDFace> s = NewOuterSurface();
        s->SetName(QString::fromUtf8(name));
        surfaces.push_back(s);
    }
    // Only "Z" becomes an outlet, which puts it ahead of "A" and "b" in spite of its name.
    surfaces[1]->SetOutletBoundary(1);
    // A stable sort keeps surfaces that compare equal in the order in which they were handed over.
    std::stable_sort(surfaces.begin(), surfaces.end(),
                     [](const IPtr<ICFDFace> &a, const IPtr<ICFDFace> &b) { return SurfaceBefore(a.get(), b.get()); });
    EXPECT_EQ(surfaces[0]->GetName() + surfaces[1]->GetName() + surfaces[2]->GetName(), QStringLiteral("ZAb"));

    QStringList taken = {QStringLiteral("Outer Surface"), QStringLiteral("Outer Surface::1"), QStringLiteral("Item3")};
    auto isTaken = [&taken](const QString &n) { return taken.contains(n); };
    // The plain name and "::1" are taken, so counting goes on to "::2". The 3 is used only when
    // the name is empty.
    EXPECT_EQ(UniqueItemName(QStringLiteral("Outer Surface"), 3, isTaken), QStringLiteral("Outer Surface::2"));
    EXPECT_EQ(UniqueItemName(QStringLiteral("Brick"), 3, isTaken), QStringLiteral("Brick"));
    // An empty name becomes "Item" with the given number. "Item3" is taken, so it gets a suffix
    // like any other name.
    EXPECT_EQ(UniqueItemName({}, 3, isTaken), QStringLiteral("Item3::1"));
    EXPECT_EQ(UniqueItemName({}, 4, isTaken), QStringLiteral("Item4"));
}

TEST(AllocationList, NewCopyDeleteRenameAndClose)
{
    TTestCache env;
    TMessageRecorder messages;
    TItemList model, shown;
    for (const char *name : {"e", "c", "a", "d", "b"})
        model.push_back(NamedItem(QString::fromUtf8(name)));
    // Both lists point to the same objects. Only the order of the shown list changes below, so row
    // and model positions differ.
    shown = model;
    TAllocationList list;
    list.SetModelList(&model);
    list.SetShownList(&shown);
    // Setting the shown list sorts it by name, from "e c a d b" to "a b c d e".
    EXPECT_EQ(list.Name(0) + list.Name(4), QStringLiteral("ae"));
    list.SetAssigned(shown[2].get());
    // After sorting, shown[2] is "c". The assigned object is the start row and also the result
    // until something else is chosen.
    EXPECT_EQ(list.AssignedIndex, 2);
    EXPECT_EQ(list.StartIndex, 2);
    EXPECT_EQ(list.Result.get(), shown[2].get());

    // Unnamed new objects: the count includes the new one.
    EXPECT_EQ(list.New(), -1);
    // Before this callback was set, New gave -1 and added nothing, as only the callback can make
    // an object.
    list.OnNew = [](IPtr<IInterface> &item) { item = NamedItem({}); };
    // The new object goes to the end as row 5. It is the sixth item, hence the name "Item6".
    EXPECT_EQ(list.New(), 5);
    EXPECT_EQ(list.New(), 6);
    EXPECT_EQ(list.Name(5) + u' ' + list.Name(6), QStringLiteral("Item6 Item7"));
    // New objects enter the model list too: five and two.
    EXPECT_EQ(model.size(), 7u);

    // Copies of Brick.
    shown.push_back(NamedItem(QStringLiteral("Brick")));
    list.OnCopy = [](IInterface *source, IPtr<IInterface> &copy) {
        copy = NamedItem(NameOf(IPtr<IInterface>(source)));
    };
    // The row is looked up by name because Brick was pushed straight into the shown list.
    const int brick = list.FindRow(QStringLiteral("Brick"));
    EXPECT_EQ(list.Name(list.Copy(brick)), QStringLiteral("Brick::1"));
    EXPECT_EQ(list.Name(list.Copy(brick)), QStringLiteral("Brick::2"));
    // Brick was only shown: it cannot be deleted.
    EXPECT_FALSE(list.CanDelete(brick));

    // Cancel gives the model list back as it was handed over.
    int result = mr::Cancel;
    EXPECT_TRUE(list.CloseQuery(result, 0));
    // The two new objects and the two copies are gone from the model list again, and "e" is first
    // as before the dialog.
    ASSERT_EQ(model.size(), 5u);
    EXPECT_EQ(NameOf(model[0]), QStringLiteral("e"));

    // Renaming onto another row's name asks; "Yes to all" keeps the name.
    messages.Answer({mr::YesToAll, mr::NoToAll});
    EXPECT_FALSE(list.Rename(0, QStringLiteral("b")));
    EXPECT_EQ(list.Name(0), QStringLiteral("a"));
    EXPECT_TRUE(list.Rename(0, QStringLiteral("b")));
    EXPECT_EQ(list.Name(0), QStringLiteral("b"));
    EXPECT_EQ(messages.Texts,
              QStringList(2, QStringLiteral("Another item already has this name. Keep the previous name?")));
    messages.Texts.clear();
    // No other row is called "a" now, so nothing is asked.
    EXPECT_TRUE(list.Rename(0, QStringLiteral("a")));
    EXPECT_TRUE(messages.Texts.isEmpty());

    // Deleting asks; the last row gives the selection to the new last row.
    TItemList small = {NamedItem(QStringLiteral("x")), NamedItem(QStringLiteral("y"))}, smallShown = small;
    TAllocationList two;
    two.SetModelList(&small);
    two.SetShownList(&smallShown);
    messages.Answer({mr::No});
    // After a "No" the same row is returned and nothing is removed.
    EXPECT_EQ(two.Delete(1), 1);
    EXPECT_EQ(two.RowCount(), 2);
    EXPECT_EQ(two.Delete(1), 0);
    EXPECT_EQ(messages.Texts.last(), QStringLiteral("Do you really want to delete \"y\"?"));
    // Deleting takes the object out of the model list as well as the shown one.
    EXPECT_EQ(small.size(), 1u);
    // No row is left, so the new selection is -1, and row 0 can't be deleted any more.
    EXPECT_EQ(two.Delete(0), -1);
    EXPECT_FALSE(two.CanDelete(0));

    // "&Assign" needs a selected row.
    result = mr::OK;
    // A refused close returns false and the dialog stays open. With row 1 given below, that row's
    // object becomes the result.
    EXPECT_FALSE(list.CloseQuery(result, -1));
    EXPECT_EQ(messages.Texts.last(), QStringLiteral("There is no item selected to assign."));
    EXPECT_TRUE(list.CloseQuery(result, 1));
    EXPECT_EQ(list.Result.get(), shown[1].get());
}

TEST(AllocationList, TakingTheReferenceAway)
{
    TTestCache env;
    TMessageRecorder messages;
    TItemList model = {NamedItem(QStringLiteral("a"))}, shown = model;
    TAllocationList list;
    list.SetModelList(&model);
    list.SetShownList(&shown);
    list.SetAssigned(shown[0].get());

    // Ignore is the dialog result that stands for taking the reference away.
    int result = mr::Ignore;
    messages.Answer({mr::No});
    // Answering "No" keeps the dialog open.
    EXPECT_FALSE(list.CloseQuery(result, 0));
    EXPECT_EQ(messages.Texts.last(),
              QStringLiteral("Do you really want to delete the reference?\nThis might result in a removal of the "
                             "referenced item (if there are no further references)."));
    // Without a callback: no result, closed with OK.
    EXPECT_TRUE(list.CloseQuery(result, 0));
    EXPECT_EQ(result, mr::OK);
    EXPECT_FALSE(list.Result);
    // A callback that refuses closes with Ignore.
    list.OnUnassign = [](IInterface *) { return false; };
    // CloseQuery changed result to OK in the call before, so it has to be set again for each
    // attempt.
    result = mr::Ignore;
    EXPECT_TRUE(list.CloseQuery(result, 0));
    EXPECT_EQ(result, mr::Ignore);
    // The experienced user is not asked.
    env.Config->SetExperiencedUser(true);
    messages.Texts.clear();
    list.OnUnassign = [](IInterface *) { return true; };
    result = mr::Ignore;
    EXPECT_TRUE(list.CloseQuery(result, 0));
    // A callback that agrees turns Ignore into OK, just as having no callback does.
    EXPECT_EQ(result, mr::OK);
    EXPECT_TRUE(messages.Texts.isEmpty());
}
