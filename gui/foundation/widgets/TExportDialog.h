// Asks for the file name of a self-extracting results package.  OK closes
// only with a file name.
#pragma once

#include "ModalForms.h"

class QLabel;
class QPushButton;

namespace ravo {

class TSelectFileEdit;

class TExportDialog : public TModalForm {
    Q_OBJECT

public:
    explicit TExportDialog(QWidget *owner = nullptr);

    TSelectFileEdit *sfeFileName() const { return sfeFileName_; }
    QString FileName() const;
    QPushButton *OkButton() const { return Ok_; }
    QPushButton *HelpButton() const { return Help_; }

protected:
    bool CloseQuery(int modalResult) override;

private:
    TSelectFileEdit *sfeFileName_;
    QPushButton *Ok_;
    QPushButton *Help_;
};

} // namespace ravo
