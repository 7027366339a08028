/*
 * Lets the user pick a language and stores it in the configuration. The constructor takes the
 * candidates from AvailableLanguages, keeps those with a language file and preselects the
 * configured one; each item carries its language index as data, so positions in the box need not
 * match indices. UpdateLabel follows the selection, and OkClick writes the choice and requests the
 * restart, or ends as Cancel when there is nothing to change.
 */
#include "TFormOptionLanguage.h"

#include "IConfig.h"
#include "MessageDialogs.h"
#include "ProgramBody.h"
#include "ShellFolders.h"
#include "SpecialFolders.h"
#include "TDataModule1.h"
#include "THookHelpSystem.h"
#include "TranslateForm.h"
#include "Translator.h"
#include "WindowRegistry.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>

#include <cmath>

namespace ravo {

namespace {

constexpr int kHelpContextLanguage = 454;

TLanguageListProc &listProc()
{
    static TLanguageListProc proc;
    return proc;
}

// A language's name in its own language, with a capital first letter.
QString ownName(int index)
{
    QString name = QLocale(LanguageCodeOfIndex(index)).nativeLanguageName();
    if (name.isEmpty())
        return LanguageCodeOfIndex(index);
    name[0] = name[0].toUpper();
    return name;
}

} // namespace

void SetLanguageListProc(TLanguageListProc proc)
{
    // An empty function brings the built-in list back; a dialog already built keeps its entries.
    listProc() = std::move(proc);
}

QList<TLanguageEntry> AvailableLanguages()
{
    QList<TLanguageEntry> list;
    if (listProc())
        list = listProc()();
    // An installed list that returns nothing counts as no list at all, so the choice is filled
    // from indices 0 to kLanguageCount - 1.
    if (list.isEmpty())
        for (int i = 0; i < kLanguageCount; ++i)
            list.append({ownName(i), i});
    return list;
}

TFormOptionLanguage::TFormOptionLanguage(QWidget *owner, const QString &programPath) : TModalForm(owner)
{
    setObjectName(QStringLiteral("FormOptionLanguage"));
    SetHelpContext(this, kHelpContextLanguage);
    coxLanguage_ = new QComboBox(this);
    coxLanguage_->setObjectName(QStringLiteral("coxLanguage"));
    coxLanguage_->setIconSize(QSize(kFlagWidth, kFlagHeight));
    Label1_ = new QLabel(QStringLiteral("Restart required"), this);
    Label1_->setObjectName(QStringLiteral("Label1"));
    btnOK_ = new QPushButton(QStringLiteral("OK"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setDefault(true);
    btnCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(coxLanguage_, 0, 0, 1, 2);
    grid->addWidget(Label1_, 1, 0, 1, 2);
    grid->addWidget(btnOK_, 2, 0);
    grid->addWidget(btnCancel_, 2, 1);
    // Runs while the box is still empty, so the language names added below are not among the texts
    // it finds.
    TranslateForm(this);

    const QString program = programPath.isEmpty() ? QString::fromStdString(platform::programPath()) : programPath;
    for (const TLanguageEntry &e : AvailableLanguages())
        if (QFileInfo(LanguageFileName(program, e.Index)).isFile())
            coxLanguage_->addItem(LanguageFlag(e.Index), e.Name, e.Index);
    // The first item is the fallback when the configured language has no file here or there is no
    // configuration.
    coxLanguage_->setCurrentIndex(coxLanguage_->count() > 0 ? 0 : -1);
    const int configured = Config() ? Config()->GetLanguage() : -1;
    const int current = coxLanguage_->findData(configured);
    if (current >= 0)
        coxLanguage_->setCurrentIndex(current);
    // Called by hand because the signal is connected only further down, so the selection made
    // above went unnoticed.
    UpdateLabel();
    setWindowTitle(TranslateText(QStringLiteral("Options")) + QStringLiteral(": ") +
                   TranslateText(QStringLiteral("Language")));

    connect(coxLanguage_, &QComboBox::currentIndexChanged, this, &TFormOptionLanguage::UpdateLabel);
    connect(btnOK_, &QPushButton::clicked, this, &TFormOptionLanguage::OkClick);
    connect(btnCancel_, &QPushButton::clicked, this, [this] { done(mr::Cancel); });
}

int TFormOptionLanguage::SelectedLanguage() const
{
    // An empty box has no data, and toInt() would turn that into 0, which is a real language
    // index.
    return coxLanguage_->currentIndex() < 0 ? -1 : coxLanguage_->currentData().toInt();
}

void TFormOptionLanguage::UpdateLabel()
{
    Label1_->setEnabled(Config() && SelectedLanguage() != Config()->GetLanguage());
}

void TFormOptionLanguage::showEvent(QShowEvent *event)
{
    // Keeps the ratio 22 to 25 to the button: a height of 30 gives 26.4, rounded to 26.
    coxLanguage_->setMinimumHeight(static_cast<int>(std::nearbyint(btnOK_->height() * 22.0 / 25.0)));
    TModalForm::showEvent(event);
}

void TFormOptionLanguage::OkClick()
{
    const int language = SelectedLanguage();
    if (language < 0 || !Config() || language == Config()->GetLanguage()) {
        done(mr::Cancel);
        return;
    }
    Config()->SetLanguage(language);
    SetRestartRequested(true);
    done(mr::OK);
}

namespace {

const TWindowRegistration registration("TFormOptionLanguage", "",
                                       [](QWidget *owner) { return std::make_unique<TFormOptionLanguage>(owner); });

} // namespace

} // namespace ravo
