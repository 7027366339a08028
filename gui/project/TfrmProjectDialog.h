// The project information page: name, number, client, contact, address,
// phone, fax, e-mail, person in charge, date and remarks of the project.
// The page holds no copy: every change of a control goes into the project
// (IProjectInfo) at once.
#pragma once

#include "TRavoDialog.h"
#include "TRavoDialogForm.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ravo {

class IProjectInfo;

class TfrmProjectDialog : public TRavoDialogForm {
    Q_OBJECT

public:
    explicit TfrmProjectDialog(TRavoDialog *module);

    // The controls take the project's values (without data: nothing).
    void SetData(IInterface *data) override;

    QLineEdit *e0;
    QLineEdit *e1;
    QLineEdit *e2;
    QLineEdit *e3;
    QLineEdit *e4;
    QLineEdit *e5;
    QLineEdit *e6;
    QLineEdit *e7;
    QLineEdit *e8;
    QPlainTextEdit *e9;
    QDateEdit *ed;
    QPlainTextEdit *EditM10;
    QPushButton *HelpBtn;

protected:
    void DataToControls() override;

private:
    // The project, when the data offers its information.
    IProjectInfo *Info() const;
    bool Loading_ = false;
};

// The dialog module of the page (registered as "TProjectDialog").
class TProjectDialog : public TRavoDialog {
public:
    void AfterConstruction() override;

protected:
    TRavoDialogForm *CreateForm() override;
};

// Registers the module with the module factory (also done at start-up when
// the program links this file).
void RegisterProjectDialog();

} // namespace ravo
