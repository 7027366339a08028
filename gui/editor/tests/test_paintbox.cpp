// The zoomable paint box driven by synthesized input: zoom bands, panning,
// the wheel, mouse events in world units, the scale's range and the
// container's resize.
#include "PaintBoxCursors.h"
#include "VDBPaintBox.h"
#include "VScrollBox.h"
#include "VScrollPaintBox.h"

#include <QMenu>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace ravo;

namespace {

// A shown paint box of 400 x 400 pixels at scale 1 whose world origin lies
// 4 pixels above the bottom edge: world (0, 100) is pixel (0, 296) and
// world (200, 0) pixel (200, 396).
struct Box {
    Box()
    {
        box.SetBounds(0, 0, 400, 400);
        box.SetOriginX(0);
        box.SetOriginY(0);
        box.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
    }

    QPoint pixel(double x, double y) const
    {
        const TPoint p = box.WorldToClient(FPoint(x, y));
        return QPoint(p.X, p.Y);
    }

    // A drag from one pixel to another with a button and keys held.
    void drag(Qt::MouseButton button, Qt::KeyboardModifiers keys, QPoint from, QPoint to)
    {
        QTest::mouseMove(&box, from);
        QTest::mousePress(&box, button, keys, from);
        sendMove(to, button, keys);
        QTest::mouseRelease(&box, button, keys, to);
    }

    void sendMove(QPoint to, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(box.mapToGlobal(to)), Qt::NoButton, buttons, keys);
        QApplication::sendEvent(&box, &move);
    }

    VDBPaintBox box;
};

std::string xformText(const TXForm &m)
{
    return "(" + std::to_string(m.M11) + ", " + std::to_string(m.M22) + ", " + std::to_string(m.Dx) + ", " +
           std::to_string(m.Dy) + ")";
}

TEST(PaintBox, ScaleOriginAndKeyCombinations)
{
    VDBPaintBox box;
    EXPECT_EQ(box.XForm().M11, 1);
    EXPECT_EQ(box.XForm().M22, -1);
    EXPECT_EQ(box.size(), QSize(200, 200));
    box.SetScale(2);
    box.SetOriginX(10);
    EXPECT_EQ(box.XForm().Dx, 20);
    EXPECT_EQ(box.WorldToClient(FPoint(0, 0)).X, 20);
    EXPECT_EQ(box.Resolution(), 2);
    box.SetOriginY(5);
    EXPECT_EQ(box.XForm().Dy, 200 - 4 - 10);

    // Zero, the current value and values outside the range change nothing.
    const TXForm before = box.XForm();
    for (float s : {0.0f, 2.0f, 1e-9f, 5e-4f, 2e4f}) {
        box.SetScale(s);
        EXPECT_EQ(xformText(box.XForm()), xformText(before)) << s;
        EXPECT_EQ(box.Scale(), 2);
    }
    // A new scale scales the offsets with it.
    box.SetScale(4);
    EXPECT_EQ(box.XForm().M11, 4);
    EXPECT_EQ(box.XForm().M22, -4);
    EXPECT_EQ(box.XForm().Dx, 40);

    // The zoom combination never equals the move combination.
    EXPECT_FALSE(box.SetZoomKey(box.MoveKey()));
    EXPECT_EQ(box.ZoomKey(), ssCtrl | ssLeft);
    EXPECT_FALSE(box.SetMoveKey(ssCtrl | ssLeft));
    EXPECT_TRUE(box.SetMoveKey(ssShift | ssLeft));
    EXPECT_TRUE(box.SetZoomKey(ssCtrl | ssRight));
    EXPECT_EQ(box.ZoomKey(), ssCtrl | ssRight);

    // The mappings are each other's inverse.
    for (const TPoint p : {TPoint{0, 0}, TPoint{17, 123}, TPoint{-40, 999}}) {
        EXPECT_EQ(box.WorldToClient(box.ClientToWorld(p)), p);
        const TPoint screen = box.WorldToScreen(box.ClientToWorld(p));
        EXPECT_EQ(QPoint(screen.X, screen.Y), box.mapToGlobal(QPoint(p.X, p.Y)));
        EXPECT_EQ(box.WorldToClient(box.ScreenToWorld(screen)), p);
    }
}

