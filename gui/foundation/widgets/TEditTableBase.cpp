/*
 * Shows a table whose contents come from the owner's callbacks and lays one control, lent by the
 * owner, over the selected cell as its editor. Setters mark the layout as stale, EnsureLayout
 * recomputes Geometry_ when it is next needed, and paintEvent draws into Picture_ before copying
 * it to the screen. ShowEditor fetches the control, PrepareEditor loads the cell value into it,
 * and EditorChanged writes edits back through SetCellData. Rows are counted in two ways: SelRow_
 * is a visible slot and TopRow_ the data row in the first slot, and the handlers mostly get their
 * sum. The flags Switching_, Preparing_ and WritingBack_ keep the table from reacting to its own
 * focus changes and writes.
 */
#include "TEditTableBase.h"

#include "NumberFormat.h"
#include "Quantities.h"
#include "TEditTableButton.h"
#include "UserAction.h"
#include "WidgetHelpers.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <exception>

namespace ravo {

namespace {

// The position in this list is also the index into Captions_, Buttons_ and OnBtnClick_, and the
// order in which the buttons are stacked from the top. The setters use the plain numbers 0 to 3,
// so a new order here has to be carried over to them.
constexpr TTableButton kButtonOrder[4] = {tbCopy, tbDelete, tbInsert, tbNew};
// Hidden editors and buttons are also moved this far above the table's upper edge.
constexpr int kHiddenTop = -1000;

int buttonIndex(TTableButton which)
{
    for (int i = 0; i < 4; ++i)
        if (kButtonOrder[i] == which)
            return i;
    return 0;
}

// Push buttons act on a click and hold no value: they are lent as they are.
bool isPushButton(const QWidget *w)
{
    return qobject_cast<const QPushButton *>(w) || qobject_cast<const QToolButton *>(w);
}

// A property by name, first exactly, then without regard to case.
int findProperty(const QMetaObject *mo, const QString &name)
{
    if (name.isEmpty())
        return -1;
    int i = mo->indexOfProperty(name.toLatin1().constData());
    if (i >= 0)
        return i;
    // Lets names such as "ReadOnly" find Qt's "readOnly". The search runs from the end because the
    // properties of derived classes come after the inherited ones, so the most derived match wins.
    for (i = mo->propertyCount() - 1; i >= 0; --i)
        if (QString::fromLatin1(mo->property(i).name()).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The signal that reports a change of the editor's value.
QMetaMethod notifySignal(const QWidget *ctrl, const QString &propertyName, const QString &notifyEvent)
{
    if (notifyEvent.isEmpty())
        return {};
    const QMetaObject *mo = ctrl->metaObject();
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        QMetaMethod m = mo->method(i);
        if (m.methodType() == QMetaMethod::Signal &&
            QString::fromLatin1(m.name()).compare(notifyEvent, Qt::CaseInsensitive) == 0)
            return m;
    }
    // Reached when no signal has the given name. For a QLineEdit with "Text" and "OnChange"
    // nothing is called OnChange, so the notify signal of its text property, textChanged, is used.
    int p = findProperty(mo, propertyName);
    if (p >= 0 && mo->property(p).hasNotifySignal())
        return mo->property(p).notifySignal();
    return {};
}

// The property that holds the value: PropertyName, or the control's text.
int valueProperty(const QWidget *ctrl, const QString &propertyName)
{
    const QMetaObject *mo = ctrl->metaObject();
    if (!propertyName.isEmpty())
        return findProperty(mo, propertyName);
    // The fallback applies only to an empty name: a given name that the control lacks yields -1,
    // and the value is then neither loaded nor written back. The second try serves combo boxes,
    // which have currentText but no text.
    int p = findProperty(mo, QStringLiteral("text"));
    return p >= 0 ? p : findProperty(mo, QStringLiteral("currentText"));
}

// Numbers as the program writes them, whatever the process locale.
QString variantText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToStr(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

// The value of a property, enumerations by their names.
QVariant readValue(const QObject *ctrl, const QMetaProperty &prop)
{
    QVariant v = prop.read(ctrl);
    // Enumerations travel as text in both directions; writeValue turns the key back into its
    // number. Combined flags become keys joined with "|".
    if (prop.isEnumType()) {
        QMetaEnum e = prop.enumerator();
        return e.isFlag() ? QString::fromLatin1(e.valueToKeys(v.toInt())) : QString::fromLatin1(e.valueToKey(v.toInt()));
    }
    return v;
}

// Writes a cell value into a property, converting texts and numbers without
// the process locale; an equal value is not written again.
void writeValue(QObject *ctrl, const QMetaProperty &prop, const QVariant &value)
{
    QVariant w = value;
    int target = prop.metaType().id();
    if (prop.isEnumType() && value.typeId() == QMetaType::QString) {
        bool ok = false;
        QMetaEnum e = prop.enumerator();
        QByteArray key = value.toString().toLatin1();
        int k = e.isFlag() ? e.keysToValue(key.constData(), &ok) : e.keyToValue(key.constData(), &ok);
        // An unknown key leaves the property as it is instead of setting some default value.
        if (!ok)
            return;
        w = k;
    } else if (target == QMetaType::QString) {
        w = variantText(value);
    } else if (value.typeId() == QMetaType::QString &&
               (target == QMetaType::Double || target == QMetaType::Float || target == QMetaType::Int ||
                target == QMetaType::LongLong)) {
        double d = 0;
        if (!TryStrToFloatDot(value.toString(), d))
            return;
        w = d;
    }
    if (!w.convert(prop.metaType()))
        return;
    // Writing the same text into a QLineEdit would still move its cursor to the end and clear its
    // selection and undo history.
    if (prop.read(ctrl) == w)
        return;
    prop.write(ctrl, w);
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    // The types are compared first because QVariant can call an int 1 and a double 1.0 equal. Here
    // the text "5" and the number 5 also count as different.
    return a.metaType() == b.metaType() && a == b;
}

} // namespace

// ---- TEditTableScrollBar ------------------------------------------------------

TEditTableScrollBar::TEditTableScrollBar(QWidget *parent) : QScrollBar(Qt::Vertical, parent)
{
    // The bar is a sibling of the table, not a child. If it took the focus, FocusChanged would see
    // the focus leave the table and close the editor.
    setFocusPolicy(Qt::NoFocus);
}

// ---- TEditTableButton ---------------------------------------------------------

TEditTableButton::TEditTableButton(const QString &caption, TEditTableBase *table)
    : QPushButton(caption, table), Table_(table)
{
}

void TEditTableButton::keyPressEvent(QKeyEvent *event)
{
    // The table sees the key first, so navigation and the owner's key handler also work from a
    // focused button. What the table does not handle, such as Space, reaches the push button.
    bool handled = false;
    RunUserAction([&] { handled = Table_->TableKeyDown(event); });
    if (!handled)
        QPushButton::keyPressEvent(event);
}

// ---- TEditTableButtonProperties -----------------------------------------------

void TEditTableButtonProperties::SetSpaceLeft(int v)
{
    SpaceLeft_ = v;
    changed();
}

void TEditTableButtonProperties::SetTop(int v)
{
    Top_ = v;
    changed();
}

void TEditTableButtonProperties::SetVertSpace(int v)
{
    VertSpace_ = v;
    changed();
}

void TEditTableButtonProperties::SetHeight(int v)
{
    Height_ = v;
    changed();
}

void TEditTableButtonProperties::SetWidth(int v)
{
    Width_ = v;
    changed();
}

void TEditTableButtonProperties::SetCopy(const QString &caption)
{
    setCaption(0, caption);
}

void TEditTableButtonProperties::SetDelete(const QString &caption)
{
    setCaption(1, caption);
}

void TEditTableButtonProperties::SetInsert(const QString &caption)
{
    setCaption(2, caption);
}

void TEditTableButtonProperties::SetNew(const QString &caption)
{
    setCaption(3, caption);
}

void TEditTableButtonProperties::SetVisibleButtons(TTableButtons buttons)
{
    VisibleButtons_ = buttons;
    changed();
}

void TEditTableButtonProperties::SetTabStop(bool v)
{
    TabStop_ = v;
    changed();
}

TEditTableButton *TEditTableButtonProperties::Button(TTableButton which) const
{
    return Buttons_[buttonIndex(which)];
}

void TEditTableButtonProperties::setCaption(int index, const QString &caption)
{
    Captions_[index] = caption;
    if (Buttons_[index])
        Buttons_[index]->setText(caption);
    changed();
}

void TEditTableButtonProperties::changed()
{
    // Moves the buttons at once, using the table width of the last layout; the cells are not laid
    // out again.
    Table_->PlaceButtons();
}

// ---- TEditTableBase: creation -------------------------------------------------

TEditTableBase::TEditTableBase(QWidget *parent, TEditTableFrame frame)
    : QWidget(parent), Frame_(frame), TableButtons_(this)
{
    ReadOnlyColor_ = palette().color(QPalette::Button);
    QColor text = palette().color(QPalette::WindowText);
    TableFonts_.Standard = {font(), text};
    TableFonts_.ReadOnly = {font(), text};
    TableFonts_.AddRow = {font(), QColor(0, 0, 128)};
    TableFonts_.Caption = {font(), text};
    TableFonts_.Title = {font(), text};
    setFocusPolicy(Qt::StrongFocus);
    resize(200, 200);
    // The buttons start hidden and out of view; PlaceButtons shows those in VisibleButtons_. The
    // lambda copies its button kind, since the loop variable is gone by the time of a click.
    for (int i = 0; i < 4; ++i) {
        TEditTableButton *b = CreateTableButton(TableButtons_.Captions_[i]);
        b->hide();
        b->move(0, kHiddenTop);
        TTableButton which = kButtonOrder[i];
        connect(b, &QPushButton::clicked, this, [this, which] { ButtonClicked(which); });
        TableButtons_.Buttons_[i] = b;
    }
    // The editor is a separate widget, so the table gets no focus-out event of its own when the
    // editor loses the focus. Watching the whole application shows when the focus leaves both.
    connect(qApp, &QApplication::focusChanged, this, &TEditTableBase::FocusChanged);
}

TEditTableBase::~TEditTableBase()
{
    // Hiding and reparenting the controls below can move the focus, and the slot must not run on a
    // table that is being destroyed.
    disconnect(qApp, &QApplication::focusChanged, this, &TEditTableBase::FocusChanged);
    // The controls belong to the owner: give them back to their parents.
    for (auto &[key, b] : Borrowed_) {
        QWidget *ctrl = b.Control;
        if (!ctrl)
            continue;
        ctrl->removeEventFilter(this);
        disconnect(b.Change);
        // A control that another table has taken over has a different parent by now and is left
        // alone. The others must leave here, because QWidget's destructor deletes its children.
        if (ctrl->parentWidget() == this) {
            ctrl->hide();
            ctrl->setParent(b.FormerParent);
        }
    }
    // The bar is a child of the table's parent, so it does not go with the table's own children.
    delete ScrollBar_.data();
}

TEditTableButton *TEditTableBase::CreateTableButton(const QString &caption)
{
    return new TEditTableButton(caption, this);
}

QWidget *TEditTableBase::CreateDefaultEdit()
{
    auto *edit = new QLineEdit(this);
    edit->setFrame(true);
    edit->move(0, kHiddenTop);
    return edit;
}

// ---- properties ----------------------------------------------------------------

void TEditTableBase::SetCaption(const QString &caption)
{
    Caption_ = caption;
    MarkLayout();
}

QColor TEditTableBase::Color() const
{
    return TableColor();
}

void TEditTableBase::SetColor(const QColor &color)
{
    Color_ = color;
    update();
}

void TEditTableBase::SetParentColor(bool parentColor)
{
    // An invalid Color_ means "use the palette's window colour". Switching the parent colour off
    // stores the present palette colour, so later palette changes no longer show.
    if (parentColor)
        Color_ = QColor();
    else if (!Color_.isValid())
        Color_ = palette().color(QPalette::Window);
    update();
}

void TEditTableBase::SetReadOnlyColor(const QColor &color)
{
    ReadOnlyColor_ = color;
    update();
}

void TEditTableBase::SetCaption_Add_Row(const QString &text)
{
    if (text == CaptionAddRow_)
        return;
    CaptionAddRow_ = text;
    MarkLayout();
}

void TEditTableBase::SetVisibleRowCount(int n)
{
    n = std::max(0, n);
    if (n == VisibleRowCount_)
        return;
    VisibleRowCount_ = n;
    MarkLayout();
    // The scroll range depends on the slots as much as on the rows.
    UpdateScrollBar();
    RefreshCellPictures();
}

void TEditTableBase::SetColCount(int n)
{
    n = std::max(0, n);
    if (n == ColCount_)
        return;
    ColCount_ = n;
    // The selection is pulled back to the last remaining column, or to 0 when there are none. An
    // editor in a removed column is closed before the table is laid out again.
    if (SelCol_ >= n)
        SelCol_ = std::max(0, n - 1);
    if (EditorCol_ >= n)
        HideEditor();
    MarkLayout();
    RefreshCellPictures();
}

void TEditTableBase::SetColorAllEditable(bool v)
{
    ColorAllEditable_ = v;
    update();
}

void TEditTableBase::SetHeight_Heading(int v)
{
    if (v == HeightHeading_)
        return;
    HeightHeading_ = v;
    MarkLayout();
}

void TEditTableBase::SetDefaultRowHeight(std::int16_t v)
{
    if (v == DefaultRowHeight_)
        return;
    DefaultRowHeight_ = v;
    MarkLayout();
}

void TEditTableBase::SetDefaultColWidth(std::int16_t v)
{
    if (v == DefaultColWidth_)
        return;
    DefaultColWidth_ = v;
    MarkLayout();
}

void TEditTableBase::SetHeight_AdditionalRow(int v)
{
    if (v == HeightAdditionalRow_)
        return;
    HeightAdditionalRow_ = v;
    MarkLayout();
}

void TEditTableBase::SetsColumnTitles(const QStringList &titles)
{
    ColumnTitles_ = titles;
    update();
}

void TEditTableBase::SetsRowDescriptions(const QStringList &texts)
{
    HideEditor();
    RowDescriptions_ = texts;
    UpdateScrollBar();
    update();
}

void TEditTableBase::SetAdditional_row(bool v)
{
    if (v == AdditionalRow_)
        return;
    AdditionalRow_ = v;
    MarkLayout();
}

void TEditTableBase::SetAutNumber(bool v)
{
    AutNumber_ = v;
    update();
}

void TEditTableBase::SetReadOnly(bool v)
{
    ReadOnly_ = v;
    // A read-only table cannot be reached with Tab or a click. An open editor is prepared again so
    // that it takes on the new state, because GetCellData merges ReadOnly_ into its answer.
    setFocusPolicy(v ? Qt::NoFocus : Qt::StrongFocus);
    if (Editor_)
        ShowEditor();
    update();
}

void TEditTableBase::SetRowCount(int n)
{
    RowCount_ = std::max(0, n);
    // An editor over a row that is gone would write into it.
    if (Editor_ && EditorDataRow_ >= RowCount_)
        HideEditor();
    // This comes first because it brings TopRow_ and the selection back into the new range, which
    // the calls after it read. It ends in SetSelectedRow, so OnSelectCell_ runs here even if the
    // selection stays; a handler must not set the row count again unconditionally.
    UpdateScrollBar();
    UpdateButtons();
    MarkLayout();
    RefreshCellPictures();
}

void TEditTableBase::SetTableFonts(const TEditTableFonts &fonts)
{
    TableFonts_ = fonts;
    MarkLayout();
}

void TEditTableBase::SetIgnorePaint(bool v)
{
    IgnorePaint_ = v;
    update();
}

// ---- events ------------------------------------------------------------------

void TEditTableBase::SetOnGetText(TTextEvent e)
{
    OnGetText_ = std::move(e);
    update();
}

void TEditTableBase::SetOnGetTextAlign(TTextAlignEvent e)
{
    OnGetTextAlign_ = std::move(e);
    update();
}

void TEditTableBase::SetOnGetData(TDataEvent e)
{
    OnGetData_ = std::move(e);
    update();
}

void TEditTableBase::SetOnSetData(TDataEvent e)
{
    OnSetData_ = std::move(e);
}

void TEditTableBase::SetOnGetCtrl(TOnGetCtrlEvent e)
{
    OnGetCtrl_ = std::move(e);
}

void TEditTableBase::SetOnControlSize(TControlSizeEvent e)
{
    OnControlSize_ = std::move(e);
}

void TEditTableBase::SetOnGetRowHeight(TColRowDimEvent e)
{
    OnGetRowHeight_ = std::move(e);
    MarkLayout();
}

void TEditTableBase::SetOnGetColWidth(TColRowDimEvent e)
{
    OnGetColWidth_ = std::move(e);
    MarkLayout();
}

void TEditTableBase::SetOnCustomPaintCell(TCustomPaintCellEvent e)
{
    OnCustomPaintCell_ = std::move(e);
    update();
}

void TEditTableBase::SetOnCustomPaintHeading(TCustomPaintHeadingEvent e)
{
    OnCustomPaintHeading_ = std::move(e);
    update();
}

void TEditTableBase::SetOnSetCtrlProps(TOnSetCtrlPropsEvent e)
{
    OnSetCtrlProps_ = std::move(e);
}

void TEditTableBase::SetOnToggleButtons(TOnToggleButtonsEvent e)
{
    OnToggleButtons_ = std::move(e);
    UpdateButtons();
}

void TEditTableBase::SetOnSelectCell(TOnSelectCellEvent e)
{
    OnSelectCell_ = std::move(e);
}

void TEditTableBase::SetOnMouseDown(TOnMouseDownEvent e)
{
    OnMouseDown_ = std::move(e);
}

void TEditTableBase::SetOnKeyDown(TOnKeyEvent e)
{
    OnKeyDown_ = std::move(e);
}

void TEditTableBase::SetOnBtnCopyClick(TButtonEvent e)
{
    OnBtnClick_[0] = std::move(e);
}

void TEditTableBase::SetOnBtnDeleteClick(TButtonEvent e)
{
    OnBtnClick_[1] = std::move(e);
}

void TEditTableBase::SetOnBtnInsertClick(TButtonEvent e)
{
    OnBtnClick_[2] = std::move(e);
}

void TEditTableBase::SetOnBtnNewClick(TButtonEvent e)
{
    OnBtnClick_[3] = std::move(e);
}

void TEditTableBase::SetAfterDrawTable(TDrawTableEvent e)
{
    AfterDrawTable_ = std::move(e);
    update();
}

// ---- selection and state -------------------------------------------------------

void TEditTableBase::SetSelectedRow(int visibleRow)
{
    // Takes a visible slot, not a data row. The handler gets the data row and runs even when the
    // slot has not changed; a negative slot is stored without telling it.
    SelRow_ = visibleRow;
    if (visibleRow >= 0 && OnSelectCell_)
        OnSelectCell_(this, SelCol_, DataRow(visibleRow));
    update();
}

void TEditTableBase::SetSelectedCol(int col)
{
    SelCol_ = col;
    if (col >= 0 && OnSelectCell_)
        OnSelectCell_(this, col, DataRow(SelRow_));
    update();
}

int TEditTableBase::GetSelectedRow() const
{
    return DataRow(SelRow_);
}

int TEditTableBase::VisibleRows() const
{
    // The slots that hold a row: 5 rows in 8 slots give 5. VisibleRowCount_ alone counts the empty
    // slots too.
    return std::min(RowCount_, VisibleRowCount_);
}

void TEditTableBase::SetUpdateState(bool updated)
{
    // The argument says that an update has ended, the reverse of the field: false begins an update
    // and true finishes it. In between, resizing and moving do not refresh the cell pictures.
    Updating_ = !updated;
}

bool TEditTableBase::HasCaption() const
{
    // The caption "-" stands for no frame at all, while an empty caption still gets the frame and
    // its space at the top.
    return Frame_ == TEditTableFrame::GroupBox && Caption_ != QStringLiteral("-");
}

QColor TEditTableBase::TableColor() const
{
    return Color_.isValid() ? Color_ : palette().color(QPalette::Window);
}

QColor TEditTableBase::WindowColor() const
{
    return palette().color(QPalette::Base);
}

int TEditTableBase::BaseColWidth(int col)
{
    // The default goes in and the handler may replace it, so a handler that leaves some columns
    // alone gives those the default width. RowHeight works the same way for slots.
    std::int16_t w = DefaultColWidth_;
    if (OnGetColWidth_)
        OnGetColWidth_(this, col, w);
    return w;
}

int TEditTableBase::GetColWidth(int col)
{
    return BaseColWidth(col);
}

int TEditTableBase::RowHeight(int slot)
{
    std::int16_t h = DefaultRowHeight_;
    if (OnGetRowHeight_)
        OnGetRowHeight_(this, slot, h);
    return h;
}

int TEditTableBase::GetTableHeight()
{
    // Adds up the slots, not the rows present. With a caption, a font of 12 pixels, a heading of
    // 20 and 5 slots of 18 the result is 18 + 20 + 90 + 2 = 130.
    int fontHeight = QFontInfo(TableFonts_.Standard.Font).pixelSize();
    int h = HasCaption() ? RoundToInt(fontHeight * 1.5) : 0;
    h += HeightHeading_;
    for (int i = 0; i < VisibleRowCount_; ++i)
        h += RowHeight(i);
    if (AdditionalRow_)
        h += HeightAdditionalRow_;
    return h + 2;
}

TEditTableScrollBar *TEditTableBase::GetScrollBar()
{
    // The bar is made on first use as a child of the table's parent. When the table has moved to
    // another parent the bar follows; setParent hides it, so BarShown_ is cleared and
    // UpdateScrollBar has to show it again.
    if (!ScrollBar_) {
        ScrollBar_ = new TEditTableScrollBar(parentWidget());
        ScrollBar_->hide();
        connect(ScrollBar_, &QScrollBar::valueChanged, this, [this] { RunUserAction([this] { ScrollBarChanged(); }); });
    } else if (ScrollBar_->parentWidget() != parentWidget()) {
        ScrollBar_->setParent(parentWidget());
        BarShown_ = false;
    }
    return ScrollBar_;
}

const TAuxiliaryData &TEditTableBase::Geometry()
{
    EnsureLayout();
    return Geometry_;
}

// ---- layout ----------------------------------------------------------------------

void TEditTableBase::MarkLayout()
{
    // Nothing is computed here, so several setters in a row cost one layout, done by the next
    // caller of EnsureLayout, at the latest the paint requested here.
    LayoutNeeded_ = true;
    update();
}

void TEditTableBase::EnsureLayout()
{
    // The flag stays set until Layout ends. Handlers called during a layout, such as those for row
    // height and column width, must not cause another EnsureLayout, which would start the layout
    // anew from inside itself.
    if (LayoutNeeded_)
        Layout();
}

void TEditTableBase::ComputeMetrics()
{
    TAuxiliaryData &g = Geometry_;
    g.FontHeight = QFontInfo(TableFonts_.Standard.Font).pixelSize();
    g.TextTop = RoundToInt(g.FontHeight * 0.25);
    g.TextLeft = RoundToInt(g.FontHeight * 0.15) + 1;
    // With a font of 12 pixels and a caption the heading starts at 18 and the frame line at 6,
    // halfway down the caption. Without a caption both are 0 and the heading starts at the upper
    // edge.
    if (HasCaption()) {
        g.HeadingTop = RoundToInt(g.FontHeight * 1.5);
        g.CaptionOffset = g.FontHeight / 2;
    } else {
        g.HeadingTop = 0;
        g.CaptionOffset = 0;
    }
    g.RowsTop = g.HeadingTop + HeightHeading_;
}

void TEditTableBase::Layout()
{
    // Has to come first: an override may change the number of visible rows, and the row positions
    // below are built from that number.
    ComputeMetrics();
    TAuxiliaryData &g = Geometry_;
    g.Cols.assign(static_cast<std::size_t>(ColCount_), {});
    int x = 0;
    for (int c = 0; c < ColCount_; ++c) {
        int w = GetColWidth(c);
        g.Cols[c] = {x, x + w};
        x += w;
    }
    g.TableWidth = x;
    int barWidth = 0;
    if (parentWidget())
        barWidth = GetScrollBar()->sizeHint().width();
    // The bar takes its room from the last column; TableWidth stays the same, so the buttons
    // beside the table do not move when the bar comes or goes.
    if (BarShown_ && !g.Cols.empty())
        g.Cols.back().End -= barWidth;

    g.Rows.assign(static_cast<std::size_t>(VisibleRowCount_), {});
    int y = g.RowsTop;
    for (int r = 0; r < VisibleRowCount_; ++r) {
        int h = RowHeight(r);
        // A row's End is the next row's Start, so neighbours share one line. With RowsTop 38 and
        // heights of 18 the rows are 38 to 56, 56 to 74 and so on.
        g.Rows[r] = {y, y + h};
        y += h;
    }
    g.RowsBottom = y;
    if (AdditionalRow_) {
        // The two pixels of distance count towards the row's height, since the bottom is measured
        // from RowsBottom: a height of 20 leaves 18 for the row itself.
        g.AddRowTop = g.RowsBottom + 2;
        g.AddRowBottom = g.RowsBottom + HeightAdditionalRow_;
        g.TableHeight = g.AddRowBottom;
    } else {
        g.AddRowTop = g.AddRowBottom = 0;
        g.TableHeight = g.RowsBottom;
    }

    if (parentWidget()) {
        TEditTableScrollBar *bar = GetScrollBar();
        // The bar lives in the parent's coordinates, hence the table's own position is added. A
        // table at x = 10 with a width of 300 puts a bar 17 wide at 293.
        bar->setGeometry(this->x() + g.TableWidth - barWidth, this->y() + g.RowsTop + 1, barWidth,
                         std::max(0, g.TableHeight - g.RowsTop));
    }
    // The extra two pixels hold the closing lines, which are drawn at TableWidth and TableHeight
    // and one beyond.
    Picture_ = QImage(g.TableWidth + 2, g.TableHeight + 2, QImage::Format_RGB32);
    PlaceButtons();
    LayoutNeeded_ = false;
}

void TEditTableBase::PlaceButtons()
{
    const TEditTableButtonProperties &tb = TableButtons_;
    int top = tb.Top();
    int i = 0;
    for (TTableButton which : kButtonOrder) {
        TEditTableButton *b = tb.Buttons_[buttonIndex(which)];
        if (!b)
            continue;
        // Visible buttons close up without gaps for hidden ones. With a top of 20, a height of 25
        // and a space of 5 the second visible button stands at 50, whichever kinds they are.
        if (tb.VisibleButtons() & which) {
            b->setFocusPolicy(tb.TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
            b->setGeometry(Geometry_.TableWidth + tb.SpaceLeft(), top, tb.Width(), tb.Height());
            b->show();
            top += tb.Height() + tb.VertSpace();
            ++i;
        } else {
            b->hide();
            b->move(b->x(), kHiddenTop);
        }
    }
}

void TEditTableBase::UpdateButtons()
{
    TTableButtons enabled = GetEnabledButtons();
    for (TTableButton which : kButtonOrder)
        if (TEditTableButton *b = TableButtons_.Button(which))
            b->setEnabled(enabled.testFlag(which));
}

TTableButtons TEditTableBase::GetEnabledButtons()
{
    // Deleting needs a row; the other three are on by default. The handler comes last and can
    // change the whole set, even allow deleting in an empty table.
    TTableButtons enabled = tbCopy | tbInsert | tbNew;
    if (RowCount_ > 0)
        enabled |= tbDelete;
    if (OnToggleButtons_)
        OnToggleButtons_(this, enabled);
    return enabled;
}

void TEditTableBase::UpdateScrollBar()
{
    int formerTop = TopRow_;
    // The highest possible TopRow_: 50 rows in 12 slots give 38, which shows rows 38 to 49. Zero
    // or less means that all rows fit and no bar is needed.
    int range = RowCount_ - VisibleRowCount_;
    bool show = range > 0 && isVisible() && parentWidget();
    if (show) {
        TEditTableScrollBar *bar = GetScrollBar();
        {
            // Without the block, setting the range or value would call ScrollBarChanged, which
            // closes the editor and pulls the focus into the table.
            QSignalBlocker block(bar);
            bar->setRange(0, range);
            bar->setValue(std::clamp(TopRow_, 0, range));
            bar->setSingleStep(1);
            bar->setPageStep(std::max(1, std::min(range, VisibleRows())));
        }
        TopRow_ = bar->value();
        bar->show();
        bar->raise();
        BarShown_ = true;
    } else {
        if (ScrollBar_)
            ScrollBar_->hide();
        BarShown_ = false;
        // A table that is hidden but has more rows than slots keeps its position within the range,
        // so it shows the same rows when it comes back.
        TopRow_ = range > 0 ? std::clamp(TopRow_, 0, range) : 0;
    }
    // The editor stands over its own row; when the view moved under it, it
    // goes.
    if (Editor_ && TopRow_ != formerTop)
        HideEditor();
    // The selection stays on a row that exists.
    SetSelectedRow(std::max(0, std::min(SelRow_, VisibleRows() - 1)));
    // The bar may have come or gone since the last layout. Correcting the last column here keeps
    // its width right without a full layout.
    TAuxiliaryData &g = Geometry_;
    if (!g.Cols.empty())
        g.Cols.back().End = g.TableWidth - (BarShown_ ? GetScrollBar()->sizeHint().width() : 0);
}

void TEditTableBase::SetTopRow(int top)
{
    // Moves the view only. An open editor stays where it was, over a slot that now shows another
    // row, so the callers close or reopen it afterwards.
    int range = std::max(0, RowCount_ - VisibleRowCount_);
    TopRow_ = std::clamp(top, 0, range);
    if (ScrollBar_) {
        QSignalBlocker block(ScrollBar_);
        ScrollBar_->setValue(TopRow_);
    }
    update();
}

TControlDimDelta TEditTableBase::DoControlSize(int col, int row)
{
    TControlDimDelta d;
    if (OnControlSize_)
        OnControlSize_(this, col, row, d);
    return d;
}

void TEditTableBase::PlaceControl(int col, int visibleRow, QWidget *ctrl, const TControlDimDelta &delta)
{
    const TAuxiliaryData &g = Geometry_;
    // A cell outside the laid-out range leaves the control where it is.
    if (col < 0 || col >= static_cast<int>(g.Cols.size()) || visibleRow < 0 ||
        visibleRow >= static_cast<int>(g.Rows.size()))
        return;
    const TPos &c = g.Cols[col];
    const TPos &r = g.Rows[visibleRow];
    // Without a delta, a cell from 100 to 180 and a row from 40 to 58 give a control at 100, 41
    // that is 81 wide and 18 high. Column 0 moves one pixel right to keep clear of the table's
    // edge.
    int left = c.Start + delta.dLeft + (col == 0 ? 1 : 0);
    int top = r.Start + 1 + delta.dTop;
    int width = c.End - c.Start + 1 + delta.dWidth;
    int height = r.End - r.Start + delta.dHeight;
    ctrl->setGeometry(left, top, std::max(0, width), std::max(0, height));
}

// ---- cells ------------------------------------------------------------------------

QVariant TEditTableBase::GetCellData(int col, int row, bool &readOnly)
{
    // Starts as an empty text rather than an invalid value, so without a handler the comparison in
    // EditorChanged still has a value of type QString to work with. A read-only table overrules
    // whatever the handler says.
    QVariant data = QString();
    readOnly = false;
    if (OnGetData_)
        OnGetData_(this, col, row, readOnly, data);
    if (ReadOnly_)
        readOnly = true;
    return data;
}

void TEditTableBase::SetCellData(int col, int row, bool &readOnly, QVariant &data)
{
    // The value goes in by reference and the handler may change it; EditorChanged compares it
    // afterwards and shows the changed value. Without a handler the edit is stored nowhere.
    if (OnSetData_)
        OnSetData_(this, col, row, readOnly, data);
}

void TEditTableBase::GetCellText(int col, int row, bool &readOnly, QString &text, int &align, QImage &picture)
{
    readOnly = false;
    text.clear();
    align = kAlignLeft;
    bool handled = false;
    if (OnGetText_) {
        // Preset to true, so a handler that just fills in the text needs to do nothing more. One
        // that sets it back to false gets the text from GetCellData, which then also decides about
        // read-only.
        handled = true;
        OnGetText_(this, col, row, readOnly, text, picture, handled);
    }
    if (!handled)
        text = variantText(GetCellData(col, row, readOnly));
    if (OnGetTextAlign_)
        OnGetTextAlign_(this, col, row, align);
    if (ReadOnly_)
        readOnly = true;
}

TEditTableBase::TCellLook TEditTableBase::CellLook(int col, int row, QImage &picture)
{
    TCellLook look;
    GetCellText(col, row, look.ReadOnly, look.Text, look.Align, picture);
    // The owner's handlers were asked for column 0 as well; its text is now replaced by the row
    // number or the row description. Rows beyond the list of descriptions keep the handler's text.
    if (col == 0 && AutNumber_) {
        look.Text = row < 9 ? QStringLiteral(" %1").arg(row) : QString::number(row);
        look.Align = kAlignRight;
        look.ReadOnly = true;  // the number column is never edited
        look.Font = TableFonts_.ReadOnly;
    } else if (col == 0) {
        if (row >= 0 && row < RowDescriptions_.size())
            look.Text = RowDescriptions_[row];
        look.Font = TableFonts_.Standard;
    } else {
        look.Font = look.ReadOnly ? TableFonts_.ReadOnly : TableFonts_.Standard;
    }
    return look;
}

QString TEditTableBase::DisplayText(int col, int dataRow)
{
    QImage picture;
    return CellLook(col, dataRow, picture).Text;
}

bool TEditTableBase::GetCellPicture(int, int, QImage &, QPoint &)
{
    return false;
}

// ---- painting ---------------------------------------------------------------------

void TEditTableBase::paintEvent(QPaintEvent *)
{
    if (!parentWidget() || IgnorePaint_)
        return;
    // While this is set, RefreshCellPictures in TEditTable puts its work off, since grabbing a
    // control renders it and must not happen inside a paint.
    InPaint_ = true;
    try {
        // The layout must be finished before a painter opens on Picture_, because Layout replaces
        // that image.
        EnsureLayout();
        Picture_.fill(palette().color(QPalette::Window));
        QPainter p(&Picture_);
        DrawTable(p);
        DrawHeadings(p);
        DrawCells(p);
        if (AdditionalRow_)
            DrawAdditionalRow(p);
        DrawSelection(p);
        if (AfterDrawTable_)
            AfterDrawTable_(this, p, Geometry_);
    } catch (const std::exception &e) {
        // A message box from inside a paint would paint again; the next user
        // action shows the failure.
        qWarning("edit table: painting stopped: %s", e.what());
    }
    InPaint_ = false;
    QPainter wp(this);
    // Runs after a failure too, so whatever was drawn up to then appears. The frame goes straight
    // onto the widget because it follows the widget's size, not the table's.
    wp.drawImage(QPoint(0, 0), Picture_, QRect(0, 0, Geometry_.TableWidth + 2, Geometry_.TableHeight + 2));
    DrawFrame(wp);
}

void TEditTableBase::DrawTable(QPainter &p)
{
    const TAuxiliaryData &g = Geometry_;
    int n = VisibleRows();
    int w = g.TableWidth;
    p.fillRect(QRect(0, g.HeadingTop, Picture_.width(), Picture_.height() - g.HeadingTop), TableColor());
    QColor shadow = palette().color(QPalette::Dark);
    QColor light = palette().color(QPalette::Light);
    p.setPen(shadow);
    p.drawLine(0, g.HeadingTop, w, g.HeadingTop);
    p.drawLine(0, g.RowsTop, w, g.RowsTop);
    // Each dark line has a light one right below it, which makes the grid look engraved. The
    // second bound covers a layout with fewer slots than VisibleRows() reports.
    for (int r = 0; r < n && r < static_cast<int>(g.Rows.size()); ++r) {
        p.setPen(shadow);
        p.drawLine(0, g.Rows[r].Start, w, g.Rows[r].Start);
        p.drawLine(0, g.Rows[r].End, w, g.Rows[r].End);
        p.setPen(light);
        p.drawLine(0, g.Rows[r].Start + 1, w, g.Rows[r].Start + 1);
        p.drawLine(0, g.Rows[r].End + 1, w, g.Rows[r].End + 1);
    }
    p.setPen(shadow);
    if (AdditionalRow_) {
        if (n > 0)
            p.drawLine(0, g.Rows[n - 1].End, w, g.Rows[n - 1].End);
        p.drawLine(0, g.AddRowTop, w, g.AddRowTop);
    }
    int bottom = AdditionalRow_ ? g.AddRowBottom : g.RowsBottom;
    // Starts at 1 because a column's line stands at its left edge and the first column needs none.
    for (int c = 1; c < static_cast<int>(g.Cols.size()); ++c)
        p.drawLine(g.Cols[c].Start, g.HeadingTop, g.Cols[c].Start, bottom);
    if (BarShown_) {
        int x = g.TableWidth - GetScrollBar()->sizeHint().width() - 1;
        p.drawLine(x, g.HeadingTop, x, bottom);
    }
}

QString TEditTableBase::HeadingTitle(int col) const
{
    return col < ColumnTitles_.size() ? ColumnTitles_[col] : QStringLiteral("Sp. %1").arg(col);
}

QRect TEditTableBase::HeadingTextRect(int col) const
{
    const TAuxiliaryData &g = Geometry_;
    if (col < 0 || col >= static_cast<int>(g.Cols.size()))
        return {};
    return QRect(g.Cols[col].Start, g.HeadingTop, g.Cols[col].End - g.Cols[col].Start, HeightHeading_)
        .adjusted(2, 2, -2, 0);
}

void TEditTableBase::DrawHeadings(QPainter &p)
{
    const TAuxiliaryData &g = Geometry_;
    p.setFont(TableFonts_.Title.Font);
    for (int c = 0; c < static_cast<int>(g.Cols.size()); ++c) {
        QRect bounds(g.Cols[c].Start, g.HeadingTop, g.Cols[c].End - g.Cols[c].Start, HeightHeading_);
        bool handled = false;
        if (OnCustomPaintHeading_) {
            // Saving and restoring keeps the pen, font and clipping that a handler sets from
            // reaching the headings drawn after it.
            p.save();
            OnCustomPaintHeading_(this, c, bounds, p, handled);
            p.restore();
        }
        if (handled)
            continue;
        // A backslash in a title starts a new line. The list has at least one entry even for an
        // empty title.
        QStringList lines = HeadingTitle(c).split(u'\\');
        int n = static_cast<int>(lines.size());
        // The free height is spread evenly above, between and below the lines. Two lines of 12 in
        // a heading of 40 give (40 - 24) / 3 = 5, so they start 5 and 22 pixels below its top.
        int gap = (HeightHeading_ - n * g.FontHeight) / (n + 1);
        p.save();
        p.setClipRect(HeadingTextRect(c));
        p.setPen(TableFonts_.Title.Color);
        int y = g.HeadingTop + gap;
        for (const QString &line : lines) {
            p.drawText(QRect(bounds.left(), y, bounds.width(), g.FontHeight),
                       Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, line);
            y += g.FontHeight + gap;
        }
        p.restore();
    }
}

void TEditTableBase::DrawCells(QPainter &p)
{
    const TAuxiliaryData &g = Geometry_;
    int n = std::min(VisibleRows(), static_cast<int>(g.Rows.size()));
    for (int r = 0; r < n; ++r) {
        const TPos &rowPos = g.Rows[r];
        int rowHeight = rowPos.End - rowPos.Start;
        int row = DataRow(r);
        for (int c = 0; c < static_cast<int>(g.Cols.size()); ++c) {
            const TPos &colPos = g.Cols[c];
            QRect bounds(colPos.Start, rowPos.Start, colPos.End - colPos.Start, rowHeight);
            bool handled = false;
            if (OnCustomPaintCell_) {
                p.save();
                OnCustomPaintCell_(this, c, row, bounds, p, handled);
                p.restore();
            }
            if (handled)
                continue;
            CellPicture_ = QImage();
            // The first call lets the handler supply a picture and shows whether the cell is
            // read-only, which decides its colour. If there is a picture, it is filled with that
            // colour and the handler called again, so a text handler can run twice per cell.
            TCellLook look = CellLook(c, row, CellPicture_);
            // Unless ColorAllEditable_ is set, editable cells look editable only in the selected
            // row; elsewhere they take the read-only colour.
            bool readOnlyColour = look.ReadOnly || (!ColorAllEditable_ && r != SelRow_);
            QColor cellColour = readOnlyColour ? ReadOnlyColor_ : WindowColor();
            p.fillRect(QRect(colPos.Start + 1, rowPos.Start + 2, colPos.End - colPos.Start - 1, rowHeight - 2),
                       cellColour);
            if (!CellPicture_.isNull()) {
                // The handler draws on a picture that has the cell's colours.
                CellPicture_.fill(cellColour);
                look = CellLook(c, row, CellPicture_);
            }
            // The editor shows this value itself, so only the background is painted beneath it.
            if (Editor_ && EditorCol_ == c && EditorDataRow_ == row)
                continue;
            QRect inner(colPos.Start + 2, rowPos.Start + 2, colPos.End - colPos.Start - 2, rowHeight - 4);
            p.save();
            p.setClipRect(inner);
            QImage cached;
            QPoint offset;
            if (GetCellPicture(c, r, cached, offset)) {
                p.drawImage(inner.topLeft() + offset, cached);
            } else {
                p.setFont(look.Font.Font);
                p.setPen(look.Font.Color);
                QFontMetrics fm(look.Font.Font);
                int pictureWidth = CellPicture_.isNull() ? 0 : CellPicture_.width();
                // Two fifths of the spare height go above the text, which puts it slightly over
                // the middle. A row of 20 and a font height of 15 leave 5, so the text starts 2
                // pixels down.
                int y = rowPos.Start + (rowHeight - fm.height()) * 2 / 5 + fm.ascent();
                int textWidth = fm.horizontalAdvance(look.Text);
                int x = colPos.Start + 3 + pictureWidth;
                // Right-aligned text ends 4 pixels before the column's end: with the end at 180
                // and a text 30 wide it starts at 146.
                if (look.Align == kAlignRight)
                    x = colPos.End - 4 - textWidth;
                else if (look.Align == kAlignCenter)
                    x = colPos.Start + (colPos.End - colPos.Start - textWidth) / 2 + pictureWidth;
                // A picture without text is centred in the cell; with text it stands at the left,
                // and left-aligned or centred text has been moved right by its width.
                if (!CellPicture_.isNull()) {
                    if (look.Text.isEmpty())
                        p.drawImage(bounds.center() - QPoint(CellPicture_.width() / 2, CellPicture_.height() / 2),
                                    CellPicture_);
                    else
                        p.drawImage(inner.topLeft(), CellPicture_);
                }
                p.drawText(QPoint(x, y), look.Text);
            }
            p.restore();
        }
    }
}

void TEditTableBase::DrawAdditionalRow(QPainter &p)
{
    const TAuxiliaryData &g = Geometry_;
    p.setFont(TableFonts_.AddRow.Font);
    p.setPen(TableFonts_.AddRow.Color);
    QFontMetrics fm(TableFonts_.AddRow.Font);
    for (int c = 0; c < static_cast<int>(g.Cols.size()); ++c) {
        // Column 0 carries the caption, where "-" stands for an empty cell; the other columns ask
        // GetAddRowText.
        QString text = c == 0 ? (CaptionAddRow_ == QStringLiteral("-") ? QString() : CaptionAddRow_) : GetAddRowText(c);
        if (text.isEmpty())
            continue;
        p.save();
        p.setClipRect(QRect(g.Cols[c].Start, g.AddRowTop, g.Cols[c].End - g.Cols[c].Start, g.AddRowBottom - g.AddRowTop));
        p.drawText(QPoint(g.Cols[c].Start + g.TextLeft, g.AddRowTop + g.TextTop + fm.ascent()), text);
        p.restore();
    }
}

void TEditTableBase::DrawSelection(QPainter &p)
{
    const TAuxiliaryData &g = Geometry_;
    int n = std::min(VisibleRows(), static_cast<int>(g.Rows.size()));
    // When the focus is in the editor the table itself has none, so an open editor counts as
    // active too.
    bool active = Editor_ || hasFocus();
    if (active && n > 0 && SelRow_ >= 0 && SelRow_ < n && !g.Cols.empty()) {
        // Lies left of the picture, so the box around the selected row shows no left side.
        int x1 = -2;
        int x2 = g.Cols.back().End - 1;
        int y1 = g.Rows[SelRow_].Start + 1;
        int y2 = g.Rows[SelRow_].End - 1;
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(x1, y1, x2, y1);
        p.drawLine(x1, y1, x1, y2);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(x2, y1, x2, y2);
        // The next branch is for a focused table without rows: the focus rectangle goes around the
        // first empty slot, so the user still sees where the focus is.
        p.drawLine(x1, y2, x2, y2);
    } else if (hasFocus() && !ReadOnly_ && n == 0 && !g.Rows.empty()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = QRect(0, g.Rows[0].Start + 1, g.TableWidth, g.Rows[0].End - g.Rows[0].Start - 1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

void TEditTableBase::DrawFrame(QPainter &p)
{
    if (!HasCaption())
        return;
    const TAuxiliaryData &g = Geometry_;
    QRect frame(0, g.CaptionOffset, width() - 2, height() - g.CaptionOffset - 2);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(frame);
    p.setPen(palette().color(QPalette::Light));
    // A light copy one pixel down and right makes the frame look etched. The caption's background
    // is filled afterwards so that the line does not run through the text.
    p.drawRect(frame.translated(1, 1));
    if (Caption_.isEmpty())
        return;
    QFontMetrics fm(TableFonts_.Caption.Font);
    QRect text(8, 0, fm.horizontalAdvance(Caption_) + 4, fm.height());
    p.fillRect(text, palette().color(QPalette::Window));
    p.setFont(TableFonts_.Caption.Font);
    p.setPen(TableFonts_.Caption.Color);
    p.drawText(text, Qt::AlignCenter, Caption_);
}

// ---- the editor -------------------------------------------------------------------

void TEditTableBase::ShowEditor()
{
    // Closing first makes this usable for opening and for refreshing alike; callers use it after
    // the row under the selection has changed. Where no cell can be edited the table is simply
    // left without an editor.
    HideEditor();
    BeforeShowEditor();
    // As a destructor this runs however the method is left, also when an owner's handler throws,
    // so that AfterShowEditor follows a completed BeforeShowEditor.
    struct AfterShow {
        TEditTableBase *Table;
        ~AfterShow() { Table->AfterShowEditor(); }
    } after{this};
    EnsureLayout();
    int n = VisibleRows();
    bool cell = n > 0 && SelRow_ >= 0 && SelRow_ < n && SelCol_ >= 0 && SelCol_ < ColCount_;
    if (cell && !(SelCol_ == 0 && AutNumber_)) {
        int row = DataRow(SelRow_);
        // Kept in locals because GetEditorControl also runs for other cells when pictures are
        // taken. Only the names of the cell being edited go into the fields, from which
        // EditorChanged later finds the property.
        QString propertyName, notifyEvent;
        QWidget *ctrl = GetEditorControl(SelCol_, row, propertyName, notifyEvent);
        PropertyName_ = propertyName;
        NotifyEvent_ = notifyEvent;
        PrepareEditor(SelCol_, row, ctrl);
    }
    update();
}

void TEditTableBase::HideEditor()
{
    ForwardedKey_ = nullptr;
    QWidget *ctrl = Editor_;
    // Cleared before the focus moves, so the event filter and EditorChanged no longer take the
    // control for the editor while it goes.
    Editor_ = nullptr;
    EditorCol_ = EditorDataRow_ = -1;
    if (!ctrl)
        return;
    // Keep the focus in the table instead of letting it wander to the next
    // control while the editor goes.
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == ctrl || ctrl->isAncestorOf(focus))) {
        // Without the guard, focusInEvent would find no editor and open a new one at once.
        TFlagGuard switching(Switching_);
        setFocus(Qt::OtherFocusReason);
    }
    // The control stays a child of the table and stays borrowed; only the destructor or another
    // table takes it away.
    ctrl->move(ctrl->x(), kHiddenTop);
    ctrl->hide();
    update();
}

QWidget *TEditTableBase::GetEditorControl(int col, int row, QString &propertyName, QString &notifyEvent)
{
    // These defaults suit text controls and are matched without regard to case. The handler may
    // replace them, for instance with the property of a check box.
    propertyName = QStringLiteral("Text");
    notifyEvent = QStringLiteral("OnChange");
    if (!OnGetCtrl_)
        return nullptr;
    QWidget *ctrl = nullptr;
    OnGetCtrl_(this, col, row, ctrl, propertyName, notifyEvent);
    if (ctrl && !isPushButton(ctrl))
        HookEditor(ctrl, propertyName, notifyEvent);
    return ctrl;
}

TEditTableBase::TBorrowed &TEditTableBase::Borrow(QWidget *ctrl)
{
    auto it = Borrowed_.find(ctrl);
    // An entry whose control is gone can meet a new widget at the same address; it is then
    // recorded afresh with the new widget's parent.
    if (it != Borrowed_.end() && it->second.Control)
        return it->second;
    TBorrowed b;
    b.Control = ctrl;
    b.FormerParent = ctrl->parentWidget();
    // A control another table used: that table lets go of it, and the owner's
    // parent is the one to return it to.
    if (auto *other = qobject_cast<TEditTableBase *>(ctrl->parentWidget()); other && other != this)
        b.FormerParent = other->ReleaseControl(ctrl);
    Borrowed_[ctrl] = b;
    return Borrowed_[ctrl];
}

QWidget *TEditTableBase::ReleaseControl(QWidget *ctrl)
{
    // Drops the record, the connection and the filter but leaves the parent unchanged, as the
    // borrowing table reparents the control itself. The result is null if this table never had it
    // on record.
    QWidget *former = nullptr;
    auto it = Borrowed_.find(ctrl);
    if (it != Borrowed_.end()) {
        former = it->second.FormerParent;
        disconnect(it->second.Change);
        Borrowed_.erase(it);
    }
    ctrl->removeEventFilter(this);
    if (Editor_ == ctrl) {
        Editor_ = nullptr;
        EditorCol_ = EditorDataRow_ = -1;
        update();
    }
    return former;
}

void TEditTableBase::HookEditor(QWidget *ctrl, const QString &propertyName, const QString &notifyEvent)
{
    TBorrowed &b = Borrow(ctrl);
    if (!b.Filtered) {
        ctrl->installEventFilter(this);
        b.Filtered = true;
    }
    // The control may serve several cells with different properties, so it is connected anew for
    // each request. Dropping the old connection first keeps one change from being reported twice.
    disconnect(b.Change);
    QMetaMethod signal = notifySignal(ctrl, propertyName, notifyEvent);
    if (signal.isValid()) {
        // The signal is known only by name at run time.
        static const QMetaMethod slot =
            staticMetaObject.method(staticMetaObject.indexOfSlot("EditorChanged()"));
        b.Change = connect(ctrl, signal, this, slot);
    }
}

void TEditTableBase::PrepareEditor(int col, int row, QWidget *ctrl)
{
    if (!ctrl || SelRow_ < 0 || SelCol_ < 0)
        return;
    // Until the guard goes, EditorChanged ignores signals, so loading a value is not mistaken for
    // an edit by the user.
    TFlagGuard preparing(Preparing_);

    bool readOnly = false;
    QVariant value = GetCellData(col, row, readOnly);
    Geometry_.ReadOnlyCell = readOnly;
    Borrow(ctrl);
    // setParent hides a widget, which is why show() is called further down even for a control that
    // was visible before.
    if (ctrl->parentWidget() != this)
        ctrl->setParent(this);
    const QMetaObject *mo = ctrl->metaObject();
    {
        // Neither the owner's handlers nor the table see these writes.
        QSignalBlocker block(ctrl);
        int p = valueProperty(ctrl, PropertyName_);
        if (p >= 0)
            writeValue(ctrl, mo->property(p), value);
        int r = findProperty(mo, QStringLiteral("ReadOnly"));
        if (r >= 0)
            mo->property(r).write(ctrl, readOnly);
    }
    TCtrlProps props = cpColor | cpBorderStyle | cpFont;
    // All three parts of the look are on by default. The handler can remove some from the set to
    // keep the control's own colour, frame or font.
    if (OnSetCtrlProps_)
        OnSetCtrlProps_(this, ctrl, col, row, props);
    ApplyLook(ctrl, readOnly, props);
    TControlDimDelta delta = DoControlSize(col, row);
    // A read-only control loses its frame, so it is set a little further into the cell to leave
    // the grid lines visible.
    if (readOnly) {
        delta.dLeft += 2;
        delta.dTop += 1;
        delta.dWidth -= 3;
        delta.dHeight -= 2;
    }
    int visibleRow = row - TopRow_;
    PlaceControl(col, visibleRow, ctrl, delta);
    ctrl->show();
    ctrl->raise();
    // Set before the focus moves, so that a key or focus event arriving from then on finds the
    // editor and its cell in place.
    Editor_ = ctrl;
    EditorCol_ = col;
    EditorDataRow_ = row;
    if (ctrl->focusPolicy() != Qt::NoFocus)
        ctrl->setFocus(Qt::OtherFocusReason);
    if (readOnly)
        if (auto *edit = qobject_cast<QLineEdit *>(ctrl))
            edit->deselect();
}

void TEditTableBase::ApplyLook(QWidget *ctrl, bool readOnly, TCtrlProps props)
{
    QPalette pal = ctrl->palette();
    if (props & cpColor) {
        QColor c = readOnly ? ReadOnlyColor_ : WindowColor();
        // Several roles take the same colour because controls paint their background with
        // different ones: line edits use Base, while buttons and many combo boxes use Button.
        pal.setColor(QPalette::Base, c);
        pal.setColor(QPalette::Window, c);
        pal.setColor(QPalette::Button, c);
    }
    if (props & cpFont) {
        const TColoredFont &f = readOnly ? TableFonts_.ReadOnly : TableFonts_.Standard;
        ctrl->setFont(f.Font);
        pal.setColor(QPalette::Text, f.Color);
        pal.setColor(QPalette::WindowText, f.Color);
        pal.setColor(QPalette::ButtonText, f.Color);
    }
    ctrl->setPalette(pal);
    if (props & cpBorderStyle) {
        if (auto *edit = qobject_cast<QLineEdit *>(ctrl))
            edit->setFrame(!readOnly);
        else if (auto *combo = qobject_cast<QComboBox *>(ctrl))
            combo->setFrame(!readOnly);
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(ctrl))
            spin->setFrame(!readOnly);
    }
}

void TEditTableBase::EditorChanged()
{
    auto *ctrl = qobject_cast<QWidget *>(sender());
    // Lets through only a change in the current editor that did not come from the table: not from
    // a control that was lent earlier, not from loading a value, and not from writing a corrected
    // one back.
    if (!ctrl || ctrl != Editor_ || Preparing_ || WritingBack_)
        return;
    RunUserAction([&] {
        int p = valueProperty(ctrl, PropertyName_);
        if (p < 0)
            return;
        QMetaProperty prop = ctrl->metaObject()->property(p);
        int col = EditorCol_;
        int row = EditorDataRow_;
        QVariant now = readValue(ctrl, prop);
        bool readOnly = false;
        QVariant old = GetCellData(col, row, readOnly);
        if (!sameValue(old, now)) {
            QVariant value = now;
            SetCellData(col, row, readOnly, value);
            // If the user enters "150" and the handler turns it into "100", the control is set to
            // "100". The handler may also have closed the editor or moved it, so the control must
            // still be the current one.
            if (!sameValue(value, now) && ctrl == Editor_) {
                // The owner changed the value (clamped it, say): show its value.
                TFlagGuard writing(WritingBack_);
                writeValue(ctrl, prop, value);
            }
        }
        // Runs even when the value equals the owner's, for any signal that got past the checks
        // above.
        AfterDataChanged();
        update();
    });
}

// ---- keys ----------------------------------------------------------------------

bool TEditTableBase::IsNavigationKey(int key, Qt::KeyboardModifiers modifiers, bool allowed) const
{
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        // Alt makes these keys move in the table in any case; without it the caller decides
        // through allowed, so that a text cursor can use them.
        return (modifiers & Qt::AltModifier) || allowed;
    default:
        return false;
    }
}

bool TEditTableBase::SkippedByNavigation(int col, int row)
{
    if (col == 0 && AutNumber_)
        return true;
    // Asks the data handler for every cell passed over, so a long run of read-only cells means as
    // many calls.
    bool readOnly = false;
    GetCellData(col, row, readOnly);
    return readOnly;
}

TEditTableBase::TNavigation TEditTableBase::Navigate(int key)
{
    // Moved means that the selection changed, Swallowed that the key ends here without effect, and
    // Failed that the table has no use for it, so that the callers can pass it on to the parent.
    EnsureLayout();
    int n = VisibleRows();
    if (n == 0)
        return TNavigation::Failed;
    int last = n - 1;
    int range = std::max(0, RowCount_ - VisibleRowCount_);
    int sel = std::clamp(SelRow_, 0, last);
    int col = SelCol_;
    int top = TopRow_;
    switch (key) {
    case Qt::Key_PageUp:
        // The first press goes to the top slot, the next ones turn pages. With 10 slots, slot 4
        // selected and TopRow_ 20, the first press selects slot 0 and the second sets the top to
        // 10.
        if (sel != 0)
            sel = 0;
        else if (top > 0)
            top = std::max(0, top - n);
        else
            return TNavigation::Failed;
        break;
    case Qt::Key_PageDown:
        if (sel != last)
            sel = last;
        else if (top < range)
            top = std::min(range, top + n);
        else
            return TNavigation::Failed;
        break;
    case Qt::Key_Up:
        if (sel > 0)
            --sel;
        else if (top > 0)
            --top;
        else
            return TNavigation::Failed;
        break;
    case Qt::Key_Down:
        // Up and Down move by one row and may stop on a read-only cell; only Left and Right search
        // for an editable one.
        if (sel < last)
            ++sel;
        else if (top < range)
            ++top;
        else
            return TNavigation::Failed;
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        bool left = key == Qt::Key_Left;
        int dataRow = top + sel;
        if (left && col == 0 && sel == 0)
            return TNavigation::Swallowed;
        if (!left && col >= ColCount_ - 1 && dataRow >= RowCount_ - 1)
            return TNavigation::Swallowed;
        // The next cell that can be edited, row by row; the view follows the
        // selection so that it stays within the visible rows.
        int c = col;
        int d = dataRow;
        bool found = false;
        for (long steps = 0, limit = static_cast<long>(ColCount_) * RowCount_ + 1; steps < limit; ++steps) {
            // Steps past the end of a row go on in the next: with 3 columns, Right in column 2 of
            // row 4 tries column 0 of row 5. Leaving the first or last row ends the search without
            // a result.
            if (left) {
                if (--c < 0) {
                    c = ColCount_ - 1;
                    --d;
                }
            } else if (++c >= ColCount_) {
                c = 0;
                ++d;
            }
            if (d < 0 || d >= RowCount_)
                break;
            if (!SkippedByNavigation(c, d)) {
                found = true;
                break;
            }
        }
        if (!found)
            return TNavigation::Failed;
        // The view scrolls just far enough. With top 10, last 9 and the cell found in row 20, the
        // top becomes 11 and the selection slot 9.
        if (d < top)
            top = d;
        else if (d > top + last)
            top = d - last;
        sel = d - top;
        col = c;
        break;
    }
    default:
        return TNavigation::Failed;
    }
    SetTopRow(top);
    // The fields are set directly instead of through SetSelectedRow and SetSelectedCol, so the
    // handler runs once, after the row, the column and the editor are all in place.
    SelRow_ = sel;
    SelCol_ = col;
    HideEditor();
    FocusTable();
    if (OnSelectCell_)
        OnSelectCell_(this, SelCol_, DataRow(SelRow_));
    update();
    return TNavigation::Moved;
}

void TEditTableBase::PassKeyToParent(QKeyEvent *event)
{
    if (!parentWidget())
        return;
    // A copy is sent because the original is still being delivered to the editor. sendEvent
    // returns after delivery, so a local object is enough.
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                   static_cast<quint16>(event->count()));
    QCoreApplication::sendEvent(parentWidget(), &copy);
}

bool TEditTableBase::TableKeyDown(QKeyEvent *event)
{
    int key = event->key();
    Qt::KeyboardModifiers modifiers = event->modifiers();
    bool passOn = true;
    if (IsNavigationKey(key, modifiers, true)) {
        TNavigation result = Navigate(key);
        if (result == TNavigation::Moved) {
            if (auto *edit = qobject_cast<QLineEdit *>(Editor_.data()))
                edit->selectAll();
        }
        passOn = result == TNavigation::Failed;
    }
    // Here the handler comes after the navigation and sees the new cell. Setting the key to 0
    // marks it as used; otherwise a key that moved or was swallowed counts as handled.
    int k = key;
    if (OnKeyDown_)
        OnKeyDown_(this, SelCol_, GetSelectedRow(), k, modifiers);
    return k == 0 || !passOn;
}

bool TEditTableBase::EditorKeyDown(QWidget *ctrl, QKeyEvent *event)
{
    int key = event->key();
    Qt::KeyboardModifiers modifiers = event->modifiers();
    // In the editor the owner's handler comes before navigation, unlike in TableKeyDown, and by
    // setting the key to 0 keeps it from both the table and the control.
    if (OnKeyDown_) {
        int k = key;
        OnKeyDown_(this, SelCol_, GetSelectedRow(), k, modifiers);
        if (k == 0)
            return true;
    }
    bool readOnly = false;
    int r = findProperty(ctrl->metaObject(), QStringLiteral("ReadOnly"));
    if (r >= 0)
        readOnly = ctrl->metaObject()->property(r).read(ctrl).toBool();
    auto *edit = qobject_cast<QLineEdit *>(ctrl);
    bool allowed = readOnly;
    // An arrow leaves a line edit only where the cursor can go no further. In "abc" with the
    // cursor at 3, Right goes to the next cell; at 1 it moves the cursor. With selected text the
    // arrows stay in the edit.
    if (!allowed && edit && !edit->hasSelectedText()) {
        if (key == Qt::Key_Left || key == Qt::Key_Up)
            allowed = edit->cursorPosition() == 0;
        else if (key == Qt::Key_Right || key == Qt::Key_Down)
            allowed = edit->cursorPosition() >= edit->text().size();
    }
    // Paging does not depend on the cursor: it works from a read-only control, or with Alt from
    // any.
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown)
        allowed = readOnly;
    if (IsNavigationKey(key, modifiers, allowed)) {
        if (Navigate(key) == TNavigation::Failed)
            PassKeyToParent(event);
        return true;
    }
    // The control gets the key now. If it does not accept it, Qt offers the same event to the
    // table as its parent, and keyPressEvent knows it by its address and does not act on it a
    // second time.
    ForwardedKey_ = event;
    return false;
}

