// The construction editor's grid page: the limits of the element counts
// with the totals, the menu of the grid modes and the note on a new
// construction's grid.
#include "TfrmConstruction.h"

#include "ConstructionTables.h"
#include "EditorTexts.h"
#include "GridInterface.h"
#include "NumberFormat.h"
#include "TConstructionDocument.h"
#include "TRavoEdit.h"
#include "Translator.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace ravo {

namespace {

// Builds the grid page's controls and carries user changes to the construction's x and y grids. A
// limit typed into an edit goes through gridLimitChanged to one axis, which is then updated; a
// mode picked in the menu goes through setGridMode. Both refresh the totals, the table and the
// view, although a limit change does so for table and view only when the update succeeds. Filling
// the edits from the grids raises the same change signals as typing, so SettingLimits_ marks such
// writes and keeps them from coming back as user input.
constexpr int kMaxGridElements = 5000;

} // namespace

void TfrmConstruction::buildGridLimits(QVBoxLayout *lower)
{
    // The edits are numbered by axis, then by limit: 1 and 2 are the minimum and maximum of x, 3
    // and 4 those of y. The layout goes by limit first, so edit 3 sits in the top row beside edit
    // 1. The connections below, setGridLimitEdits and gridLimitChanged all rely on this numbering.
    Panel3 = new QWidget(LowerPanel_);
    auto *limits = new QGridLayout(Panel3);
    const auto makeEdit = [this](QWidget *parent) {
        auto *edit = new TRavoEdit(parent);
        edit->SetEditType(etInteger);
        edit->setMaximumWidth(80);
        return edit;
    };
    RavoEdit1 = makeEdit(Panel3);
    RavoEdit2 = makeEdit(Panel3);
    RavoEdit3 = makeEdit(Panel3);
    RavoEdit4 = makeEdit(Panel3);
    LTotalX = new QLabel(Panel3);
    LTotalY = new QLabel(Panel3);
    QFont bold = LTotalX->font();
    bold.setBold(true);
    LTotalX->setFont(bold);
    LTotalY->setFont(bold);
    limits->addWidget(new QLabel(tx("Min. # of elements:"), Panel3), 0, 0);
    limits->addWidget(new QLabel(QStringLiteral("x:"), Panel3), 0, 1);
    limits->addWidget(RavoEdit1, 0, 2);
    limits->addWidget(new QLabel(QStringLiteral("y:"), Panel3), 0, 3);
    limits->addWidget(RavoEdit3, 0, 4);
    limits->addWidget(new QLabel(tx("Max. # of Elements:"), Panel3), 1, 0);
    limits->addWidget(new QLabel(QStringLiteral("x:"), Panel3), 1, 1);
    limits->addWidget(RavoEdit2, 1, 2);
    limits->addWidget(new QLabel(QStringLiteral("y:"), Panel3), 1, 3);
    limits->addWidget(RavoEdit4, 1, 4);
    limits->addWidget(new QLabel(tx("Total # of Elements:"), Panel3), 2, 0);
    // Each total 4 pixels right of its axis label.
    const auto totalCell = [&](const QString &axis, QLabel *total, int column) {
        auto *cell = new QHBoxLayout;
        cell->setSpacing(4);
        auto *label = new QLabel(axis, Panel3);
        label->setObjectName(total->objectName() + QStringLiteral("Axis"));
        cell->addWidget(label);
        cell->addWidget(total);
        cell->addStretch();
        // Spans two columns, the axis label's and the edit's: 1 and 2 for x, 3 and 4 for y.
        limits->addLayout(cell, 2, column, 1, 2);
    };
    // The names must be set before totalCell runs, because it derives the axis label's name from
    // them, as in LTotalXAxis.
    LTotalX->setObjectName(QStringLiteral("LTotalX"));
    LTotalY->setObjectName(QStringLiteral("LTotalY"));
    totalCell(QStringLiteral("x:"), LTotalX, 1);
    totalCell(QStringLiteral("y:"), LTotalY, 3);
    // The empty column 5 takes the spare width, so the labels and edits stay together on the left.
    limits->setColumnStretch(5, 1);
    // The two flags name the axis and the limit: the first is true for x, the second true for the
    // maximum.
    connect(RavoEdit1, &QLineEdit::textChanged, this, [this] { gridLimitChanged(true, false); });
    connect(RavoEdit2, &QLineEdit::textChanged, this, [this] { gridLimitChanged(true, true); });
    connect(RavoEdit3, &QLineEdit::textChanged, this, [this] { gridLimitChanged(false, false); });
    connect(RavoEdit4, &QLineEdit::textChanged, this, [this] { gridLimitChanged(false, true); });
    lower->addWidget(Panel3);
}

