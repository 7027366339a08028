// How the user steers a result view: turning, moving and zooming with the
// mouse and the keys, the zoom box, the cell under the mouse, stepping
// through time, and the popup menus of the view and of its legend.
#include "Exceptions.h"
#include "LabelFormat.h"
#include "LegendFile.h"
#include "MessageDialogs.h"
#include "NumberFormat.h"
#include "ReadOut.h"
#include "TColorScrollBox.h"
#include "TFloatIniFile.h"
#include "TOpenGL.h"
#include "TfrmData1D.h"
#include "TfrmGLBase.h"
#include "Translator.h"
#include "ViewerDialogs.h"
#include "WindowRegistry.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include <cmath>

namespace ravo::viewer {

namespace {

// The data extractor of a view, as its menu opens it.
const TWindowRegistration dataExtractor("TfrmData1D", "TfrmGLBase", [](QWidget *owner) -> std::unique_ptr<QWidget> {
    // The registry hands over a plain QWidget. An owner that is not a result view has no result to
    // extract from, so the factory returns null.
    auto *view = dynamic_cast<TfrmGLBase *>(owner);
    if (!view)
        return nullptr;
    return std::make_unique<TfrmData1D>(view->Result(), view->Quantity(), view);
});

// A zoom box narrower or lower than this (pixels) does nothing.
constexpr int kMinZoomBox = 2;
// The zoom menu's increment: a factor of 1.125.
constexpr double kMenuZoom = 1.25;
const QString kLegendFilter = QStringLiteral("Ravo2DMotion Legend|*.leg");

// Gives the slot in Increments that belongs to a key mode. None and reset have no slot and yield
// -1, which callers must test before indexing.
int IncrementIndex(int mode)
{
    switch (mode) {
    case TfrmGLBase::kmRotation: return 0;
    case TfrmGLBase::kmTranslation: return 1;
    case TfrmGLBase::kmZoom: return 2;
    case TfrmGLBase::kmLight: return 3;
    default: return -1;
    }
}

// Adds an entry with a translated caption. The menu is the context of the connection, so the
// handler goes when the menu does. Qt flips the mark of a checkable entry on each click by itself;
// the aboutToShow handlers set it again from the real state.
QAction *Item(QMenu *menu, const char *caption, std::function<void()> action, bool checkable = false)
{
    QAction *a = menu->addAction(TranslateText(QString::fromUtf8(caption)));
    a->setCheckable(checkable);
    QObject::connect(a, &QAction::triggered, menu, [action = std::move(action)] { action(); });
    return a;
}

QMenu *Sub(QMenu *menu, const char *caption) { return menu->addMenu(TranslateText(QString::fromUtf8(caption))); }

} // namespace

// --- mouse -------------------------------------------------------------------

bool TfrmGLBase::eventFilter(QObject *o, QEvent *e)
{
    // Panel2's resize is only observed and still goes on to the base class. Mouse and key events
    // of OpenGL1 that are handled below end here, because the filter returns true.
    if (o == Panel2 && e->type() == QEvent::Resize)
        FitTextPanel();
    if (o != OpenGL1)
        return QWidget::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        MouseDown(static_cast<QMouseEvent *>(e));
        return true;
    case QEvent::MouseMove:
        MouseMove(static_cast<QMouseEvent *>(e));
        return true;
    case QEvent::MouseButtonRelease:
        MouseUp(static_cast<QMouseEvent *>(e));
        return true;
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(e);
        FormKeyDown(k->key(), k->modifiers(), k->text());
        return true;
    }
    default:
        return QWidget::eventFilter(o, e);
    }
}

// Keys that reach the form itself take the same path as those filtered from OpenGL1.
void TfrmGLBase::keyPressEvent(QKeyEvent *e) { FormKeyDown(e->key(), e->modifiers(), e->text()); }

// Turns a widget position into model coordinates. The result of PickPoint is passed on, and
// callers must not use px and py after false; the depth is dropped.
bool TfrmGLBase::Pick(int x, int y, double &px, double &py)
{
    const qreal dpr = OpenGL1->devicePixelRatioF();
    // Mouse positions are logical pixels from the top, while GL counts device pixels from the
    // bottom. At a height of 300 and a ratio of 2, y = 0 becomes 600 - 1 - 0 = 599 and y = 299
    // becomes 1.
    const int dx = static_cast<int>(x * dpr), dy = static_cast<int>(DrawingHeight() * dpr) - 1 - static_cast<int>(y * dpr);
    double pz = 0;
    return OpenGL1->PickPoint(Transform1, dx, dy, px, py, pz);
}

