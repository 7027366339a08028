// Every window and dialog of Ravo2DMotion opened at its start size with the
// default font, under Xvfb (the views are OpenGL widgets): the main window
// maximised with a result open (its views, their legends and the material
// window), and every window the viewer registers where it makes it.  No label, caption, title, header,
// chart title or legend text is cut; a window class of the viewer's sources
// that is not registered is reported, so that no window escapes.
#include "MessageDialogs.h"
#include "TColorBox.h"
#include "TColorScrollBox.h"
#include "TViewer.h"
#include "TKVDProject.h"
#include "TextFit.h"
#include "TfrmGLBase.h"
#include "TfrmMain.h"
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

using namespace ravo;
using namespace ravo::viewer;

namespace {

// The legend's range texts beside their colours.
void legendCaptions(QWidget *w, const QString &window, std::vector<textfit::TCut> &cuts)
{
    if (auto *box = dynamic_cast<TColorBox *>(w))
        textfit::Check(cuts, window, box, box->Caption(), QFontMetrics(box->font()).horizontalAdvance(box->Caption()),
                       box->CaptionRect().width());
}

// The lines of a text window.
void textLines(QWidget *w, const QString &window, std::vector<textfit::TCut> &cuts)
{
    auto *viewer = dynamic_cast<TViewer *>(w);
    if (!viewer)
        return;
    const QFontMetrics fm(viewer->font());
    for (const QString &line : viewer->Lines())
        textfit::Check(cuts, window, viewer, line, fm.horizontalAdvance(line), viewer->TextRect().width());
}

// The title bars of the windows in the main window's area.
void childTitles(QWidget *w, const QString &window, std::vector<textfit::TCut> &cuts)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(w);
    if (!sub || sub->windowTitle().isEmpty() || sub->isMinimized())
        return;
    const QFont font = QApplication::font("QMdiSubWindowTitleBar");
    const int bar = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
    textfit::Check(cuts, window, sub, sub->windowTitle() + QStringLiteral(" (title)"),
                   QFontMetrics(font).horizontalAdvance(sub->windowTitle()), sub->width() - 4 * bar);
}

} // namespace

TEST(ViewerWindows, EveryTextOfEveryWindowIsWhole)
{
    const std::string dir = ravotest::makeTempDir("viewer-windows");
    ::setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    SetMsgDlgProc([](const QString &, int, std::uint16_t, int) { return mr::OK; });
    const std::vector<textfit::TRule> rules{legendCaptions, childTitles, textLines};

    const TRegisteredWindow *mainEntry = nullptr;
    for (const TRegisteredWindow &w : RegisteredWindows())
        if (w.ClassName == QLatin1String("TfrmMain"))
            mainEntry = &w;
    ASSERT_NE(mainEntry, nullptr);
    std::unique_ptr<QWidget> made = mainEntry->Make(nullptr);
    auto *main = dynamic_cast<TfrmMain *>(made.get());
    ASSERT_NE(main, nullptr);
    main->ShowMaximised();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    main->OpenResult(QString::fromStdString(viewertest::DriverResult("windows", {"--steps", "3"})));
    ASSERT_EQ(main->Results().size(), 1u);
    TKVDProject &result = *main->Results()[0];
    result.GotoStep(result.Reader().LastStep());
    result.ToggleMaterialWindow();
    result.ShowMaterial(0);
    QTest::qWait(50);
    std::vector<textfit::TCut> cuts = textfit::CutTexts(main, QStringLiteral("TfrmMain"), rules);
    QStringList covered{QStringLiteral("TfrmMain")};

    TfrmGLBase *view = nullptr;
    for (QMdiSubWindow *sub : main->MdiArea->subWindowList())
        if (auto *v = dynamic_cast<TfrmGLBase *>(sub->widget()); v && !view)
            view = v;
    ASSERT_NE(view, nullptr);
    for (const TRegisteredWindow &entry : RegisteredWindows()) {
        if (&entry == mainEntry)
            continue;
        SCOPED_TRACE(entry.ClassName.toStdString());
        QWidget *owner = entry.OwnerClass == QLatin1String("TfrmGLBase") ? static_cast<QWidget *>(view) : main;
        std::unique_ptr<QWidget> window = entry.Make(owner);
        ASSERT_NE(window, nullptr);
        window->setWindowModality(Qt::NonModal);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QTest::qWait(20);
        for (const textfit::TCut &c : textfit::CutTextsOfAllPages(window.get(), entry.ClassName, rules))
            cuts.push_back(c);
        window->hide();
        covered << entry.ClassName;
    }
    EXPECT_TRUE(cuts.empty()) << textfit::Describe(cuts);

    const QStringList classes = windowclasses::WindowClassesIn({QStringLiteral(RAVO_SOURCE_DIR "/viewer")});
    ASSERT_FALSE(classes.isEmpty());
    for (const QString &c : classes)
        EXPECT_TRUE(covered.contains(c)) << c.toStdString() << " is not registered";
    SetMsgDlgProc({});
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