void TEditTableBase::keyPressEvent(QKeyEvent *event)
{
    if (event == ForwardedKey_) {
        // The editor did not use this key: it goes on past the table.
        ForwardedKey_ = nullptr;
        event->ignore();
        return;
    }
    bool handled = false;
    RunUserAction([&] { handled = TableKeyDown(event); });
    // An event that is not accepted goes on to the parent widget.
    event->setAccepted(handled);
}

bool TEditTableBase::eventFilter(QObject *watched, QEvent *event)
{
    // The filter stays installed on all hooked controls, also those out of use, so only the
    // current editor's events are looked at.
    if (watched != Editor_.data())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        bool consumed = false;
        RunUserAction([&] { consumed = EditorKeyDown(Editor_, static_cast<QKeyEvent *>(event)); });
        return consumed;
    }
    case QEvent::KeyRelease:
        // The key press is over. A later event could lie at the same address and must not be taken
        // for the one passed on.
        ForwardedKey_ = nullptr;
        return false;
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // A plain wheel turn belongs to the control, such as a spin box or combo box; with Alt it
        // moves the table's selection.
        if (!(wheel->modifiers() & Qt::AltModifier))
            return false;
        RunUserAction([&] { WheelStep(WheelDirection(wheel)); });
        return true;
    }
    default:
        return false;
    }
}

