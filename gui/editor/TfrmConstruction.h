// The construction editor: the view of the construction on top and, below a
// splitter, the script (geometry page) or the page's table.  The form shows
// and edits the project's construction document; without project data it
// edits a document of its own.  The decisions are made by the code of
// ConstructionEditing.h and the page tables' models; the form wires them to
// its widgets.  TfrmConstruction.cpp holds the form and the switching of its
// pages; each page's part lies beside it in TfrmConstruction_<page>.cpp
// (ScriptPage, MouseEditing, SurfacePages, MaterialsPage, SourcesPage,
// GridPage).
#pragma once

#include "ConstructionEditing.h"
#include "IConstructionDialog.h"
#include "ShiftState.h"
#include "TRavoDialog.h"
#include "TRavoDialogForm.h"
#include "TSynPSSyn.h"
#include "TfrmOuterface.h"

#include <QPlainTextEdit>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QSplitter;
class QTableView;
class QVBoxLayout;
class QWidget;

namespace ravo {

class ICFDFace;
class IMaterialProperties;
class TConstructionDocument;
class TEdge;
class TEdgeList;
class TSource;
class TMessageHookScope;
class TConstructionTableModel;
class TConstruction_Path;
class TRavoEdit;
class TRavoTranslator;
class VDBPaintBox;
class VPSHighlighter;
class VScrollPaintBox;

// The script editor: its keys go to the form first.
class TScriptEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    using TKeyHook = std::function<bool(QKeyEvent *event)>;  // true: consumed
    explicit TScriptEdit(QWidget *parent = nullptr) : QPlainTextEdit(parent) {}
    TKeyHook OnKey;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

class TfrmConstruction : public TRavoDialogForm {
    Q_OBJECT

public:
    // What the editor asks the user; tests replace them.  An empty name
    // cancels.
    std::function<QString()> AskOpenFileName;
    std::function<QString()> AskSaveFileName;

    // The dialogs the mouse opens, replaceable (tests): the surface chosen
    // for an edge from the listed ones, the current one preselected; none
    // when the user cancels.  The defaults show the surface/climate dialog
    // for outer surfaces and the allocation list for inner surfaces and
    // cavity properties.
    using TChooseSurface = std::function<IPtr<ICFDFace>(ICFDFace *current, TFaceList &surfaces)>;
    TChooseSurface ChooseOuterSurface;
    TChooseSurface ChooseInnerSurface;
    TChooseSurface ChooseCavityProperty;

    // The material dialog: X and Y say which directions get the material
    // (preset by the editor, changed by the user); the material chosen from
    // the listed ones, the current one preselected; none when cancelled.
    struct TMaterialChoice {
        bool X = false;
        bool Y = false;
        IMaterialProperties *Current = nullptr;
        std::vector<IPtr<IMaterialProperties>> Materials;
    };
    std::function<IPtr<IMaterialProperties>(TMaterialChoice &choice)> ChooseMaterial;
    // The material database window that Edit and New of the material
    // dialog open (the Java component by default): whether it can be
    // reached, a material's XML text opened for editing, and a selection;
    // the handler receives the material's XML text.
    struct TMaterialDatabase {
        std::function<bool()> Available;
        std::function<void(const QString &xml, std::function<void(const QString &xml)> done)> Edit;
        std::function<void(std::function<void(const QString &xml)> done)> Select;
    };
    TMaterialDatabase MaterialDatabase;

    // The kind of source to add for a rectangle drawn on the sources page
    // (0 heat, 1 moisture, 2 air exchange), -1 for none; the default asks
    // with a menu at the mouse.
    std::function<int()> ChooseSourceKind;

    explicit TfrmConstruction(TRavoDialog *module);
    ~TfrmConstruction() override;

    void SetData(IInterface *data) override;
    // Page 0 geometry .. 6 sources; nothing when it is shown already.
    void SetPage(int page);
    int Page() const;

    TConstructionDocument &Document() const { return *Doc_; }
    TConstruction_Path &Path() const;

    // After a language change: the form's texts again and the script's
    // header comments in the new language (its other lines stay).
    void TranslateTexts();

    // Interprets the script of the editor and draws the result.  An error
    // propagates (a silent EAbort when the status line showed it).
    void RunScript();
    // Text typed since the last run (or an Enter whose run waits for the
    // next drawing) is run now, so that the construction's script is the
    // editor's text: before a save, another page or another module.
    void TakeEdits();
    // The status line: the text, its level and who sent it.
    void ShowStatus(const QString &text, int level, int sender);
    const TStatusLine &Status() const { return Status_; }
    // The interpreter's messages: shown; an error ends the run unless the
    // project is loading.
    void MessageSink(const QString &text, bool &handled, int kind);

