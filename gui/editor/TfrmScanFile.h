// The dialog "File content / col selection": the table a column text file
// was read into (TScanFile), with "Col1", "Col2", ... over the columns and
// "Line1", "Line2", ... beside the rows.  Clicking the title of a column
// selects it (its cells are highlighted); the caller reads SelectedColumn
// (1-based, -1 for none) after "&Ok".
#pragma once

#include "TScanFile.h"

#include <QAbstractTableModel>
#include <QDialog>

class QPushButton;
class QTableView;

namespace ravo {

class TScanFileModel : public QAbstractTableModel {
    Q_OBJECT

public:
    TScanFileModel(TScanFile &scanFile, QObject *parent);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void SetSelectedColumn(int column);

private:
    const std::vector<QStringList> &Data;
    int Rows;
    int Columns;
    int Selected = -1;  // 0-based
};

class TfrmScanFile : public QDialog {
    Q_OBJECT

public:
    // Reads the file's table (its errors pass).
    TfrmScanFile(QWidget *parent, TScanFile &scanFile);

    int SelectedColumn = -1;
    TScanFileModel *Model;
    QTableView *DrawGrid1;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QPushButton *btnHelp;
};

} // namespace ravo
