/*
 * Builds a modal form with three spin edits and ends it with mr::OK or mr::Cancel. The values stay
 * in the edits, where the owner reaches them through the accessors; nothing is stored here, and
 * Cancel does not put the starting values back.
 */
#include "TfrmPageSetup.h"

#include "MessageDialogs.h"
#include "THookHelpSystem.h"
#include "TranslateForm.h"
#include "TSpinValueEdit.h"
#include "WindowRegistry.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace ravo {

namespace {

constexpr int kHelpContextPageSetup = 510;

// The bounds go in before the value, because SetValue clamps against the bounds in force at that
// moment.
TSpinValueEdit *valueEdit(QWidget *parent, const char *name, double min, double max, double step, double value)
{
    auto *e = new TSpinValueEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->SetMinValue(min);
    e->SetMaxValue(max);
    e->SetIncrement(step);
    e->SetValue(value);
    return e;
}

} // namespace

TfrmPageSetup::TfrmPageSetup(QWidget *owner) : TModalForm(owner)
{
    setObjectName(QStringLiteral("frmPageSetup"));
    setWindowTitle(QStringLiteral("Page setup"));
    SetHelpContext(this, kHelpContextPageSetup);
    seOriginX_ = valueEdit(this, "seOriginX", -1000, 1000, 1, 0);
    seOriginY_ = valueEdit(this, "seOriginY", -1000, 1000, 1, 0);
    // The lower bound of 0.1 keeps the scale that Value returns above zero.
    sveScale_ = valueEdit(this, "sveScale", 0.1, 5, 0.1, 1);
    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    Help_ = new QPushButton(QStringLiteral("&Help"), this);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Origin x (mm):"), seOriginX_);
    form->addRow(QStringLiteral("Origin y (mm):"), seOriginY_);
    form->addRow(QStringLiteral("Scale (pxl/mm):"), sveScale_);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(Help_);
    form->addRow(buttons);
    // Runs after the rows and buttons are made, so that their English texts are already in the
    // form.
    TranslateForm(this);
    resize(304, 151);

    connect(ok, &QPushButton::clicked, this, [this] { done(mr::OK); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(mr::Cancel); });
    connect(Help_, &QPushButton::clicked, this, [] { ShowPopupHelp(kHelpContextPageSetup); });
}

namespace {

// Constructed during static initialisation; it passes on the class name and a factory that builds
// the form for a given owner.
const TWindowRegistration registration("TfrmPageSetup", "",
                                       [](QWidget *owner) { return std::make_unique<TfrmPageSetup>(owner); });

} // namespace

} // namespace ravo
