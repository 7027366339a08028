// A dialog module: a module that owns a form (TRavoDialogForm) and shows it
// embedded in a panel of the main window or modally with OK, Cancel and
// Help buttons.  Each concrete module creates its own form in CreateForm.
#pragma once

#include "TRavoModule.h"

#include <QPointer>
#include <QPushButton>

namespace ravo {

class TRavoDialogForm;

class TRavoDialog : public TRavoModule {
public:
    TRavoDialog() = default;
    // The form leaves its parent and goes; the data is released.
    ~TRavoDialog() override;

    // The form exists from the start.
    void AfterConstruction() override;

    void SetData(IInterface *data) override;
    // Hides the form (its close handling runs) and takes it out of its panel.
    void Deactivate() override;
    // The form in the control (without border, the module's help context
    // and data), shown; 0.  Without a control: Execute.
    int ShowIn(QWidget *control) override;
    // The form modally with OK, Cancel and Help; the form goes afterwards
    // (a new one is made on the next use).  mr::OK without a form.
    int Execute() override;
    void UpdateForm() override;

    void SetHelpContext(int context);
    int GetHelpContext() const { return HelpContext_; }
    // The form, made by CreateForm when there is none.
    TRavoDialogForm *GetForm();
    TRavoDialogForm *Form() const { return Form_; }
    // The form's destruction tells its module.
    void FormDestroyed(TRavoDialogForm *form);

    // The buttons AddDialogButtons made (none before an Execute).
    QPushButton *OkButton() const { return OkButton_; }
    QPushButton *CancelButton() const { return CancelButton_; }
    QPushButton *HelpButton() const { return HelpButton_; }

protected:
    virtual TRavoDialogForm *CreateForm() = 0;
    // A top-level dialog as wide as its controls need (right edge + 19),
    // centred on the main window, invisible.
    virtual void PrepareModal();
    // Cancel and OK at the bottom right, Help at the bottom left; the form
    // grows by twice a button's height + 15.
    virtual void AddDialogButtons();

private:
    TRavoDialogForm *Form_ = nullptr;
    int HelpContext_ = 0;
    QPointer<QPushButton> OkButton_;
    QPointer<QPushButton> CancelButton_;
    QPointer<QPushButton> HelpButton_;
};

} // namespace ravo