    // The script files (the popup menu of the script asks for the names).
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName);
    // The page setup: scale and origin of the view, also in the project.
    void SetViewScaleAndOrigin(float scale, float originX, float originY);

    // The widgets (for the tests and the main window).
    VScrollPaintBox *View() const { return VScrollPaintBox1; }
    VDBPaintBox *PaintBox() const;
    TScriptEdit *ScriptEdit() const { return Memo1; }
    QTableView *Table() const { return EditTable1; }
    TConstructionTableModel *TableModel() const { return TableModel_.get(); }
    QLabel *StatusPanel() const { return Panel5; }
    QLabel *CoordinatesPanel() const { return PanelCoordinates; }
    QWidget *GridLimitsPanel() const { return Panel3; }
    TRavoEdit *MinXEdit() const { return RavoEdit1; }
    TRavoEdit *MaxXEdit() const { return RavoEdit2; }
    TRavoEdit *MinYEdit() const { return RavoEdit3; }
    TRavoEdit *MaxYEdit() const { return RavoEdit4; }
    QMenu *ScriptMenu() const { return PopupMenu3; }
    QMenu *GridModeMenu() const { return PopupMenu4; }
    QMenu *SourcesMenu() const { return PopupMenu5; }
    // The sources page: a new source of the kind (0 heat, 1 moisture, 2 air
    // exchange), the selected row's source deleted or edited.
    TSource *AddSource(int kind);
    void RemoveSelectedSource();
    void EditSelectedSource();
    // The mouse state (mf flags) and the rectangle being drawn.
    unsigned MouseFlags() const { return Flags_; }
    bool RubberBandShown() const { return (Flags_ & mf::RubberBand) != 0; }
    TFRect RubberBand() const;
    // The edge under the mouse on the surface pages (index into the page's
    // edge list), -1 for none.
    int PickedEdge() const { return PickedEdge_; }

protected:
    void DataToControls() override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void bindDocument(TConstructionDocument *document);
    // The script editor with its popup menu, below the grid limits.
    void buildScriptEditor(QVBoxLayout *lower);
    void setScriptText(const QString &text);
    // A script shown with its header comments in the current language.
    void showScript(const QString &text);
    void afterTranslate();
    QString scriptText() const;
    bool memoKey(QKeyEvent *event);
    void paintView(const TRect &rect);
    // The bounding box of the construction's polygons; false without any.
    bool constructionExtent(TFRect &extent) const;
    // After a run: a changed extent is to be shown whole.
    void extentAfterRun();
    // The construction shown whole when that is pending and it does not
    // fit the view as it is.
    void fitConstruction();
    void refreshView();
    void setDrawFlags();
    void setupTable();
    void layoutColumns();
    void placeEditButtons();
    // The grid limits with the totals (grid page only), and the menu of the
    // grid modes.
    void buildGridLimits(QVBoxLayout *lower);
    void buildGridModeMenu();
    void setGridLimitEdits();
    void gridLimitChanged(bool x, bool max);
    // On the grid page: why a new construction's grid is in the Manual mode.
    void showGridNote();
    void setGridMode(bool x, std::uint8_t mode);
    void updateGridModeMenu();
    void updateTotals();
    void selectCell(int column, int row);
    void editButtonClicked(int column, int row);
    // A user action: EAbort shows nothing, other failures a message box.
    void guarded(const std::function<void()> &action);

