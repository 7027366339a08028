// The program's own table control for editing rows of values.
//
// The table draws its grid into an off-screen picture and edits one cell at a
// time with a control that the owner lends it per cell (an edit, a combo box,
// a check box, a typed edit).  It never stores a cell value: the owner says
// how many rows there are, answers value and text requests per cell through
// the events, receives edited values, and may veto the four table buttons
// Copy, Delete, Insert and New.
//
// Row numbers in all events are data rows (0-based); the control works with
// visible row slots and adds the scroll position (DataRow).
//
// The borrowed editor: its value is read and written through the property
// named PropertyName (looked up without regard to case in the control's
// meta-object, so "Text" finds "text"); NotifyEvent names a signal of the
// control to watch for changes ("editingFinished", "toggled"), and any other
// non-empty name (the preset "OnChange") means the notify signal of that
// property; an empty NotifyEvent watches nothing.  Keys and the mouse wheel
// reach the table through an event filter on the control.  The table becomes
// the control's parent while it borrows it and gives it back to its former
// parent when the table goes.
#pragma once

#include "TColoredFont.h"

#include <QFlags>
#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QScrollBar>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class QPainter;
class QKeyEvent;
class QWheelEvent;

namespace ravo {

class TEditTableBase;
class TEditTableButton;

struct TPos {
    int Start = 0;
    int End = 0;
};
using TArrayOf_TPos = std::vector<TPos>;

// The table's geometry, in pixels of the table.
struct TAuxiliaryData {
    bool ReadOnlyCell = false;  // the selected cell is read-only
    int TableWidth = 0;         // sum of the column widths
    int TableHeight = 0;        // bottom of the last row or of the additional row
    int FontHeight = 0;         // height of the standard font
    int TextTop = 0;            // FontHeight x 0.25
    int TextLeft = 0;           // FontHeight x 0.15 + 1
    int CaptionOffset = 0;      // FontHeight div 2, 0 without caption
    int RowsBottom = 0;
    TArrayOf_TPos Cols;         // one per column
    TArrayOf_TPos Rows;         // one per row slot
    int HeadingTop = 0;         // FontHeight x 1.5, 0 without caption
    int RowsTop = 0;            // HeadingTop + Height_Heading
    int AddRowTop = 0;
    int AddRowBottom = 0;
};

// Changes of the editor's place and size, zero unless OnControlSize sets them.
struct TControlDimDelta {
    std::int16_t dLeft = 0;
    std::int16_t dTop = 0;
    std::int16_t dWidth = 0;
    std::int16_t dHeight = 0;
};

enum TTableButton { tbCopy = 0x1, tbDelete = 0x2, tbInsert = 0x4, tbNew = 0x8 };
Q_DECLARE_FLAGS(TTableButtons, TTableButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(TTableButtons)

// What PrepareEditor changes in the look of the editor.
enum TCtrlProp { cpColor = 0x1, cpBorderStyle = 0x2, cpFont = 0x4 };
Q_DECLARE_FLAGS(TCtrlProps, TCtrlProp)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCtrlProps)

// Text alignment in OnGetTextAlign.
constexpr int kAlignLeft = 0;
constexpr int kAlignRight = 2;
constexpr int kAlignCenter = 6;

using TTextEvent = std::function<void(TEditTableBase *Sender, int Col, int Row, bool &ReadOnly, QString &Text,
                                      QImage &aBitmap, bool &handled)>;
using TTextAlignEvent = std::function<void(TEditTableBase *Sender, int Col, int Row, int &Align)>;
using TDataEvent = std::function<void(TEditTableBase *Sender, int Col, int Row, bool &ReadOnly, QVariant &Data)>;
using TOnGetCtrlEvent = std::function<void(TEditTableBase *Sender, int Col, int Row, QWidget *&Ctrl,
                                           QString &PropertyName, QString &NotifyEvent)>;
using TControlSizeEvent = std::function<void(TEditTableBase *Sender, int Col, int Row, TControlDimDelta &Delta)>;
using TColRowDimEvent = std::function<void(TEditTableBase *Sender, int Index, std::int16_t &Dim)>;
using TCustomPaintCellEvent =
    std::function<void(TEditTableBase *Sender, int Col, int Row, const QRect &Bounds, QPainter &Canvas, bool &handled)>;
using TCustomPaintHeadingEvent =
    std::function<void(TEditTableBase *Sender, int Col, const QRect &Bounds, QPainter &Canvas, bool &handled)>;
using TOnSetCtrlPropsEvent =
    std::function<void(TEditTableBase *Sender, QWidget *Ctrl, int Col, int Row, TCtrlProps &props)>;
using TOnToggleButtonsEvent = std::function<void(TEditTableBase *Sender, TTableButtons &enabledButtons)>;
using TOnSelectCellEvent = std::function<void(TEditTableBase *Sender, int Col, int Row)>;
using TOnMouseDownEvent = std::function<void(TEditTableBase *Sender, int Col, int Row, int X, int Y)>;
// Key is a Qt key code; a handler that sets it to 0 consumes the key.
using TOnKeyEvent = std::function<void(TEditTableBase *Sender, int Col, int Row, int &Key, Qt::KeyboardModifiers Shift)>;
using TButtonEvent = std::function<void(TEditTableButton *Sender, int Col, int Row, bool &Reject)>;
using TDrawTableEvent = std::function<void(TEditTableBase *Sender, QPainter &Canvas, const TAuxiliaryData &Geometry)>;

// The vertical scroll bar of a table: a sibling of the table laid over its
// right edge; it never takes the focus.
class TEditTableScrollBar : public QScrollBar {
public:
    explicit TEditTableScrollBar(QWidget *parent);
};

// The four table buttons and their placement beside the table.
class TEditTableButtonProperties {
public:
    int SpaceLeft() const { return SpaceLeft_; }
    int Top() const { return Top_; }
    int VertSpace() const { return VertSpace_; }
    int Height() const { return Height_; }
    int Width() const { return Width_; }
    QString Copy() const { return Captions_[0]; }
    QString Delete() const { return Captions_[1]; }
    QString Insert() const { return Captions_[2]; }
    QString New() const { return Captions_[3]; }
    TTableButtons VisibleButtons() const { return VisibleButtons_; }
    bool TabStop() const { return TabStop_; }

