/*
 * Lets the user manage a list of named objects and choose one to assign. The buttons act on List,
 * which holds the data and decides what is allowed; afterwards the widget is filled again from it,
 * so a row number means the same object in both. Edits made in the widget travel the other way,
 * from itemChanged through renamed to List.Rename, and Filling keeps the widget's own refilling
 * out of that path. List has to be set up before the dialog is shown, since showEvent reads its
 * rows and start position. Closing by button or window ends in done, where List can still refuse.
 */
#include "TfrmSelCreIntf.h"

#include "DialogHelp.h"
#include "MessageDialogs.h"
#include "Translator.h"
#include "UserAction.h"
#include "WindowRegistry.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace ravo {

namespace {

constexpr int kHelpContext = 580;
constexpr int kRowHeight = 18;
const QColor kAssignedBackground(172, 172, 255);

// The in-place edit of a name: a navigation key ends it (the name is taken)
// and moves the selection as it would in the list.
class TNameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Fixes the row height and leaves the width to the text.
        return {QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight};
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            switch (key->key()) {
            case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Home: case Qt::Key_End:
            case Qt::Key_PageUp: case Qt::Key_PageDown:
                // These keys never reach the text field, so Home and End move the selection and
                // not the text cursor.
                if (auto *editor = qobject_cast<QWidget *>(object)) {
                    // The editor's parent is the viewport and the viewport's parent is the list.
                    // The list is looked up before closeEditor, which lets the view dispose of the
                    // editor.
                    QWidget *view = editor->parentWidget() ? editor->parentWidget()->parentWidget() : nullptr;
                    // The order matters: the name is committed, and so passes through renamed,
                    // while its row is still the current one; only then does the repeated key move
                    // the selection.
                    emit commitData(editor);
                    emit closeEditor(editor, NoHint);
                    if (view) {
                        QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers());
                        QCoreApplication::sendEvent(view, &again);
                    }
                    return true;
                }
                break;
            default:
                break;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
};

} // namespace

TfrmSelCreIntf::TfrmSelCreIntf(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelCreIntf"));
    setWindowTitle(TranslateText(QStringLiteral("Allocation of properties")));
    SetDialogHelpContext(this, kHelpContext);
    auto *layout = new QHBoxLayout(this);
    ListBox1 = new QListWidget(this);
    // setItemDelegate takes no ownership; the list deletes the delegate because it is its parent.
    ListBox1->setItemDelegate(new TNameDelegate(ListBox1));
    // Only the edit key opens the editor by itself. A double click goes through its own handler
    // below, which also sets List.Result.
    ListBox1->setEditTriggers(QAbstractItemView::EditKeyPressed);
    ListBox1->setUniformItemSizes(true);
    layout->addWidget(ListBox1, 1);

    auto *side = new QVBoxLayout;
    BtnNew = new QPushButton(TranslateText(QStringLiteral("&New Material")), this);
    BtnCopy = new QPushButton(TranslateText(QStringLiteral("&Copy")), this);
    BtnDel = new QPushButton(TranslateText(QStringLiteral("&Delete")), this);
    BtnEdit = new QPushButton(TranslateText(QStringLiteral("&Edit")), this);
    CheckBox1 = new QCheckBox(TranslateText(QStringLiteral("x-Direction")), this);
    CheckBox2 = new QCheckBox(TranslateText(QStringLiteral("y-Direction")), this);
    // Checked before the toggled handlers are connected, so they do not run during construction.
    CheckBox1->setChecked(true);
    CheckBox2->setChecked(true);
    BtnOK = new QPushButton(TranslateText(QStringLiteral("&Assign")), this);
    BtnCancel = new QPushButton(TranslateText(QStringLiteral("&Close")), this);
    BtnHelp = new QPushButton(TranslateText(QStringLiteral("&Help")), this);
    BtnOK->setDefault(true);
    for (QWidget *w : {static_cast<QWidget *>(BtnNew), static_cast<QWidget *>(BtnCopy), static_cast<QWidget *>(BtnDel),
                       static_cast<QWidget *>(BtnEdit), static_cast<QWidget *>(CheckBox1),
                       static_cast<QWidget *>(CheckBox2)})
        side->addWidget(w);
    side->addStretch(1);
    for (QPushButton *b : {BtnOK, BtnCancel, BtnHelp})
        side->addWidget(b);
    layout->addLayout(side);

    // New and Copy return the row of the new object, which showAdded then selects, or a negative
    // number if there is none.
    connect(BtnNew, &QPushButton::clicked, this, [this] { RunUserAction([this] { showAdded(List.New()); }); });
    connect(BtnCopy, &QPushButton::clicked, this,
            [this] { RunUserAction([this] { showAdded(List.Copy(SelectedRow())); }); });
    connect(BtnDel, &QPushButton::clicked, this, [this] {
        RunUserAction([this] {
            const int row = SelectedRow();
            if (row < 0 || !BtnDel->isEnabled())
                return;
            // Delete returns the row to select next. It is applied after Refill, which by itself
            // would keep the old row number.
            const int next = List.Delete(row);
            Refill();
            SelectRow(next);
            updateButtons();
        });
    });
    connect(BtnEdit, &QPushButton::clicked, this, [this] {
        RunUserAction([this] {
            if (List.OnEdit && List.Item(SelectedRow())) {
                // The row is noted before the callback runs, and the list is filled again
                // afterwards because the edit may have changed a name.
                const int row = SelectedRow();
                List.OnEdit(List.Item(row));
                Refill();
                SelectRow(row);
            }
        });
    });
    // Not held back by Filling, so it also runs when Refill moves the current row.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] {
        List.Result = List.Item(SelectedRow());
        StartRename();
    });
    connect(ListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // itemChanged also fires when code sets the flags, background or text of an item; only
        // changes made by the user may reach renamed.
        if (!Filling)
            RunUserAction([this, item] { renamed(item); });
    });
    // At least one direction stays checked.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        // With only x checked, unchecking it checks y. The toggled(true) this causes does nothing
        // in the other handler, so the two cannot call each other endlessly.
        if (!on)
            CheckBox2->setChecked(true);
    });
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            CheckBox1->setChecked(true);
    });
    connect(BtnOK, &QPushButton::clicked, this, [this] { RunUserAction([this] { done(mr::OK); }); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { RunUserAction([this] { done(mr::Abort); }); });
    connect(BtnHelp, &QPushButton::clicked, this, [this] { ShowDialogHelp(this); });
}