// ---- focus and mouse -------------------------------------------------------------

bool TEditTableBase::Contains(const QWidget *w) const
{
    return w && (w == this || isAncestorOf(w));
}

void TEditTableBase::FocusTable()
{
    {
        // The guard covers only the focus change, so focusInEvent stays quiet and the editor is
        // opened once, by the call below.
        TFlagGuard switching(Switching_);
        setFocus(Qt::OtherFocusReason);
    }
    if (!ReadOnly_)
        ShowEditor();
}

void TEditTableBase::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (Switching_)
        return;
    if (event->reason() == Qt::BacktabFocusReason && Editor_) {
        // Shift+Tab from the editor leaves the table backwards.
        focusNextPrevChild(false);
        return;
    }
    // The focus has come from outside, for example with Tab, so the selected cell gets its editor
    // right away.
    if (!ReadOnly_ && !Editor_)
        RunUserAction([this] { ShowEditor(); });
    update();
}

void TEditTableBase::FocusChanged(QWidget *old, QWidget *now)
{
    // Leaving the table for another control of the same window; focus that
    // goes to a popup or another window comes back.
    if (Contains(old) && now && !Contains(now) && now->window() == window()) {
        // When the window is deactivated there is no new focus widget, now is null, and the editor
        // stays open.
        HideEditor();
        update();
    }
}

