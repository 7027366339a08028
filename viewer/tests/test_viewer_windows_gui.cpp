// Every window and dialog of Ravo2DMotion opened at its start size with the
// default font, under Xvfb (the views are OpenGL widgets): the main window
// maximised with a result open (its views, their legends and the material
// window), and every window the viewer registers where it makes it.  No
// label, caption, title, header, chart title or legend text is cut; a
// window class of the viewer's sources that is not registered is reported,
// so that no window escapes.  Every unit the viewer shows is written as the
// unit table writes it.
#include "MessageDialogs.h"
#include "MotionTypes.h"
#include "ProgramWindows.h"
#include "Quantities.h"
#include "TColorBox.h"
#include "TColorScrollBox.h"
#include "TextFit.h"
#include "TfrmGLBase.h"
#include "TfrmMain.h"
#include "TKVDProject.h"
#include "TViewer.h"
#include "ViewerTexts.h"
#include "WindowClasses.h"
#include "WindowRegistry.h"
#include "viewerfixtures.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>

using namespace ravo;
using namespace ravo::viewer;

namespace {

// The legend's range texts beside their colours.
void legendCaptions(QWidget *w, const textfit::TTextVisitor &visit)
{
    if (auto *box = dynamic_cast<TColorBox *>(w))
        visit(box, box->Caption(), QFontMetrics(box->font()).horizontalAdvance(box->Caption()), box->CaptionRect().width());
}

// The lines of a text window.
void textLines(QWidget *w, const textfit::TTextVisitor &visit)
{
    auto *viewer = dynamic_cast<TViewer *>(w);
    if (!viewer)
        return;
    const QFontMetrics fm(viewer->font());
    for (const QString &line : viewer->Lines())
        visit(viewer, line, fm.horizontalAdvance(line), viewer->TextRect().width());
}

// The title bars of the windows in the main window's area.
void childTitles(QWidget *w, const textfit::TTextVisitor &visit)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(w);
    if (!sub || sub->windowTitle().isEmpty() || sub->isMinimized())
        return;
    const QFont font = QApplication::font("QMdiSubWindowTitleBar");
    const int bar = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
    visit(sub, sub->windowTitle() + QStringLiteral(" (title)"), QFontMetrics(font).horizontalAdvance(sub->windowTitle()),
          sub->width() - 4 * bar);
}

const std::vector<textfit::TRule> kRules{legendCaptions, childTitles, textLines};

// Shows the viewer's windows at their start size one after the other and
// hands each to visit with its name: the main window maximised with a
// result open (its views and the material window with a material's data),
// then every registered window.  The class names shown are returned.
QStringList WalkWindows(const std::function<void(QWidget *window, const QString &name)> &visit)
{
    const TRegisteredWindow *mainEntry = programwindows::Registered(QStringLiteral("TfrmMain"));
    EXPECT_NE(mainEntry, nullptr);
    if (!mainEntry)
        return {};
    std::unique_ptr<QWidget> made = mainEntry->Make(nullptr);
    auto *main = dynamic_cast<TfrmMain *>(made.get());
    EXPECT_NE(main, nullptr);
    if (!main)
        return {};
    main->ShowMaximised();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(main));
    main->OpenResult(QString::fromStdString(viewertest::DriverResult("windows", {"--steps", "3"})));
    EXPECT_EQ(main->Results().size(), 1u);
    if (main->Results().size() != 1)
        return {};
    TKVDProject &result = *main->Results()[0];
    result.GotoStep(result.Reader().LastStep());
    result.ToggleMaterialWindow();
    result.ShowMaterial(0);
    QTest::qWait(50);
    visit(main, QStringLiteral("TfrmMain"));
    QStringList covered{QStringLiteral("TfrmMain")};

    TfrmGLBase *view = nullptr;
    for (QMdiSubWindow *sub : main->MdiArea->subWindowList())
        if (auto *v = dynamic_cast<TfrmGLBase *>(sub->widget()); v && !view)
            view = v;
    EXPECT_NE(view, nullptr);
    covered += programwindows::WalkRegistered(
        mainEntry,
        [main, view](const QString &ownerClass) -> QWidget * {
            return ownerClass == QLatin1String("TfrmGLBase") ? static_cast<QWidget *>(view) : main;
        },
        visit);
    return covered;
}

struct ViewerWindows : ::testing::Test {
    void SetUp() override { SetMsgDlgProc([](const QString &, int, std::uint16_t, int) { return mr::OK; }); }
    void TearDown() override { SetMsgDlgProc({}); }
};

} // namespace

TEST_F(ViewerWindows, EveryTextOfEveryWindowIsWhole)
{
    std::vector<textfit::TCut> cuts;
    const QStringList covered = WalkWindows([&](QWidget *window, const QString &name) {
        for (const textfit::TCut &c : textfit::CutTexts(window, name, kRules))
            cuts.push_back(c);
    });
    EXPECT_TRUE(cuts.empty()) << textfit::Describe(cuts);

    const QStringList classes = windowclasses::WindowClassesIn({QStringLiteral(RAVO_SOURCE_DIR "/viewer")});
    ASSERT_FALSE(classes.isEmpty());
    for (const QString &c : classes)
        EXPECT_TRUE(covered.contains(c)) << c.toStdString() << " is not registered";
}

TEST_F(ViewerWindows, EveryUnitIsWrittenAsTheUnitTableWritesIt)
{
    unitspelling::TSpellings spellings;
    WalkWindows([&](QWidget *window, const QString &name) {
        textfit::ForEachTextOfAllPages(window, kRules, [&](const QWidget *w, const QString &text, int, int) {
            spellings.AddBracketed(text, name + u'/' + textfit::WidgetPath(w));
        });
    });
    // What the views and the material window show in other states.
    for (int code = 0; code < kQuantityCodes; ++code) {
        spellings.AddBracketed(QuantityShortName(code), QStringLiteral("short name %1").arg(code));
        spellings.AddBracketed(QuantityLongName(code), QStringLiteral("long name %1").arg(code));
    }
    for (int id = 0; id < kViewerTextCount; ++id)
        spellings.AddBracketed(ViewerText(static_cast<TViewerText>(id)), QStringLiteral("viewer text %1").arg(id));
    // A title that an older result file brings takes the table's unit.
    spellings.AddBracketed(TitleWithQuantityUnit(QStringLiteral("Heat flux [J/m^2 s]"), qcHeatFlux),
                           QStringLiteral("a file's title"));
    const std::map<std::string, QString> table = programwindows::UnitTable();
    EXPECT_TRUE(spellings.Disagreements(table).empty()) << spellings.Disagreements(table);
    // The walk found the units of the legends, the titles and the material
    // window.
    for (const char *unit : {"kg^1 / m^3", "J^1 / m^2 s^1", "W^1 / K^1 m^1", "°C^1"})
        EXPECT_TRUE(spellings.Has(unit)) << unit;
}

