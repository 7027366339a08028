/*
 * Builds a modal form with a save-file field for an exe name and OK, Cancel and Help buttons. OK
 * and Cancel end it through done() with their own result code, while Help leaves it open.
 * CloseQuery then decides on that code and on the trimmed file name.
 */
#include "TExportDialog.h"

#include "GlobalTexts.h"
#include "MessageDialogs.h"
#include "THookHelpSystem.h"
#include "TranslateForm.h"
#include "TSelectFileEdit.h"
#include "WindowRegistry.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace ravo {

namespace {

constexpr int kHelpContextExport = 1600;

} // namespace

TExportDialog::TExportDialog(QWidget *owner) : TModalForm(owner)
{
    setObjectName(QStringLiteral("ExportDialog"));
    setWindowTitle(QStringLiteral("Export Results"));
    SetHelpContext(this, kHelpContextExport);
    auto *label = new QLabel(QStringLiteral("Filename of self extracting results package"), this);
    sfeFileName_ = new TSelectFileEdit(this);
    sfeFileName_->setObjectName(QStringLiteral("sfeFileName"));
    sfeFileName_->SetDlgType(dtSaveDialog);
    sfeFileName_->SetDefaultExt(QStringLiteral("exe"));
    sfeFileName_->SetFilter(QStringLiteral("Executables (self extracting) *.exe|*.exe"));
    Ok_ = new QPushButton(QStringLiteral("&OK"), this);
    Ok_->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    Help_ = new QPushButton(QStringLiteral("&Help"), this);
    auto *grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0, 1, 4);
    grid->addWidget(sfeFileName_, 1, 0, 1, 4);
    // Column 0 takes the spare width, which pushes the three buttons to the right.
    grid->setColumnStretch(0, 1);
    grid->addWidget(Ok_, 2, 1);
    grid->addWidget(cancel, 2, 2);
    grid->addWidget(Help_, 2, 3);
    // Runs once all child controls exist and before sizeHint() is read, so the height follows the
    // final texts.
    TranslateForm(this);
    resize(420, sizeHint().height());

    connect(Ok_, &QPushButton::clicked, this, [this] { done(mr::OK); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(mr::Cancel); });
    connect(Help_, &QPushButton::clicked, this, [] { ShowContextHelp(kHelpContextExport); });
}

QString TExportDialog::FileName() const
{
    return sfeFileName_->text().trimmed();
}

bool TExportDialog::CloseQuery(int modalResult)
{
    // Any result but OK passes without a name. A field holding only spaces is trimmed to empty, so
    // OK then shows the message and is refused.
    if (modalResult != mr::OK || !FileName().isEmpty())
        return true;
    ConfirmDlg(GT().SNeedSpecifyFileName, mtInformation, mr::OK, mb::OK);
    return false;
}

namespace {

const TWindowRegistration registration("TExportDialog", "",
                                       [](QWidget *owner) { return std::make_unique<TExportDialog>(owner); });

} // namespace

} // namespace ravo
