/*
 * Draws one quantity of an opened result in a window of its own, either as a coloured surface or
 * as arrows, next to a date bar, a legend and text panels. New steps, legend edits and transform
 * changes lead to FormPaint, which updates the texts and schedules a repaint; Paint then runs the
 * scene pass and the line pass through Transform1 and GLTransform1. Recompute tells the next scene
 * pass to rebuild the vertices and colours, so the work waits until a picture is needed. Busy,
 * true from the start until the constructor ends, holds back painting and resizing while the state
 * is incomplete. Scalar views of one result share rotation and translation, so a change in one
 * window can reach its siblings.
 */
#include "TfrmGLBase.h"

#include "Exceptions.h"
#include "InitialFieldExport.h"
#include "MessageDialogs.h"
#include "NumberFormat.h"
#include "ReadOut.h"
#include "Surface.h"
#include "TColorScrollBox.h"
#include "TFloatIniFile.h"
#include "TOpenGL.h"
#include "TRavoProgress.h"
#include "Translator.h"
#include "ViewerDialogs.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QVBoxLayout>

#include <GL/gl.h>

#include <cmath>

namespace ravo::viewer {

namespace {

// Window layout.
constexpr int kPanelWidth = 122, kCalendarHeight = 73, kTextPanelHeight = 137;
constexpr int kFormWidth = 563, kFormHeight = 451;
constexpr int kLegendBoxes = 10;
constexpr int kMinDrawing = 64;
// The legend's and the picture's background.
constexpr TColor kLegendColor = RGBColor(230, 230, 224);
// Cell values at or below this draw no arrow.
constexpr double kNoArrow = 1e-18;

const std::array<float, 3> kGridColor{0.3f, 0.3f, 0.3f};
const std::array<float, 3> kBorderColor{0.1f, 0.1f, 0.1f};

} // namespace

// Only a reference to the result is kept, so the result must outlive the window. BuildLayout has
// to come first: SetupLegend works on the legend inside csb, which BuildLayout creates.
TfrmGLBase::TfrmGLBase(TKVDProject &result, int quantityCode, QWidget *parent)
    : QWidget(parent), result_(result), q_(quantityCode)
{
    resize(kFormWidth, kFormHeight);
    BuildLayout();

    // The side panels' materials and light.
    GLMaterial1.ambRed = GLMaterial1.ambGreen = GLMaterial1.ambBlue = 0.2f;
    GLMaterial1.difRed = 0.44f;
    GLMaterial1.difGreen = 0.42f;
    GLMaterial1.difBlue = 0.38f;
    GLMaterial1.mShine = 1;
    // The second material starts as a copy of the first, so the changes to GLMaterial1 must be
    // finished before this line. It then differs in a darker ambient colour, half-transparent
    // alpha and its use on back faces.
    GLMaterial2 = GLMaterial1;
    GLMaterial2.ambRed = GLMaterial2.ambGreen = GLMaterial2.ambBlue = 0.1f;
    GLMaterial2.ambAlpha = GLMaterial2.difAlpha = 0.5f;
    GLMaterial2.aFace = GLMaterial2.dFace = GLMaterial2.sFace = TFace::faBack;
    GLLight1.Cutoff = 180;
    GLLight1.AmbientRed = GLLight1.AmbientGreen = GLLight1.AmbientBlue = 0.8f;
    GLLight1.SpecularRed = GLLight1.SpecularGreen = GLLight1.SpecularBlue = 0.2f;
    GLLight1.Position = GLLight1.Direction = GLLight1.Spotlight = GLLight1.Enabled = true;
    Transform1.OnPaint = [this] { Transform1Paint(); };
    GLTransform1.OnPaint = [this] { GLTransform1Paint(); };

    // Creation: formats, legend, mesh, drawing flags.
    LabelFormat = QStringLiteral("%3.2f");
    // With %g the precision counts significant digits: 21.456 reads 21.46 in the water content and
    // temperature views and 21.5 in the others.
    ReadOutFormat = QString(q_ == qcWaterContent || q_ == qcTemperature ? "%4.4g " : "%4.3g ") +
                    TranslateText(QuantityUnit(q_));
    State.ArrowScale = 1;
    SetupLegend();
    // The window takes its own copy of the grid's points because UpdateSurface writes this view's
    // heights into them, while the grid serves the other views too.
    Vertices = Grid().Points;
    // Three bytes per point, matching the tightly packed colour pointer in DrawColorMap: 100
    // points need 300 bytes.
    Colors.assign(Vertices.size() * 3, 0);
    State.Flags = IsScalar() ? (df::GridLines | df::SidePanels | df::MatBorders)
                             : (df::Arrows | df::ArrowNorm | df::MatBorders);
    Recompute = true;
    State.Shade = glcode::Smooth;
    // Grid lines and borders use the same vertices as the surface. Where the depths are equal,
    // less-or-equal lets the lines through, while a strict less would drop them.
    State.GridDepthTest = State.MatDepthTest = glcode::LEqual;
    State.Threshold = 1;
    BuildViewMenu();
    BuildLegendMenu();
    // Narrower than IsScalar, which also takes in code 3: that view is a surface but does not
    // offer the initial-field export.
    initialconditions1->setVisible(q_ < 3);
    // Cleared last, because from here on FormPaint, Paint and ResizeDrawing act on whatever state
    // they find.
    Busy = false;
}

// The legend's callback captures this window. csb is a child widget, deleted by the QWidget
// destructor after the members of this class are gone, so the callback is detached while the
// window is still whole.
TfrmGLBase::~TfrmGLBase()
{
    csb->Legend().OnColorChanged = nullptr;
}

TLegend &TfrmGLBase::Legend() { return csb->Legend(); }

const TGrid &TfrmGLBase::Grid() const { return result_.Grid(); }

int TfrmGLBase::DrawingWidth() const { return OpenGL1->width(); }
int TfrmGLBase::DrawingHeight() const { return OpenGL1->height(); }

// Points into the result's own buffer and is not owned here. A quantity code outside the buffers
// gives null, which UpdateSurface, DrawColorMap and DrawArrows test before they read.
const float *TfrmGLBase::Values() const
{
    return q_ >= 0 && q_ < kQuantityCodes ? result_.FieldBuffers()[static_cast<std::size_t>(q_)].Value : nullptr;
}

// The range comes from the result's header, not from a scan of the current step's values. A code
// outside the slots yields a default TMinMax.
TMinMax TfrmGLBase::Range() const
{
    return q_ >= 0 && q_ < kQuantitySlots ? result_.HeaderSnapshot().MinMax[static_cast<std::size_t>(q_)] : TMinMax{};
}

// A QSplitter arranges its children in the order they are created, so the order of the new calls
// is the layout: the drawing left of Panel1, and in Panel1 the calendar above the legend above the
// texts. The lists given to setSizes follow the same order.
void TfrmGLBase::BuildLayout()
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(split);
    OpenGL1 = new TOpenGL(split);
    OpenGL1->pfdFlags = TOpenGL::DoubleBuffer | TOpenGL::Draw_To_Window | TOpenGL::Support_OPENGL |
                        TOpenGL::Swap_Exchange | TOpenGL::Generic_Accelerated;
    OpenGL1->Projection = TOpenGL::TProjection::Orthographic;
    OpenGL1->Enable = TOpenGL::depthTest;
    OpenGL1->ClearRed = OpenGL1->ClearGreen = 0.9f;
    OpenGL1->ClearBlue = 0.88f;
    OpenGL1->ColorBits = 8;
    OpenGL1->StencilBits = 0;
    // FitView computes its scales for exactly this -1..1 square; changing the volume here means
    // changing the arithmetic there.
    OpenGL1->SetProjectionVolume(-1, 1, -1, 1, -50, 100);
    OpenGL1->OnPaint = [this] { Paint(); };
    OpenGL1->installEventFilter(this);
    // With this policy Qt neither opens a context menu nor passes the request to the parent, so
    // right-button presses reach the drawing as ordinary mouse events.
    OpenGL1->setContextMenuPolicy(Qt::PreventContextMenu);
    // The drawing keeps a least size in any arrangement of the windows.
    OpenGL1->setMinimumSize(kMinDrawing, kMinDrawing);