void TfrmGLBase::MouseDown(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    // The press is kept twice: startX_ and startY_ stay put as the corner of a zoom box, lastX_
    // and lastY_ move along with a drag.
    lastX_ = startX_ = p.x();
    lastY_ = startY_ = p.y();
    if (e->button() == Qt::RightButton) {
        PopupMenu1->popup(e->globalPosition().toPoint());
        return;
    }
    // With Shift the view has to hold still, since MouseUp then reads the path as a zoom box or a
    // reset.
    dragging_ = !(e->modifiers() & Qt::ShiftModifier);
}

// Applies the change since the previous event and then advances lastX_ and lastY_; without that,
// each move would add the earlier path again. Plain dragging turns, Ctrl pans, and Ctrl with Alt
// zooms. The read-out is refreshed outside the drag branch, so it follows the pointer in either
// case.
void TfrmGLBase::MouseMove(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    if (dragging_) {
        const int dx = p.x() - lastX_, dy = p.y() - lastY_;
        const bool ctrl = e->modifiers() & Qt::ControlModifier, alt = e->modifiers() & Qt::AltModifier;
        if (!ctrl) {
            // Ten pixels turn the view by one degree, vertical movement about x and horizontal
            // movement about z.
            SetAngleX(AngleX() + static_cast<float>(dy) / 10);
            SetAngleZ(AngleZ() + static_cast<float>(dx) / 10);
        } else if (alt) {
            // The factor is 1 plus the horizontal move as a share of the width: in a drawing 800
            // wide, 80 pixels to the right give 1.1 and 80 to the left give 0.9.
            const float f = 1 - static_cast<float>(lastX_ - p.x()) / static_cast<float>(std::max(DrawingWidth(), 1));
            SetScaleX(ScaleX() * f);
            SetScaleY(ScaleY() * f);
            SetScaleZ(ScaleZ() * f);
        } else {
            // Half the longer side counts as one unit, and dividing by the scale makes the same
            // hand movement shift the model less when it is enlarged. In 800 by 600, 40 pixels at
            // scale 2 give 40 / 400 / 2 = 0.05. Qt's y runs downwards, hence the minus for y.
            const float b = static_cast<float>(std::max(DrawingWidth(), DrawingHeight())) / 2;
            SetTranX(TranX() + static_cast<float>(dx) / b / ScaleX());
            SetTranY(TranY() - static_cast<float>(dy) / b / ScaleY());
        }
        lastX_ = p.x();
        lastY_ = p.y();
        FormPaint();
    }
    ReadOutAt(p.x(), p.y());
}

// Finds the cell under a pixel, for the read-out as well as for the material message. On a miss it
// returns false and leaves cx, cy and cell as they were.
bool TfrmGLBase::PointedCell(int x, int y, const float *values, float &cx, float &cy, TReadOut &cell)
{
    double px = 0, py = 0;
    if (!Pick(x, y, px, py))
        return false;
    const TGrid &g = Grid();
    const TMotionFile &r = result_.Reader();
    // The pick is measured from the middle of the surface, the cell faces from its corner. With W
    // = 4, a pick at -1.5 becomes cx = 0.5.
    cx = static_cast<float>(g.W / 2 + px);
    cy = static_cast<float>(g.H / 2 + py);
    cell = ReadOut(r.XFaces, r.YFaces, r.nx, r.ny, r.ClassMap, values, cx, cy);
    return true;
}

bool TfrmGLBase::ReadOutAt(int x, int y)
{
    float cx = 0, cy = 0;
    TReadOut o;
    if (!PointedCell(x, y, Values(), cx, cy, o)) {
        // Both labels are emptied so that no value from an earlier position stays beside the new
        // one.
        StaticText2->clear();
        StaticText3->clear();
        return false;
    }
    StaticText2->setText(Format("(%d,%d)=(%2.3fm,%2.3fm)", {o.i, o.j, cx, cy}));
    try {
        StaticText3->setText(Format(ReadOutFormat, {o.Value}));
    } catch (const EConvertError &) {
        // When Format rejects ReadOutFormat, the value still appears, in plain form.
        StaticText3->setText(FloatToStr(o.Value));
    }
    // Classes count from 1 and materials from 0, so class 3 reports material 2. A class of 0 or
    // less has no material to show.
    if (o.Class > 0 && OnShowMaterial)
        OnShowMaterial(o.Class - 1);
    return true;
}

