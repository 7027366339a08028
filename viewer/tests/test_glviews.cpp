// The OpenGL result views under Xvfb with Mesa's software renderer: the
// picture of a flat colour map seen from above, the square viewport,
// picking and the read-out, the views turning together, the session keys,
// the menus and the keys' modes, the export through the menu.
#include "MessageDialogs.h"
#include "NumberFormat.h"
#include "TColorBox.h"
#include "TColorScrollBox.h"
#include "TGLLight.h"
#include "TGLMaterial.h"
#include "TOpenGL.h"
#include "TfrmGLBase.h"
#include "ViewerDialogs.h"
#include "glfixtures.h"
#include "viewerfixtures.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QTest>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace ravo::viewer;
using namespace viewertest;
using ravo::Format;

namespace {

// A result of the writer driver opened with OpenGL views.
struct TOpened {
    // Owns the project, and with it the views: the raw view pointers that View and Shown hand out
    // are good only while this object lives.
    std::unique_ptr<TKVDProject> Result;

    explicit TOpened(const std::string &file)
        : Result(std::make_unique<TKVDProject>(QString::fromStdString(file), MakeGLViewFactory(nullptr)))
    {
    }
    TfrmGLBase *View(int code) const { return ViewOf(*Result, code); }
    // Shows the view at the size and waits until it is on the screen.
    TfrmGLBase *Shown(int code, int w = 640, int h = 420) const
    {
        // gtest's ASSERT macros need a function that returns void, so this helper uses EXPECT and
        // returns null by hand; callers check the pointer with their own ASSERT.
        TfrmGLBase *v = View(code);
        EXPECT_NE(v, nullptr);
        if (!v)
            return nullptr;
        v->resize(w, h);
        v->show();
        // The context comes into being when the window is first shown, so ContextProblem is asked
        // only after the wait.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(v));
        EXPECT_TRUE(v->OpenGL1->ContextProblem().isEmpty()) << v->OpenGL1->ContextProblem().toStdString();
        return v;
    }
};

// Where a construction point (x, y) [m] of a view seen straight from
// above, fitted and centred, lies in the drawing's image (rows from the top).
QPoint ImagePoint(const TfrmGLBase &v, double x, double y, int imageHeight)
{
    const TGrid &g = v.Grid();
    return PixelOver(x, y, g.W, g.H, v.DrawingWidth(), imageHeight, v.ScaleX(), v.TranX(), v.TranY());
}

// Compares channel by channel after ColorToRGB, so system colours work too. With the tolerance 2,
// a red of 228 matches 230 and 227 does not.
bool Near(QRgb p, TColor c, int tolerance = 2)
{
    const TColor rgb = ColorToRGB(c);
    return std::abs(qRed(p) - GetRValue(rgb)) <= tolerance && std::abs(qGreen(p) - GetGValue(rgb)) <= tolerance &&
           std::abs(qBlue(p) - GetBValue(rgb)) <= tolerance;
}

QString Rgb(QRgb p) { return QStringLiteral("(%1,%2,%3)").arg(qRed(p)).arg(qGreen(p)).arg(qBlue(p)); }

// Delivers the event straight to the widget before it returns, so it also reaches views that were
// not shown. As Qt expects, a move passes NoButton with the held buttons in `buttons`, and a
// release leaves the released button out of `buttons`.
void SendMouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

// Sends the press alone, without a release. Qt does not derive the text from the key code, so keys
// that are read by their character need `text` as well.
void SendKey(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {})
{
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &e);
}

// 12 x 9 cells of two materials in a checkerboard, one interior cell empty.
std::string Result12x9() { return DriverResult("glview", {"--ni", "12", "--nj", "9", "--steps", "3"}); }

} // namespace