TEST(PaintBox, BandZoomsInAndUpwardBandsStepBackToTheStartView)
{
    Box b;
    const TXForm start = b.box.XForm();
    ASSERT_EQ(b.pixel(0, 100), QPoint(0, 296));
    ASSERT_EQ(b.pixel(200, 0), QPoint(200, 396));

    // While the band is dragged right and down it shows, with the zoom-in
    // cursor.
    b.box.show();
    QTest::mouseMove(&b.box, QPoint(0, 296));
    QTest::mousePress(&b.box, Qt::LeftButton, Qt::ControlModifier, QPoint(0, 296));
    EXPECT_EQ(b.box.ShownCursor(), crZoomIn);
    b.sendMove(QPoint(200, 396), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(b.box.ZoomBandShown());
    EXPECT_EQ(b.box.ZoomBand(), FRect(0, 100, 200, 0));
    EXPECT_EQ(b.box.ShownCursor(), crZoomIn);
    QTest::mouseRelease(&b.box, Qt::LeftButton, Qt::ControlModifier, QPoint(200, 396));
    EXPECT_FALSE(b.box.ZoomBandShown());
    EXPECT_EQ(b.box.ShownCursor(), crDefault);
    // a = min(400 / 200, 400 / 100) = 2; the band's top left corner at the
    // control's top left.
    EXPECT_EQ(b.box.XForm().M11, 2);
    EXPECT_EQ(b.box.XForm().M22, -2);
    EXPECT_EQ(b.box.XForm().Dx, 0);
    EXPECT_EQ(b.box.XForm().Dy, 200);

    // A second zoom, then upward bands: back one view each, ending at the
    // start view however often they are dragged.
    b.drag(Qt::LeftButton, Qt::ControlModifier, b.pixel(50, 100), b.pixel(100, 50));
    EXPECT_EQ(b.box.XForm().M11, 8);
    EXPECT_EQ(b.box.ZoomHistory().Count(), 3u);
    b.drag(Qt::LeftButton, Qt::ControlModifier, QPoint(100, 300), QPoint(150, 100));
    EXPECT_EQ(xformText(b.box.XForm()), "(2.000000, -2.000000, 0.000000, 200.000000)");
    for (int i = 0; i < 3; ++i) {
        b.drag(Qt::LeftButton, Qt::ControlModifier, QPoint(100, 300), QPoint(150, 100));
        EXPECT_EQ(xformText(b.box.XForm()), xformText(start)) << i;
        EXPECT_EQ(b.box.ZoomHistory().Count(), 1u);
    }
}

TEST(PaintBox, BandsThatWouldMirrorOrLeaveTheRange)
{
    Box b;
    // Dragged down and to the left: the same view as the band dragged
    // right, never a mirrored one.
    b.drag(Qt::LeftButton, Qt::ControlModifier, b.pixel(200, 100), b.pixel(0, 0));
    EXPECT_EQ(b.box.XForm().M11, 2);
    EXPECT_EQ(b.box.XForm().M22, -2);
    EXPECT_EQ(b.box.XForm().Dx, 0);
    EXPECT_EQ(b.box.XForm().Dy, 200);

    // A click with the zoom keys is a thin band: 50 pixels per unit.
    Box click;
    const QPoint at = click.pixel(10, 20);
    QTest::mouseMove(&click.box, at);
    QTest::mousePress(&click.box, Qt::LeftButton, Qt::ControlModifier, at);
    QTest::mouseRelease(&click.box, Qt::LeftButton, Qt::ControlModifier, at);
    EXPECT_EQ(click.box.XForm().M11, 50);
    EXPECT_EQ(click.box.WorldToClient(FPoint(10, 20)), (TPoint{0, 0}));

    // A band one pixel high at 50 pixels per unit would need 20 000: ignored.
    const TXForm before = click.box.XForm();
    click.drag(Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10), QPoint(11, 11));
    EXPECT_EQ(xformText(click.box.XForm()), xformText(before));
    EXPECT_EQ(click.box.ZoomHistory().Count(), 2u);
}

TEST(PaintBox, MoveKeyDragPansByThePixelsMoved)
{
    Box b;
    const TXForm before = b.box.XForm();
    QTest::mouseMove(&b.box, QPoint(100, 100));
    QTest::mousePress(&b.box, Qt::RightButton, Qt::ControlModifier, QPoint(100, 100));
    EXPECT_EQ(b.box.ShownCursor(), crMove);
    b.sendMove(QPoint(130, 90), Qt::RightButton, Qt::ControlModifier);
    b.sendMove(QPoint(160, 75), Qt::RightButton, Qt::ControlModifier);
    QTest::mouseRelease(&b.box, Qt::RightButton, Qt::ControlModifier, QPoint(160, 75));
    EXPECT_EQ(b.box.XForm().Dx, before.Dx + 60);
    EXPECT_EQ(b.box.XForm().Dy, before.Dy - 25);
    EXPECT_EQ(b.box.XForm().M11, before.M11);
}