void TfrmGLBase::PickedMaterial(int x, int y)
{
    float cx = 0, cy = 0;
    TReadOut o;
    // Only the class of the cell is wanted here, so no values are handed over.
    if (PointedCell(x, y, nullptr, cx, cy, o) && o.Class > 0)
        Guarded([&] { MsgDlg(result_.Reader().GetMaterial(o.Class - 1).Name, mtInformation, mb::OK); });
}

// Ends the gesture. Shift is read again at release: with the left or middle button it means a
// reset or a zoom box, while the middle button without it names the material under the pointer.
void TfrmGLBase::MouseUp(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    if (shift && (e->button() == Qt::LeftButton || e->button() == Qt::MiddleButton)) {
        // Releasing both left of and above the start resets the view, so a zoom box has to be
        // drawn in one of the other directions.
        if (p.x() < startX_ && p.y() < startY_) {
            ResetView();
        } else {
            // A zoom box, measured by its size whichever way it was drawn.
            const int w = std::abs(p.x() - startX_), h = std::abs(p.y() - startY_);
            if (w >= kMinZoomBox && h >= kMinZoomBox) {
                double px = 0, py = 0;
                // The box's centre is picked before the scale changes, while Transform1 still
                // belongs to the picture on which the box was drawn.
                const bool hit = Pick((p.x() + startX_) / 2, (p.y() + startY_) / 2, px, py);
                // The smaller ratio keeps the whole box in view: 200 by 100 pixels in a drawing of
                // 800 by 600 give min(600 / 100, 800 / 200) = 4. The minimum box size also keeps
                // both divisors above zero. The z scale is left alone.
                const float c = std::min(static_cast<float>(DrawingHeight()) / static_cast<float>(h),
                                         static_cast<float>(DrawingWidth()) / static_cast<float>(w));
                SetScaleX(ScaleX() * c);
                SetScaleY(ScaleY() * c);
                // The negated pick brings the box's centre to the middle. If the pick missed, the
                // zoom still applies and the translation stays as it was.
                if (hit) {
                    SetTranX(static_cast<float>(-px));
                    SetTranY(static_cast<float>(-py));
                }
            }
        }
        FormPaint();
    } else if (e->button() == Qt::MiddleButton) {
        PickedMaterial(p.x(), p.y());
    }
    dragging_ = false;
}

// --- keys --------------------------------------------------------------------

void TfrmGLBase::ResetMode()
{
    // This mode has no increment, so the characters +, -, x, y and z have no effect after a reset
    // until another mode is chosen.
    KeyMode = kmReset;
    Transform1.AxisX = Transform1.AxisY = Transform1.AxisZ = Transform1.Angle = 0;
    Transform1.AngleX = Transform1.AngleY = Transform1.AngleZ = 0;
    Transform1.TranX = Transform1.TranY = Transform1.TranZ = 0;
    FitView();
    Increments = {};
    LightPos = {0, 0, 0};
    FormPaint();
}

void TfrmGLBase::ShowMode()
{
    // Indexed by KeyMode, so the order must follow the values of the mode constants. The clamp
    // below keeps an unexpected mode within the six names.
    static const char *names[] = {"None", "Rotation", "Translation", "Zoom", "Reset", "Light"};
    const int index = IncrementIndex(KeyMode);
    double inc = index >= 0 ? Increments[static_cast<std::size_t>(index)] : 0;
    // TypedChar translates by a hundredth of the increment, so an increment of 5 is shown as the
    // real step, 0.05.
    if (KeyMode == kmTranslation)
        inc /= 100;
    QString detail;
    const QString xyz = QStringLiteral("x: %f, y: %f, z: %f");
    switch (KeyMode) {
    case kmRotation: detail = Format(xyz, {AngleX(), AngleY(), AngleZ()}); break;
    case kmTranslation: detail = Format(xyz, {TranX(), TranY(), TranZ()}); break;
    case kmZoom: detail = Format(xyz, {ScaleX(), ScaleY(), ScaleZ()}); break;
    case kmLight: detail = Format(xyz, {LightPos[0], LightPos[1], LightPos[2]}); break;
    default: break;
    }
    MsgDlg(Format(TranslateText("Mode: %s, Increment: %f, %s%s"),
                  {TranslateText(names[std::clamp(KeyMode, 0, 5)]), inc, QStringLiteral("\r"), detail}),
           mtInformation, mb::OK);
}