void TEditTableBase::mousePressEvent(QMouseEvent *event)
{
    RunUserAction([&] {
        EnsureLayout();
        const TAuxiliaryData &g = Geometry_;
        QPoint pos = event->position().toPoint();
        int hitCol = -1, hitRow = -1;
        // The comparisons are strict, so a press on a grid line hits no cell and the selection
        // stays as it is.
        for (int c = 0; c < static_cast<int>(g.Cols.size()); ++c)
            if (pos.x() > g.Cols[c].Start && pos.x() < g.Cols[c].End)
                hitCol = c;
        int n = std::min(VisibleRows(), static_cast<int>(g.Rows.size()));
        for (int r = 0; r < n; ++r)
            if (pos.y() > g.Rows[r].Start && pos.y() < g.Rows[r].End)
                hitRow = r;
        if (hitCol >= 0 && hitRow >= 0) {
            if (hitRow != SelRow_)
                SetSelectedRow(hitRow);
            if (hitCol != SelCol_)
                SetSelectedCol(hitCol);
            MouseDownEvent(hitCol, DataRow(hitRow), pos.x(), pos.y());
        }
        // The editor is closed even if the cell has not changed, then FocusTable opens one for the
        // selected cell. A read-only table gets none, which is why Editor_ is checked below.
        HideEditor();
        FocusTable();
        QWidget *editor = Editor_;
        if (editor && editor->geometry().contains(pos)) {
            // The press goes on to the editor, which then also gets the
            // release, as if it had been pressed itself.
            QMouseEvent press(QEvent::MouseButtonPress, editor->mapFrom(this, event->position()),
                              event->globalPosition(), event->button(), event->buttons(), event->modifiers());
            QCoreApplication::sendEvent(editor, &press);
            PressedEditor_ = Editor_;
        }
        // Comes after the press was passed on, because that press places the cursor and would undo
        // the selection.
        if (SelectAllOnActivate_)
            if (auto *edit = qobject_cast<QLineEdit *>(Editor_.data()))
                edit->selectAll();
    });
}

