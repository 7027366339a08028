/*
 * Builds the project information form with fixed pixel positions and ties its fields, memos and
 * date to setters of the IProjectInfo behind the form's data. SetData hands the object to the base
 * form and then has DataToControls copy the project's values into the controls. While that copy
 * runs Loading_ is set, so the change signals it raises write nothing back. Afterwards an edit by
 * the user goes straight to the project through the handlers connected in the constructor. The
 * module class is registered during static initialisation and creates the form on request.
 */
#include "TfrmProjectDialog.h"

#include "DateTime.h"
#include "IModuleFactory.h"
#include "TData.h"
#include "THookHelpSystem.h"

#include <QDateEdit>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>


namespace ravo {

namespace {

constexpr int kProjectHelp = 100;
constexpr int kWidth = 530, kHeight = 493;

// The constant exists for its initialiser: running it during static initialisation registers the
// module before any dialog is asked for by name.
const bool kRegistered = [] {
    RegisterProjectDialog();
    return true;
}();

QDate toDate(TDateTime value)
{
    const TDateTimeParts parts = DecodeDateTime(value);
    return QDate(parts.Year, parts.Month, parts.Day);
}

// The chosen day with the time of day of the stored value.
TDateTime withDate(TDateTime stored, const QDate &date)
{
    // Just year, month and day are replaced, so 3 May 14:30 with 7 June chosen becomes 7 June
    // 14:30.
    TDateTimeParts parts = DecodeDateTime(stored);
    parts.Year = date.year();
    parts.Month = date.month();
    parts.Day = date.day();
    TDateTime value = stored;
    TryEncodeDateTime(parts, value);
    return value;
}

} // namespace

void RegisterProjectDialog()
{
    RegisterModuleClass<TProjectDialog>(QStringLiteral("TProjectDialog"));
}

void TProjectDialog::AfterConstruction()
{
    TRavoDialog::AfterConstruction();
    SetHelpContext(kProjectHelp);
}

TRavoDialogForm *TProjectDialog::CreateForm()
{
    return new TfrmProjectDialog(this);
}

TfrmProjectDialog::TfrmProjectDialog(TRavoDialog *module) : TRavoDialogForm(module)
{
    setObjectName(QStringLiteral("frmProjectDialog"));
    setWindowTitle(tr("Kenndaten"));
    resize(kWidth, kHeight);
    QFont font = this->font();
    font.setPixelSize(13);
    setFont(font);
    SetHelpContext(this, kProjectHelp);

    // The edit column is 530 - 150 - 12 = 368 pixels wide, and ordinary rows lie 28 pixels apart.
    constexpr int labelLeft = 12, editLeft = 150, editWidth = kWidth - editLeft - 12, rowHeight = 28;
    int top = 12;
    const auto label = [this](const QString &text, int x, int y, bool bold) {
        auto *l = new QLabel(text, this);
        if (bold) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        l->setGeometry(x, y, editLeft - x - 4, 22);
        return l;
    };
    // The edit is taken by reference to the member pointer, so the call itself sets e0, e1 and so
    // on. It also moves top on, which makes the order of the calls the order on the page.
    const auto line = [&](QLineEdit *&edit, const char *name, const QString &text, bool bold) {
        label(text, labelLeft, top, bold);
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setGeometry(editLeft, top, editWidth, 22);
        top += rowHeight;
    };
    line(e0, "e0", tr("Project name"), true);
    line(e1, "e1", tr("Project number"), false);
    line(e2, "e2", tr("Client"), true);
    line(e3, "e3", tr("Contact person"), false);
    // The street above the town.
    line(e5, "e5", tr("Street"), false);
    line(e4, "e4", tr("Town / ZIP"), false);
    // Phone and fax share a line.
    label(tr("Phone"), labelLeft, top, false);
    e6 = new QLineEdit(this);
    e6->setObjectName(QStringLiteral("e6"));
    // Phone gets 368 / 2 - 40 = 144 pixels. The fax field starts at 150 + 184 + 10 = 344 and is
    // 174 wide, so it ends at 518 like the full-width fields.
    e6->setGeometry(editLeft, top, editWidth / 2 - 40, 22);
    auto *fax = new QLabel(tr("Fax"), this);
    fax->setGeometry(editLeft + editWidth / 2 - 30, top, 36, 22);
    e7 = new QLineEdit(this);
    e7->setObjectName(QStringLiteral("e7"));
    e7->setGeometry(editLeft + editWidth / 2 + 10, top, editWidth / 2 - 10, 22);
    top += rowHeight;
    line(e8, "e8", tr("e-mail"), false);
    label(tr("Person in charge"), labelLeft, top, false);
    e9 = new QPlainTextEdit(this);
    e9->setObjectName(QStringLiteral("e9"));
    e9->setGeometry(editLeft, top, editWidth, 60);
    top += 66;
    label(tr("Date"), labelLeft, top, false);
    ed = new QDateEdit(this);
    ed->setObjectName(QStringLiteral("ed"));
    ed->setCalendarPopup(true);
    ed->setGeometry(editLeft, top, 120, 22);
    top += rowHeight;
    label(tr("Remarks"), labelLeft, top, false);
    EditM10 = new QPlainTextEdit(this);
    EditM10->setObjectName(QStringLiteral("EditM10"));
    // The remarks fill what is left: top is 330 here, so the height is 493 - 330 - 50 = 113, which
    // ends above the help button at 457.
    EditM10->setGeometry(editLeft, top, editWidth, kHeight - top - 50);
    HelpBtn = new QPushButton(tr("&Help"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setGeometry(kWidth - 100, kHeight - 36, 88, 26);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });

    // Write-back: every change goes to the project at once.
    const std::pair<QLineEdit *, void (IProjectInfo::*)(const QString &)> lines[] = {
        {e0, &IProjectInfo::SetProjectName}, {e1, &IProjectInfo::SetNumber},  {e2, &IProjectInfo::SetClient},
        {e3, &IProjectInfo::SetContact},     {e4, &IProjectInfo::SetCityZip}, {e5, &IProjectInfo::SetStreet},
        {e6, &IProjectInfo::SetPhone},       {e7, &IProjectInfo::SetFax},     {e8, &IProjectInfo::SetEMail},
    };
    // The setter is captured by value because the array is gone when the signal fires. Info() is
    // asked anew at each change, so the handler follows the current data and does nothing without
    // it.
    for (const auto &[edit, setter] : lines) {
        connect(edit, &QLineEdit::textChanged, this, [this, setter](const QString &text) {
            if (IProjectInfo *info = Info(); info && !Loading_)
                (info->*setter)(text);
        });
    }
    const std::pair<QPlainTextEdit *, void (IProjectInfo::*)(const QString &)> memos[] = {
        {e9, &IProjectInfo::SetResponsible},
        {EditM10, &IProjectInfo::SetRemarks},
    };
    for (const auto &[memo, setter] : memos) {
        // This signal carries no text, so the memo is captured as well and read when it fires.
        connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, setter] {
            if (IProjectInfo *info = Info(); info && !Loading_)
                (info->*setter)(memo->toPlainText());
        });
    }
    connect(ed, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        if (IProjectInfo *info = Info(); info && !Loading_)
            info->SetDate(withDate(info->GetDate(), date));
    });
}

