// The form of a dialog module.  It is made by its module (TRavoDialog::
// GetForm), translated and initialised right after its construction, fitted
// to its controls when shown in a panel, and tells its module when it goes.
#pragma once

#include "Interface.h"

#include "TCloseQueryDialog.h"

namespace ravo {

class TRavoDialog;

class TRavoDialogForm : public TCloseQueryDialog {
    Q_OBJECT

public:
    explicit TRavoDialogForm(TRavoDialog *module);
    ~TRavoDialogForm() override;

    // Translation, then InitForm (run by the module once the form is built).
    void AfterConstruction();

    TRavoDialog *Module() const { return Module_; }
    // Stores the data on the form and on its module.
    virtual void SetData(IInterface *data);
    IInterface *Data() const { return Data_.get(); }
    // Without a parent nothing; in a panel: the form fills the panel and
    // follows its size, and the panel is at least as large as the form's
    // controls need (the form's layout, else the extent of its visible
    // controls), so that a scroll box around the panel scrolls rather than
    // cuts.
    virtual void FitToParent();
    // Context help with the form's help context.
    virtual void ShowHelp();

protected:
    virtual void InitForm() {}
    virtual void DataToControls() {}
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    IPtr<IInterface> Data_;

private:
    TRavoDialog *Module_;
};

} // namespace ravo