// Changes the increment of the current mode or applies it to one axis. FormKeyDown repaints once
// all characters are through, and the light branch, which only writes LightPos, relies on that.
void TfrmGLBase::TypedChar(QChar c)
{
    const int index = IncrementIndex(KeyMode);
    double scratch = 0;
    // A mode without an increment gets a throwaway variable, so + and - need no test of the mode.
    double &inc = index >= 0 ? Increments[static_cast<std::size_t>(index)] : scratch;
    // Characters outside Latin-1 become 0 here and match none of the tests below.
    const char ch = c.toLatin1();
    if (ch == '+') {
        inc += 1;
        return;
    }
    if (ch == '-') {
        inc -= 1;
        return;
    }
    if (ch == 'x' || ch == 'y' || ch == 'z') {
        // The three letters are consecutive, so the difference is 0, 1 or 2 and picks the axis in
        // the tables below.
        const int axis = ch - 'x';
        switch (KeyMode) {
        case kmRotation: {
            const float a[] = {AngleX(), AngleY(), AngleZ()};
            const TTransformKind k[] = {TTransformKind::RotX, TTransformKind::RotY, TTransformKind::RotZ};
            // An increment of 50 turns by half a degree, and a negative one turns back.
            ApplyTransformValue(k[axis], a[axis] + static_cast<float>(inc / 100));
            break;
        }
        case kmTranslation: {
            const float t[] = {TranX(), TranY(), TranZ()};
            const TTransformKind k[] = {TTransformKind::TranX, TTransformKind::TranY, TTransformKind::TranZ};
            ApplyTransformValue(k[axis], t[axis] + static_cast<float>(inc / 100));
            break;
        }
        case kmZoom: {
            const float s[] = {ScaleX(), ScaleY(), ScaleZ()};
            const TTransformKind k[] = {TTransformKind::ZoomX, TTransformKind::ZoomY, TTransformKind::ZoomZ};
            // Zooming multiplies where the other modes add: an increment of 1 gives a factor of
            // 1.1, and 0 leaves the scale unchanged.
            ApplyTransformValue(k[axis], s[axis] * static_cast<float>(inc / 10 + 1));
            break;
        }
        case kmLight:
            // The light moves by the whole increment, not by a hundredth of it.
            LightPos[static_cast<std::size_t>(axis)] += static_cast<float>(inc);
            break;
        default:
            break;
        }
        return;
    }
    if (KeyMode == kmZoom && (ch == 'i' || ch == 'I'))
        ZoomBy(inc, true);
    else if (KeyMode == kmZoom && (ch == 'o' || ch == 'O'))
        ZoomBy(inc, false);
}