    // The right panel is at least as wide as its legend's texts need (its
    // layout's least width, so no fixed least width here); the splitter
    // widens it further.
    Panel1 = new QWidget(split);
    auto *right = new QVBoxLayout(Panel1);
    right->setContentsMargins(0, 0, 0, 0);
    auto *rsplit = new QSplitter(Qt::Vertical, Panel1);
    right->addWidget(rsplit);
    PanelCalendar = new QWidget(rsplit);
    PanelCalendar->setObjectName(QStringLiteral("PanelCalendar"));
    PanelCalendar->setMinimumSize(kPanelWidth, kCalendarHeight);
    PanelCalendar->setLayout(new QVBoxLayout);
    PanelCalendar->layout()->setContentsMargins(0, 0, 0, 0);
    RavoProgress = new TRavoProgress(PanelCalendar);
    RavoProgress->SetMode(TRavoProgress::vmHMSDMY);
    QFont bold = RavoProgress->font();
    bold.setBold(true);
    RavoProgress->setFont(bold);
    QPalette navy = RavoProgress->palette();
    navy.setColor(QPalette::WindowText, ToQColor(clNavy));
    RavoProgress->setPalette(navy);
    PanelCalendar->layout()->addWidget(RavoProgress);
    csb = new TColorScrollBox(rsplit);
    QFont small = font();
    // pointSizeF returns -1 for a font sized in pixels, so the lower limit of 5 also covers that
    // case.
    small.setPointSizeF(std::max(font().pointSizeF() - 1, 5.0));
    csb->setFont(small);
    csb->setContextMenuPolicy(Qt::CustomContextMenu);
    Panel2 = new QWidget(rsplit);
    Panel2->setMinimumHeight(kTextPanelHeight);
    auto *texts = new QVBoxLayout(Panel2);
    texts->setContentsMargins(2, 2, 2, 2);
    StaticText1 = new QLabel(Panel2);
    StaticText2 = new QLabel(Panel2);
    StaticText3 = new QLabel(Panel2);
    for (QLabel *l : {StaticText1, StaticText2, StaticText3}) {
        l->setWordWrap(true);
        texts->addWidget(l);
    }
    texts->addStretch();
    Panel2->installEventFilter(this);
    // The legend gets what the other two leave of the form's height: 451 - 73 - 137 = 241.
    rsplit->setSizes({kCalendarHeight, kFormHeight - kCalendarHeight - kTextPanelHeight, kTextPanelHeight});
    // Only the drawing stretches, so extra window width goes to the picture and the right panel
    // keeps its size until the user drags the splitter.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setCollapsible(0, false);
    split->setCollapsible(1, false);
    split->setSizes({kFormWidth - kPanelWidth, kPanelWidth});
}