void TEditTableBase::mouseReleaseEvent(QMouseEvent *event)
{
    // Completes the press that mousePressEvent passed on: a button or check box would otherwise
    // stay pressed down and not click. The field is cleared first, so one press leads to one
    // release at most.
    QWidget *editor = PressedEditor_;
    PressedEditor_ = nullptr;
    if (!editor)
        return;
    QMouseEvent release(QEvent::MouseButtonRelease, editor->mapFrom(this, event->position()), event->globalPosition(),
                        event->button(), event->buttons(), event->modifiers());
    QCoreApplication::sendEvent(editor, &release);
}

void TEditTableBase::MouseDownEvent(int col, int row, int x, int y)
{
    if (OnMouseDown_)
        OnMouseDown_(this, col, row, x, y);
}

void TEditTableBase::wheelEvent(QWheelEvent *event)
{
    RunUserAction([&] {
        // The wheel over the table also brings the focus here. WheelScroll does the same step
        // without touching the focus.
        FocusTable();
        WheelStep(WheelDirection(event));
    });
    event->accept();
}

bool TEditTableBase::WheelScroll(QWheelEvent *event)
{
    RunUserAction([&] { WheelStep(WheelDirection(event)); });
    return true;
}

bool TEditTableBase::WheelStep(int direction)
{
    int n = VisibleRows();
    if (n == 0)
        return false;
    int range = std::max(0, RowCount_ - VisibleRowCount_);
    // A positive direction goes up. Within the view the selection moves; at its edge the slot
    // stays and the view moves by one row: with 12 slots, slot 11 selected and direction -1, the
    // target 12 is past the end and TopRow_ grows by 1.
    int target = SelRow_ - direction;
    if (target < 0) {
        if (TopRow_ <= 0)
            return false;
        SetTopRow(TopRow_ - 1);
        ShowEditor();
        return true;
    }
    if (target > n - 1) {
        if (TopRow_ >= range)
            return false;
        SetTopRow(TopRow_ + 1);
        ShowEditor();
        return true;
    }
    if (target != SelRow_) {
        SetSelectedRow(target);
        ShowEditor();
    }
    return true;
}