// Handles a key in three stages: arrows with or without Ctrl, then the Ctrl commands, then time
// steps and typed characters. The first two stages return, so a Ctrl combination is never also
// taken as typed text.
void TfrmGLBase::FormKeyDown(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    Guarded([&] {
        const bool ctrl = modifiers & Qt::ControlModifier;
        const TGrid &g = Grid();
        // This is a divisor, so Ctrl gives the larger move: with W = 4 an arrow key shifts by 4 /
        // 5 = 0.8 instead of 4 / 10 = 0.4.
        const float step = ctrl ? 5.0f : 10.0f;
        switch (key) {
        case Qt::Key_Left: SetTranX(TranX() + g.W / step); FormPaint(); return;
        case Qt::Key_Right: SetTranX(TranX() - g.W / step); FormPaint(); return;
        case Qt::Key_Up: SetTranY(TranY() - g.H / step); FormPaint(); return;
        case Qt::Key_Down: SetTranY(TranY() + g.H / step); FormPaint(); return;
        default: break;
        }
        if (ctrl) {
            bool repaint = true;
            switch (key) {
            // Pressing Ctrl can arrive as a key event of its own. Without this return it would
            // fall into the default branch and clear the chosen mode before the next key.
            case Qt::Key_Control: return;
            case Qt::Key_R: KeyMode = kmRotation; break;
            case Qt::Key_T: KeyMode = kmTranslation; break;
            case Qt::Key_Z: KeyMode = kmZoom; break;
            case Qt::Key_P: KeyMode = kmLight; break;
            case Qt::Key_E: ResetMode(); break;
            case Qt::Key_S: ShowMode(); break;
            case Qt::Key_I:
                if (KeyMode == kmRotation || KeyMode == kmTranslation || KeyMode == kmZoom)
                    Increments[static_cast<std::size_t>(IncrementIndex(KeyMode))] = 0;
                break;
            case Qt::Key_G:
                repaint = false;
                GotoStepDialog(result_);
                break;
            case Qt::Key_L:
                // Paints only if LoadSession reports true.
                repaint = result_.LoadSession();
                break;
            case Qt::Key_W:
                repaint = false;
                result_.SaveSession();
                break;
            default:
                repaint = false;
                // An unassigned Ctrl combination is the way to leave a mode.
                KeyMode = kmNone;
                break;
            }
            if (repaint)
                FormPaint();
            return;
        }
        switch (key) {
        case Qt::Key_Backspace:
            // The movie is stopped first, so that it does not run on from the step chosen by hand.
            result_.StopMovie();
            result_.StepBackward();
            break;
        case Qt::Key_Space:
            result_.StopMovie();
            result_.StepForward();
            break;
        case Qt::Key_W:
            // Only this view into the session file.
            result_.SaveSession({}, this);
            break;
        default:
            // The text is used instead of the key code because layout and Shift are already
            // resolved in it, for instance for +. A key without text, such as Shift alone, runs no
            // loop and only repaints.
            for (QChar c : text)
                TypedChar(c);
            break;
        }
        FormPaint();
    });
}

// --- view popup menu -----------------------------------------------------------

void TfrmGLBase::ToggleFlag(std::uint8_t bit)
{
    // XOR flips just the given flag and leaves the others, so menu handlers need not know its
    // current state.
    State.Flags ^= bit;
    FormPaint();
}

// Takes a bit position, not a mask: 2 flips the value 4, which DrawBoundaryArrows tests for the
// bottom side.
void TfrmGLBase::ToggleBoundary(int bit)
{
    BoundarySides ^= static_cast<std::uint8_t>(1 << bit);
    FormPaint();
}

// The kind must be one of the three zoom kinds, since whatever is not x or y reads the z scale.
// Cancelling keeps the scale, and so does unreadable text, which is reported but not asked for
// again.
void TfrmGLBase::InputZoom(TTransformKind kind, const QString &prompt)
{
    const float now = kind == TTransformKind::ZoomX ? ScaleX() : kind == TTransformKind::ZoomY ? ScaleY() : ScaleZ();
    QString text = FloatText(now);
    if (!InputQuery(TranslateText("Change zoom factor"), prompt, text))
        return;
    double v = 0;
    if (!TryReadFloat(text, v)) {
        MsgDlg(TranslateText("Invalid zoom factor"), mtError, mb::OK);
        return;
    }
    ApplyTransformValue(kind, static_cast<float>(v));
}

// Sets the format of the side panel numbers. DrawSidePanels passes exactly one number to it and
// drops labels it cannot format, so an unfit text is turned away here and the former one stays.
void TfrmGLBase::ChangeNumberFormat()
{
    QString text = LabelFormat;
    if (!InputQuery(TranslateText("Change number format"), TranslateText("Format specifier"), text))
        return;
    // Only through the foundation's Format, and only a format of one number.
    if (!TakesOneNumber(text)) {
        MsgDlg(TranslateText("Invalid format specifier"), mtError, mb::OK);
        return;
    }
    LabelFormat = text;
}