TEST(GLComponents, SquareViewport)
{
    // The viewport is a centred square with the longer side as its edge, so the shorter direction
    // gets a negative origin: for 300 x 200 the edge is 300 and y = (200 - 300) / 2 = -50.
    struct Case {
        int w, h;
        std::array<int, 4> viewport;
    };
    for (const Case &c : {Case{300, 200, {0, -50, 300, 300}}, Case{200, 300, {-50, 0, 300, 300}},
                          Case{250, 250, {0, 0, 250, 250}}}) {
        // A new widget for each size, so no viewport of the previous round can satisfy the check.
        TOpenGL gl;
        gl.Projection = TOpenGL::TProjection::Orthographic;
        gl.resize(c.w, c.h);
        gl.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&gl));
        // Forces a paint, so that the viewport below is one that was really set in a frame.
        gl.grabFramebuffer();
        EXPECT_TRUE(gl.ContextProblem().isEmpty()) << gl.ContextProblem().toStdString();
        EXPECT_EQ(gl.Viewport(), c.viewport) << c.w << "x" << c.h;
        // The context is what was asked for: compatibility, depth 24.
        EXPECT_NE(gl.GrantedFormat().profile(), QSurfaceFormat::CoreProfile);
        // A driver may grant more bits than were asked for, hence a lower bound and not equality.
        EXPECT_GE(gl.GrantedFormat().depthBufferSize(), 24);
    }
    // A smaller drawing reports that it did not grow.
    TOpenGL gl;
    gl.resize(300, 200);
    // This widget is not shown, so the test calls ResizeViewport itself. The second answer is
    // about the change from 300 x 200 to 200 x 200, which makes the order of the two calls matter.
    EXPECT_FALSE(gl.ResizeViewport());
    gl.resize(200, 200);
    EXPECT_TRUE(gl.ResizeViewport());
}

TEST(GLComponents, ContextOfAnotherFormatIsReportedOnce)
{
    // A core-profile context cannot draw the views: one message names the
    // format asked for and the one granted.
    TOpenGL gl;
    QSurfaceFormat core = gl.format();
    core.setProfile(QSurfaceFormat::CoreProfile);
    // Profiles exist only from OpenGL 3.2 on; a lower version would make the core setting
    // meaningless.
    core.setVersion(3, 3);
    // Has to come before show(), which creates the context from the requested format.
    gl.SetRequestedFormat(core);
    gl.resize(100, 100);
    // The list is shared by all tests of the program and filled by the message procedure that main
    // installs, so it is emptied before messages are counted.
    Messages().clear();
    gl.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gl));
    gl.grabFramebuffer();
    // The second paint is the point of the test: a report made at every paint would leave more
    // than one message.
    gl.grabFramebuffer();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages()[0].startsWith("No OpenGL context of the requested format.")) << Messages()[0].toStdString();
    EXPECT_TRUE(Messages()[0].contains("Requested: OpenGL 3.3 core")) << Messages()[0].toStdString();
    EXPECT_TRUE(Messages()[0].contains("Granted: OpenGL")) << Messages()[0].toStdString();
    EXPECT_FALSE(gl.Active());
}

