/*
 * Lets the user pick an Access database and converts its user data into a file in the same folder.
 * The constructor presets Edit1 from the ini file, btnSelectClick may replace that path, and
 * btnConvertClick takes whatever the field then holds. Edit1 is the only state the steps share, so
 * a typed path works as well as a selected one.
 */
#include "mdb2sqlite.h"

#include "ConvertUserData.h"
#include "FileMoves.h"
#include "MessageDialogs.h"
#include "RegReader.h"
#include "TSelectFileEdit.h"
#include "TUpdate.h"
#include "UserAction.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravo::accessdb {

TForm1::TForm1(const std::string &IniPath, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Convert User Defined Data"));
    Edit1 = new QLineEdit(this);
    Edit1->setMinimumWidth(360);
    btnSelect = new QPushButton(QStringLiteral("..."), this);
    btnConvert = new QPushButton(QStringLiteral("Convert"), this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    // Keeps Enter in Edit1 from pressing one of the buttons, which QDialog would otherwise do.
    for (QPushButton *button : {btnSelect, btnConvert, btnClose})
        button->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addWidget(Edit1);
    row->addWidget(btnSelect);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnConvert);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnSelect, &QPushButton::clicked, this, &TForm1::btnSelectClick);
    connect(btnConvert, &QPushButton::clicked, this, [this] { RunUserAction([this] { btnConvertClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);

    const std::string ini = IniPath.empty() ? TRegReader::ProgramIniPath() : IniPath;
    RunUserAction([this, &ini] { Edit1->setText(QString::fromStdString(TRegReader(ini).FirstValidPath())); });
}

void TForm1::btnSelectClick()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(NameFiltersOf(QStringLiteral("RavoDatabase|*.mdb")));
    dialog.setDefaultSuffix(QStringLiteral("mdb"));
    const QFileInfo current(Edit1->text());
    // An empty field leaves the dialog in its own starting folder and only suggests a file name.
    // With "/data/old/a.mdb" it opens in "/data/old" with "a.mdb" selected.
    if (!Edit1->text().isEmpty())
        dialog.setDirectory(current.absolutePath());
    dialog.selectFile(Edit1->text().isEmpty() ? QStringLiteral("ZBP_24.mdb") : current.fileName());
    // Cancelling leaves Edit1 as it was.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        Edit1->setText(dialog.selectedFiles().front());
}

void TForm1::btnConvertClick()
{
    const std::string source = Edit1->text().toStdString();
    // The source's folder decides the destination: "/data/old/a.mdb" gives
    // "/data/old/ravo.user.db".
    const std::string destination = FolderOf(source) + "/ravo.user.db";
    TUpdate progress(this);
    progress.setWindowTitle(QStringLiteral("Convert user defined materials"));
    const TConvertResult result = ConvertUserData(source, destination, &progress);
    // A failure shows the report as an error. Skipped elements show it as a warning, because the
    // database was still written. A full success shows no message here.
    if (!result.Succeeded)
        MsgDlg(result.Report, mtError, mb::OK);
    else if (result.Skipped > 0)
        MsgDlg(result.Report, mtWarning, mb::OK);
}

} // namespace ravo::accessdb
