// The dialog "Allocation of properties": the list with which the
// construction editor lets the user pick, create, copy, rename, edit and
// delete named objects (materials, surfaces, inner surfaces) and assign the
// picked one to the selected part of the construction.  What it does to the
// lists is TAllocationList's; the caller sets the lists and the callbacks
// there before showing the dialog and reads List.Result after "&Assign".
//
// Modal results: "&Assign" mr::OK, "&Close" mr::Abort (keeps the list
// changes, assigns nothing), closing the window mr::Cancel (gives the model
// list back as it was), and mr::Ignore (the caller's own control) to take
// the reference of the assigned row away.
#pragma once

#include "TAllocationList.h"

#include <QDialog>

class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace ravo {

class TfrmSelCreIntf : public QDialog {
    Q_OBJECT

public:
    explicit TfrmSelCreIntf(QWidget *parent = nullptr);

    // Shows the rows of List's shown list again.
    void Refill();
    int SelectedRow() const;
    void SelectRow(int row);
    // Opens the name of the selected row for editing (when it is visible).
    void StartRename();

    void done(int result) override;

    TAllocationList List;
    std::function<void(TfrmSelCreIntf *dialog, int result)> OnCloseForm;

    QListWidget *ListBox1;
    QPushButton *BtnNew;
    QPushButton *BtnCopy;
    QPushButton *BtnDel;
    QPushButton *BtnEdit;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox2;
    QPushButton *BtnOK;
    QPushButton *BtnCancel;
    QPushButton *BtnHelp;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateButtons();
    // The row of a new object (none: -1) shown and selected.
    void showAdded(int row);
    void renamed(QListWidgetItem *item);

    bool Filling = false;
};

} // namespace ravo
