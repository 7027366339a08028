// The origin (mm) and scale (pixels per mm) of a printed construction
// drawing.  The owner sets the three values before showing the dialog and
// reads them after OK.
#pragma once

#include "ModalForms.h"

class QPushButton;

namespace ravo {

class TSpinValueEdit;

class TfrmPageSetup : public TModalForm {
    Q_OBJECT

public:
    explicit TfrmPageSetup(QWidget *owner = nullptr);

    TSpinValueEdit *seOriginX() const { return seOriginX_; }
    TSpinValueEdit *seOriginY() const { return seOriginY_; }
    TSpinValueEdit *sveScale() const { return sveScale_; }
    QPushButton *HelpButton() const { return Help_; }

private:
    TSpinValueEdit *seOriginX_;
    TSpinValueEdit *seOriginY_;
    TSpinValueEdit *sveScale_;
    QPushButton *Help_;
};

} // namespace ravo