void TfrmSelCreIntf::Refill()
{
    Filling = true;
    // Read before clear, which leaves no current row.
    const int row = SelectedRow();
    ListBox1->clear();
    for (int i = 0; i < List.RowCount(); ++i) {
        auto *item = new QListWidgetItem(List.Name(i), ListBox1);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        if (i == List.AssignedIndex)
            item->setBackground(kAssignedBackground);
    }
    // Keeps the row number, limited to the last row: row 4 of a list now 3 long becomes row 2, and
    // an empty list gives -1, no selection.
    ListBox1->setCurrentRow(std::min(row, List.RowCount() - 1));
    Filling = false;
}

int TfrmSelCreIntf::SelectedRow() const { return ListBox1->currentRow(); }

void TfrmSelCreIntf::SelectRow(int row)
{
    ListBox1->setCurrentRow(row);
    if (row >= 0)
        ListBox1->scrollToItem(ListBox1->item(row));
    // Needed even though currentRowChanged updates the buttons, because selecting the row that is
    // already current sends no signal.
    updateButtons();
}

void TfrmSelCreIntf::StartRename()
{
    QListWidgetItem *item = ListBox1->currentItem();
    if (item && ListBox1->viewport()->rect().intersects(ListBox1->visualItemRect(item)))
        ListBox1->editItem(item);
}

void TfrmSelCreIntf::renamed(QListWidgetItem *item)
{
    const int row = ListBox1->row(item);
    const QString name = item->text();
    // Changes that leave the text as it was, such as a new background, end here.
    if (name == List.Name(row))
        return;
    // Refused: the row shows its name again; the selection stays.
    if (!List.Rename(row, name)) {
        Filling = true;
        item->setText(List.Name(row));
        Filling = false;
    }
}

void TfrmSelCreIntf::showAdded(int row)
{
    // A negative row means that nothing was added; the list is left alone and only the buttons are
    // brought up to date.
    if (row >= 0) {
        Refill();
        SelectRow(row);
    }
    updateButtons();
}

void TfrmSelCreIntf::updateButtons()
{
    BtnNew->setEnabled(List.CanNew());
    BtnCopy->setEnabled(List.CanCopy());
    BtnEdit->setEnabled(List.CanEdit());
    // Only deleting is asked for a particular row; the other three depend on the state of List as
    // a whole.
    BtnDel->setEnabled(List.CanDelete(SelectedRow()));
}

void TfrmSelCreIntf::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Refill();
    // The assigned row comes first, then the start row, then no row at all. With 3 rows,
    // AssignedIndex -1 and StartIndex 1, row 1 is selected; if neither index is in range, the
    // focus goes to the button for a new object.
    if (List.AssignedIndex >= 0 && List.AssignedIndex < List.RowCount()) {
        SelectRow(List.AssignedIndex);
        ListBox1->setFocus();
    } else if (List.StartIndex >= 0 && List.StartIndex < List.RowCount()) {
        SelectRow(List.StartIndex);
        ListBox1->setFocus();
    } else {
        BtnNew->setFocus();
    }
    updateButtons();
}

void TfrmSelCreIntf::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // isEnabled already gives the new state here, so the buttons are worked out again only when
    // the dialog becomes usable, not when it is disabled.
    if (event->type() == QEvent::EnabledChange && isEnabled())
        updateButtons();
}

void TfrmSelCreIntf::done(int result)
{
    // Escape and the window's close button arrive as QDialog::Rejected; they are turned into
    // mr::Cancel so that List and the caller see one code for them.
    if (result == QDialog::Rejected)
        result = mr::Cancel;
    // A refusal leaves the dialog open, and neither OnCloseForm nor the base class hears of the
    // attempt.
    if (!List.CloseQuery(result, SelectedRow()))
        return;
    // Runs before QDialog::done, so the dialog is still open and its List and check boxes can be
    // read.
    if (OnCloseForm)
        OnCloseForm(this, result);
    QDialog::done(result);
}

namespace {

const TWindowRegistration registration("TfrmSelCreIntf", "",
                                       [](QWidget *owner) { return std::make_unique<TfrmSelCreIntf>(owner); });

} // namespace

} // namespace ravo