    // Every setter places the buttons again.
    void SetSpaceLeft(int v);
    void SetTop(int v);
    void SetVertSpace(int v);
    void SetHeight(int v);
    void SetWidth(int v);
    void SetCopy(const QString &caption);
    void SetDelete(const QString &caption);
    void SetInsert(const QString &caption);
    void SetNew(const QString &caption);
    void SetVisibleButtons(TTableButtons buttons);
    void SetTabStop(bool v);

    // The button of one kind.
    TEditTableButton *Button(TTableButton which) const;

private:
    friend class TEditTableBase;
    explicit TEditTableButtonProperties(TEditTableBase *table) : Table_(table) {}
    void changed();
    void setCaption(int index, const QString &caption);

    TEditTableBase *Table_;
    int SpaceLeft_ = 15;
    int Top_ = 10;
    int VertSpace_ = 10;
    int Height_ = 23;
    int Width_ = 65;
    QString Captions_[4] = {QStringLiteral("Copy"), QStringLiteral("Delete"), QStringLiteral("Insert"),
                            QStringLiteral("New")};
    TTableButtons VisibleButtons_;
    bool TabStop_ = true;
    TEditTableButton *Buttons_[4] = {nullptr, nullptr, nullptr, nullptr};
};

// The five fonts of a table.
struct TEditTableFonts {
    TColoredFont Standard;
    TColoredFont ReadOnly;
    TColoredFont AddRow;  // navy at creation
    TColoredFont Caption;
    TColoredFont Title;
};

// With or without the group-box frame and caption.  The frame-less table of
// the monthly-climate tool has neither frame nor caption space.
enum class TEditTableFrame { GroupBox, None };

class TEditTableBase : public QWidget {
    Q_OBJECT

public:
    explicit TEditTableBase(QWidget *parent = nullptr, TEditTableFrame frame = TEditTableFrame::GroupBox);
    ~TEditTableBase() override;