void TfrmConstruction::buildGridModeMenu()
{
    // Each action carries its mode as data, which updateGridModeMenu compares with the grid's
    // mode. Check marks are not kept up to date in between; they are set each time the menu is
    // about to show.
    PopupMenu4 = new QMenu(this);
    const auto addModeMenu = [this](const QString &title, bool x) {
        QMenu *menu = PopupMenu4->addMenu(title);
        const std::pair<const char *, std::uint8_t> modes[] = {
            {"Fin&e", gm::Fine}, {"Me&dium", gm::Medium}, {"&Coarse", gm::Coarse}, {"M&anual", gm::Manual}};
        for (const auto &[caption, mode] : modes) {
            QAction *action = menu->addAction(tx(caption));
            action->setCheckable(true);
            action->setData(mode);
            connect(action, &QAction::triggered, this, [this, x, mode = mode] {
                guarded([&] { setGridMode(x, mode); });
            });
        }
    };
    // The x menu has to be added first, since updateGridModeMenu tells the axes apart by position.
    addModeMenu(tx("Mode&X"), true);
    addModeMenu(tx("Mode&Y"), false);
    connect(PopupMenu4, &QMenu::aboutToShow, this, [this] { updateGridModeMenu(); });
}

void TfrmConstruction::showGridNote()
{
    // Why the grid of a new construction is in the Manual mode.
    if (Page_ == vm::Grid && Path().Grid && !Path().Grid->StartNote.isEmpty())
        ShowStatus(Path().Grid->StartNote, gsl::Info, ssender::GridStatus);
}

void TfrmConstruction::setGridLimitEdits()
{
    if (!Path().Grid)
        return;
    // Without this flag the first setText would enter gridLimitChanged and update the grid while
    // the other edits still show old limits. The totals are therefore refreshed by hand
    // afterwards.
    SettingLimits_ = true;
    RavoEdit1->setText(QString::number(Path().Grid->XGrid->GetMinElements()));
    RavoEdit2->setText(QString::number(Path().Grid->XGrid->GetMaxElements()));
    RavoEdit3->setText(QString::number(Path().Grid->YGrid->GetMinElements()));
    RavoEdit4->setText(QString::number(Path().Grid->YGrid->GetMaxElements()));
    SettingLimits_ = false;
    updateTotals();
}

void TfrmConstruction::updateTotals()
{
    if (!Doc_ || !Path().Grid)
        return;
    LTotalX->setText(QString::number(Path().Grid->XGrid->GetTotalElements()));
    LTotalY->setText(QString::number(Path().Grid->YGrid->GetTotalElements()));
}

// Runs on every change of the text, so half-typed input arrives here too. Text that is no number
// leaves the grid alone, except that an emptied x maximum still goes on to the update with the
// former maximum in place.
void TfrmConstruction::gridLimitChanged(bool x, bool max)
{
    if (SettingLimits_ || !Path().Grid)
        return;
    guarded([&] {
        IGrid1D *grid = x ? static_cast<IGrid1D *>(Path().Grid->XGrid.get()) : Path().Grid->YGrid.get();
        TRavoEdit *edit = x ? (max ? RavoEdit2 : RavoEdit1) : (max ? RavoEdit4 : RavoEdit3);
        const QString text = edit->text().trimmed();
        std::int32_t value = 0;
        const bool isNumber = TryStrToInt(text, value);
        if (!max) {
            if (!isNumber)
                return;
            if (value < 1) {
                // With 0 typed, the nested call sees 1, sets the minimum and updates the grid;
                // this outer call then has nothing left to do.
                edit->setText(QStringLiteral("1"));  // raises the change again
                return;
            }
            grid->SetMinElements(value);
        } else {
            if (!isNumber && (!x || !text.isEmpty()))
                return;
            if (isNumber) {
                // With 6000 typed, the edit is rewritten to 5000. Here the nested change is
                // blocked, because this call itself goes on to set the clamped value.
                if (value > kMaxGridElements) {
                    value = kMaxGridElements;
                    SettingLimits_ = true;
                    edit->setText(QString::number(value));
                    SettingLimits_ = false;
                }
                grid->SetMaxElements(value);
            }
        }
        const bool updated = grid->Update();
        // A failed update leaves no elements; the totals say so.
        updateTotals();
        // After a failed update the table and the view keep what they showed before.
        if (updated) {
            TableModel_->Reload();
            refreshView();
        }
    });
}

void TfrmConstruction::updateGridModeMenu()
{
    if (!Path().Grid)
        return;
    const QList<QAction *> menus = PopupMenu4->actions();
    // Position 0 is the x menu and position 1 the y menu.
    for (int m = 0; m < menus.size() && m < 2; ++m) {
        IGrid1D *grid = m == 0 ? static_cast<IGrid1D *>(Path().Grid->XGrid.get()) : Path().Grid->YGrid.get();
        for (QAction *action : menus[m]->menu()->actions()) {
            const auto mode = static_cast<std::uint8_t>(action->data().toInt());
            action->setChecked(grid->GetMode() == mode);
            // Manual can be picked only while the grid is complete; the other modes stay
            // available.
            if (mode == gm::Manual)
                action->setEnabled(grid->IsComplete());
        }
    }
}

void TfrmConstruction::setGridMode(bool x, std::uint8_t mode)
{
    IGrid1D *grid = x ? static_cast<IGrid1D *>(Path().Grid->XGrid.get()) : Path().Grid->YGrid.get();
    grid->SetMode(mode);
    // Any choice of a mode settles the note on the new construction's grid, so showGridNote no
    // longer brings it up.
    Path().Grid->StartNote.clear();
    // Manual takes the elements as they stand, so no update is made for it.
    if (mode != gm::Manual)
        grid->Update();
    TableModel_->Reload();
    updateTotals();
    refreshView();
}

} // namespace ravo