TEST(PaintBox, MouseEventsInWorldUnitsAndThePopUpMenu)
{
    Box b;
    b.box.SetScale(4);
    b.box.SetOriginX(0);
    b.box.SetOriginY(0);
    QString log;
    b.box.OnMouseDownReal = [&log](VDBPaintBox *, Qt::MouseButton button, TShiftState shift, double x, double y,
                                   int px, int py) {
        log += QStringLiteral("down %1 %2 %3 %4 %5 %6;").arg(button).arg(shift.toInt()).arg(x).arg(y).arg(px).arg(py);
    };
    b.box.OnMouseUpReal = [&log](VDBPaintBox *, Qt::MouseButton, TShiftState shift, double x, double y, int, int) {
        log += QStringLiteral("up %1 %2 %3;").arg(shift.toInt()).arg(x).arg(y);
    };
    b.box.OnMouseMove = [&log](VDBPaintBox *, TShiftState, int x, int y) {
        log += QStringLiteral("move %1 %2;").arg(x).arg(y);
    };
    b.box.OnMouseMoveReal = [&log](VDBPaintBox *, TShiftState, double x, double y, int sx, int sy) {
        log += QStringLiteral("real %1 %2 %3;").arg(x).arg(y).arg(QPoint(sx, sy) == QCursor::pos() ? 1 : 0);
    };
    // Pixel (10, 386) is world (2.5, 2.5) at 4 pixels per unit.
    QTest::mouseMove(&b.box, QPoint(10, 386));
    EXPECT_EQ(log, "real 2.5 2.5 1;move 2 2;");
    log.clear();
    QTest::mousePress(&b.box, Qt::LeftButton, Qt::ShiftModifier, QPoint(14, 382));
    QTest::mouseRelease(&b.box, Qt::LeftButton, Qt::ShiftModifier, QPoint(14, 382));
    EXPECT_EQ(log, QStringLiteral("down 1 9 3.5 3.5 14 382;up 9 3.5 3.5;"));

    // A release with the pop-up combination pops the menu up where the
    // mouse is.
    QMenu menu;
    menu.addAction(QStringLiteral("Properties"));
    b.box.SetPopupMenu(&menu);
    QTest::mousePress(&b.box, Qt::RightButton, Qt::NoModifier, QPoint(40, 40));
    QTest::mouseRelease(&b.box, Qt::RightButton, Qt::NoModifier, QPoint(40, 40));
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
}

TEST(PaintBox, ControlCanvasShowsUntilTheNextPaint)
{
    Box b;
    b.box.SetColor(0xFFFFFF);
    b.box.Repaint();
    VCanvas *control = b.box.GetControlCanvas();
    control->Brush.Color = 0x0000FF;
    control->Rectangle(TRect{10, 10, 20, 20});
    EXPECT_EQ(b.box.ControlImage().pixel(15, 15), qRgb(255, 0, 0));
    EXPECT_EQ(b.box.grab().toImage().pixel(15, 15), qRgb(255, 0, 0));
    EXPECT_EQ(b.box.BufferImage().pixel(15, 15), qRgb(255, 255, 255));
    b.box.Paint();
    EXPECT_EQ(b.box.grab().toImage().pixel(15, 15), qRgb(255, 255, 255));
}

// In a scroll paint box: the container's resize keeps the picture's
// distance from the bottom edge, the wheel zooms about the mouse, the keys
// choose the cursor.
struct ScrollBox {
    ScrollBox()
    {
        box.resize(400, 400);
        box.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
    }

