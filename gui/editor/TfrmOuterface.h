// The modal dialog "Surface/Climate": the user manages the surfaces of a
// construction and picks the one to assign to the edge being edited.  The
// left side is a tree of all surfaces, each with its pages; the right side
// shows the selected surface on one of four pages: "Adiabatic" (system
// borders), "Surface Coefficients", "Climate" (the weather editor, embedded)
// and "Orientation" (compass, inclination and rain load).
//
// The controls always edit a working copy of the selected surface; the copy
// goes back into the surface when the user leaves it (asking first when the
// configuration says so) and when the dialog closes with "&Assign" or
// "&Close".  Closing the window otherwise applies nothing and gives the
// construction back its list of deletable surfaces as it was.
//
// The construction editor makes the dialog once and, before each showing,
// sets the handlers, the surfaces, the deletable surfaces and the surface
// to select; after "&Assign" (exec() == mr::OK) it takes AssignedSurface().
// The surface lists belong to the caller and must outlive the showing.
//
// Questions go through the message functions (MessageDialogs.h), the colour
// dialog through ChooseColor, the weather editor through IWeatherEditor.
#pragma once

#include "ColorChoice.h"
#include "IWeatherEditor.h"
#include "TCFDOuterFace.h"
#include "TDBSQL.h"

#include <QDialog>

#include <functional>
#include <map>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ravo {

class TColoredSpeedButton;
class TCompassView;
class TRavoEdit;
class TRowComboBox;
class TSideView;

using TFaceList = std::vector<IPtr<ICFDFace>>;

// Two arrow buttons that step a value up (+1) or down (-1).
class TUpDown : public QWidget {
    Q_OBJECT

public:
    explicit TUpDown(QWidget *parent = nullptr);
    QToolButton *Up;
    QToolButton *Down;
    std::function<void(int direction)> OnStep;
};

class TfrmOuterface : public QDialog {
    Q_OBJECT

public:
    // (sender, out surface)
    using TNewSurfaceHandler = std::function<void(QObject *sender, IPtr<ICFDFace> &surface)>;
    // (sender, source, out copy)
    using TCopySurfaceHandler = std::function<void(QObject *sender, ICFDFace *source, IPtr<ICFDFace> &copy)>;

    // The lists come from the database-list service (its fixed lines only
    // when there is none); the weather editor is the installed one.
    explicit TfrmOuterface(QWidget *parent = nullptr, IDBSQL *lists = nullptr,
                           IWeatherEditor *weatherEditor = nullptr);
    ~TfrmOuterface() override;

    // Used by the construction editor before showing, in this order.
    void SetOnNewSurface(TNewSurfaceHandler handler);
    void SetOnCopySurface(TCopySurfaceHandler handler);
    // Sorts the list (system borders first, then by name) and shows it.
    void SetSurfaces(TFaceList &list);
    void SetDeletableSurfaces(TFaceList &list);
    void SelectSurface(ICFDFace *surface);
    void SetAssignedIndex(int index) { AssignedIndex = index; }
    IPtr<ICFDFace> AssignedSurface() const { return AssignedSurface_; }

    // The surface whose settings the controls show, and its working copy.
    IPtr<ICFDFace> ShownSurface() const { return ShownSurface_; }
    ICFDOuterFace *WorkingCopy() const { return WorkingCopy_.get(); }
    IRavoClimate *WorkingClimate() const;

    // The name of a new surface: the base, else the base with "::" and the
    // smallest number that no node of the tree has as its text.
    QString UniqueName(const QString &base) const;
    // The tree node carrying the surface (its root), or nullptr.
    QTreeWidgetItem *RootOf(ICFDFace *surface) const;
    // The surface of a node (root or page), or nullptr.
    ICFDFace *SurfaceOf(QTreeWidgetItem *node) const;

    // Actions of the buttons and the menu.
    void NewSurface(int tag);
    void CopySurface();
    void DeleteSurface();
    void RenameSurface(QTreeWidgetItem *root, const QString &name);
    void ChooseSurfaceColor();

