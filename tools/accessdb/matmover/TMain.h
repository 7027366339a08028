// matmover's dialog: a source and a destination database, each chosen from
// the databases that matmover.ini names or as a file; "Pump Data" runs the
// pump with the checked options and shows its report.
#pragma once

#include <QDialog>

#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace ravo {
class TSelectFileEdit;
}

namespace ravo::accessdb {

class TRegReader;
class TUpdate;

class TMain : public QDialog {
    Q_OBJECT

public:
    // IniPath: the matmover.ini to read (the program's own by default).
    explicit TMain(const std::string &IniPath = {}, QWidget *parent = nullptr);
    ~TMain() override;

    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    TSelectFileEdit *SelectFileEdit1;
    TSelectFileEdit *SelectFileEdit2;
    QCheckBox *czbp;
    QPlainTextEdit *Memo1;
    QPushButton *Button1;
    QPushButton *Button2;
    QCheckBox *c1;
    QCheckBox *c2;
    QCheckBox *c4;

    void Button1Click();
    void czbpClick();

private:
    std::string PathOf(QComboBox *Combo, TSelectFileEdit *Edit) const;

    std::unique_ptr<TRegReader> RegReader;
    TUpdate *Update;
};

} // namespace ravo::accessdb