void TfrmGLBase::ChangeArrowScale()
{
    // Asks again, each time starting from the current scale, until the text reads as a number or
    // the user cancels.
    for (;;) {
        QString text = FloatToStrF(State.ArrowScale, TFloatFormat::ffGeneral, 4, 0);
        if (!InputQuery(TranslateText("Drawing mode: scaling"), TranslateText("Enter scale factor"), text))
            return;
        double v = 0;
        if (TryReadFloat(text, v)) {
            State.ArrowScale = static_cast<float>(v);
            return;
        }
    }
}

// Builds the menu and keeps its entries in members. Marks and visibility come from UpdateViewMenu,
// which touches these members without testing them, so they must all be created before the call at
// the end.
void TfrmGLBase::BuildViewMenu()
{
    PopupMenu1 = new QMenu(this);
    drawingMode1 = Sub(PopupMenu1, "&drawing mode");
    normalized1 = Item(drawingMode1, "&normalized", [this] { if (!IsScalar()) ToggleFlag(df::ArrowNorm); }, true);
    threshold1 = Item(drawingMode1, "&threshold", [this] {
        double t = State.Threshold;
        // Only a value above 0 and up to 1 is taken over. Others are dropped without a message,
        // and the former threshold stays.
        if (InputFloat(TranslateText("Random threshold"), TranslateText("Enter threshold value"), t) && t > 0 && t <= 1)
            State.Threshold = static_cast<float>(t);
    });
    logarithmic1 = Item(drawingMode1, "&logarithmic", [this] { ToggleFlag(df::ArrowLog); }, true);
    scaling1 = Item(drawingMode1, "&scaling...", [this] { ChangeArrowScale(); });
    wireframe1 = Item(drawingMode1, "&wireframe", [this] { ToggleFlag(df::WireFrame); }, true);
    shadeModel1 = Sub(PopupMenu1, "&shade model");
    // Flat and smooth set a value rather than flip one, so choosing the active one again keeps it;
    // UpdateViewMenu then marks one of the two.
    flat1 = Item(shadeModel1, "&flat", [this] { State.Shade = glcode::Flat; FormPaint(); }, true);
    smooth1 = Item(shadeModel1, "&smooth", [this] { State.Shade = glcode::Smooth; FormPaint(); }, true);

    // Grid lines and material borders: visible, depth test, and the hidden
    // choice of every depth function.
    const auto depthMenu = [this](QMenu *parent, int TViewState::*func, QAction *&visible, QAction *&depth,
                                  QAction *&detail, std::uint8_t bit) {
        // The handlers run long after this call has ended, so bit and func are captured by value.
        // The entry parameters are references and fill the members directly.
        visible = Item(parent, "&visible", [this, bit] { ToggleFlag(bit); }, true);
        depth = Item(parent, "&depth test", [this, func] {
            // Switches between always, which means no depth test, and less or equal. Another
            // function, such as less, counts as switched on and goes to always.
            State.*func = State.*func == glcode::Always ? glcode::LEqual : glcode::Always;
            FormPaint();
        }, true);
        QMenu *d = Sub(parent, "detail");
        detail = d->menuAction();
        detail->setVisible(false);
        // The order must match the list of codes in UpdateViewMenu, which marks these entries by
        // position.
        const std::pair<const char *, int> funcs[] = {{"&less", glcode::Less},       {"leq&ual", glcode::LEqual},
                                                      {"&equal", glcode::Equal},     {"ge&qual", glcode::GEqual},
                                                      {"&greater", glcode::Greater}, {"&always", glcode::Always}};
        for (const auto &[caption, code] : funcs)
            Item(d, caption, [this, func, code = code] { State.*func = code; FormPaint(); }, true);
    };
    grid1 = Sub(PopupMenu1, "&grid");
    depthMenu(grid1, &TViewState::GridDepthTest, gridVisible1, gridDepth1, gridDetail1, df::GridLines);
    borders1 = Sub(PopupMenu1, "&material borders");
    depthMenu(borders1, &TViewState::MatDepthTest, borderVisible1, borderDepth1, borderDetail1, df::MatBorders);

    sidePanel1 = Sub(PopupMenu1, "side &panel");
    panelVisible1 = Item(sidePanel1, "&visible", [this] { ToggleFlag(df::SidePanels); }, true);
    panelLighted1 = Item(sidePanel1, "&lighted", [this] { Lighted = !Lighted; FormPaint(); }, true);
    numbering1 = Sub(sidePanel1, "&numbering");
    numberingEnabled1 = Item(numbering1, "&enabled", [this] { Numbering = !Numbering; FormPaint(); }, true);
    numberingFormat1 = Item(numbering1, "&format", [this] { ChangeNumberFormat(); });

    boundaries1 = Sub(PopupMenu1, "&boundaries");
    boundaryTop1 = Item(boundaries1, "&top", [this] { ToggleBoundary(0); }, true);
    boundaryLeft1 = Item(boundaries1, "&left", [this] { ToggleBoundary(1); }, true);
    boundaryBottom1 = Item(boundaries1, "&bottom", [this] { ToggleBoundary(2); }, true);
    boundaryRight1 = Item(boundaries1, "&right", [this] { ToggleBoundary(3); }, true);

    zoom1 = Sub(PopupMenu1, "&zoom");
    QMenu *factor = Sub(zoom1, "&factor");
    zoomX1 = Item(factor, "&x...", [this] { InputZoom(TTransformKind::ZoomX, TranslateText("x-zoom")); });
    zoomY1 = Item(factor, "&y...", [this] { InputZoom(TTransformKind::ZoomY, TranslateText("y-zoom")); });
    zoomZ1 = Item(factor, "&z...", [this] { InputZoom(TTransformKind::ZoomZ, TranslateText("z-zoom")); });
    zoomIn1 = Item(zoom1, "&in", [this] { ZoomBy(kMenuZoom, true); FormPaint(); });
    zoomOut1 = Item(zoom1, "&out", [this] { ZoomBy(kMenuZoom, false); FormPaint(); });

    extract1 = Sub(PopupMenu1, "&extract");
    extractData1 = Item(extract1, "&data", [this] { Guarded([this] { TfrmData1D::Execute(result_, q_, this); }); });
    extractData1->setVisible(false);
    extractImage1 = Item(extract1, "&image", [] {});
    extractImage1->setVisible(false);
    initialconditions1 = Item(extract1, "initial conditions", [this] { initialconditions1Click(); });

    // State can also change outside the menu, for instance through keys, so the marks are
    // refreshed whenever it opens. The movie stops first, so the time step does not move on under
    // the open menu.
    QObject::connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        result_.StopMovie();
        UpdateViewMenu();
    });
    UpdateViewMenu();
}