    // One wheel step at a point of the paint box, sent to the paint box as
    // the window system would.
    void wheel(QPoint at, int delta)
    {
        VDBPaintBox *pb = box.PaintBox();
        QWheelEvent event(QPointF(at), QPointF(pb->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pb, &event);
    }

    VScrollPaintBox box;
};

TEST(ScrollPaintBox, ContainerResizeKeepsTheBottomDistance)
{
    ScrollBox s;
    VDBPaintBox *pb = s.box.PaintBox();
    // The paint box 2 pixels inside the scroll box's client area.
    const QSize client = s.box.ScrollBox()->viewport()->size();
    EXPECT_EQ(pb->size(), client - QSize(4, 4));
    EXPECT_EQ(pb->pos(), QPoint(2, 2));
    EXPECT_EQ(pb->BufferImage().size(), pb->size());

    pb->SetScale(2);
    pb->SetOriginY(10);
    const int distance = pb->height() - pb->WorldToClient(FPoint(0, 0)).Y;
    s.box.resize(400, 470);
    EXPECT_EQ(pb->height(), client.height() - 4 + 70);
    EXPECT_EQ(pb->height() - pb->WorldToClient(FPoint(0, 0)).Y, distance);
    // The start view keeps the origin as well.
    EXPECT_EQ(pb->ZoomHistory().Count(), 1u);
}

TEST(ScrollPaintBox, WheelZoomsAboutTheMouseAndStaysInRange)
{
    ScrollBox s;
    VDBPaintBox *pb = s.box.PaintBox();
    const QPoint at(123, 77);
    const auto worldUnder = [pb, at] { return pb->ClientToWorld(TPoint{at.x(), at.y()}); };
    // Where a world point lies, before rounding to a pixel.
    const auto exactPixel = [pb](const TFPoint &w) {
        const TXForm &m = pb->XForm();
        return QPointF(w.X * m.M11 + w.Y * m.M21 + m.Dx, w.X * m.M12 + w.Y * m.M22 + m.Dy);
    };

    const TFPoint before = worldUnder();
    const float m11 = pb->XForm().M11;
    s.wheel(at, -120);  // towards the user
    EXPECT_FLOAT_EQ(pb->XForm().M11, m11 * 0.9f);
    EXPECT_EQ(pb->XForm().M22, -pb->XForm().M11);
    const QPointF after = exactPixel(before);
    EXPECT_NEAR(after.x(), at.x(), 0.5);
    EXPECT_NEAR(after.y(), at.y(), 0.5);
    s.wheel(at, 120);
    EXPECT_NEAR(pb->XForm().M11, m11, 1e-6);

    // 200 steps either way stay within the range; at every step the point
    // under the mouse stays put and the transform stays invertible.
    for (const int delta : {-120, 120}) {
        for (int i = 0; i < 200; ++i) {
            const TFPoint w = worldUnder();
            s.wheel(at, delta);
            const QPointF p = exactPixel(w);
            ASSERT_NEAR(p.x(), at.x(), 0.5) << delta << " step " << i;
            ASSERT_NEAR(p.y(), at.y(), 0.5) << delta << " step " << i;
        }
        const float scale = pb->XForm().M11;
        EXPECT_TRUE(std::isfinite(scale));
        EXPECT_GE(scale, VDBPaintBox::MinScale);
        EXPECT_LE(scale, VDBPaintBox::MaxScale);
        // Close to the limit: one more step would have left the range.
        if (delta < 0)
            EXPECT_LT(scale * 0.9, VDBPaintBox::MinScale);
        else
            EXPECT_GT(scale / 0.9, VDBPaintBox::MaxScale);
        EXPECT_EQ(pb->WorldToClient(pb->ClientToWorld(TPoint{at.x(), at.y()})), (TPoint{at.x(), at.y()}));
    }
}

TEST(ScrollPaintBox, KeysChooseTheCursor)
{
    ScrollBox s;
    VDBPaintBox *pb = s.box.PaintBox();
    s.box.KeyDown(Qt::Key_Control, ssCtrl);
    EXPECT_EQ(pb->ShownCursor(), crMove);
    s.box.KeyUp(Qt::Key_Control, {});
    EXPECT_EQ(pb->ShownCursor(), crDefault);
    EXPECT_EQ(pb->cursor().shape(), Qt::CrossCursor);
    pb->SetMoveKey(ssShift | ssRight);
    s.box.KeyDown(Qt::Key_Control, ssCtrl);
    EXPECT_EQ(pb->ShownCursor(), crZoomIn);
    EXPECT_EQ(pb->cursor().shape(), Qt::BitmapCursor);
    s.box.KeyDown(Qt::Key_Alt, ssAlt);
    EXPECT_EQ(pb->ShownCursor(), crZoomIn);

    s.box.SetName(QStringLiteral("Construction"));
    EXPECT_EQ(pb->objectName(), QStringLiteral("PaintBox_Construction"));
}

} // namespace
