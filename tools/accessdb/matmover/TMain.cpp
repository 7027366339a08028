/*
 * Builds the dialog, fills both lists with the section names of the ini file and turns the user's
 * choices into one pump run. Each side has a list and a file field that clear one another, so
 * PathOf can decide by the list's index alone. Button1Click reads paths and boxes at the moment of
 * the click, hands them to PumpDatabaseFiles and shows the reporter's text in Memo1. RegReader
 * must exist before the lists are filled, and PathOf later looks the chosen section up in the same
 * object.
 */
#include "TMain.h"

#include "PumpDatabase.h"
#include "RegReader.h"
#include "TSelectFileEdit.h"
#include "TUpdate.h"
#include "TransReporterTXT.h"
#include "UserAction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravo::accessdb {

namespace {

TSelectFileEdit *databaseFileEdit(QWidget *parent)
{
    auto *edit = new TSelectFileEdit(parent);
    edit->SetDlgType(dtOpenDialog);
    edit->SetFilter(QStringLiteral("MDB|*.mdb|All|*.*"));
    return edit;
}

} // namespace

TMain::TMain(const std::string &IniPath, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("matmover"));
    ComboBox1 = new QComboBox(this);
    ComboBox2 = new QComboBox(this);
    SelectFileEdit1 = databaseFileEdit(this);
    SelectFileEdit2 = databaseFileEdit(this);
    czbp = new QCheckBox(QStringLiteral("ZBP Internet Database"), this);
    czbp->setEnabled(false);
    czbp->setVisible(false);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Button1 = new QPushButton(QStringLiteral("Pump Data"), this);
    Button2 = new QPushButton(QStringLiteral("Exit"), this);
    c1 = new QCheckBox(QStringLiteral("Update Materials"), this);
    // Starts hidden and unchecked, so UpdateNotUserDefined stays false until czbpClick or other
    // code checks the box.
    c1->setVisible(false);
    c2 = new QCheckBox(QStringLiteral("Update userdefined Materials"), this);
    c2->setChecked(true);
    c4 = new QCheckBox(QStringLiteral("Delete userdefined Materials"), this);
    // Together with c2 this means that an untouched dialog asks both to add the source's
    // user-defined materials and to delete those of the destination.
    c4->setChecked(true);
    // Enter in a file field chooses the file; it starts no pump.
    for (QPushButton *button : {Button1, Button2})
        button->setAutoDefault(false);

    auto *sourceBox = new QGroupBox(QStringLiteral("Source"));
    auto *sourceLayout = new QVBoxLayout(sourceBox);
    sourceLayout->addWidget(ComboBox1);
    sourceLayout->addWidget(SelectFileEdit1);
    sourceLayout->addWidget(czbp);
    auto *destinationBox = new QGroupBox(QStringLiteral("Destination"));
    auto *destinationLayout = new QVBoxLayout(destinationBox);
    destinationLayout->addWidget(ComboBox2);
    destinationLayout->addWidget(SelectFileEdit2);
    auto *databases = new QGroupBox(QStringLiteral("Databases"));
    auto *databasesLayout = new QHBoxLayout(databases);
    databasesLayout->addWidget(sourceBox);
    databasesLayout->addWidget(destinationBox);
    auto *report = new QGroupBox(QStringLiteral("Report"));
    auto *reportLayout = new QVBoxLayout(report);
    reportLayout->addWidget(Memo1);
    auto *options = new QHBoxLayout;
    options->addWidget(c1);
    options->addWidget(c2);
    options->addWidget(c4);
    options->addStretch();
    options->addWidget(Button1);
    options->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(databases);
    layout->addLayout(options);
    layout->addWidget(report, 1);
    resize(640, 420);

    Update = new TUpdate(this);
    RegReader = std::make_unique<TRegReader>(IniPath.empty() ? TRegReader::ProgramIniPath() : IniPath);
    for (const std::string &section : RegReader->ValidSections()) {
        ComboBox1->addItem(QString::fromStdString(section));
        ComboBox2->addItem(QString::fromStdString(section));
    }
    // QComboBox makes the first item current when it is added to an empty list. Without this reset
    // PathOf would return that section's path although the user chose nothing, and would ignore a
    // file typed into the field.
    ComboBox1->setCurrentIndex(-1);
    ComboBox2->setCurrentIndex(-1);

    // Only one way of choosing counts: a file clears the list's choice and
    // the other way round.
    SelectFileEdit1->SetOnSelected([this](TSelectFileEdit *) { ComboBox1->setCurrentIndex(-1); });
    SelectFileEdit2->SetOnSelected([this](TSelectFileEdit *) { ComboBox2->setCurrentIndex(-1); });
    // activated comes only from a choice by the user, not from setCurrentIndex. The reset to -1 in
    // the handlers above therefore does not come back here and clear the file just selected.
    connect(ComboBox1, &QComboBox::activated, this, [this] { SelectFileEdit1->clear(); });
    connect(ComboBox2, &QComboBox::activated, this, [this] { SelectFileEdit2->clear(); });
    connect(czbp, &QCheckBox::clicked, this, &TMain::czbpClick);
    connect(Button1, &QPushButton::clicked, this, [this] { RunUserAction([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::close);
}

// Defined here because the unique_ptr needs the complete TRegReader to delete it, and the header
// only declares that class.
TMain::~TMain() = default;

// A list choice wins over the file field; index -1 means that there is none. With neither, the
// result is an empty string, which Button1Click passes on unchecked.
std::string TMain::PathOf(QComboBox *Combo, TSelectFileEdit *Edit) const
{
    if (Combo->currentIndex() >= 0)
        return RegReader->ReadPath(Combo->currentText().toStdString());
    return Edit->text().toStdString();
}

void TMain::Button1Click()
{
    // A new reporter for each click, so the memo shows this run alone. If the pump throws, Memo1
    // keeps its earlier text, since it is set only at the end.
    auto reporter = std::make_shared<TransReporterTXT>();
    const std::string source = PathOf(ComboBox1, SelectFileEdit1);
    const std::string destination = PathOf(ComboBox2, SelectFileEdit2);
    TPumpOptions options;
    options.UpdateUserDefined = c2->isChecked();
    options.UpdateNotUserDefined = c1->isChecked();
    options.DeleteUserDefined = c4->isChecked();
    options.FromInternetDatabase = czbp->isChecked();
    PumpDatabaseFiles(Update, source, destination, options, reporter);
    QStringList lines;
    reporter->WriteTo(lines);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

// Checked gives c1 on, c2 and c4 off, with all three locked; unchecked gives the reverse and
// unlocks them. Either way the user's earlier settings of the three are overwritten.
void TMain::czbpClick()
{
    const bool internet = czbp->isChecked();
    c1->setChecked(internet);
    c2->setChecked(!internet);
    c4->setChecked(!internet);
    for (QCheckBox *box : {c1, c2, c4})
        box->setEnabled(!internet);
}

} // namespace ravo::accessdb