// Brings marks and visibility in line with the view's state and does not change that state. Scalar
// views get wireframe, shade model and side panel; the others get the arrow entries instead.
void TfrmGLBase::UpdateViewMenu()
{
    const bool arrows = !IsScalar();
    normalized1->setVisible(arrows);
    normalized1->setChecked(State.Flags & df::ArrowNorm);
    // The threshold shows only while arrows are normalized. It reads the mark, so the line that
    // sets the mark has to come first.
    threshold1->setVisible(normalized1->isChecked());
    logarithmic1->setVisible(arrows);
    logarithmic1->setChecked(State.Flags & df::ArrowLog);
    scaling1->setVisible(arrows);
    wireframe1->setVisible(!arrows);
    wireframe1->setChecked(State.Flags & df::WireFrame);
    shadeModel1->menuAction()->setVisible(!arrows);
    flat1->setChecked(State.Shade == glcode::Flat);
    smooth1->setChecked(State.Shade != glcode::Flat);
    gridVisible1->setChecked(State.Flags & df::GridLines);
    gridDepth1->setEnabled(gridVisible1->isChecked());
    // Matches the toggle in BuildViewMenu: every function but always counts as a depth test.
    gridDepth1->setChecked(State.GridDepthTest != glcode::Always);
    borderVisible1->setChecked(State.Flags & df::MatBorders);
    borderDepth1->setEnabled(borderVisible1->isChecked());
    borderDepth1->setChecked(State.MatDepthTest != glcode::Always);
    const auto checkDetail = [](QAction *detail, int code) {
        const int codes[] = {glcode::Less, glcode::LEqual, glcode::Equal, glcode::GEqual, glcode::Greater, glcode::Always};
        const QList<QAction *> items = detail->menu()->actions();
        // Entries and codes are paired by position, up to six. A code that is not in the list
        // leaves all of them unmarked.
        for (int i = 0; i < items.size() && i < 6; ++i)
            items[i]->setChecked(codes[i] == code);
    };
    checkDetail(gridDetail1, State.GridDepthTest);
    checkDetail(borderDetail1, State.MatDepthTest);
    sidePanel1->menuAction()->setVisible(!arrows);
    panelVisible1->setChecked(State.Flags & df::SidePanels);
    panelLighted1->setChecked(Lighted);
    numberingEnabled1->setChecked(Numbering);
    boundaries1->menuAction()->setVisible(q_ == qcRelHumidity || q_ == qcTemperature);
    // The masks are the bit positions of ToggleBoundary as values: BoundarySides = 5 is 1 + 4 and
    // marks top and bottom.
    boundaryTop1->setChecked(BoundarySides & 1);
    boundaryLeft1->setChecked(BoundarySides & 2);
    boundaryBottom1->setChecked(BoundarySides & 4);
    boundaryRight1->setChecked(BoundarySides & 8);
}