    // Mouse on the view.
    void mouseMoveReal(TShiftState shift, double x, double y);
    void mouseDownReal(Qt::MouseButton button, TShiftState shift, double x, double y);
    void mouseUpReal(Qt::MouseButton button, TShiftState shift, double x, double y);
    double snapTolerance() const;
    void setSnapPoint(const TFPoint &point);
    // The pointer onto the model point when object snapping is on.
    void movePointerTo(const TFPoint &point);
    // While the last move snapped and the pointer stays within the snapping
    // tolerance (geometry page: both axes; outer surfaces page: each snapped
    // axis, the held point on the picked edge) the pointer is held on the
    // snapped point and the move does nothing else.
    bool pointerHeld(const TFPoint &point);
    void drawRubberBand(const TFPoint &to);
    void geometryMouseMove(TFPoint point);
    void geometryMouseDown(TShiftState shift, TFPoint point);
    void geometryMouseUp(TFPoint point);
    void edgesMouseMove(TEdgeList &edges, TFPoint point);
    void clearPickedEdge();
    TEdge *pickedEdge() const;
    // The picked edge of the surfaces page (inner false) or the inner
    // surfaces page gets the surface the user chooses.
    void assignSurface(bool inner);
    void cavityMouseUp(TShiftState shift, const TFPoint &point);
    IPtr<ICFDFace> chooseCavityProperty(ICFDFace *current);
    IPtr<ICFDFace> defaultOuterSurfaceDialog(ICFDFace *current, TFaceList &surfaces);
    IPtr<ICFDFace> defaultAllocationDialog(ICFDFace *current, TFaceList &surfaces, bool cavity);
    // The material database window of the Java components.
    void setupMaterialDatabase();
    void materialsMouseMove(const TFPoint &point);
    // For the current polygon: left click or the X column (y false), right
    // click or the Y column (y true).
    void assignMaterial(bool y);
    IPtr<IMaterialProperties> defaultMaterialDialog(TMaterialChoice &choice);
    // Edit and New of the material dialog: false (after one message) when
    // the database window cannot be reached.
    bool materialDatabaseReachable();
    void editMaterial(IMaterialProperties *material, QWidget *dialog);
    IPtr<IMaterialProperties> newMaterial(QWidget *dialog);
    void materialEdited(IMaterialProperties *material, const QString &xml, QWidget *dialog);
    // The menus of the sources table and of a source on the view.
    void buildSourceMenus();
    void sourcesMouseMove(const TFPoint &point);
    void sourcesMouseDown(Qt::MouseButton button, const TFPoint &point);
    void sourcesMouseUp(const TFPoint &point);
    void selectSourceRow(int row);

    TConstructionDocument *Doc_ = nullptr;
    std::unique_ptr<TConstructionDocument> OwnDocument_;
    IPtr<IConstructionDialog> Dialog_;
    IInterface *PreviousData_ = nullptr;
    TStatusLine Status_;
    int Page_ = -1;

    VScrollPaintBox *VScrollPaintBox1 = nullptr;
    QLabel *PanelCoordinates = nullptr;
    QLabel *Panel5 = nullptr;
    TScriptEdit *Memo1 = nullptr;
    QTableView *EditTable1 = nullptr;
    QWidget *Panel3 = nullptr;
    QWidget *LowerPanel_ = nullptr;
    QSplitter *Splitter1 = nullptr;
    TRavoEdit *RavoEdit1 = nullptr;
    TRavoEdit *RavoEdit2 = nullptr;
    TRavoEdit *RavoEdit3 = nullptr;
    TRavoEdit *RavoEdit4 = nullptr;
    QLabel *LTotalX = nullptr;
    QLabel *LTotalY = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QMenu *PopupMenu3 = nullptr;
    QMenu *PopupMenu4 = nullptr;
    TRavoTranslator *RavoTranslator1 = nullptr;
    // The header comments as the script shows them.
    QStringList HeaderShown_;
    TSynPSSyn SynPSSyn1;
    std::unique_ptr<VPSHighlighter> Highlighter_;
    std::unique_ptr<TConstructionTableModel> TableModel_;
    std::unique_ptr<TMessageHookScope> Sink_;
    bool SettingLimits_ = false;
    bool DividerPlaced_ = false;
    bool FitPending_ = false;
    std::optional<TFRect> FittedExtent_;

    unsigned Flags_ = mf::DrawingAllowed;
    TFPoint Anchor_;
    TFPoint BandEnd_;
    TFPoint SnapPoint_;
    int PickedEdge_ = -1;
    // The last chosen (the replaced ones are the construction's).
    IPtr<ICFDFace> LastSurface_;
    IPtr<IMaterialProperties> LastMaterial_;
    bool OverPolygon_ = false;
    QMenu *PopupMenu5 = nullptr;  // sources table: Add, Delete
    QMenu *PopupMenu7 = nullptr;  // a source on the view: Edit, Delete
};

// The module "TConstruction": its form shows page 0 first.
class TConstruction : public TRavoDialog {
public:
    // The editor's pending text goes into the construction first.
    void Deactivate() override;

protected:
    TRavoDialogForm *CreateForm() override;
};

// Registers "TConstruction" with the module factory (once per program).
void RegisterConstructionModule();

} // namespace ravo
