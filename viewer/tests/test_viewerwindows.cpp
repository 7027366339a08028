// The viewer's small windows offscreen: the date bar's dates, sheets and
// texts, the text viewer's scrolling, and the recent-files list in its menu
// and in the user's registry store.
#include "DateTime.h"
#include "RegistryStore.h"
#include "THistoryList.h"
#include "TRavoProgress.h"
#include "TViewer.h"
#include "runprocess.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace ravo;
using namespace ravo::viewer;
using platform::RegistryStore;

namespace {

TDateTime Date(int y, int m, int d, int h = 0, int min = 0)
{
    TDateTime v = 0;
    EXPECT_TRUE(TryEncodeDateTime({y, m, d, h, min}, v));
    return v;
}

std::vector<int> ShownSheets(const TRavoProgress &bar)
{
    std::vector<int> shown;
    for (int k = 0; k < 12; ++k)
        if (bar.SheetShown(k))
            shown.push_back(k + 1);
    return shown;
}

std::vector<int> Months(int from, int to)
{
    std::vector<int> v;
    for (int m = from; m <= to; ++m)
        v.push_back(m);
    return v;
}

// A folder of its own as the user's configuration for each test.
std::string FreshConfig(const std::string &tag)
{
    const std::string dir = ravotest::makeTempDir(tag);
    ::setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    return dir;
}

std::optional<std::string> Stored(const char *name)
{
    return RegistryStore::readString(RegistryStore::Scope::User, "Software\\ZBP-Software\\Ravo2DMotion\\LastFiles",
                                     name);
}

// The viewer's list on a menu: RegPath, RegKey, then MaxItems (which reads
// the store).
struct TRecent {
    QMenu menu;
    THistoryList list;
    explicit TRecent(bool withItems = false)
    {
        if (withItems)
            menu.addAction(QStringLiteral("Other"));
        list.SetBaseMenu(&menu);
        list.SetRegPath(QStringLiteral("ZBP-Software\\Ravo2DMotion"));
        list.SetRegKey(QStringLiteral("LastFiles"));
        list.SetMaxItems(4);
    }
    void Open(const QString &path)
    {
        list.AddFile(path);
        list.SaveToRegistry();
    }
};

} // namespace

TEST(DateBar, DatesAndTheBar)
{
    TRavoProgress bar;
    const TDateTime start = Date(2021, 3, 1);
    bar.SetStartDate(start);
    EXPECT_EQ(bar.CurDate(), start);
    bar.SetEndDate(start + 10);
    EXPECT_EQ(bar.Bar()->maximum(), 240);
    bar.SetCurDate(start + 1.5);
    EXPECT_EQ(bar.Bar()->value(), 36);

    // A date beyond the end moves the end 365 days past it.
    bar.SetCurDate(start + 12);
    EXPECT_DOUBLE_EQ(bar.EndDate(), start + 12 + 365);
    EXPECT_EQ(bar.Bar()->maximum(), (12 + 365) * 24);
    EXPECT_EQ(bar.Bar()->value(), 12 * 24);

    // An end not after the start lies 365 days after the start.
    bar.SetEndDate(start - 3);
    EXPECT_DOUBLE_EQ(bar.EndDate(), start + 365);
    bar.SetEndDate(start + 2);
    bar.SetCurDate(start + 1);
    EXPECT_EQ(bar.Bar()->value(), 24);
    // A date before the start puts the bar at 0; a date that is no number
    // is ignored.
    bar.SetCurDate(start - 1);
    EXPECT_EQ(bar.Bar()->value(), 0);
    bar.SetCurDate(std::nan(""));
    EXPECT_EQ(bar.CurDate(), start - 1);
}

