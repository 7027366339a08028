// The computational parameters page: the numerical parameters of the open
// project, edited in place (every change goes to the project's
// INumericProperties at once; there is no copy to confirm or cancel).
//
// Page "Simple" holds the modes of calculation, the accuracy and convergence
// presets, the physics switches and the period; page "Enhanced" the control
// parameters and the solver settings of temperature and humidity.  Below the
// pages: the adaptive time-step control and the result selection.  Leaving
// page "Simple" asks first unless the user is marked as experienced.
#pragma once

#include "NumericProperty.h"
#include "TRavoDialog.h"
#include "TRavoDialogForm.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class QWidget;

namespace ravo {

class TEditTable;
class TEditTableBase;
class TRavoEdit;
class TScanFile;
class TSelectEditFileEdit;

// Asks for the column of a file with several; 1-based, 0 or less for none.
using TChooseColumnProc = std::function<int(TScanFile &scanFile)>;

class TfrmNumericPara : public TRavoDialogForm {
    Q_OBJECT

public:
    explicit TfrmNumericPara(TRavoDialog *module);
    ~TfrmNumericPara() override;

    // Raises unless the data offers INumericProperties; fills the controls.
    void SetData(IInterface *data) override;
    INumericProperties *Numerics() const { return Numerics_.get(); }

    // The cells of the three tables as they show them: the text, whether it
    // is read-only and, where the cell has one, the check mark.
    struct TCell {
        QString Text;
        bool ReadOnly = true;
        bool HasMark = false;
        bool Checked = false;
    };
    TCell BasicCell(int col, int row);
    TCell ExtendedCell(int col, int row);
    TCell ResultCell(int col);
    // A value typed into a cell of "Control Parameters" or "Solver Settings"
    // (read-only cells take nothing).
    void SetBasicText(int row, const QString &text);
    void SetExtendedText(int col, int row, const QString &text);
    // A click or the space key on a check mark (cells without one ignore it).
    void ToggleBasic(int col, int row);
    void ToggleExtended(int col, int row);
    void ToggleResult(int col);

    // The file chooser of rows 0 and 1: the file to open for editing, and a
    // picked file taken into the cache (a single column copied, one column
    // of several extracted).
    QString FileToEdit(int row);
    void FileSelected(int row, const QString &path);
    // The column question; the column dialog unless replaced (tests).
    TChooseColumnProc ChooseColumn;

    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QWidget *TabSheet2;
    QCheckBox *cbHTC;
    QCheckBox *cbMTC;
    QCheckBox *cbLAC;
    QGroupBox *gbFSO;
    QCheckBox *cbENC;
    TRavoEdit *eAccelX;
    TRavoEdit *eAccelY;
    QLabel *Label1;
    QLabel *Label9;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QGroupBox *gbHSO;
    QCheckBox *cbECC;
    QCheckBox *cbEHE;
    QCheckBox *cbEHF;
    TRavoEdit *eNTimeStep;
    QDateEdit *dtpd;
    QTimeEdit *dtph;
    TEditTable *etbBasic;
    TEditTable *etbExtended;
    TRavoEdit *RavoEdit1;
    TSelectEditFileEdit *SelectEditFileEdit1;
    QSpinBox *SpinEdit1;
    QGroupBox *gbATSC;
    QCheckBox *CBATSC;
    QWidget *PATSC;
    QSpinBox *SESteps;
    QSpinBox *SEStages;
    TEditTable *etbResult;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();
    void showTimestepCount();
    void enableHygrothermal();
    void enableFlow();
    void showGravity();
    void showAccuracy();
    void showConvergence();
    void ATSCClicked();
    void startDateChanged();
    void pageChanged(int index);
    void repaintTables();
    void setPageHelp(int context);
    void setupTables();
    QWidget *basicEditor(int row, QString &property);
    QWidget *extendedEditor(int col, int row);
    IVarProperty *variable(int index) const;
    // The check-mark cell of a table: true when toggled.
    bool toggleCell(TEditTableBase *table, int col, int row);

    IPtr<INumericProperties> Numerics_;
    bool Filling_ = false;
    int Page_ = 0;
    int FileRow_ = 0;  // the row whose file the chooser edits
};

// The dialog module of the page (registered as "TNumericPropertyDialog").
class TNumericPropertyDialog : public TRavoDialog {
public:
    void AfterConstruction() override;

protected:
    TRavoDialogForm *CreateForm() override;
};

// Registers the module with the module factory (also done at start-up when
// the program links this file).
void RegisterNumericPropertyDialog();

} // namespace ravo