void TfrmGLBase::SetupLegend()
{
    TLegend &l = Legend();
    l.CanEdit = true;
    l.SetBoxCount(kLegendBoxes);
    l.SetColorsLinear(true);
    l.SetColor(kLegendColor);
    const TMinMax r = Range();
    l.SetMinVal(r.Min);
    l.SetMaxVal(r.Max);
    // The smaller the range, the more digits. The tests run in sequence and a later match
    // overrides an earlier one, so their order matters: d = 0.00005 passes the first three and
    // ends with 5 digits.
    const double d = l.MaxVal() - l.MinVal();
    if (d < 0.01)
        l.SetDigits(3);
    if (d < 0.001)
        l.SetDigits(4);
    if (d < 1e-4)
        l.SetDigits(5);
    if (d < 1e-5)
        l.SetDigits(6);
    // Rounds the bounds outwards to whole numbers: 2.3 to 17.6 becomes 2 to 18. Exact halves go to
    // the even number in the default rounding mode, so a minimum of 3 (2.5) becomes 2 while a
    // minimum of 2 (1.5) stays 2. Relative humidity is left out because its upper bound is set to
    // 1 below. The digit tests that follow still use the unrounded d.
    if (d > 1 && q_ != qcRelHumidity) {
        l.SetMinValAct(std::nearbyint(l.MinVal() - 0.5));
        l.SetMaxValAct(std::nearbyint(l.MaxVal() + 0.5));
    }
    if (d > 10)
        l.SetDigits(1);
    if (d > 100)
        l.SetDigits(0);
    // Boxes count from 1, so BoxCount() is the index of the last one. Each scalar quantity sets
    // the colours of its two end boxes.
    switch (q_) {
    case qcWaterContent:
        l.SetBoxColorAt(1, clWhite);
        l.SetBoxColorAt(l.BoxCount(), clBlue);
        LabelFormat = QStringLiteral("%4.0f");
        break;
    case qcRelHumidity:
        l.SetBoxColorAt(1, clWhite);
        l.SetMaxVal(1);
        l.SetBoxColorAt(l.BoxCount(), clGreen);
        LabelFormat = QStringLiteral("%4.1f");
        break;
    case qcTemperature:
        l.SetBoxColorAt(1, clNavy);
        l.SetBoxColorAt(l.BoxCount(), clRed);
        LabelFormat = QStringLiteral("%4.0f");
        break;
    case qcVapourPressure:
        l.SetBoxColorAt(1, clWhite);
        l.SetBoxColorAt(l.BoxCount(), RGBColor(255, 0, 128));
        LabelFormat = QStringLiteral("%4.0f");
        break;
    // The remaining quantities get a single box, and DrawArrows reads a count of one as a sign to
    // leave its arrows black.
    default:
        LabelFormat = QStringLiteral("%e");
        l.SetBoxCount(1);
        break;
    }
    l.Caption = QuantityShortName(q_);
    SetQuantityCaption(QuantityLongName(q_));
    l.OnColorChanged = [this] { LegendColorChanged(); };
    // This callback captures nothing, so unlike OnColorChanged it needs no detaching in the
    // destructor.
    csb->OnColorBoxClick = [](int, TColor &c, QStringList &custom) { return ChooseColor(c, custom); };
}

