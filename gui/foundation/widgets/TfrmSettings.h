// The dialog "Options: Settings": folders, the kernel program, switches, the
// drawing colours and pen widths of the construction editor, the grid
// selection colour, the decimal places and the four hatch patterns of the
// materials.  OK stores the values in the configuration (which writes them
// to the user ini at exit); a missing kernel program or an unusable cache
// folder keeps the dialog open.  A new cache folder takes the files of the
// old one, and the old one is cleared only when every file reached the new
// one.
#pragma once

#include "IConfig.h"
#include "ModalForms.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QTabBar;
class QTabWidget;
class QToolButton;

namespace ravo {

class TColoredSpeedButton;
class TPatternGrid;
class TSelectFileEdit;

class TfrmSettings : public TModalForm {
    Q_OBJECT

public:
    explicit TfrmSettings(QWidget *owner = nullptr);

    QTabWidget *PageControl() const { return Pages_; }
    QLineEdit *eWorkDir() const { return eWorkDir_; }
    QLineEdit *EHomeDir() const { return EHomeDir_; }
    QLineEdit *eVisitApp() const { return eVisitApp_; }
    QCheckBox *cbObjectSnap() const { return cbObjectSnap_; }
    QSpinBox *SENK() const { return SENK_; }
    TPatternGrid *DrawGrid1() const { return DrawGrid1_; }
    QWidget *PaintBox1() const { return PaintBox1_; }
    QTabBar *TabControl1() const { return TabControl1_; }
    QTabBar *TabControl2() const { return TabControl2_; }
    QCheckBox *cbClearProjectDir() const { return cbClearProjectDir_; }
    QCheckBox *cbDebugMode() const { return cbDebugMode_; }
    TSelectFileEdit *SFEKernel() const { return SFEKernel_; }
    QCheckBox *cbExperiencedUser() const { return cbExperiencedUser_; }
    QCheckBox *cbSurfacePrompt() const { return cbSurfacePrompt_; }
    QPushButton *OkButton() const { return Ok_; }
    QPushButton *CancelButton() const { return Cancel_; }
    QPushButton *HelpButton() const { return Help_; }

    const TPatterns &PatternBuffer() const { return PatternBuffer_; }
    // The pattern the editor shows: default or selected, x or y.
    std::uint8_t *VisiblePattern();

    // The cache folder button: asks for folders until one is usable (or the
    // user cancels); a folder with content is emptied only when the user
    // agrees, else the previous folder stays.
    void SelectCacheDirectory();
    void SelectHomeDirectory();
    void SelectVisitApplication();

protected:
    bool CloseQuery(int modalResult) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillControls();
    void StoreControls();
    bool SwitchCacheDirectory();
    bool ReportCacheCheck(int result);
    void PatternChanged();

    QTabWidget *Pages_;
    QLineEdit *eWorkDir_;
    QLineEdit *EHomeDir_;
    QLineEdit *eVisitApp_;
    QCheckBox *cbObjectSnap_;
    QSpinBox *SENK_;
    TColoredSpeedButton *SBGridColor_;
    QTabBar *TabControl1_;
    QTabBar *TabControl2_;
    TPatternGrid *DrawGrid1_;
    QWidget *PaintBox1_;
    TColoredSpeedButton *SBColor_;
    QSpinBox *SESelectedWidth_;
    QSpinBox *SEAssignedWidth_;
    QSpinBox *SEDefaultWidth_;
    TColoredSpeedButton *SBAdiabatic_;
    TColoredSpeedButton *SBInner_;
    TColoredSpeedButton *SBOuter_;
    QCheckBox *cbClearProjectDir_;
    QCheckBox *cbDebugMode_;
    TSelectFileEdit *SFEKernel_;
    QCheckBox *cbExperiencedUser_;
    QCheckBox *cbSurfacePrompt_;
    QPushButton *Ok_;
    QPushButton *Cancel_;
    QPushButton *Help_;
    TPatterns PatternBuffer_{};
};

// The hatch preview: a 16 x 16 picture with the palette 0 white, 1 red,
// 2 blue; the upper-left and lower-right quarters show the x pattern (1
// where set), the other two the y pattern (2 where set).
QImage HatchPreview(const std::uint8_t *xPattern, const std::uint8_t *yPattern);

} // namespace ravo
