/*
 * Shows the splash and lets it fade when told to. The timer runs from construction, but with a
 * step of 0 its ticks change nothing until FadeOut sets a negative step. At opacity 0 Transparent
 * closes the form, which deletes itself and re-enables the main form in its destructor.
 */
#include "TFormLogo.h"

#include "GlobalTexts.h"
#include "ModalForms.h"
#include "TranslateForm.h"
#include "WindowRegistry.h"

#include <QLabel>
#include <QShowEvent>

namespace ravo {

namespace {

constexpr int kHoldMs = 3000;
constexpr int kFadeStep = 2;

// QPointer turns null by itself when the form is deleted, so SplashForm gives null before and
// after the life of the splash.
QPointer<TFormLogo> &splash()
{
    static QPointer<TFormLogo> form;
    return form;
}

} // namespace

TFormLogo *SplashForm()
{
    return splash();
}

TFormLogo::TFormLogo(QWidget *parent) : TFadingForm(parent)
{
    setObjectName(QStringLiteral("FormLogo"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);

    Label1_ = new QLabel(QStringLiteral("Ravo2D"), this);
    Label1_->setObjectName(QStringLiteral("Label1"));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(16);
    f.setBold(true);
    Label1_->setFont(f);
    Label2_ = new QLabel(QStringLiteral("Initializing"), this);
    Label2_->setObjectName(QStringLiteral("Label2"));
    TranslateForm(this);
    Label2_->setText(Label2_->text() + QStringLiteral(" ...."));

    Timer1().setInterval(1);
    Timer1().start();
    splash() = this;
}

TFormLogo::~TFormLogo()
{
    if (QWidget *main = ApplicationMainForm())
        main->setEnabled(true);
}

void TFormLogo::showEvent(QShowEvent *event)
{
    const QRect picture = Image1()->geometry();
    resize(2 * picture.width() + 2 * picture.left(), picture.height() + 2 * picture.top());
    Label1_->setText(GT().SProgramName);
    Label1_->adjustSize();
    Label1_->move(picture.width() + picture.left() / 2, picture.top());
    Label2_->adjustSize();
    // Multiplying first keeps the integer division exact enough: 96 * 8 / 11 is 69 pixels below
    // the picture's top.
    Label2_->move(Label1_->x(), picture.height() * 8 / 11 + picture.top());
    SetOpacity(255);
    SetFadeStep(0);
    TFadingForm::showEvent(event);
}

void TFormLogo::FadeOut()
{
    // From 255 in steps of 2 the last step is cut at 0, which makes 128 ticks. The interval is set
    // again because Opaque may have left it at 3000 ms, and each step would then take three
    // seconds.
    SetFadeStep(-kFadeStep);
    Timer1().setInterval(1);
    if (!Timer1().isActive())
        Timer1().start();
}

void TFormLogo::Opaque()
{
    Timer1().setInterval(kHoldMs);
    SetFadeStep(0);
}

void TFormLogo::Transparent()
{
    Timer1().stop();
    close();
    if (QWidget *main = ApplicationMainForm()) {
        main->raise();
        main->activateWindow();
    }
}

namespace {

const TWindowRegistration registration("TFormLogo", "", [](QWidget *) { return std::make_unique<TFormLogo>(); });

} // namespace

} // namespace ravo
