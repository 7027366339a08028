// The construction editor in the real main window, offscreen: its view
// grows with the main window on every page, and a construction shows whole
// when a project brings it or a script draws it, with the zoom kept for
// closer work.
#include "DialogPageFixture.h"
#include "Graphics2D.h"
#include "IModuleFactory.h"
#include "ModalForms.h"
#include "ProjectFilesEnv.h"
#include "Ravo2DModules.h"
#include "TConstruction_Lexer.h"
#include "TConstruction_Path.h"
#include "TOrthoPoly.h"
#include "TRavoDialog.h"
#include "TfrmConstruction.h"
#include "TfrmMain.h"
#include "VDBPaintBox.h"
#include "VScrollPaintBox.h"

#include <QLabel>
#include <QScrollArea>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace ravo;

namespace {

struct EditorInMainWindow : ::testing::Test {
    void SetUp() override
    {
        dialogtest::WidgetApplication();
        FreeModuleFactory();
        RegisterRavo2DModules();
        Main = std::make_unique<TfrmMain>();
        SetApplicationMainForm(Main.get());
        Main->resize(1024, 720);
        Main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Main.get()));
    }
    void TearDown() override
    {
        Main.reset();
        SetApplicationMainForm(nullptr);
        FreeModuleFactory();
    }
    TfrmConstruction *Editor() const
    {
        auto *dialog = dynamic_cast<TRavoDialog *>(Main->CurrentModule);
        return dialog ? dynamic_cast<TfrmConstruction *>(dialog->Form()) : nullptr;
    }
    // The construction's bounding box in the paint box's pixels.
    QRect ConstructionPixels() const
    {
        TConstruction_Path &path = Editor()->Path();
        TFRect box = BoundingBox(path.GetPoly(0)->Points);
        for (int i = 1; i < path.GetPolyCount(); ++i) {
            const TFRect b = BoundingBox(path.GetPoly(i)->Points);
            box = FRect(std::min(box.Left, b.Left), std::max(box.Top, b.Top), std::max(box.Right, b.Right),
                        std::min(box.Bottom, b.Bottom));
        }
        const TPoint a = Editor()->PaintBox()->WorldToClient(FPoint(box.Left, box.Top));
        const TPoint b = Editor()->PaintBox()->WorldToClient(FPoint(box.Right, box.Bottom));
        return QRect(QPoint(a.X, a.Y), QPoint(b.X, b.Y));
    }
    // What of the paint box shows on the screen.
    QRect Visible() const { return Editor()->PaintBox()->visibleRegion().boundingRect(); }

    pftest::TEnv Env;
    pftest::TScriptedQuestions Answers{mr::No};
    std::unique_ptr<TfrmMain> Main;
};

const QString kWall = QStringLiteral("200 mm 500 mm 0 mm 0 mm (wall) r stroke");

} // namespace

TEST_F(EditorInMainWindow, TheViewGrowsWithTheMainWindowOnEveryPage)
{
    // Within what the scroll box's frame can take of it.
    const int frame = 2 * Main->ScrollBox1->frameWidth() + 2;
    // Each page lays itself out again at every size, also after a switch.
    for (QAction *page : {Main->ActionGeometry, Main->ActionGrid, Main->ActionProp, Main->ActionGeometry}) {
        SCOPED_TRACE(page->text().toStdString());
        Main->resize(1024, 720);
        page->trigger();
        QTest::qWait(50);
        ASSERT_NE(Editor(), nullptr);
        // The editor fills the main window's client area beside the tree.
        EXPECT_EQ(Editor()->size(), Main->ScrollBox1->viewport()->size());
        const QSize view = Editor()->View()->size(), window = Main->size();
        const int status = Editor()->StatusPanel()->height();

        Main->resize(1590, 960);
        QTest::qWait(50);
        const QSize grown = Main->size() - window;
        ASSERT_EQ(grown, QSize(566, 240));
        const QSize viewGrown = Editor()->View()->size() - view;
        EXPECT_NEAR(viewGrown.width(), grown.width(), frame);
        // A long status text wraps into fewer lines when wider; the view
        // takes the height that frees too.
        EXPECT_NEAR(viewGrown.height(), grown.height() + status - Editor()->StatusPanel()->height(), frame);
        EXPECT_EQ(Editor()->size(), Main->ScrollBox1->viewport()->size());
        if (Editor()->Page() != 0) {
            EXPECT_NEAR(Editor()->Table()->width(), Editor()->width(), frame);
        }
    }
}

TEST_F(EditorInMainWindow, AConstructionShowsWholeWhenAScriptDrawsItOrAProjectBringsIt)
{
    Main->ActionGeometry->trigger();
    ASSERT_NE(Editor(), nullptr);
    TScriptEdit *memo = Editor()->ScriptEdit();
    memo->setPlainText(DefaultConstructionScript() + u'\n' + kWall);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::qWait(50);
    ASSERT_EQ(Editor()->Path().GetPolyCount(), 1);
    EXPECT_TRUE(Visible().contains(ConstructionPixels()))
        << ConstructionPixels().x() << "," << ConstructionPixels().y() << " " << ConstructionPixels().width() << "x"
        << ConstructionPixels().height() << " in " << Visible().width() << "x" << Visible().height();
    // Fitted, not lost in a corner: the wall's height takes most of the view.
    EXPECT_GT(ConstructionPixels().height(), Visible().height() / 2);

    // Closer work: the wheel zooms in, and running the same construction
    // again keeps that zoom.
    VDBPaintBox *box = Editor()->PaintBox();
    const QPoint middle = ConstructionPixels().center();
    ASSERT_TRUE(Editor()->View()->MouseWheel({}, 120, box->mapToGlobal(middle)));
    ASSERT_TRUE(Editor()->View()->MouseWheel({}, 120, box->mapToGlobal(middle)));
    const float zoomed = box->XForm().M11;
    EXPECT_FALSE(Visible().contains(ConstructionPixels()));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_FLOAT_EQ(box->XForm().M11, zoomed);

    // A project that brings another construction shows it whole.
    Main->FileNew1->trigger();
    ASSERT_TRUE(Main->Controller.Folder.Data);
    Main->Controller.Folder.Data->SetScript(DefaultConstructionScript() + QStringLiteral("\r\n") +
                                            QStringLiteral("900 mm 60 mm 0 mm 0 mm (slab) r stroke"));
    Main->ActionGeometry->trigger();
    QTest::qWait(50);
    ASSERT_NE(Editor(), nullptr);
    ASSERT_EQ(Editor()->Path().GetPolyCount(), 1);
    EXPECT_TRUE(Visible().contains(ConstructionPixels()))
        << ConstructionPixels().width() << "x" << ConstructionPixels().height();
}