void TfrmGLBase::SetQuantityCaption(const QString &name)
{
    // The file's name without its folder: a caption that still fits the window.
    setWindowTitle(name.trimmed() + QStringLiteral(" (") + QFileInfo(result_.FileName()).fileName() + QLatin1Char(')'));
    Legend().Caption = name;
    Legend().UpdateScale();
}

// The dates go to the progress bar before any step is shown, and an empty title keeps the caption
// made by SetupLegend. The reset at the end also moves the result's other scalar views back to the
// middle.
void TfrmGLBase::Setup(const TViewSetup &setup)
{
    slot_ = setup.Slot;
    StartDate = setup.StartDate;
    EndDate = setup.EndDate;
    RavoProgress->SetStartDate(StartDate);
    RavoProgress->SetEndDate(EndDate);
    if (!setup.Title.isEmpty())
        SetQuantityCaption(TitleWithQuantityUnit(setup.Title, q_));
    ResetView();
}

// The date and Recompute are set even while the window is frozen and FormPaint does nothing.
// Unfreezing therefore draws the latest step rather than the one at which the window was frozen.
void TfrmGLBase::ShowStep(TDateTime currentDate)
{
    CurrentDate = currentDate;
    RavoProgress->SetCurDate(currentDate);
    Recompute = true;
    FormPaint();
}

// The flag is set before the call, so freezing paints nothing and unfreezing repaints at once.
void TfrmGLBase::SetFrozen(bool on)
{
    Frozen = on;
    FormPaint();
}

// The surface's colours are stored per point in Colors, so a repaint alone would show the old
// ones; Recompute makes the next paint derive them again.
void TfrmGLBase::LegendColorChanged()
{
    if (Frozen || Busy)
        return;
    Recompute = true;
    FormPaint();
}

// --- transform -------------------------------------------------------------

void TfrmGLBase::FitView()
{
    // The projection's square -1..1 fills a square viewport as large as the
    // drawing's longer side, so the drawing shows the share w/a across and
    // h/a up of it.  The construction takes 0.55 of what shows along the
    // side that limits it.
    const TGrid &g = Grid();
    // The lower limit of 1 keeps the divisions below valid for a drawing without width or height.
    const float w = static_cast<float>(std::max(DrawingWidth(), 1)), h = static_cast<float>(std::max(DrawingHeight(), 1));
    const float a = std::max(w, h);
    float s = 1.0f;
    // For a 400 x 200 drawing and a 2 x 1 grid, both quotients are 0.5 and s is 0.55: the grid is
    // then 1.1 wide, which is 0.55 of the visible 2. A grid with only one positive extent is
    // scaled by that extent alone, and one with none keeps 1.
    if (g.W > 0 && g.H > 0)
        s = 1.1f * std::min(w / a / g.W, h / a / g.H);
    else if (std::max(g.W, g.H) > 0)
        s = 1.1f / std::max(g.W, g.H);
    // One scale for both axes keeps the construction's proportions. The values are written
    // directly, so neither the other views nor the screen are updated; that is up to the caller.
    Transform1.ScaleX = Transform1.ScaleY = s;
    // ScaleZ brings the value range to unit height: a range of 5 to 25 gives 1/20 = 0.05. Infinite
    // or NaN extents and arrow views fall back to 1.
    const TMinMax r = Range();
    const float d = r.Max - r.Min;
    // A range without extent draws flat.
    Transform1.ScaleZ = IsScalar() && std::isfinite(d) && d > 0 ? 1.0f / d : 1.0f;
}

// The angles stay as they are. The translation calls repaint the other views but not this one, so
// the caller has to call FormPaint if the picture is already showing.
void TfrmGLBase::ResetView()
{
    FitView();
    ApplyTransformValue(TTransformKind::TranX, 0);
    ApplyTransformValue(TTransformKind::TranY, 0);
    ApplyTransformValue(TTransformKind::TranZ, 0);
}

// Touches only this window's Transform1; sharing and repainting belong to ApplyTransformValue, and
// Paint carries the values over to GLTransform1.
void TfrmGLBase::ApplyTo(TTransformKind kind, float value)
{
    TGLTransform &t = Transform1;
    switch (kind) {
    case TTransformKind::RotX: t.AngleX = value; break;
    case TTransformKind::RotY: t.AngleY = value; break;
    case TTransformKind::RotZ: t.AngleZ = value; break;
    case TTransformKind::ZoomX: t.ScaleX = value; break;
    case TTransformKind::ZoomY: t.ScaleY = value; break;
    case TTransformKind::ZoomZ: t.ScaleZ = value; break;
    case TTransformKind::TranX: t.TranX = value; break;
    case TTransformKind::TranY: t.TranY = value; break;
    case TTransformKind::TranZ: t.TranZ = value; break;
    }
}

