/*
 * Drives a toast through fade-in, hold and fade-out with one timer. Each show starts the cycle
 * afresh at opacity 0 with step 1. Opaque turns the step to -1 and stretches the interval to the
 * hold time, the next Tick puts the short interval back, and Transparent stops the timer and
 * closes the window.
 */
#include "TFormToast.h"

#include "ModalForms.h"
#include "TranslateForm.h"
#include "WindowRegistry.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace ravo {

namespace {

constexpr int kTickMs = 5;
constexpr int kHoldMs = 3000;
constexpr int kLabelWidth = 260;

} // namespace

TFormToast::TFormToast(QWidget *parent) : TFadingForm(parent)
{
    setObjectName(QStringLiteral("FormToast"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    Label1_ = new QLabel(QStringLiteral("Calculation Finished !!!"), this);
    Label1_->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1_->font();
    f.setPixelSize(16);
    f.setBold(true);
    Label1_->setFont(f);
    Label1_->setWordWrap(true);
    const QRect picture = Image1()->geometry();
    Label1_->setGeometry(picture.right() + 1 + picture.left(), picture.top(), kLabelWidth, picture.height());
    Timer1().setInterval(kTickMs);
    TranslateForm(this);
    resize(Label1_->geometry().right() + 1 + picture.left(), picture.height() + 2 * picture.top());
}

void TFormToast::SetMessage(const QString &text)
{
    Label1_->setText(text);
    const QRect picture = Image1()->geometry();
    // Works from the geometry, not from the length of the text: with a 96 wide picture at x 16 the
    // label is at 128, giving 260 + 256 - 16 - 96 + 2 = 406.
    setFixedWidth(Label1_->width() + 2 * Label1_->x() - picture.left() - picture.width() + 2);
}

void TFormToast::showEvent(QShowEvent *event)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (!screens.isEmpty()) {
        const QRect area = screens.last()->availableGeometry();
        move(area.right() + 1 - width(), area.bottom() + 1 - height());
    }
    SetOpacity(0);
    SetFadeStep(1);
    Timer1().setInterval(kTickMs);
    Timer1().start();
    TFadingForm::showEvent(event);
}

void TFormToast::Tick()
{
    // The tick that ends the hold also makes the first step down, since the base class is called
    // in the same pass.
    if (Timer1().interval() == kHoldMs)
        Timer1().setInterval(kTickMs);
    TFadingForm::Tick();
}

void TFormToast::Opaque()
{
    Timer1().setInterval(kHoldMs);
    SetFadeStep(-1);
}

void TFormToast::Transparent()
{
    Timer1().stop();
    close();
}

void TFormToast::mousePressEvent(QMouseEvent *event)
{
    // The click does not close the toast; it goes on fading.
    if (QWidget *main = ApplicationMainForm()) {
        main->showNormal();
        main->raise();
        main->activateWindow();
    }
    TFadingForm::mousePressEvent(event);
}

namespace {

const TWindowRegistration registration("TFormToast", "", [](QWidget *owner) {
    auto toast = std::make_unique<TFormToast>(owner);
    toast->SetMessage(QStringLiteral("Calculation finished."));
    return toast;
});

} // namespace

} // namespace ravo
