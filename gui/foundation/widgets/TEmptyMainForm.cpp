/*
 * Builds an empty 800 by 600 main form and registers a factory that ignores the owner passed in,
 * so the form gets no parent.
 */
#include "TEmptyMainForm.h"

#include "IConfig.h"
#include "THookHelpSystem.h"
#include "WindowRegistry.h"

namespace ravo {

namespace {

constexpr int kProductRavo2D = 2;

} // namespace

TEmptyMainForm::TEmptyMainForm(QWidget *parent) : TPersistentForm(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    resize(800, 600);
    // Without a configuration the language falls back to 1.
    Help_ = new THookHelpSystem(kProductRavo2D, Config() ? Config()->GetLanguage() : 1, this);
}

namespace {

const TWindowRegistration registration("TEmptyMainForm", "",
                                       [](QWidget *) { return std::make_unique<TEmptyMainForm>(); });

} // namespace

} // namespace ravo