    // ---- properties --------------------------------------------------------
    QString Caption() const { return Caption_; }
    // "-" means no caption and no space for one.
    void SetCaption(const QString &caption);
    QColor Color() const;
    // The table colour; ParentColor (the default) takes the window colour.
    void SetColor(const QColor &color);
    bool ParentColor() const { return !Color_.isValid(); }
    void SetParentColor(bool parentColor);
    QColor ReadOnlyColor() const { return ReadOnlyColor_; }
    void SetReadOnlyColor(const QColor &color);
    QString Caption_Add_Row() const { return CaptionAddRow_; }
    void SetCaption_Add_Row(const QString &text);
    int VisibleRowCount() const { return VisibleRowCount_; }
    void SetVisibleRowCount(int n);
    int ColCount() const { return ColCount_; }
    void SetColCount(int n);
    bool ColorAllEditable() const { return ColorAllEditable_; }
    void SetColorAllEditable(bool v);
    int Height_Heading() const { return HeightHeading_; }
    void SetHeight_Heading(int v);
    std::int16_t DefaultRowHeight() const { return DefaultRowHeight_; }
    void SetDefaultRowHeight(std::int16_t v);
    std::int16_t DefaultColWidth() const { return DefaultColWidth_; }
    void SetDefaultColWidth(std::int16_t v);
    int Height_AdditionalRow() const { return HeightAdditionalRow_; }
    void SetHeight_AdditionalRow(int v);
    QStringList sColumnTitles() const { return ColumnTitles_; }
    // A "\" in a title starts a new line.
    void SetsColumnTitles(const QStringList &titles);
    // What a column's heading shows (its lines split at "\"), in which
    // font, and the room its text has.
    QString HeadingTitle(int col) const;
    QFont HeadingFont() const { return TableFonts_.Title.Font; }
    QRect HeadingTextRect(int col) const;
    QStringList sRowDescriptions() const { return RowDescriptions_; }
    void SetsRowDescriptions(const QStringList &texts);
    bool Additional_row() const { return AdditionalRow_; }
    void SetAdditional_row(bool v);
    bool AutNumber() const { return AutNumber_; }
    void SetAutNumber(bool v);
    bool ReadOnly() const { return ReadOnly_; }
    void SetReadOnly(bool v);
    TEditTableButtonProperties &TableButtons() { return TableButtons_; }
    int RowCount() const { return RowCount_; }
    void SetRowCount(int n);
    TEditTableFonts TableFonts() const { return TableFonts_; }
    void SetTableFonts(const TEditTableFonts &fonts);
    bool SelectAllOnActivate() const { return SelectAllOnActivate_; }
    void SetSelectAllOnActivate(bool v) { SelectAllOnActivate_ = v; }
    bool IgnorePaint() const { return IgnorePaint_; }
    void SetIgnorePaint(bool v);

    // ---- events ------------------------------------------------------------
    void SetOnGetText(TTextEvent e);
    void SetOnGetTextAlign(TTextAlignEvent e);
    void SetOnGetData(TDataEvent e);
    void SetOnSetData(TDataEvent e);
    void SetOnGetCtrl(TOnGetCtrlEvent e);
    void SetOnControlSize(TControlSizeEvent e);
    void SetOnGetRowHeight(TColRowDimEvent e);
    void SetOnGetColWidth(TColRowDimEvent e);
    void SetOnCustomPaintCell(TCustomPaintCellEvent e);
    void SetOnCustomPaintHeading(TCustomPaintHeadingEvent e);
    void SetOnSetCtrlProps(TOnSetCtrlPropsEvent e);
    void SetOnToggleButtons(TOnToggleButtonsEvent e);
    void SetOnSelectCell(TOnSelectCellEvent e);
    void SetOnMouseDown(TOnMouseDownEvent e);
    void SetOnKeyDown(TOnKeyEvent e);
    void SetOnBtnCopyClick(TButtonEvent e);
    void SetOnBtnDeleteClick(TButtonEvent e);
    void SetOnBtnInsertClick(TButtonEvent e);
    void SetOnBtnNewClick(TButtonEvent e);
    void SetAfterDrawTable(TDrawTableEvent e);

    // ---- operations --------------------------------------------------------
    // Selects a visible row; for 0 or more raises OnSelectCell.
    void SetSelectedRow(int visibleRow);
    void SetSelectedCol(int col);
    int GetSelectedCol() const { return SelCol_; }
    // The data row of the selected visible row.
    int GetSelectedRow() const;
    // The visible row slot of the selection.
    int SelectedVisibleRow() const { return SelRow_; }
    // The first data row shown (the scroll position).
    int TopRow() const { return TopRow_; }
    // A wheel handler owners give their own wheel events: one WheelStep in
    // the direction of the delta; true (handled).
    bool WheelScroll(QWheelEvent *event);
    // false enters, true leaves the updating state: while updating, a change
    // of bounds does not refresh the cell pictures.
    void SetUpdateState(bool updated);
    // Height of caption space, heading, visible rows and additional row.
    int GetTableHeight();
    // The scroll bar, created on first use.
    TEditTableScrollBar *GetScrollBar();
    // The geometry of the last layout (laid out first when marked).
    const TAuxiliaryData &Geometry();
    // The control that edits the selected cell now, or none, and its cell.
    QWidget *EditorControl() const { return Editor_; }
    int EditorCol() const { return EditorCol_; }
    int EditorDataRow() const { return EditorDataRow_; }
    // The text a cell shows: the row number in column 0 with AutNumber, the
    // row description in column 0 without it, else GetCellText.
    QString DisplayText(int col, int dataRow);
    // Shows the editor of the selected cell (hides it where none belongs).
    void ShowEditor();
    void HideEditor();