TEST(GLComponents, MaterialAndLight)
{
    TGLMaterial m;
    m.mShine = 0;
    // The shine is used as the grey level of the specular colour, while alpha stays 1: 0 gives
    // black and 1 gives white.
    EXPECT_EQ(m.Specular(), (std::array<float, 4>{0, 0, 0, 1}));
    m.mShine = 1;
    EXPECT_EQ(m.Specular(), (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(FaceCode(TFace::faBack), static_cast<unsigned>(GL_BACK));
    TGLLight l;
    l.Which = 3;
    EXPECT_EQ(l.LightCode(), static_cast<unsigned>(GL_LIGHT3));
    // The numbered light constants run from GL_LIGHT0 to GL_LIGHT7, so 9 is out of range and falls
    // back to light 0.
    l.Which = 9;
    EXPECT_EQ(l.LightCode(), static_cast<unsigned>(GL_LIGHT0));
}

TEST(GLViews, FlatColourMapFromAbove)
{
    TOpened o(Result12x9());
    TfrmGLBase *v = o.Shown(qcTemperature);
    ASSERT_TRUE(v);
    // With flat shading a cell has one colour, so its centre pixel can be compared with a single
    // legend colour; smooth shading would blend neighbouring values.
    v->State.Shade = glcode::Flat;
    v->Recompute = true;
    const QImage image = v->OpenGL1->grabFramebuffer();
    ASSERT_FALSE(image.isNull());

    const TMotionFile &r = o.Result->Reader();
    const float *te = o.Result->FieldBuffers()[qcTemperature].Value;
    int checked = 0;
    // The outer ring is left out. This leaves 10 x 7 = 70 cells, of which one is empty, and it
    // keeps the i - 1 and j - 1 below from going negative.
    for (int i = 1; i < r.nx - 1; ++i)
        for (int j = 1; j < r.ny - 1; ++j) {
            // The buffers run along j first: with ny = 9, cell (2,3) has the index 2 * 9 + 3 = 21.
            const int k = i * r.ny + j;
            // Face i is the upper edge of cell i and face i - 1 its lower edge, so their mean is
            // the cell's centre.
            const double cx = (r.XFaces[static_cast<std::size_t>(i - 1)] + r.XFaces[static_cast<std::size_t>(i)]) / 2;
            const double cy = (r.YFaces[static_cast<std::size_t>(j - 1)] + r.YFaces[static_cast<std::size_t>(j)]) / 2;
            const QPoint p = ImagePoint(*v, cx, cy, image.height());
            const QRgb pixel = image.pixel(p);
            if (r.ClassMap[static_cast<std::size_t>(k)] < 1) {
                // The empty interior cell shows the background.
                EXPECT_TRUE(Near(pixel, RGBColor(230, 230, 224))) << i << "," << j << " " << Rgb(pixel).toStdString();
                continue;
            }
            // The expected colour comes from the view's own legend, so the test holds for whatever
            // colours and ranges the legend starts with.
            const TColor expected = v->Legend().IntervalColor(te[k]);
            EXPECT_TRUE(Near(pixel, expected)) << "cell " << i << "," << j << " at " << p.x() << "," << p.y() << ": "
                                               << Rgb(pixel).toStdString();
            ++checked;

            // Picking the centre reads out this cell and its value.
            ASSERT_TRUE(v->ReadOutAt(p.x(), p.y())) << i << "," << j;
            EXPECT_TRUE(v->StaticText2->text().startsWith(QStringLiteral("(%1,%2)=").arg(i).arg(j)))
                << v->StaticText2->text().toStdString();
            // Formatted with the view's own ReadOutFormat, so a change of the default format does
            // not break the test.
            EXPECT_EQ(v->StaticText3->text(), Format(v->ReadOutFormat, {te[k]}));
        }
    // Guards against a loop that passes because it skipped nearly everything; 69 cells hold
    // material, and 60 leaves some room.
    EXPECT_GE(checked, 60);
    // Outside the construction: the legend's background.
    const TGrid &g = v->Grid();
    // One point lies to the right of the construction, the other below it. Both must still fall
    // inside the image, which the assertion in the loop checks before the pixel is read.
    for (const auto &[x, y] : {std::pair{g.W * 1.3, g.H * 0.5}, {g.W * 0.5, -0.2 * g.H}}) {
        const QPoint p = ImagePoint(*v, x, y, image.height());
        ASSERT_TRUE(image.rect().contains(p));
        // No tolerance here: the background is a plain clear colour, without shading or
        // interpolation.
        EXPECT_TRUE(Near(image.pixel(p), RGBColor(230, 230, 224), 0)) << Rgb(image.pixel(p)).toStdString();
        EXPECT_FALSE(v->ReadOutAt(p.x(), p.y()));
        // The last cell picked above left its texts behind, so empty labels show that a miss
        // clears them.
        EXPECT_TRUE(v->StaticText2->text().isEmpty());
        EXPECT_TRUE(v->StaticText3->text().isEmpty());
    }
    // The picture's background follows the legend's colour.
    v->Legend().SetColor(RGBColor(10, 200, 30));
    // The test does not set Recompute this time; the new colour has to reach the picture through
    // the legend alone.
    const QImage green = v->OpenGL1->grabFramebuffer();
    EXPECT_TRUE(Near(green.pixel(ImagePoint(*v, g.W * 1.3, g.H * 0.5, green.height())), RGBColor(10, 200, 30), 0));
}

TEST(GLViews, ArrowsOnlyForPositiveValues)
{
    // Heat flux draws black arrows (the material borders are dark grey);
    // with every value 0 or below none is left.
    TOpened o(Result12x9());
    // Counts pure black pixels. The mask drops the alpha byte of QRgb, which would otherwise keep
    // an opaque black pixel from comparing equal to 0.
    const auto black = [](const QImage &image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == 0;
        return n;
    };
    TfrmGLBase *h = o.Shown(qcHeatFlux);
    const int all = black(h->OpenGL1->grabFramebuffer());
    EXPECT_GT(all, 100);
    // Normalised with the threshold 0.5: about half of the 70 arrows, a new
    // choice at every paint (five standard deviations either way).
    h->State.Threshold = 0.5f;
    const QImage first = h->OpenGL1->grabFramebuffer(), second = h->OpenGL1->grabFramebuffer();
    // Two paints in a row must differ, since each draws its own random choice; the chance that 70
    // even choices repeat exactly is negligible.
    EXPECT_NE(first, second);
    const double share = static_cast<double>(black(first)) / all;
    // The standard deviation of the share is sqrt(70 * 0.25) / 70, about 0.06. Five of them are
    // 0.3, which gives the limits 0.2 and 0.8 around one half.
    EXPECT_GT(share, 0.2);
    EXPECT_LT(share, 0.8);
    // Back to the starting threshold, so that an empty picture below can only come from the values
    // and not from the random choice.
    h->State.Threshold = 1;
    float *v = o.Result->FieldBuffers()[qcHeatFlux].Value;
    const TMotionFile &r = o.Result->Reader();
    // Writes into the project's own step buffer, which the next paint reads. Zero and negative
    // values alternate, so both sides of the limit are covered, the outer ring included.
    for (int k = 0; k < r.nx * r.ny; ++k)
        v[k] = k % 2 ? 0.0f : -1.0f;
    EXPECT_EQ(black(h->OpenGL1->grabFramebuffer()), 0);
}

TEST(GLViews, TheLegendsPanelWidensWithItsLongestRangeTextAndCanBeDraggedWider)
{
    TOpened o(Result12x9());
    TfrmGLBase *v = o.Shown(qcTemperature);
    ASSERT_TRUE(v);
    // The legend's boxes are numbered from 1, hence the loop bounds. Each caption is measured in
    // its own box's font, as it is drawn.
    const auto widestCaption = [&] {
        int widest = 0;
        for (int k = 1; k <= v->csb->BoxWidgetCount(); ++k)
            widest = std::max(widest, v->csb->Box(k)->fontMetrics().horizontalAdvance(v->csb->Box(k)->Caption()));
        return widest;
    };
    // A caption is whole when its text is no wider than the rectangle it is drawn in; one clipped
    // box is enough to fail.
    const auto captionsWhole = [&] {
        for (int k = 1; k <= v->csb->BoxWidgetCount(); ++k) {
            const TColorBox *b = v->csb->Box(k);
            if (b->fontMetrics().horizontalAdvance(b->Caption()) > b->CaptionRect().width())
                return false;
        }
        return true;
    };
    EXPECT_TRUE(captionsWhole());
    const int panel = v->Panel1->width(), before = widestCaption();
    // More digits: longer range texts, a wider panel, every text whole.
    v->Legend().SetDigits(5);
    // Makes sure the texts really grew by more than 10 pixels, otherwise the check of the panel's
    // width would prove little.
    ASSERT_GT(widestCaption(), before + 10);
    // The new width may arrive only through the event loop, so the condition is polled. If the
    // widest text grows by 30 pixels, the panel must grow by at least 30.
    QTRY_VERIFY(v->Panel1->width() >= panel + widestCaption() - before);
    EXPECT_TRUE(captionsWhole());
    // The splitter's handle drags the panel wider.
    auto *split = qobject_cast<QSplitter *>(v->Panel1->parentWidget());
    ASSERT_TRUE(split);
    // Handle 1 sits between the splitter's first and second widget; Qt keeps handle 0 hidden.
    QSplitterHandle *handle = split->handle(1);
    const int wider = v->Panel1->width();
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    // The drag goes 60 pixels to the left, and the panel lies to the right of the handle, so it
    // gains exactly those 60 pixels.
    QTest::mouseMove(handle, grip - QPoint(60, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(60, 0));
    QTRY_COMPARE(v->Panel1->width(), wider + 60);
}

TEST(GLViews, DragTurnsTheScalarViewsTogether)
{
    TOpened o(Result12x9());
    TfrmGLBase *t = o.Shown(qcTemperature);
    ASSERT_TRUE(t);
    QWidget *d = t->OpenGL1;
    SendMouse(d, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    // The drag covers 30 pixels across and 50 down. A tenth of each goes to the angles: the
    // vertical part gives AngleX = 5, the horizontal part AngleZ = 3.
    SendMouse(d, QEvent::MouseMove, {130, 150}, Qt::NoButton, Qt::LeftButton);
    SendMouse(d, QEvent::MouseButtonRelease, {130, 150}, Qt::LeftButton, Qt::NoButton);
    int scalar = 0, arrows = 0;
    // Walks over every view of the project, including those that were not shown: the turn must
    // reach them as well.
    for (const auto &iv : o.Result->Views()) {
        auto *v = dynamic_cast<TfrmGLBase *>(iv.get());
        if (v->IsScalar()) {
            EXPECT_FLOAT_EQ(v->AngleX(), 5.0f) << v->Quantity();
            EXPECT_FLOAT_EQ(v->AngleZ(), 3.0f) << v->Quantity();
            ++scalar;
        } else {
            EXPECT_EQ(v->AngleX(), 0.0f) << v->Quantity();
            EXPECT_EQ(v->AngleZ(), 0.0f) << v->Quantity();
            ++arrows;
        }
    }
    // The counts prove that both branches above ran; with no arrow views the zero checks would
    // pass unseen.
    EXPECT_EQ(scalar, 4);
    EXPECT_EQ(arrows, 3); // capillary, diffusion and heat flux
    // A drag on an arrow view leaves its orientation alone.
    TfrmGLBase *h = o.View(qcHeatFlux);
    SendMouse(h->OpenGL1, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(h->OpenGL1, QEvent::MouseMove, {60, 60}, Qt::NoButton, Qt::LeftButton);
    SendMouse(h->OpenGL1, QEvent::MouseButtonRelease, {60, 60}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(h->AngleX(), 0.0f);
    // Still 5 and not 10: the 50 pixels dragged on the arrow view are not passed on to the scalar
    // views either.
    EXPECT_FLOAT_EQ(t->AngleX(), 5.0f);
    // A Shift drag up and to the left resets; a zoom box under 2 pixels
    // does nothing.
    const float sx = t->ScaleX();
    SendMouse(d, QEvent::MouseButtonPress, {200, 200}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    // The box is 60 pixels high but only 1 wide, so one side under the limit is enough to ignore
    // it.
    SendMouse(d, QEvent::MouseButtonRelease, {201, 260}, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ(t->ScaleX(), sx);
    SendMouse(d, QEvent::MouseButtonPress, {200, 200}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    // Ends 100 pixels to the left of and 50 above the press. The turns before did not touch the
    // scale, so the reset must give back the value saved in sx.
    SendMouse(d, QEvent::MouseButtonRelease, {100, 150}, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_FLOAT_EQ(t->TranX(), 0.0f);
    EXPECT_FLOAT_EQ(t->ScaleX(), sx);
}

TEST(GLViews, SessionKeysRestoreGridLinesAndColours)
{
    TOpened o(Result12x9());
    TfrmGLBase *v = o.Shown(qcTemperature);
    ASSERT_TRUE(v);
    EXPECT_FALSE(o.Result->LoadSession("/nonexistent/Ravo2DMotion.session"));
    // The grid lines start switched on, so one trigger turns them off; the assertion below pins
    // that starting state.
    v->gridVisible1->trigger();
    ASSERT_FALSE(v->State.Flags & df::GridLines);
    // Stands in for the colour dialog: it sets the colour through the reference, and true accepts
    // it.
    v->csb->OnColorBoxClick = [](int, TColor &c, QStringList &) {
        c = clLime;
        return true;
    };
    v->csb->BoxClicked(4, v->Legend().BoxColorAt(4));
    std::vector<TColor> saved;
    for (int k = 1; k <= v->Legend().BoxCount(); ++k)
        saved.push_back(v->Legend().BoxColorAt(k));
    // Ctrl+W writes the session with the grid lines off and box 4 in lime, the state that must
    // come back.
    SendKey(v->OpenGL1, Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(QFileInfo::exists(SessionFilePath()));

    // Everything the session should restore is changed first; without this a load that does
    // nothing would pass.
    v->gridVisible1->trigger();
    v->Legend().SetBoxColorAt(1, clYellow);
    v->Legend().SetBoxColorAt(4, clPurple);
    ASSERT_TRUE(v->State.Flags & df::GridLines);
    SendKey(v->OpenGL1, Qt::Key_L, Qt::ControlModifier);
    EXPECT_FALSE(v->State.Flags & df::GridLines);
    for (int k = 1; k <= v->Legend().BoxCount(); ++k)
        EXPECT_EQ(v->Legend().BoxColorAt(k), saved[static_cast<std::size_t>(k - 1)]) << k;
    // Box 4 was coloured by hand, so the restored legend must not count as a linear colour scale.
    EXPECT_FALSE(v->Legend().ColorsLinear());
    EXPECT_FALSE(v->Frozen);
}

TEST(GLViews, MenusFollowTheQuantity)
{
    TOpened o(Result12x9());
    TfrmGLBase *t = o.View(qcTemperature);
    TfrmGLBase *w = o.View(qcWaterContent);
    TfrmGLBase *h = o.View(qcHeatFlux);
    for (TfrmGLBase *v : {t, w, h}) {
        // The handlers that set up the menu are run by emitting its signal, since opening the
        // popup would wait for the user. QAction's isVisible tells the item's own state, so the
        // menu need not be on the screen.
        emit v->PopupMenu1->aboutToShow();
        // Hidden items stay hidden.
        EXPECT_FALSE(v->extractData1->isVisible());
        EXPECT_FALSE(v->extractImage1->isVisible());
        EXPECT_FALSE(v->gridDetail1->isVisible());
        EXPECT_FALSE(v->borderDetail1->isVisible());
        emit v->pmcsb->aboutToShow();
        EXPECT_FALSE(v->deleteColor1->isVisible());
    }
    // The boundaries entry is a submenu, whose visibility in the parent menu belongs to its
    // menuAction.
    EXPECT_TRUE(t->boundaries1->menuAction()->isVisible());
    EXPECT_FALSE(w->boundaries1->menuAction()->isVisible());
    EXPECT_TRUE(t->initialconditions1->isVisible());
    EXPECT_FALSE(h->initialconditions1->isVisible());
    EXPECT_TRUE(h->normalized1->isVisible());
    EXPECT_TRUE(h->normalized1->isChecked());
    EXPECT_TRUE(h->threshold1->isVisible());
    EXPECT_FALSE(h->wireframe1->isVisible());
    EXPECT_FALSE(t->normalized1->isVisible());
    EXPECT_TRUE(t->smooth1->isChecked());
    t->flat1->trigger();
    emit t->PopupMenu1->aboutToShow();
    EXPECT_TRUE(t->flat1->isChecked());
    t->gridDepth1->trigger();
    EXPECT_EQ(t->State.GridDepthTest, glcode::Always);

    // The label format: only a format of one number is taken.
    std::vector<QString> answers = {"%d items", "%5.1f"};
    // Each question takes the next entry of `answers`, and the later assignments refill the same
    // list through the reference. There must be one entry per question asked, because front() of
    // an empty vector is undefined.
    SetInputQueryProc([&](const QString &, const QString &, QString &value) {
        value = answers.front();
        answers.erase(answers.begin());
        return true;
    });
    Messages().clear();
    t->numberingFormat1->trigger();
    EXPECT_EQ(t->LabelFormat, "%4.0f");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Invalid format specifier");
    t->numberingFormat1->trigger();
    EXPECT_EQ(t->LabelFormat, "%5.1f");

    // The threshold: only 0 < t <= 1 is taken; a text that is no number asks again.
    answers = {"1,5"};
    h->threshold1->trigger();
    // The comma is read as a decimal sign, so the answer is 1.5. It is above 1 and leaves the
    // threshold at 1, without a second question.
    EXPECT_EQ(h->State.Threshold, 1.0f);
    answers = {"half", "0,5"};
    h->threshold1->trigger();
    // "half" is no number and brings the question up again; the second answer is taken as 0.5.
    EXPECT_EQ(h->State.Threshold, 0.5f);
    // Number of colours, taken as a byte; the end colour stays last.
    answers = {"4"};
    // The legend still has ten boxes here, so box 10 is the end colour that must reappear as box
    // 4.
    const TColor last = t->Legend().BoxColorAt(10);
    t->numberOfColors1->trigger();
    EXPECT_EQ(t->Legend().BoxCount(), 4);
    EXPECT_EQ(t->Legend().BoxColorAt(4), last);
    // The procedure refers to the local `answers`, so it must be taken out before this test
    // returns.
    SetInputQueryProc({});
}

TEST(GLViews, KeyModes)
{
    TOpened o(Result12x9());
    TfrmGLBase *v = o.View(qcTemperature);
    Messages().clear();
    SendKey(v->OpenGL1, Qt::Key_Plus, Qt::NoModifier, "+"); // mode none: nothing
    EXPECT_EQ(v->Increments, (std::array<double, 4>{}));
    SendKey(v->OpenGL1, Qt::Key_T, Qt::ControlModifier);
    // Each "+" adds 0.01 in translation mode, which gives the 0.03 in the message below. The
    // increment moves nothing until an axis key applies it.
    for (int i = 0; i < 3; ++i)
        SendKey(v->OpenGL1, Qt::Key_Plus, Qt::NoModifier, "+");
    SendKey(v->OpenGL1, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages()[0].startsWith("Mode: Translation, Increment: 0.03, \r")) << Messages()[0].toStdString();
    SendKey(v->OpenGL1, Qt::Key_X, Qt::NoModifier, "x");
    EXPECT_FLOAT_EQ(v->TranX(), 0.03f);
    // The shift was made on the temperature view; the water content view must follow it.
    EXPECT_FLOAT_EQ(o.View(qcWaterContent)->TranX(), 0.03f);
    // Zoom mode: "i" zooms in by increment/10 + 1.
    SendKey(v->OpenGL1, Qt::Key_Z, Qt::ControlModifier);
    SendKey(v->OpenGL1, Qt::Key_Plus, Qt::NoModifier, "+");
    // Read after "+" and before "i", so that it holds the scale to be multiplied. One "+" makes
    // the zoom increment 1, and 1 / 10 + 1 gives the factor 1.1.
    const float s = v->ScaleX();
    SendKey(v->OpenGL1, Qt::Key_I, Qt::NoModifier, "i");
    EXPECT_FLOAT_EQ(v->ScaleX(), s * 1.1f);
    // Ctrl+E resets the view.
    SendKey(v->OpenGL1, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(v->KeyMode, TfrmGLBase::kmReset);
    EXPECT_EQ(v->TranX(), 0.0f);
    EXPECT_EQ(v->LightPos, (std::array<float, 3>{0, 0, 0}));
    // Space steps forward.
    const std::int64_t step = o.Result->Reader().CurrentStep();
    SendKey(v->OpenGL1, Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_EQ(o.Result->Reader().CurrentStep(), step + 1);
}

TEST(GLViews, ExportThroughTheMenu)
{
    TOpened o(Result12x9());
    TfrmGLBase *v = o.View(qcRelHumidity);
    const std::string dir = ravotest::makeTempDir("glexport");
    // Answers the file dialog with a name without an extension; the export has to add ".txt"
    // itself, since the file is read back as phi.txt.
    SetFileDialogProc([&](bool save, const QString &filter, const QString &ext, QString &path) {
        EXPECT_TRUE(save);
        EXPECT_EQ(filter, "Textfiles (*.txt)|*.txt|All Files|*.*");
        EXPECT_EQ(ext, "txt");
        path = QString::fromStdString(dir + "/phi");
        return true;
    });
    v->initialconditions1->trigger();
    // The procedure holds references to this test's locals and must not outlive them.
    SetFileDialogProc({});
    const std::string text = ravotest::readFile(dir + "/phi.txt");
    // The header counts interior cells, 12 - 2 = 10 by 9 - 2 = 7, and the carriage return belongs
    // to the CRLF line end.
    EXPECT_EQ(text.substr(0, 5), "10 7\r");
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests returns before the QApplication exists, so it also works where there is no
    // display to connect to.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    const std::string home = ravotest::makeTempDir("glhome");
    // Set before the QApplication is built and any path is looked up, so that configuration and
    // data files land in a temporary directory and not in the user's home.
    for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        ::setenv(var, (home + "/" + var).c_str(), 1);
    QApplication app(argc, argv);
    // Collects the messages and answers OK at once; a real message box would wait for a click and
    // stop the run.
    ravo::SetMsgDlgProc([](const QString &text, int, std::uint16_t, int) {
        Messages().push_back(text);
        return ravo::mr::OK;
    });
    return RUN_ALL_TESTS();
}