IProjectInfo *TfrmProjectDialog::Info() const
{
    // The cast gives null both without data and for data that offers no IProjectInfo; callers must
    // test for it.
    return dynamic_cast<IProjectInfo *>(Data());
}

void TfrmProjectDialog::SetData(IInterface *data)
{
    // The base comes first, since DataToControls reaches the project through Data(). With null
    // data the controls keep what they show.
    TRavoDialogForm::SetData(data);
    if (data)
        DataToControls();
}

void TfrmProjectDialog::DataToControls()
{
    IProjectInfo *info = Info();
    if (!info)
        return;
    // The controls show the project's values; writing them back would
    // change nothing but the time of day of the date.
    Loading_ = true;
    e0->setText(info->GetProjectName());
    e1->setText(info->GetNumber());
    e2->setText(info->GetClient());
    e3->setText(info->GetContact());
    e4->setText(info->GetCityZip());
    e5->setText(info->GetStreet());
    e6->setText(info->GetPhone());
    e7->setText(info->GetFax());
    e8->setText(info->GetEMail());
    e9->setPlainText(info->GetResponsible());
    ed->setDate(toDate(info->GetDate()));
    EditM10->setPlainText(info->GetRemarks());
    // The handlers run inside the set calls above, so the flag can be lowered as soon as the last
    // one returns.
    Loading_ = false;
}

} // namespace ravo
