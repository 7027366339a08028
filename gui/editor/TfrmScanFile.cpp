/*
 * Shows a column text file as a read-only table and lets the user pick one column by clicking its
 * title. The dialog reads the file first and only then builds the model, which takes the row and
 * column counts once and keeps a reference to the table itself, so the TScanFile has to outlive
 * the dialog. A click on a title gives the caller a 1-based column and the model the 0-based one
 * to highlight.
 */
#include "TfrmScanFile.h"

#include "DialogButtons.h"
#include "DialogHelp.h"
#include "GlobalTexts.h"
#include "MessageDialogs.h"
#include "NumberFormat.h"
#include "Translator.h"
#include "WindowRegistry.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPalette>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ravo {

namespace {
constexpr int kHelpContext = 610;
constexpr int kRowHeight = 18;
} // namespace

TScanFileModel::TScanFileModel(TScanFile &scanFile, QObject *parent)
    : QAbstractTableModel(parent), Data(scanFile.GetData()), Rows(static_cast<int>(scanFile.LineCount)),
      Columns(scanFile.Columns)
{
}

// The table is flat: a valid parent is a cell, and cells have no children.
int TScanFileModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : Rows; }

int TScanFileModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : Columns; }

QVariant TScanFileModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Selected stays -1 until the first click, which matches no valid index, so nothing is
    // highlighted at first.
    const bool selected = index.column() == Selected;
    switch (role) {
    case Qt::DisplayRole: {
        // Data is indexed by column first, then by row. A column shorter than Rows gives empty
        // cells at its end: with 5 rows and 3 texts in a column, rows 3 and 4 stay blank.
        const auto column = static_cast<std::size_t>(index.column());
        if (column >= Data.size() || index.row() >= Data[column].size())
            return {};
        return Data[column][index.row()];
    }
    case Qt::BackgroundRole:
        return selected ? QApplication::palette().highlight() : QApplication::palette().base();
    case Qt::ForegroundRole:
        return selected ? QApplication::palette().highlightedText() : QBrush(Qt::black);
    default:
        return {};
    }
}

QVariant TScanFileModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    return Format(orientation == Qt::Horizontal ? GT().SColNumber : GT().SLineNumber, {section + 1});
}

void TScanFileModel::SetSelectedColumn(int column)
{
    Selected = column;
    // The old and the new column both change colour, so the whole table is reported as changed. An
    // empty table has no last cell to name, hence the test.
    if (Rows > 0 && Columns > 0)
        emit dataChanged(index(0, 0), index(Rows - 1, Columns - 1));
}

TfrmScanFile::TfrmScanFile(QWidget *parent, TScanFile &scanFile) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmScanFile"));
    setWindowTitle(TranslateText(QStringLiteral("File content / col selection")));
    SetDialogHelpContext(this, kHelpContext);
    scanFile.Read();
    auto *layout = new QVBoxLayout(this);
    Model = new TScanFileModel(scanFile, this);
    DrawGrid1 = new QTableView(this);
    DrawGrid1->setModel(Model);
    DrawGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    DrawGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DrawGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    DrawGrid1->horizontalHeader()->setSectionsClickable(true);
    layout->addWidget(DrawGrid1, 1);
    btnOK = new QPushButton(TranslateText(QStringLiteral("&Ok")), this);
    btnCancel = new QPushButton(TranslateText(QStringLiteral("&Cancel")), this);
    btnHelp = new QPushButton(TranslateText(QStringLiteral("&Help")), this);
    layout->addLayout(ButtonRow({btnOK, btnCancel, btnHelp}));

    connect(DrawGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        SelectedColumn = section + 1;
        Model->SetSelectedColumn(section);
        // Keeps the current row and changes only the column; without a current cell the row is -1
        // and row 0 is taken.
        DrawGrid1->setCurrentIndex(Model->index(DrawGrid1->currentIndex().row() < 0 ? 0 : DrawGrid1->currentIndex().row(),
                                                section));
        DrawGrid1->scrollTo(Model->index(0, section));
    });
    // SelectedColumn keeps the last click on Cancel too, so the caller has to check the result
    // before using it.
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mr::OK); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mr::Cancel); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { ShowDialogHelp(this); });
}

namespace {

// The dialog over a file without data, as a column question on an empty file
// shows it.
const TWindowRegistration registration("TfrmScanFile", "", [](QWidget *owner) {
    TScanFile::TCounts counts;
    auto scanFile = std::make_shared<TScanFile>(QString(), counts);
    auto dialog = std::make_unique<TfrmScanFile>(owner, *scanFile);
    // The handler does nothing; its capture keeps scanFile alive after this function returns,
    // because the model still refers to the table in it.
    QObject::connect(dialog.get(), &QObject::destroyed, [scanFile] {});
    return dialog;
});

} // namespace

} // namespace ravo
