// The converter's dialog: the Access material database in Edit1 (preset to
// the first database that matmover.ini names), "Convert" writes
// "ravo.user.db" into its folder.
#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;

namespace ravo::accessdb {

class TForm1 : public QDialog {
    Q_OBJECT

public:
    // IniPath: the matmover.ini to read (the program's own by default).
    explicit TForm1(const std::string &IniPath = {}, QWidget *parent = nullptr);

    QLineEdit *Edit1;
    QPushButton *btnSelect;
    QPushButton *btnConvert;
    QPushButton *btnClose;

    void btnSelectClick();
    void btnConvertClick();
};

} // namespace ravo::accessdb