TEST(DateBar, SheetsAreTornOffAndComeBack)
{
    TRavoProgress bar;
    bar.SetStartDate(Date(2021, 3, 5));
    EXPECT_EQ(bar.CurrentMonth(), 3);
    EXPECT_EQ(ShownSheets(bar), Months(3, 12));
    // March to May tears off March and April.
    bar.SetCurDate(Date(2021, 5, 2));
    EXPECT_EQ(bar.TornOff(), (std::vector<int>{3, 4}));
    EXPECT_EQ(ShownSheets(bar), Months(5, 12));
    EXPECT_TRUE(bar.Sheet(4).Current);
    EXPECT_FALSE(bar.Sheet(2).Current);
    // Back to January: every sheet is there again.
    bar.SetCurDate(Date(2022, 1, 7));
    EXPECT_TRUE(bar.TornOff().empty());
    EXPECT_EQ(ShownSheets(bar), Months(1, 12));
    EXPECT_TRUE(bar.Sheet(0).Current);
}

TEST(DateBar, SheetTextsOfTheModes)
{
    TRavoProgress bar;
    const TDateTime t = Date(2021, 3, 5, 14, 30);
    bar.SetCurDate(t);
    EXPECT_EQ(bar.Mode(), TRavoProgress::vmHMDMY);
    EXPECT_EQ(bar.Sheet(2).UpperText, "05.03.2021");
    EXPECT_EQ(bar.Sheet(2).LowerText, "14:30 ");
    EXPECT_EQ(bar.Sheet(2).TimeFormat, "hh:mm ");
    bar.SetMode(TRavoProgress::vmHMSDMY);
    EXPECT_EQ(bar.Sheet(2).LowerText, "14:30:00");
    EXPECT_EQ(bar.Sheet(7).TimeFormat, "hh:mm:ss");
    bar.SetMode(TRavoProgress::vmDMY);
    EXPECT_EQ(bar.Sheet(2).UpperText, "5.march");
    EXPECT_EQ(bar.Sheet(2).LowerText, "2021");
    // A step an hour later that lands a hair before the full minute.
    QString upper, lower;
    TRavoProgress::SheetTexts(t + 1.0 / 24 - 1e-9, TRavoProgress::vmHMSDMY, upper, lower);
    EXPECT_EQ(lower, "15:30:00");
}

TEST(DateBar, PaintsTheBoxAndTheCurrentSheet)
{
    TRavoProgress bar;
    bar.resize(122, 73);
    bar.SetCurDate(Date(2021, 6, 15, 12));
    const QImage image = bar.grab().toImage();
    ASSERT_FALSE(image.isNull());
    // The box's front in grey below, the current sheet in silver above it.
    EXPECT_EQ(QColor(image.pixel(5, 70)), QColor(128, 128, 128));
    const QRect june = bar.Sheet(5).Bounds;
    EXPECT_EQ(QColor(image.pixel(june.left() + 2, june.top() + 2)), QColor(192, 192, 192));
    // The sheet reaches the top, below the box's top face.
    EXPECT_EQ(bar.Sheet(11).Bounds.top(), 0);
    EXPECT_EQ(bar.Sheet(0).Bounds.bottom(), 72 - 17);
}

TEST(TextViewer, ScrollingStopsAtTheLastLine)
{
    TViewer v;
    QStringList lines;
    for (int i = 1; i <= 30; ++i)
        lines << QStringLiteral("line %1").arg(i);
    v.resize(300, 20 * v.LineHeight() + v.LineHeight() / 2);
    v.SetLines(lines);
    ASSERT_EQ(v.VisibleLines(), 20);
    EXPECT_EQ(v.ScrollBar1->maximum(), 10);
    EXPECT_EQ(v.FirstShownLine(), 0);
    EXPECT_EQ(v.ShownLineCount(), 20);
    // A page is the visible lines less eight.
    v.ScrollBar1->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(v.FirstShownLine(), 10);
    v.ScrollBar1->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(v.FirstShownLine(), 10);
    EXPECT_EQ(v.ShownLineCount(), 20);  // lines 11 to 30
    v.ScrollBar1->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(v.FirstShownLine(), 0);

    // Fewer lines than fit: no scrolling, never past the last line.
    v.SetLines({QStringLiteral("only")});
    EXPECT_EQ(v.ScrollBar1->maximum(), 0);
    EXPECT_EQ(v.ShownLineCount(), 1);
    EXPECT_FALSE(v.grab().isNull());
}