// The result's list holds views through their interface, so the cast picks out the windows of this
// class. The pointers are not owned and are meant for immediate use, since the result may drop its
// views later.
std::vector<TfrmGLBase *> TfrmGLBase::ResultViews() const
{
    std::vector<TfrmGLBase *> views;
    for (const std::unique_ptr<IResultView> &v : result_.Views())
        if (auto *f = dynamic_cast<TfrmGLBase *>(v.get()))
            views.push_back(f);
    return views;
}

// Leaves out this window, whose repaint is left to the caller. Each of the others still obeys its
// own Frozen and Busy flags.
void TfrmGLBase::RepaintOthers()
{
    if (!result_.Ready())
        return;
    for (TfrmGLBase *v : ResultViews())
        if (v != this)
            v->FormPaint();
}

void TfrmGLBase::ApplyTransformValue(TTransformKind kind, float value)
{
    const bool zoom = kind == TTransformKind::ZoomX || kind == TTransformKind::ZoomY || kind == TTransformKind::ZoomZ;
    const bool rotation = kind == TTransformKind::RotX || kind == TTransformKind::RotY || kind == TTransformKind::RotZ;
    if (!IsScalar()) {
        // Arrow views keep their orientation and move alone.
        if (!rotation)
            ApplyTo(kind, value);
    } else if (zoom) {
        ApplyTo(kind, value);
    } else {
        // The loop sets this window too if the result lists it. If it does not, self stays false
        // and the value is applied separately, so the window follows its own change either way.
        bool self = false;
        for (TfrmGLBase *v : ResultViews())
            if (v->IsScalar()) {
                v->ApplyTo(kind, value);
                self = self || v == this;
            }
        if (!self)
            ApplyTo(kind, value);
    }
    RepaintOthers();
}

// An increment of 1 gives the factor 1.1, so a scale of 2 becomes 2.2 going in, and 2.2 becomes 2
// again going out. The increment must stay above -10, where the factor reaches zero. Each axis is
// multiplied from its own scale, which preserves the ratios between them.
void TfrmGLBase::ZoomBy(double increment, bool in)
{
    const double f = increment / 10 + 1;
    const auto z = [&](float s) { return static_cast<float>(in ? s * f : s / f); };
    ApplyTransformValue(TTransformKind::ZoomX, z(ScaleX()));
    ApplyTransformValue(TTransformKind::ZoomY, z(ScaleY()));
    ApplyTransformValue(TTransformKind::ZoomZ, z(ScaleZ()));
}

// --- painting ----------------------------------------------------------------

void TfrmGLBase::FormPaint()
{
    if (Frozen || Busy)
        return;
    // The texts change at once, but SwapBuffers only schedules the drawing through update(), so
    // several calls in a row can end in a single paint.
    ShowTransformTexts();
    OpenGL1->SwapBuffers();
}

void TfrmGLBase::ShowTransformTexts()
{
    const TGLTransform &t = Transform1;
    const QString xyz = QStringLiteral("x=%f, y=%f, z=%f");
    StaticText1->setText(
        Format("%s: %s", {TranslateText("Rotation"), Format(xyz, {t.AngleX, t.AngleY, t.AngleZ})}) +
        Format("%s%s: %s", {QStringLiteral("\n"), TranslateText("Translation"), Format(xyz, {t.TranX, t.TranY, t.TranZ})}) +
        Format("%s%s: %s", {QStringLiteral("\n"), TranslateText("Zoom"), Format(xyz, {t.ScaleX, t.ScaleY, t.ScaleZ})}));
    // Comes after the new text is set, because the height needed depends on how that text wraps.
    FitTextPanel();
}

void TfrmGLBase::FitTextPanel()
{
    // The wrapped texts take as many lines as the panel's width leaves them.
    if (QLayout *texts = Panel2->layout())
        Panel2->setMinimumHeight(std::max(kTextPanelHeight, texts->totalHeightForWidth(Panel2->width())));
}

void TfrmGLBase::Paint()
{
    if (Busy)
        return;
    // Assigns only the TTransformValues part, so GLTransform1 takes over the angles, scales and
    // translation but keeps its own OnPaint.
    static_cast<TTransformValues &>(GLTransform1) = Transform1;
    // Both sides of the side panels are lit; front faces are counter-clockwise.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glFrontFace(GL_CCW);
    // The scene pass has to run first: it clears the colour and depth buffers, and the lines of
    // the second pass are tested against the depths it leaves behind.
    Transform1.Apply();
    GLTransform1.Apply();
}

void TfrmGLBase::UpdateSurface()
{
    if (!IsScalar() || !Values())
        return;
    // The qualifier selects the free function; without it the name would resolve to this member
    // function.
    viewer::UpdateSurface(Grid(), Values(), Legend(), Vertices, Colors);
}

