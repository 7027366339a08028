/*
 * Carries a module's data into the controls and fits the form to its panel. SetData stores the
 * data on form and module before DataToControls runs, so that hook can already use it. An accepted
 * close releases the form's own reference, and the destructor tells the module that the form is
 * gone.
 */
#include "TRavoDialogForm.h"

#include "THookHelpSystem.h"
#include "TRavoDialog.h"
#include "TranslateForm.h"

#include <QCloseEvent>
#include <QLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace ravo {

TRavoDialogForm::TRavoDialogForm(TRavoDialog *module) : TCloseQueryDialog(nullptr), Module_(module)
{
}

TRavoDialogForm::~TRavoDialogForm()
{
    if (Module_)
        Module_->FormDestroyed(this);
    Data_.reset();
}

void TRavoDialogForm::AfterConstruction()
{
    TranslateForm(this);
    InitForm();
}

void TRavoDialogForm::SetData(IInterface *data)
{
    Data_ = data;
    if (Module_) {
        // The qualified call skips TRavoDialog::SetData, which would call this method again
        // without end.
        Module_->TRavoModule::SetData(data);
        SetHelpContext(this, Module_->GetHelpContext());
    }
    DataToControls();
}

void TRavoDialogForm::FitToParent()
{
    QWidget *panel = parentWidget();
    if (!panel || isWindow())
        return;
    if (!layout()) {
        // Controls placed by the form itself: their extent is the least size.
        int right = 0, bottom = 0;
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->isHidden())
                continue;
            right = std::max(right, child->geometry().right() + 1);
            bottom = std::max(bottom, child->geometry().bottom() + 1);
        }
        setMinimumSize(std::max(minimumWidth(), right), std::max(minimumHeight(), bottom));
    }
    QLayout *fill = panel->layout();
    if (!fill) {
        fill = new QVBoxLayout(panel);
        fill->setContentsMargins(0, 0, 0, 0);
    }
    // The form can be shown many times in one panel, but is added to its layout once.
    if (fill->indexOf(this) < 0)
        fill->addWidget(this);
    fill->activate();
}

void TRavoDialogForm::ShowHelp()
{
    ShowContextHelp(HelpContext(this));
}

void TRavoDialogForm::showEvent(QShowEvent *event)
{
    // Spontaneous events come from the window system, not from a show call, and need no new
    // fitting.
    if (!event->spontaneous())
        FitToParent();
    QDialog::showEvent(event);
}

void TRavoDialogForm::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    if (event->isAccepted())
        Data_.reset();
}

} // namespace ravo
