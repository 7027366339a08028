// The window that shows one quantity of an opened result at the current
// output step.  Scalar quantities (water content, relative humidity,
// temperature, vapour pressure) are a coloured surface whose height is the
// value: a flat colour map seen from above, a relief when turned.  Flux
// quantities are one arrow per cell.  Grid lines, material borders,
// boundary markers, side panels and an axis cross complete the picture.
//
// The right panel holds, from the top, the date bar, the colour legend and
// the texts with the transform and the cell under the mouse.  The drawing
// fills the rest.
//
// The picture is drawn in two passes inside two transforms with the same
// values: the scene (background, side panels, colour map or arrows) and the
// lines (grid lines, axis cross, boundary markers, material borders).
#pragma once

#include "IResultView.h"
#include "ReadOut.h"
#include "TGLLight.h"
#include "TGLMaterial.h"
#include "TGLTransform.h"
#include "TGrid.h"
#include "TKVDProject.h"
#include "TLegend.h"
#include "ViewSession.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

class QAction;
class QLabel;
class QMenu;

namespace ravo::viewer {

class TColorScrollBox;
class TOpenGL;
class TRavoProgress;

class TfrmGLBase : public QWidget, public IResultView {
public:
    // Key modes and their increments.
    enum TKeyMode : int { kmNone = 0, kmRotation = 1, kmTranslation = 2, kmZoom = 3, kmReset = 4, kmLight = 5 };
    enum class TTransformKind { RotX, RotY, RotZ, ZoomX, ZoomY, ZoomZ, TranX, TranY, TranZ };

    TfrmGLBase(TKVDProject &result, int quantityCode, QWidget *parent = nullptr);
    ~TfrmGLBase() override;

    // --- the opened result's interface ----------------------------------
    void Setup(const TViewSetup &setup) override;
    void ShowStep(TDateTime currentDate) override;
    void SaveSession(TFloatIniFile &ini) override;
    void LoadSession(const TFloatIniFile &ini) override;
    void SetFrozen(bool on) override;

    // --- picture and transform ------------------------------------------
    // Repaints (nothing while frozen or busy).
    void FormPaint();
    // Fits the whole construction into the drawing at its size; ResetView
    // also moves it back to the middle (all scalar views of the result with
    // it).
    void FitView();
    void ResetView();
    // One value of the view transform, shared as the views agree: scalar
    // views turn and move together and zoom alone; arrow views only move and
    // zoom, alone.
    void ApplyTransformValue(TTransformKind kind, float value);
    void SetAngleX(float v) { ApplyTransformValue(TTransformKind::RotX, v); }
    void SetAngleY(float v) { ApplyTransformValue(TTransformKind::RotY, v); }
    void SetAngleZ(float v) { ApplyTransformValue(TTransformKind::RotZ, v); }
    void SetScaleX(float v) { ApplyTransformValue(TTransformKind::ZoomX, v); }
    void SetScaleY(float v) { ApplyTransformValue(TTransformKind::ZoomY, v); }
    void SetScaleZ(float v) { ApplyTransformValue(TTransformKind::ZoomZ, v); }
    void SetTranX(float v) { ApplyTransformValue(TTransformKind::TranX, v); }
    void SetTranY(float v) { ApplyTransformValue(TTransformKind::TranY, v); }
    void SetTranZ(float v) { ApplyTransformValue(TTransformKind::TranZ, v); }
    float AngleX() const { return Transform1.AngleX; }
    float AngleY() const { return Transform1.AngleY; }
    float AngleZ() const { return Transform1.AngleZ; }
    float ScaleX() const { return Transform1.ScaleX; }
    float ScaleY() const { return Transform1.ScaleY; }
    float ScaleZ() const { return Transform1.ScaleZ; }
    float TranX() const { return Transform1.TranX; }
    float TranY() const { return Transform1.TranY; }
    float TranZ() const { return Transform1.TranZ; }
    // All three scales multiplied by increment/10 + 1 (in) or divided (out).
    void ZoomBy(double increment, bool in);

    // The long name in the caption (with the name of the result file) and the
    // legend.
    void SetQuantityCaption(const QString &name);
    // Heights and colours of the surface from the current step.
    void UpdateSurface();
    // The current step as an initial-field file (water content, relative
    // humidity and temperature views): asks for the file and writes it.
    void initialconditions1Click();
    // Writes the current step's initial field to path.
    void ExportInitialField(const QString &path);

    // The read-out at the drawing's pixel (x, y) (y from the top): the texts
    // with the cell and the value, cleared over the background.  True on a
    // hit.
    bool ReadOutAt(int x, int y);
    // The key handling of the form (keys are previewed from the drawing).
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers, const QString &text);

    int Quantity() const { return q_; }
    bool IsScalar() const { return q_ <= 3; }
    TKVDProject &Result() { return result_; }
    TLegend &Legend();
    const TGrid &Grid() const;
    // Size of the drawing in pixels.
    int DrawingWidth() const;
    int DrawingHeight() const;

    // --- components ---------------------------------------------------------
    TOpenGL *OpenGL1 = nullptr;
    TGLTransform Transform1, GLTransform1;
    TGLMaterial GLMaterial1, GLMaterial2;
    TGLLight GLLight1;
    QWidget *Panel1 = nullptr;        // the right panel
    QWidget *PanelCalendar = nullptr; // the date bar's place
    TRavoProgress *RavoProgress = nullptr;
    TColorScrollBox *csb = nullptr;
    QWidget *Panel2 = nullptr;
    QLabel *StaticText1 = nullptr, *StaticText2 = nullptr, *StaticText3 = nullptr;
    QMenu *PopupMenu1 = nullptr, *pmcsb = nullptr;

