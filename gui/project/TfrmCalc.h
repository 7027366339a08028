// The run window ("Calculation"): the kernel's console, the progress gauge,
// elapsed and remaining time, the expected size of the result file and the
// actions of a run, over the run controller.  It is the form of the dialog
// module TCalculation, shown embedded in the main window's panel with the
// project's ICalcDialog as its data.
#pragma once

#include "TCalcController.h"
#include "TRavoDialogForm.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QProgressBar;
class QTimer;
class QToolButton;
class QWidget;

namespace ravo {

class TRavoDialog;
class TVEditor;

class TfrmCalc : public TRavoDialogForm {
    Q_OBJECT

public:
    explicit TfrmCalc(TRavoDialog *module);
    ~TfrmCalc() override;

    void SetData(IInterface *data) override;

    TCalcController &Controller() { return Controller_; }
    TVEditor *Console() const { return Console_; }
    QAction *CStart1() const { return CStart1_; }
    QAction *CSuspend1() const { return CSuspend1_; }
    QAction *CTerminate1() const { return CTerminate1_; }
    QAction *CEdit1() const { return CEdit1_; }
    QAction *ActionDistribution() const { return ActionDistribution_; }
    QAction *ActionSpawn() const { return ActionSpawn_; }
    QCheckBox *CBLowPriority() const { return CBLowPriority_; }
    QCheckBox *CheckBox1() const { return CheckBox1_; }
    QProgressBar *Gauge1() const { return Gauge1_; }
    QLabel *LTimeLeft() const { return LTimeLeft_; }
    QLabel *LSpaceNeeded() const { return LSpaceNeeded_; }
    QMenu *PopupMenu1() const { return PopupMenu1_; }
    QTimer *Timer1() const { return Timer1_; }

    // The popup menu's items.
    void LoadPreviousSequence();
    void OpenConvergenceAnalyzer();
    void SaveSequenceAs();

protected:
    void InitForm() override;
    bool CloseQuery(int modalResult) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void UpdateControls();
    void UpdateStatus();

    TCalcController Controller_;
    TVEditor *Console_ = nullptr;
    QAction *CStart1_ = nullptr;
    QAction *CSuspend1_ = nullptr;
    QAction *CTerminate1_ = nullptr;
    QAction *CEdit1_ = nullptr;
    QAction *ActionDistribution_ = nullptr;
    QAction *ActionSpawn_ = nullptr;
    QAction *CPriority1_ = nullptr;
    QCheckBox *CBLowPriority_ = nullptr;
    QCheckBox *CheckBox1_ = nullptr;
    QProgressBar *Gauge1_ = nullptr;
    QLabel *LTimeLeft_ = nullptr;
    QLabel *LSpaceNeeded_ = nullptr;
    QWidget *Panel1_ = nullptr;
    QMenu *PopupMenu1_ = nullptr;
    QTimer *Timer1_ = nullptr;
    QString StartCaption_;
    QString ResumeCaption_;
    int LastBusy_ = -1;
};

} // namespace ravo
