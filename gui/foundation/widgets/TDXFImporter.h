// Asks for a DXF file to import, its unit and whether the converter writes
// the start of every entity and the unsupported entities as comments.
#pragma once

#include "ModalForms.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace ravo {

class TSelectFileEdit;

class TDXFImporter : public TModalForm {
    Q_OBJECT

public:
    explicit TDXFImporter(QWidget *owner = nullptr);

    TSelectFileEdit *SelectFileEdit1() const { return SelectFileEdit1_; }
    QLabel *Label1() const { return Label1_; }
    QLabel *Label2() const { return Label2_; }
    QComboBox *CBUnit() const { return CBUnit_; }
    QCheckBox *CBComments() const { return CBComments_; }
    QPushButton *HelpButton() const { return Help_; }

    QString FileName() const;
    // "mm", "cm" or "m".
    QString Unit() const;
    bool Comments() const;

private:
    TSelectFileEdit *SelectFileEdit1_;
    QLabel *Label1_;
    QLabel *Label2_;
    QComboBox *CBUnit_;
    QCheckBox *CBComments_;
    QPushButton *Help_;
};

// The dialog's caption: "Import" translated with a colon, a blank, and the
// translation of "DXF File" (or of "DXF File...", or of "&DXF File...")
// without "&" and ".".
QString DXFImportCaption();

} // namespace ravo