    // View popup menu items.
    QAction *normalized1 = nullptr, *threshold1 = nullptr, *logarithmic1 = nullptr, *scaling1 = nullptr,
            *wireframe1 = nullptr, *flat1 = nullptr, *smooth1 = nullptr, *gridVisible1 = nullptr,
            *gridDepth1 = nullptr, *gridDetail1 = nullptr, *borderVisible1 = nullptr, *borderDepth1 = nullptr,
            *borderDetail1 = nullptr, *panelVisible1 = nullptr, *panelLighted1 = nullptr,
            *numberingEnabled1 = nullptr, *numberingFormat1 = nullptr, *boundaryTop1 = nullptr,
            *boundaryLeft1 = nullptr, *boundaryBottom1 = nullptr, *boundaryRight1 = nullptr, *zoomX1 = nullptr,
            *zoomY1 = nullptr, *zoomZ1 = nullptr, *zoomIn1 = nullptr, *zoomOut1 = nullptr, *extractData1 = nullptr,
            *extractImage1 = nullptr, *initialconditions1 = nullptr;
    QMenu *drawingMode1 = nullptr, *shadeModel1 = nullptr, *grid1 = nullptr, *borders1 = nullptr,
          *sidePanel1 = nullptr, *numbering1 = nullptr, *boundaries1 = nullptr, *zoom1 = nullptr,
          *extract1 = nullptr;
    // Legend popup menu items.
    QAction *numberOfColors1 = nullptr, *deleteColor1 = nullptr, *linearizeColors1 = nullptr,
            *lowerBound1 = nullptr, *upperBound1 = nullptr, *copyToClipboard1 = nullptr, *export1 = nullptr,
            *import1 = nullptr;

    // --- state --------------------------------------------------------------
    TViewState State;
    std::uint8_t BoundarySides = 15;  // bit 0 top, 1 left, 2 bottom, 3 right
    std::array<float, 3> LightPos{10, 20, 30};
    bool Lighted = false, Numbering = false;
    std::array<double, 4> Increments{}; // rotation, translation, zoom, light
    int KeyMode = kmNone;
    QString LabelFormat, ReadOutFormat;
    std::vector<TGridPoint> Vertices;   // the view's mesh: the grid's points with the surface heights
    std::vector<std::uint8_t> Colors;   // R, G, B per point
    bool Frozen = false, Busy = true, Recompute = true, Loaded = false;
    TDateTime StartDate = 0, EndDate = 0, CurrentDate = 0;

    // The main window's handlers: activation, and the material under the
    // mouse (index of the material).
    std::function<void(TfrmGLBase &)> OnActivate;
    std::function<void(int material)> OnShowMaterial;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void BuildLayout();
    void BuildViewMenu();
    void BuildLegendMenu();
    void UpdateViewMenu();
    void SetupLegend();
    void Paint();
    void Transform1Paint();
    void GLTransform1Paint();
    void DrawColorMap();
    void DrawArrows();
    void DrawGridLines();
    void DrawMaterialBorders(bool gridDrawn);
    void ShowTransformTexts();
    void FitTextPanel();
    void DrawBoundaryArrows();
    void DrawSidePanels();
    void DrawAxisCross();
    void DrawAxisArrow(const QString &letter, const std::array<float, 3> &labelColor);
    void LegendColorChanged();
    const float *Values() const;
    TMinMax Range() const;
    void ApplyTo(TTransformKind kind, float value);
    std::vector<TfrmGLBase *> ResultViews() const;
    void RepaintOthers();
    void ResizeDrawing();
    TWindowPlacement Placement() const;
    void SetPlacement(const TWindowPlacement &p);
    // Mouse.
    void MouseDown(QMouseEvent *e);
    void MouseMove(QMouseEvent *e);
    void MouseUp(QMouseEvent *e);
    void PickedMaterial(int x, int y);
    bool Pick(int x, int y, double &px, double &py);
    // The construction point (cx, cy) [m] under the drawing's pixel (x, y)
    // and the cell that holds it (values: the field read out, or none);
    // false over the background.
    bool PointedCell(int x, int y, const float *values, float &cx, float &cy, TReadOut &cell);
    // Keys.
    void ResetMode();
    void ShowMode();
    void TypedChar(QChar c);
    // Menus.
    void ToggleFlag(std::uint8_t bit);
    void ToggleBoundary(int bit);
    void InputZoom(TTransformKind kind, const QString &prompt);
    void ChangeNumberFormat();
    void ChangeArrowScale();
    void ExportLegend();
    // The shown interval's lower or upper bound through an input box.
    void InputBound(bool upper);
    void ImportLegend();
    // Runs an action started by the user; a failure is shown.
    void Guarded(const std::function<void()> &action);

    TKVDProject &result_;
    int q_;
    int slot_ = 0;
    bool dragging_ = false;
    int lastX_ = 0, lastY_ = 0, startX_ = 0, startY_ = 0;
    std::mt19937 random_{std::random_device{}()};
};

// The factory of the opened result: one view per quantity, shown as
// children of parent (or as windows of their own without one).
TViewFactory MakeGLViewFactory(QWidget *parent = nullptr);

} // namespace ravo::viewer