void TEditTableBase::ScrollBarChanged()
{
    // SelRow_ is a slot and does not change, so the selection passes to the data row that now lies
    // under it. The editor is closed and reopened to load that row.
    if (ScrollBar_)
        TopRow_ = ScrollBar_->value();
    HideEditor();
    FocusTable();
    RefreshCellPictures();
    update();
}

// ---- geometry changes -------------------------------------------------------------

void TEditTableBase::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    MarkLayout();
    if (!Updating_)
        RefreshCellPictures();
}

void TEditTableBase::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Needed even though the size is the same: the scroll bar is a sibling placed in the parent's
    // coordinates and does not move along by itself.
    MarkLayout();
    if (!Updating_)
        RefreshCellPictures();
}

void TEditTableBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    MarkLayout();
    // UpdateScrollBar shows no bar for a hidden table, so the decision is made again once the
    // table is visible.
    UpdateScrollBar();
}

void TEditTableBase::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Only the bar goes: the selection does not change, and an owner whose
    // window is being destroyed gets no event from its table.
    if (ScrollBar_)
        ScrollBar_->hide();
    BarShown_ = false;
}

// ---- table buttons ----------------------------------------------------------------

void TEditTableBase::ButtonClicked(TTableButton which)
{
    RunUserAction([&] {
        switch (which) {
        case tbCopy: CopyClick(); break;
        case tbDelete: DeleteClick(); break;
        case tbInsert: InsertClick(); break;
        case tbNew: NewClick(); break;
        }
    });
}