    // Handles a key as the table's own key press: navigation, then OnKeyDown.
    // False when the key should go on to the table's parent.
    bool TableKeyDown(QKeyEvent *event);

protected:
    // ---- the operations subclasses change ----------------------------------
    // A cached control picture for a cell and its offset; false when none.
    virtual bool GetCellPicture(int col, int visibleRow, QImage &picture, QPoint &offset);
    virtual void RefreshCellPictures() {}
    virtual int GetColWidth(int col);
    virtual QString GetAddRowText(int /*col*/) { return {}; }
    // OnGetText (unless it leaves handled false) or the cell's data as text;
    // alignment from OnGetTextAlign; every cell is read-only with ReadOnly.
    virtual void GetCellText(int col, int row, bool &readOnly, QString &text, int &align, QImage &picture);
    // OnGetData, or empty text without a handler.
    virtual QVariant GetCellData(int col, int row, bool &readOnly);
    virtual void SetCellData(int col, int row, bool &readOnly, QVariant &data);
    virtual void AfterShowEditor() {}
    // Asks OnGetCtrl for the control of a cell and hooks it.
    virtual QWidget *GetEditorControl(int col, int row, QString &propertyName, QString &notifyEvent);
    virtual void PrepareEditor(int col, int row, QWidget *ctrl);
    virtual void BeforeShowEditor() {}
    virtual TTableButtons GetEnabledButtons();
    virtual void AfterDataChanged() {}
    virtual TEditTableButton *CreateTableButton(const QString &caption);
    // A flat, single-border, empty edit child placed out of sight; the table
    // itself does not use it.
    virtual QWidget *CreateDefaultEdit();
    virtual void Layout();
    virtual void ComputeMetrics();
    virtual int DataRow(int visibleRow) const { return visibleRow + TopRow_; }
    virtual void CopyClick();
    virtual void DeleteClick();
    virtual void InsertClick();
    virtual void NewClick();
    virtual void ScrollBarChanged();
    virtual bool WheelStep(int direction);
    virtual void MouseDownEvent(int col, int row, int x, int y);

    // ---- helpers for subclasses --------------------------------------------
    // Runs Layout when it is marked.
    void EnsureLayout();
    void MarkLayout();
    bool LayoutMarked() const { return LayoutNeeded_; }
    bool Updating() const { return Updating_; }
    bool InPaint() const { return InPaint_; }
    // The base column width: OnGetColWidth, else DefaultColWidth.
    int BaseColWidth(int col);
    int RowHeight(int slot);
    // min(RowCount, VisibleRowCount).
    int VisibleRows() const;
    void UpdateScrollBar();
    void UpdateButtons();
    void PlaceButtons();
    // OnControlSize's delta for a cell.
    TControlDimDelta DoControlSize(int col, int row);
    // Places a control over a cell of a visible row.
    void PlaceControl(int col, int visibleRow, QWidget *ctrl, const TControlDimDelta &delta);
    // Sets the number of row slots without the setter's side effects.
    void SetVisibleRowCountField(int n) { VisibleRowCount_ = n; }
    const TAuxiliaryData &GeometryField() const { return Geometry_; }
    TAuxiliaryData &GeometryField() { return Geometry_; }

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    // The hooked change signal of a borrowed control.
    void EditorChanged();

private:
    friend class TEditTableButtonProperties;
    friend class TEditTableButton;

    enum class TNavigation { Moved, Failed, Swallowed };