// Nothing is drawn, not even the background, while the grid is empty or the window is minimised.
void TfrmGLBase::Transform1Paint()
{
    const TGrid &g = Grid();
    if (g.nx == 0 || isMinimized())
        return;
    const TColor bg = ColorToRGB(Legend().Color());
    glClearColor(GetRValue(bg) / 255.0f, GetGValue(bg) / 255.0f, GetBValue(bg) / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (State.Flags & df::SidePanels)
        DrawSidePanels();
    glEnable(GL_AUTO_NORMAL);
    glEnable(GL_NORMALIZE);
    // With lighting on, OpenGL would take the surface's colour from the material and not from the
    // legend colours. The side panels come before this line because they may use the light.
    glDisable(GL_LIGHTING);
    // Rebuilding here rather than in ShowStep means that several steps between two paints cost one
    // rebuild.
    if (Recompute) {
        UpdateSurface();
        Recompute = false;
    }
    // Puts the middle of a grid spanning 0 to W and 0 to H at the origin, so that rotation and
    // zoom act about its centre. The side panels are drawn before this shift and so do not receive
    // it.
    glTranslatef(-g.W / 2, -g.H / 2, 0);
    if (!(State.Flags & df::Arrows) && q_ != qcEmpty)
        DrawColorMap();
    else if (State.Flags & df::Arrows)
        DrawArrows();
}

void TfrmGLBase::DrawColorMap()
{
    const TGrid &g = Grid();
    const float *v = Values();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Front faces are filled unless the wire frame is on, while back faces are always lines, so
    // the surface turned over shows as a mesh.
    glPolygonMode(GL_FRONT, (State.Flags & df::WireFrame) ? GL_LINE : GL_FILL);
    glPolygonMode(GL_BACK, GL_LINE);
    glShadeModel(State.Shade == glcode::Flat ? GL_FLAT : GL_SMOOTH);
    // Smooth shading blends the colours stored per point across each triangle; the flat branch
    // further down gives each cell the one legend colour of its own value instead.
    if (State.Shade != glcode::Flat) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        // The stride is the size of a whole point, and three floats are read from its start, so x,
        // y and z must stay the first members of TGridPoint. OpenGL reads the vectors during
        // glDrawElements, so they must not be resized in between.
        glVertexPointer(3, GL_FLOAT, sizeof(TGridPoint), Vertices.data());
        glColorPointer(3, GL_UNSIGNED_BYTE, 0, Colors.data());
        glDrawElements(GL_TRIANGLES, g.TriangleIndexCount, GL_UNSIGNED_INT, g.TriangleIndices.data());
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        return;
    }
    if (!v)
        return;
    const long ny = g.ny;
    const auto vertex = [&](long p) {
        const TGridPoint &pt = Vertices[static_cast<std::size_t>(p)];
        glVertex3f(pt.x, pt.y, pt.z);
    };
    glBegin(GL_QUADS);
    for (long k : g.MaterialCells) {
        // The quad uses the points k, k - ny, k - ny - 1 and k - 1. A smaller k would make the
        // third index negative; the smallest allowed, k = 11 for ny = 10, uses 11, 1, 0 and 10.
        if (k < ny + 1)
            continue;
        const TColor c = ColorToRGB(Legend().IntervalColor(v[k]));
        glColor3ub(static_cast<GLubyte>(GetRValue(c)), static_cast<GLubyte>(GetGValue(c)),
                   static_cast<GLubyte>(GetBValue(c)));
        // The corners are listed in order around the cell, as a quad requires. With ny = 10, cell
        // 25 (column 2, row 5) has the corners 25, 15, 14 and 24.
        vertex(k);
        vertex(k - ny);
        vertex(k - ny - 1);
        vertex(k - 1);
    }
    glEnd();
}

