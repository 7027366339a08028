/*
 * Manages the life of one form and shows it in two ways. ShowIn places it in a panel and keeps it,
 * while Execute runs it modally and deletes it, so that the next GetForm builds a new one. Form_
 * links the two classes: GetForm fills it, and the form's destructor empties it through
 * FormDestroyed.
 */
#include "TRavoDialog.h"

#include "MessageDialogs.h"
#include "ModalForms.h"
#include "THookHelpSystem.h"
#include "TRavoDialogForm.h"
#include "Translator.h"

#include <QFontMetrics>
#include <QLayout>
#include <QPushButton>

#include <algorithm>

namespace ravo {

namespace {

constexpr int kButtonMargin = 15;
constexpr int kRightMargin = 19;
constexpr int kButtonGap = 4;
constexpr int kCaptionPadding = 30;

} // namespace

TRavoDialog::~TRavoDialog()
{
    // Form_ is emptied first, so the FormDestroyed call from the form's destructor finds no match
    // and does nothing.
    if (TRavoDialogForm *f = std::exchange(Form_, nullptr)) {
        f->setParent(nullptr);
        delete f;
    }
    Data_.reset();
}

void TRavoDialog::AfterConstruction()
{
    // Has to run after the constructor, because CreateForm is pure virtual and the concrete class
    // must be complete.
    Form_ = GetForm();
}

TRavoDialogForm *TRavoDialog::GetForm()
{
    if (!Form_) {
        Form_ = CreateForm();
        // Form_ is already set here, so a GetForm call during the form's initialisation returns
        // this form instead of making a second one.
        if (Form_)
            Form_->AfterConstruction();
    }
    return Form_;
}

void TRavoDialog::FormDestroyed(TRavoDialogForm *form)
{
    if (Form_ == form)
        Form_ = nullptr;
}

void TRavoDialog::SetHelpContext(int context)
{
    HelpContext_ = context;
    ravo::SetHelpContext(GetForm(), context);
}

void TRavoDialog::SetData(IInterface *data)
{
    TRavoModule::SetData(data);
    if (Form_)
        Form_->SetData(data);
}

void TRavoDialog::Deactivate()
{
    if (!Form_)
        return;
    if (Form_->isVisible()) {
        Form_->close();
        // Hides the form even when it refuses the close.
        Form_->setVisible(false);
    }
    // A Qt parent deletes its children, so a form left in the panel would go with it.
    if (Form_->parentWidget())
        Form_->setParent(nullptr);
}

int TRavoDialog::ShowIn(QWidget *control)
{
    if (!control)
        return Execute();
    TRavoDialogForm *form = GetForm();
    form->setParent(control, Qt::Widget);
    ravo::SetHelpContext(form, HelpContext_);
    form->move(0, 0);
    form->SetData(Data_.get());
    form->show();
    return 0;
}

int TRavoDialog::Execute()
{
    TRavoDialogForm *form = GetForm();
    if (!form)
        return mr::OK;
    ravo::SetHelpContext(form, HelpContext_);
    // The data goes in before PrepareModal measures the controls, so that any size they take from
    // it counts.
    form->SetData(Data_.get());
    PrepareModal();
    AddDialogButtons();
    form->hide();
    const int result = form->exec();
    delete form;  // its destruction clears Form_
    return result;
}

void TRavoDialog::UpdateForm()
{
    if (Form_)
        Form_->update();
}

void TRavoDialog::PrepareModal()
{
    TRavoDialogForm *form = Form_;
    int right = 0;
    // QRect's right is the last pixel inside, hence the 1: a control at 10 with width 200 gives
    // 210, and the form becomes 229 wide. Hidden children count too.
    for (QWidget *child : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        right = std::max(right, child->geometry().right() + 1);
    form->setParent(ApplicationMainForm(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                               Qt::WindowCloseButtonHint);
    form->resize(right + kRightMargin, form->height());
    form->setVisible(false);
    CentreOn(form, ApplicationMainForm());
}

void TRavoDialog::AddDialogButtons()
{
    TRavoDialogForm *form = Form_;
    auto makeButton = [form](TResString caption) {
        auto *b = new QPushButton(TranslateDialogCaption(caption), form);
        b->adjustSize();
        const int textWidth = QFontMetrics(b->font()).horizontalAdvance(b->text()) + kCaptionPadding;
        b->resize(std::max(textWidth, b->width()), b->height());
        return b;
    };
    CancelButton_ = makeButton(TResString::Cancel);
    const int buttonHeight = CancelButton_->height();
    // With buttons 25 high the strip is 2 * 25 + 15 = 65: a form of 300 grows to 365 and the
    // buttons start at 325, which leaves 25 free above them and 15 below.
    const int strip = 2 * buttonHeight + kButtonMargin;
    form->resize(form->width(), form->height() + strip);
    // A form laid out by a layout keeps the button strip free.
    if (QLayout *layout = form->layout()) {
        QMargins m = layout->contentsMargins();
        m.setBottom(m.bottom() + strip);
        layout->setContentsMargins(m);
    }
    const int top = form->height() - (buttonHeight + kButtonMargin);
    CancelButton_->move(form->width() - CancelButton_->width() - kRightMargin, top);
    OkButton_ = makeButton(TResString::OK);
    OkButton_->move(CancelButton_->x() - kButtonGap - OkButton_->width(), top);
    OkButton_->setDefault(true);
    HelpButton_ = makeButton(TResString::Help);
    HelpButton_->move(kButtonMargin, top);

    QObject::connect(OkButton_, &QPushButton::clicked, form, [form] { form->done(mr::OK); });
    QObject::connect(CancelButton_, &QPushButton::clicked, form, [form] { form->done(mr::Cancel); });
    QObject::connect(HelpButton_, &QPushButton::clicked, form, [form] { form->ShowHelp(); });
}

} // namespace ravo