TEST(RecentFiles, TheNewestOnTopAndFourAtMost)
{
    const std::string dir = FreshConfig("recent");
    std::vector<QString> files;
    for (int i = 1; i <= 5; ++i) {
        files.push_back(QString::fromStdString(dir + "/r" + std::to_string(i) + ".kvd"));
        ravotest::writeFile(files.back().toStdString(), "x");
    }
    TRecent r;
    // An empty menu shows the placeholder until the first file.
    ASSERT_EQ(r.menu.actions().size(), 1);
    EXPECT_FALSE(r.menu.actions()[0]->isEnabled());
    EXPECT_EQ(r.list.ItemCount(), 0);
    for (const QString &f : files)
        r.Open(f);
    EXPECT_EQ(r.list.Files(), (QStringList{files[4], files[3], files[2], files[1]}));
    EXPECT_EQ(r.list.Captions().front(), "r5.kvd");
    EXPECT_EQ(r.menu.actions().size(), 4);
    EXPECT_EQ(Stored("File0"), files[4].toStdString());
    EXPECT_EQ(Stored("Name0"), "r5.kvd");
    EXPECT_EQ(Stored("File3"), files[1].toStdString());
    EXPECT_FALSE(Stored("File4"));

    // Reopening the third moves it to the top, the count stays.
    r.Open(files[2]);
    EXPECT_EQ(r.list.Files(), (QStringList{files[2], files[4], files[3], files[1]}));
    EXPECT_EQ(Stored("File0"), files[2].toStdString());
    EXPECT_EQ(Stored("File1"), files[4].toStdString());

    // A click opens the entry's file.
    QString clicked;
    r.list.OnClick = [&](QObject *, const QString &f) { clicked = f; };
    r.menu.actions()[1]->trigger();
    EXPECT_EQ(clicked, files[4]);

    // Nothing for a file that does not exist.
    r.list.AddFile(QString::fromStdString(dir + "/missing.kvd"));
    EXPECT_EQ(r.list.ItemCount(), 4);
}

TEST(RecentFiles, ADeletedFileIsGoneAfterTheNextStart)
{
    const std::string dir = FreshConfig("recent-deleted");
    const QString a = QString::fromStdString(dir + "/a.kvd"), b = QString::fromStdString(dir + "/b & c.kvd");
    ravotest::writeFile(a.toStdString(), "x");
    ravotest::writeFile(b.toStdString(), "x");
    {
        TRecent r;
        r.Open(a);
        r.Open(b);
        // A "&" in the name is no accelerator mark.
        EXPECT_EQ(r.menu.actions()[0]->text(), "b && c.kvd");
    }
    QFile::remove(a);
    TRecent next;
    EXPECT_EQ(next.list.Files(), QStringList{b});
    // Still in the store until the next save.
    EXPECT_EQ(Stored("File1"), a.toStdString());
    next.list.SaveToRegistry();
    EXPECT_EQ(Stored("File0"), b.toStdString());
    EXPECT_FALSE(Stored("File1"));
    EXPECT_FALSE(Stored("Name1"));
}

TEST(RecentFiles, OtherItemsAndAnUnconfiguredList)
{
    const std::string dir = FreshConfig("recent-other");
    const QString a = QString::fromStdString(dir + "/a.kvd");
    ravotest::writeFile(a.toStdString(), "x");
    // A menu with other items gets a separator before the first entry.
    TRecent r(true);
    r.Open(a);
    ASSERT_EQ(r.menu.actions().size(), 3);
    EXPECT_EQ(r.menu.actions()[0]->text(), "Other");
    EXPECT_TRUE(r.menu.actions()[1]->isSeparator());
    EXPECT_EQ(r.list.Files(), QStringList{a});

    // With the default RegPath nothing is read or written.
    ::setenv("XDG_CONFIG_HOME", (dir + "/other-config").c_str(), 1);
    QMenu menu;
    THistoryList plain;
    plain.SetBaseMenu(&menu);
    plain.SetMaxItems(4);
    plain.AddFile(a);
    plain.SaveToRegistry();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(RegistryStore::storePath(RegistryStore::Scope::User))));
    EXPECT_EQ(plain.Files(), QStringList{a});
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string home = ravotest::makeTempDir("viewerwindows");
    for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        ::setenv(var, (home + "/" + var).c_str(), 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
