// The language dialog: the languages whose language file lies beside the
// program, each with its flag.  OK with another language than the
// configured one sets it and asks for a restart (modal result OK); OK with
// the configured language is Cancel.
//
// The list comes from the database components' language list when they
// installed one (SetLanguageListProc); without it every language whose file
// exists is offered under its own name.
#pragma once

#include "ModalForms.h"

#include <QList>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace ravo {

struct TLanguageEntry {
    QString Name;
    int Index = 0;  // language index, 0 de .. 13 ko
};

using TLanguageListProc = std::function<QList<TLanguageEntry>()>;
void SetLanguageListProc(TLanguageListProc proc);
// The languages that are offered: the installed list, else all of them by
// their own names.
QList<TLanguageEntry> AvailableLanguages();

class TFormOptionLanguage : public TModalForm {
    Q_OBJECT

public:
    // programPath: the program whose language files are looked for (the
    // running program unless given).
    explicit TFormOptionLanguage(QWidget *owner = nullptr, const QString &programPath = {});

    QComboBox *coxLanguage() const { return coxLanguage_; }
    QLabel *Label1() const { return Label1_; }
    QPushButton *btnOK() const { return btnOK_; }
    QPushButton *btnCancel() const { return btnCancel_; }
    // The language index of the selected item, -1 without one.
    int SelectedLanguage() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void UpdateLabel();
    void OkClick();

    QComboBox *coxLanguage_;
    QLabel *Label1_;
    QPushButton *btnOK_;
    QPushButton *btnCancel_;
};

} // namespace ravo