void TfrmGLBase::DrawArrows()
{
    const TGrid &g = Grid();
    const float *v = Values();
    const float *dir = q_ >= 0 && q_ < kQuantityCodes ? result_.FieldBuffers()[static_cast<std::size_t>(q_)].Direction
                                                     : nullptr;
    const TMinMax r = Range();
    // Without a length factor there is no scale for the arrows, so the whole pass is skipped, just
    // as when the values or directions are missing.
    const std::optional<double> factor = ArrowLengthFactor(g.Lmax, r.Min, r.Max);
    if (!v || !dir || !factor)
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, g.ArrowGlyph.data());
    glPolygonMode(GL_FRONT, GL_FILL);
    glDepthFunc(GL_LEQUAL);
    glColor3f(0, 0, 0);
    glLineWidth(1);
    const double k = *factor;
    const double l0 = g.Lmax / 1.1;
    const bool norm = State.Flags & df::ArrowNorm;
    const bool sparse = norm && State.Threshold < 1;
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    // The cell centres follow the nx * ny grid points in Vertices. With nx = 4 and ny = 3, n is
    // 12, and the cell i = 2, j = 1 has m = 7 and its centre at index 19.
    const long n = static_cast<long>(g.nx) * g.ny;
    // The outermost columns and rows carry no arrows.
    for (int i = 1; i <= g.nx - 2; ++i)
        for (int j = 1; j <= g.ny - 2; ++j) {
            const long m = static_cast<long>(i) * g.ny + j;
            const double val = v[m];
            // Written as a negated comparison so that NaN is skipped as well.
            if (!(val > kNoArrow))
                continue;
            // A threshold of 0.25 keeps about a quarter of the arrows. The numbers are drawn anew
            // in each paint, so the choice of cells changes from one repaint to the next.
            if (sparse && uniform(random_) > State.Threshold)
                continue;
            // The matrix is saved for each cell because the moves and scales below accumulate;
            // without the matching pop every arrow would start from the previous one.
            glPushMatrix();
            if (Legend().BoxCount() > 1) {
                const TColor c = ColorToRGB(Legend().IntervalColor(val));
                glColor3ub(static_cast<GLubyte>(GetRValue(c)), static_cast<GLubyte>(GetGValue(c)),
                           static_cast<GLubyte>(GetBValue(c)));
            }
            const TGridPoint &centre = Vertices[static_cast<std::size_t>(n + m)];
            glTranslated(centre.x, centre.y, -centre.z * k);
            // Normalised arrows share the length l0 and show direction alone. Otherwise k scales
            // either the linear or the logarithmic value; the 1 added inside the logarithm keeps
            // small values from giving negative lengths: with a value and ArrowScale of 1 the
            // length is ln 2 * k, about 0.69 k.
            const double length =
                norm ? l0 : ((State.Flags & df::ArrowLog) ? std::log(1 + val * State.ArrowScale) : val * State.ArrowScale) * k;
            glScaled(length, length, 1);
            if (sparse) {
                const double t = g.ArrowScale;
                glScaled(g.dx[static_cast<std::size_t>(i)] * t, g.dy[static_cast<std::size_t>(j)] * t, 1);
            }
            // OpenGL applies the last call to the glyph first: it is rotated, then stretched to
            // the cell when sparse, then scaled to its length and finally moved to the centre.
            // Reordering these calls would change the picture.
            glRotated(dir[m], 0, 0, 1);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(g.ArrowTriangles.size()), GL_UNSIGNED_INT,
                           g.ArrowTriangles.data());
            glPopMatrix();
        }
    glDisableClientState(GL_VERTEX_ARRAY);
}

void TfrmGLBase::GLTransform1Paint()
{
    const TGrid &g = Grid();
    if (g.nx == 0 || isMinimized())
        return;
    // The shift is repeated because the scene pass made its own inside Transform1, while this pass
    // runs under GLTransform1.
    glTranslatef(-g.W / 2, -g.H / 2, 0);
    // In wire-frame mode the surface already shows as lines, so the grid lines are left out.
    const bool grid = (State.Flags & df::GridLines) && !(State.Flags & df::WireFrame);
    if (grid)
        DrawGridLines();
    if (!(State.Flags & df::Arrows))
        DrawAxisCross();
    if (q_ == qcRelHumidity || q_ == qcTemperature)
        DrawBoundaryArrows();
    if (State.Flags & df::MatBorders)
        DrawMaterialBorders(grid);
}

void TfrmGLBase::DrawGridLines()
{
    const TGrid &g = Grid();
    glEnable(GL_AUTO_NORMAL);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(static_cast<GLenum>(State.GridDepthTest));
    glColor3fv(kGridColor.data());
    glLineWidth(1);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(TGridPoint), Vertices.data());
    glDrawElements(GL_LINES, g.GridLineIndexCount, GL_UNSIGNED_INT, g.GridLineIndices.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_AUTO_NORMAL);
}

void TfrmGLBase::DrawMaterialBorders(bool gridDrawn)
{
    const TGrid &g = Grid();
    glEnable(GL_AUTO_NORMAL);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(static_cast<GLenum>(State.MatDepthTest));
    glColor3fv(kBorderColor.data());
    glLineWidth(2);
    glPolygonMode(GL_BACK, GL_LINE);
    // When the grid has been drawn, DrawGridLines has already set both faces to lines, so the
    // front needs no further call.
    if (!gridDrawn)
        glPolygonMode(GL_FRONT, GL_LINE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(TGridPoint), Vertices.data());
    glDrawElements(GL_LINES, g.BorderIndexCount, GL_UNSIGNED_INT, g.BorderIndices.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    // Line width is context state and would otherwise stay at 2 for whatever is drawn next.
    glLineWidth(1);
}

// --- window ----------------------------------------------------------------

void TfrmGLBase::ResizeDrawing()
{
    if (Busy)
        return;
    // Fits the scales to the new size before the viewport and the picture follow. FitView
    // overwrites all three scales, so a resize replaces a zoom chosen earlier, while angles and
    // translation remain.
    FitView();
    OpenGL1->ResizeViewport();
    FormPaint();
}

void TfrmGLBase::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    ResizeDrawing();
}