    // Copies the working copy into the target (asking when wanted and
    // configured) when the user changed it and it differs from the target.
    void CommitSurface(ICFDFace *target, bool ask);
    // The weather editor's climate into the working copy.
    void ReadClimateFromEditor();
    void SendClimateToEditor();
    // The size the weather editor needs: a width or height above 0 becomes
    // the least of the panels that hold the editor or replace it.
    void SetWeatherTabConstraints(int width, int height);

    void done(int result) override;

    TChooseColor ChooseColor = ChooseColorDialog;

    // The controls (named as the form's own).
    QSplitter *Splitter1;
    QWidget *LeftPanel;
    QTreeWidget *TreeView1;
    QMenu *PopupMenu1;
    QToolButton *BtnNewOuter;
    QToolButton *BtnNewInner;
    QToolButton *BtnNewAdiabatic;
    QToolButton *BtnCopy;
    QToolButton *btnDel;
    TColoredSpeedButton *SBColor;
    QStackedWidget *Notebook1;
    QWidget *PageAdiabatic;
    QWidget *PageCoefficients;
    QWidget *PageClimate;
    QWidget *PageOrientation;
    QPushButton *BtnOK;
    QPushButton *BtnCancel;
    QPushButton *BtnHelp;

    // Climate page.
    QWidget *Panel12;
    QLabel *LabelNoWeatherEditor;

    // Coefficients page.
    TRavoEdit *EHTC;
    TRowComboBox *CBHTC;
    QCheckBox *cbAlfaWD;
    QCheckBox *CBHTCContainsLongWaveParts;
    QWidget *PanelRadiation;
    TRavoEdit *ERadAbs;
    TRavoEdit *ERadEm;
    TRowComboBox *CBRadiationType;
    TRavoEdit *EGSR;
    TRowComboBox *CBGroundShortRefl;
    QCheckBox *CBRadiationBalance;
    TRavoEdit *EGLE;
    TRavoEdit *EGLR;
    TRavoEdit *ECI;
    QLabel *InfoExplRad;
    QComboBox *CBBeta;
    TRavoEdit *ESD;
    TRowComboBox *CBSd;
    QWidget *PanelRainAbs;
    TRavoEdit *ERainAbs;
    TRowComboBox *cbRainAbs;

    // Orientation page.
    QWidget *Panel24;
    QPlainTextEdit *Memo1;
    TCompassView *PaintBox1;
    TRavoEdit *rvdAzimut;
    TUpDown *UpDown2;
    TSideView *PaintBox2;
    TRavoEdit *rvdIncl;
    TUpDown *UpDown1;
    QCheckBox *CBAshraeRainEstimation;
    QLabel *InfoRain;
    QLabel *LabelR1;
    TRavoEdit *rvdR1;
    QLabel *LabelR2;
    TRavoEdit *rvdR2;
    QWidget *PanelZBP;
    TRowComboBox *CBRainload;
    QWidget *PanelAshrae;
    QComboBox *CBBuildingHeight;
    QComboBox *CBExposureFactor;
    TRowComboBox *CBDepositionFactor;

    // Pages in the order of Notebook1.
    enum TPage { pgAdiabatic, pgCoefficients, pgClimate, pgOrientation };
    void ShowPage(TPage page);

    int AssignedIndex = -1;
    int SelectedIndex = -1;
    // The rain-load line last chosen (the automatic roof line keeps it).
    int RainLoadIndex = 0;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTreePanel();
    void buildCoefficientsPage();
    void buildOrientationPage();
    void buildClimatePage();
    void buildAdiabaticPage();
    void fillLists(IDBSQL &lists);
    void makeTemplates();

