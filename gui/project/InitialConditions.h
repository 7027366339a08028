// The initial-conditions page: the initial temperature, water content and
// relative humidity of every distinct material assignment of the
// construction, or an initial temperature and moisture field from files.
// The page edits the project's objects directly and writes nothing itself;
// the kernel-input writer takes the values and file names from there.
#pragma once

#include "IConstructionDialog.h"
#include "IRavoModule.h"
#include "TRavoDialog.h"
#include "TRavoDialogForm.h"

#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QTabWidget;

namespace ravo {

class INumericProperties;
class TConstruction_Path;
class TEditTable;
class TMaterial2D;
class TRavoEdit;
class TSelectFileEdit;

class TfrmInitial : public TRavoDialogForm {
    Q_OBJECT

public:
    explicit TfrmInitial(TRavoDialog *module);
    ~TfrmInitial() override;

    void SetData(IInterface *data) override;

    // The table's cells as the table reads and writes them.
    QString CellText(int col, int row, bool &readOnly) const;
    void SetCellText(int col, int row, const QString &text);
    // Ctrl+Enter in a cell: the value of the row goes to every following
    // row.
    void FillDown(int col, int row);
    // The file edits: a file chosen in the dialog, and a typed name left.
    void FileSelected(TSelectFileEdit *edit);
    void FileEditExit(TSelectFileEdit *edit);
    // Appends a blank and as many dots as keep the text within `width`
    // pixels on the form.
    QString DotFill(const QString &text, int width) const;
    // A column's width in the table (pixels).
    int ColumnWidth(int col) const;

    const std::vector<TMaterial2D *> &Rows() const { return Rows_; }

    QTabWidget *PageControl1;
    TEditTable *etbInitial;
    TRavoEdit *RavoEdit1;
    QGroupBox *GroupBox1;
    TRavoEdit *xvelo;
    TRavoEdit *yvelo;
    TSelectFileEdit *sfeTemperature;
    TSelectFileEdit *sfeHumidity;
    QComboBox *cbBeta;
    QLabel *lblTemperature;
    QLabel *lblHumidity;
    QLabel *lblKind;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setFile(TSelectFileEdit *edit, const QString &name);
    void repaintTable();
    // As many rows shown as the table's height holds.
    void fitRows();
    // The file page's labels dotted up to their edits.
    void leadLabels();

    TConstruction_Path *Path_ = nullptr;
    IPtr<INumericProperties> Numerics_;
    std::vector<TMaterial2D *> Rows_;
};

// The dialog module of the page (registered as "TIVDialog").
class TIVDialog : public TRavoDialog {
public:
    // The form, with the page's help context.
    void AfterConstruction() override;

protected:
    TRavoDialogForm *CreateForm() override;
};

// Registers the module with the module factory (also done at start-up when
// this unit is linked in).
void RegisterInitialConditionsDialog();

} // namespace ravo