void TfrmGLBase::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    Loaded = true;
    ResizeDrawing();
}

void TfrmGLBase::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // Qt sends this event both when activation is gained and when it is lost; isActiveWindow lets
    // only the gain through to the handler.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !Busy && OnActivate)
        OnActivate(*this);
}

TWindowPlacement TfrmGLBase::Placement() const
{
    // Inside an MDI area the frame around this widget carries the position, size and state, so
    // that frame is measured instead of the widget.
    const QWidget *w = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    TWindowPlacement p;
    p.Left = w->x();
    p.Top = w->y();
    p.Width = w->width();
    p.Height = w->height();
    // Minimised is tested first, so a window that is both minimised and maximised is stored as 1.
    // SetPlacement reads the same codes.
    p.WindowState = w->isMinimized() ? 1 : w->isMaximized() ? 2 : 0;
    // isActiveWindow holds for every widget inside the active top-level window, so within an MDI
    // area the active subwindow has to decide as well.
    p.Active = isActiveWindow() && (w == this || static_cast<const QMdiSubWindow *>(w)->mdiArea() == nullptr ||
                                    static_cast<const QMdiSubWindow *>(w)->mdiArea()->activeSubWindow() == w);
    return p;
}

void TfrmGLBase::SetPlacement(const TWindowPlacement &p)
{
    QWidget *w = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    // A placement without a positive width and height leaves the geometry alone; its state and
    // activation still apply.
    if (p.Width > 0 && p.Height > 0)
        w->setGeometry(p.Left, p.Top, p.Width, p.Height);
    w->setWindowState(p.WindowState == 1 ? Qt::WindowMinimized
                      : p.WindowState == 2 ? Qt::WindowMaximized
                                           : Qt::WindowNoState);
    if (p.Active) {
        w->raise();
        w->activateWindow();
    }
}

// --- session and export ------------------------------------------------------

void TfrmGLBase::SaveSession(TFloatIniFile &ini)
{
    SaveViewSession(ini, QuantityKey(q_), State, Transform1, Legend(), Placement());
}

void TfrmGLBase::LoadSession(const TFloatIniFile &ini)
{
    // Starting from the current placement means that anything LoadViewSession does not change
    // keeps its present value.
    TWindowPlacement p = Placement();
    // The earlier value is put back afterwards rather than plain false, so a caller that had
    // already set Busy keeps it set.
    const bool busy = Busy;
    Busy = true; // the legend's changes repaint once, below
    LoadViewSession(ini, QuantityKey(q_), State, Transform1, Legend(), p);
    Busy = busy;
    SetPlacement(p);
    // LegendColorChanged returns early while Busy is set, so the colours loaded with the legend
    // have to be marked for recomputing here.
    Recompute = true;
}

void TfrmGLBase::ExportInitialField(const QString &path)
{
    const TMotionFile &r = result_.Reader();
    // The text is complete before WriteInitialField is called, so an exception while composing it
    // leaves the target file untouched.
    WriteInitialField(path, InitialFieldText(q_, r.nx, r.ny, r.XFaces, r.YFaces, r.ClassMap, Values()));
}

void TfrmGLBase::initialconditions1Click()
{
    Guarded([this] {
        // The position saved here is restored on each way out: after writing, after a cancelled
        // prompt and after an exception, which is then passed on to Guarded for display.
        result_.SavePosition();
        QString path;
        const bool chosen =
            PromptForFileName(true, QStringLiteral("Textfiles (*.txt)|*.txt|All Files|*.*"), QStringLiteral("txt"), path);
        try {
            if (chosen)
                ExportInitialField(path);
        } catch (...) {
            result_.RestorePosition();
            throw;
        }
        result_.RestorePosition();
    });
}

// The first matching handler wins, so EAbort is listed ahead of the general ones: it ends the
// action without a message. Anything that matches none of the handlers travels on to the caller.
void TfrmGLBase::Guarded(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EAbort &) {
    } catch (const Exception &e) {
        MsgDlg(e.Message(), mtError, mb::OK);
    } catch (const std::exception &e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, mb::OK);
    }
}

// The factory holds parent as a plain pointer, so parent must still exist when a view is made. The
// caller owns each view through the unique_ptr although parent is its Qt parent too, so the views
// must be destroyed before parent deletes its children.
TViewFactory MakeGLViewFactory(QWidget *parent)
{
    return [parent](TKVDProject &result, int, int code) -> std::unique_ptr<IResultView> {
        return std::make_unique<TfrmGLBase>(result, code, parent);
    };
}

} // namespace ravo::viewer