    // Tree.
    QTreeWidgetItem *addSurfaceNode(ICFDFace *surface);
    void addPageNodes(QTreeWidgetItem *root, ICFDFace *surface);
    void setRootImage(QTreeWidgetItem *root, TColor color);
    void currentNodeChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void placeColorButton(QTreeWidgetItem *node);
    void updateButtons();
    void popupMenu(const QPoint &at);
    bool hasSystemBorder() const;
    int nodeIndex(QTreeWidgetItem *node) const;
    QTreeWidgetItem *nodeAt(int index) const;
    void addNewSurface(IPtr<ICFDFace> surface);
    bool isDeletable(ICFDFace *surface) const;
    void initInnerTemplate(ICFDFace *surface, const QString &name);
    void initOuterTemplate(ICFDFace *surface, const QString &name);

    // Showing a surface and committing it.
    void showSurface(ICFDFace *surface);
    void applyChanges(bool ask);
    void setSurfaceColor(TColor color);
    // A surface with the working copy's settings whose climate took the
    // weather editor's text; the editor's changed flag keeps its value.
    // Quiet: a text the climate cannot read is not reported.
    IPtr<ICFDOuterFace> editorSurface(bool quiet = false);
    // The editor's text read into a climate; false (and the climate as it
    // was) for an empty or unreadable text.
    bool readEditorInto(IRavoClimate *climate, bool force, bool quiet = false);

    // Filling the controls and setting up a page write into the working
    // copy (a stored line the database lists lack becomes the "User
    // Defined" line, for one); that is no change of the user.  The state
    // after the dialog's own writes is kept, and a change of the user is
    // whatever differs from it.
    void noteUserEdits();
    void keepShownState();
    bool userEdited();

    // Coefficients page.
    // The selected line of a list into its fields: false without one; else
    // its key is stored and the fields, enabled only for the user line, get
    // the line's values 1, 2, ...
    bool showLine(TRowComboBox *list, std::initializer_list<TRavoEdit *> fields,
                  const std::function<void(std::int32_t)> &storeKey);
    void fillCoefficients();
    void setupCoefficientsPage();
    void onHTCLine();
    void onRadiationLine();
    void onGroundReflectionLine();
    void onSdLine();
    void onRainAbsorptionLine();
    void onBetaChoice();
    void onRadiationBalance();
    QString rainAbsorptionByInclination();
    // A 0..1 field: the text to store, after rewriting a value out of range.
    void onUnitField(TRavoEdit *edit, const std::function<void(const QString &)> &store);

    // Orientation page.
    void fillOrientation();
    void checkOrientationPage();
    void showRainMode(bool ashrae);
    void onAzimuth();
    void onInclination();
    void onRainLoadLine();
    void onR1();
    void onR2();
    void onExposureCategory();
    void onDepositionLine();

    void setText(TRavoEdit *edit, const QString &text, const std::function<void()> &handler);

    IWeatherEditor &Editor;
    TDBSQL FixedLines;  // fixed lines only, when no service is given
    TNewSurfaceHandler OnNewSurface;
    TCopySurfaceHandler OnCopySurface;
    TCopySurfaceHandler KeptCopySurface;
    TFaceList *Surfaces = nullptr;
    TFaceList NoSurfaces;
    bool StartedEmpty = false;
    TFaceList *DeletableSurfaces = nullptr;
    TFaceList DeletableBackup;
    IPtr<ICFDFace> AssignedSurface_;
    IPtr<ICFDFace> ShownSurface_;
    IPtr<ICFDOuterFace> WorkingCopy_;
    IPtr<ICFDOuterFace> ShownState_;  // the working copy as the dialog left it
    bool UserEdited_ = false;         // changed by the user since it was shown
    IPtr<ICFDOuterFace> AdiabaticTemplate;
    IPtr<ICFDOuterFace> OuterTemplate;
    IPtr<ICFDOuterFace> InnerTemplate;
    std::map<QTreeWidgetItem *, IPtr<ICFDFace>> NodeSurfaces;
    QTreeWidgetItem *PreviousNode = nullptr;
    bool Filling = false;
    bool Updating = false;  // the tree is changed by the dialog itself
    bool EditorFailureShown = false;
};

} // namespace ravo