void TEditTableBase::CopyClick()
{
    const TButtonEvent &handler = OnBtnClick_[0];
    // Copying does nothing without a handler and never changes the row count here; a handler that
    // adds a row has to set the count itself.
    if (!handler)
        return;
    bool reject = false;
    handler(TableButtons_.Button(tbCopy), SelCol_, GetSelectedRow(), reject);
    if (reject)
        return;
    UpdateButtons();
    ShowEditor();
}

void TEditTableBase::DeleteClick()
{
    bool reject = false;
    // The handler runs while the count is still the old one and can remove its data for the
    // selected row. Setting reject keeps the count; without a handler the table just loses a row.
    if (const TButtonEvent &handler = OnBtnClick_[1])
        handler(TableButtons_.Button(tbDelete), SelCol_, GetSelectedRow(), reject);
    if (reject)
        return;
    if (RowCount_ > 0)
        SetRowCount(RowCount_ - 1);
    UpdateButtons();
    ShowEditor();
}

void TEditTableBase::InsertClick()
{
    bool reject = false;
    if (const TButtonEvent &handler = OnBtnClick_[2])
        handler(TableButtons_.Button(tbInsert), SelCol_, GetSelectedRow(), reject);
    if (reject)
        return;
    // The handler has made room in the data by now, so the added row is covered when the table
    // asks for its cells. The selection stays on its slot.
    SetRowCount(RowCount_ + 1);
    UpdateButtons();
    ShowEditor();
}

void TEditTableBase::NewClick()
{
    bool reject = false;
    if (const TButtonEvent &handler = OnBtnClick_[3])
        handler(TableButtons_.Button(tbNew), SelCol_, GetSelectedRow(), reject);
    if (reject)
        return;
    SetRowCount(RowCount_ + 1);
    UpdateButtons();
    // The selection goes to the last filled slot: with 3 rows in 8 slots the count becomes 4 and
    // slot 3, the new row, is selected before its editor opens.
    SetSelectedRow(VisibleRows() - 1);
    ShowEditor();
}

} // namespace ravo