    bool IsNavigationKey(int key, Qt::KeyboardModifiers modifiers, bool allowed) const;
    TNavigation Navigate(int key);
    bool SkippedByNavigation(int col, int row);
    bool EditorKeyDown(QWidget *ctrl, QKeyEvent *event);
    void PassKeyToParent(QKeyEvent *event);
    void FocusTable();
    void SetTopRow(int top);
    void ButtonClicked(TTableButton which);
    void FocusChanged(QWidget *old, QWidget *now);
    bool Contains(const QWidget *w) const;
    struct TBorrowed {
        QPointer<QWidget> Control;
        QPointer<QWidget> FormerParent;
        QMetaObject::Connection Change;
        bool Filtered = false;
    };
    struct TCellLook {
        QString Text;
        int Align = kAlignLeft;
        bool ReadOnly = false;
        TColoredFont Font;
    };

    TBorrowed &Borrow(QWidget *ctrl);
    void HookEditor(QWidget *ctrl, const QString &propertyName, const QString &notifyEvent);
    // Forgets a control this table borrowed (another table takes it over);
    // returns the parent it had before any table borrowed it.
    QWidget *ReleaseControl(QWidget *ctrl);
    TCellLook CellLook(int col, int row, QImage &picture);
    void ApplyLook(QWidget *ctrl, bool readOnly, TCtrlProps props);
    void DrawTable(QPainter &p);
    void DrawHeadings(QPainter &p);
    void DrawCells(QPainter &p);
    void DrawAdditionalRow(QPainter &p);
    void DrawSelection(QPainter &p);
    void DrawFrame(QPainter &p);
    QColor TableColor() const;
    QColor WindowColor() const;
    bool HasCaption() const;

    TEditTableFrame Frame_;
    QString Caption_;
    QColor Color_;
    QColor ReadOnlyColor_;
    QString CaptionAddRow_ = QStringLiteral("Kopie:");
    int VisibleRowCount_ = 6;
    int ColCount_ = 2;
    bool ColorAllEditable_ = true;
    int HeightHeading_ = 24;
    std::int16_t DefaultRowHeight_ = 24;
    std::int16_t DefaultColWidth_ = 65;
    int HeightAdditionalRow_ = 22;
    QStringList ColumnTitles_;
    QStringList RowDescriptions_;
    bool AdditionalRow_ = false;
    bool AutNumber_ = true;
    bool ReadOnly_ = false;
    TEditTableButtonProperties TableButtons_;
    int RowCount_ = 6;
    TEditTableFonts TableFonts_;
    bool SelectAllOnActivate_ = true;
    bool IgnorePaint_ = false;

    TTextEvent OnGetText_;
    TTextAlignEvent OnGetTextAlign_;
    TDataEvent OnGetData_;
    TDataEvent OnSetData_;
    TOnGetCtrlEvent OnGetCtrl_;
    TControlSizeEvent OnControlSize_;
    TColRowDimEvent OnGetRowHeight_;
    TColRowDimEvent OnGetColWidth_;
    TCustomPaintCellEvent OnCustomPaintCell_;
    TCustomPaintHeadingEvent OnCustomPaintHeading_;
    TOnSetCtrlPropsEvent OnSetCtrlProps_;
    TOnToggleButtonsEvent OnToggleButtons_;
    TOnSelectCellEvent OnSelectCell_;
    TOnMouseDownEvent OnMouseDown_;
    TOnKeyEvent OnKeyDown_;
    TButtonEvent OnBtnClick_[4];
    TDrawTableEvent AfterDrawTable_;

    int SelRow_ = 0;
    int SelCol_ = 0;
    int TopRow_ = 0;
    QPointer<QWidget> Editor_;
    int EditorCol_ = -1;
    int EditorDataRow_ = -1;
    QString PropertyName_;
    QString NotifyEvent_;
    bool LayoutNeeded_ = true;
    bool Updating_ = false;
    bool InPaint_ = false;
    bool Preparing_ = false;
    bool WritingBack_ = false;
    // The table takes the focus itself while it moves or hides its editor;
    // that focus change shows no editor.
    bool Switching_ = false;
    bool BarShown_ = false;
    QPointer<TEditTableScrollBar> ScrollBar_;
    QImage Picture_;
    QImage CellPicture_;
    TAuxiliaryData Geometry_;
    // A key the editor let pass; when it comes up to the table unused it goes
    // on to the table's parent.
    const QKeyEvent *ForwardedKey_ = nullptr;
    // The control a mouse press was handed to; it gets the release as well.
    QPointer<QWidget> PressedEditor_;

    std::map<QWidget *, TBorrowed> Borrowed_;
};

} // namespace ravo