// --- legend popup menu -----------------------------------------------------------

void TfrmGLBase::ExportLegend()
{
    QString path;
    // If the dialog is cancelled, no file is written.
    if (PromptForFileName(true, kLegendFilter, QStringLiteral(".leg"), path))
        WriteLegendFile(Legend(), path);
}

void TfrmGLBase::ImportLegend()
{
    QString path;
    if (PromptForFileName(false, kLegendFilter, QStringLiteral(".leg"), path))
        ReadLegendFile(Legend(), path);
}

// Asks for one end of the legend's active interval, starting from its present value. Cancelling
// returns before anything is changed.
void TfrmGLBase::InputBound(bool upper)
{
    double v = upper ? Legend().MaxValAct() : Legend().MinValAct();
    const QString caption = upper ? TranslateText("Interval: upperbound") : TranslateText("Interval: lowerbound");
    const QString prompt =
        upper ? TranslateText("Enter upperbound of interval") : TranslateText("Enter lowerbound of interval");
    if (!InputFloat(caption, prompt, v))
        return;
    if (upper)
        Legend().SetMaxValAct(v);
    else
        Legend().SetMinValAct(v);
    // The flag has to be raised before painting, so that the new bound is already taken into
    // account in this paint.
    Recompute = true;
    FormPaint();
}

// Needs csb to exist already, because the last connection is made on it.
void TfrmGLBase::BuildLegendMenu()
{
    pmcsb = new QMenu(this);
    numberOfColors1 = Item(pmcsb, "&number of colors", [this] {
        int n = Legend().BoxCount();
        if (!InputInteger(TranslateText("Colors"), TranslateText("Enter number of colors"), n))
            return;
        Legend().ChangeColorCount(n & 0xFF);
        result_.UpdateViews();
    });
    deleteColor1 = Item(pmcsb, "&delete color", [this] {
        Legend().DeleteColor(Legend().BoxCount());
        result_.UpdateViews();
    });
    deleteColor1->setVisible(false);
    linearizeColors1 = Item(pmcsb, "&linearize colors", [this] {
        // The new state is derived from the legend and not from the entry's mark, which the
        // aboutToShow handler below sets to match.
        Legend().SetColorsLinear(!Legend().ColorsLinear());
        result_.UpdateViews();
    }, true);
    QMenu *interval = Sub(pmcsb, "&interval");
    lowerBound1 = Item(interval, "&lowerbound", [this] { InputBound(false); });
    upperBound1 = Item(interval, "&upperbound", [this] { InputBound(true); });
    copyToClipboard1 = Item(pmcsb, "&copy to clipboard", [this] { csb->CopyToClipboard(); });
    export1 = Item(pmcsb, "export...", [this] { Guarded([this] { ExportLegend(); }); });
    import1 = Item(pmcsb, "import...", [this] { Guarded([this] { ImportLegend(); }); });
    QObject::connect(pmcsb, &QMenu::aboutToShow, this,
                     [this] { linearizeColors1->setChecked(Legend().ColorsLinear()); });
    // Qt sends this signal only while the widget's context menu policy is Qt::CustomContextMenu.
    // The position is in csb's own coordinates, whereas popup expects global ones.
    QObject::connect(csb, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint &p) { pmcsb->popup(csb->mapToGlobal(p)); });
}

} // namespace ravo::viewer
