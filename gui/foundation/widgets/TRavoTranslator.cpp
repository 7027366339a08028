/*
 * Translates the owner form through TranslateForm and calls the optional handlers around it in a
 * fixed order, skipping those not set.
 */
#include "TRavoTranslator.h"

#include "TranslateForm.h"
#include "Translator.h"

#include <QWidget>

namespace ravo {

TRavoTranslator::TRavoTranslator(QWidget *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("RavoTranslator1"));
}

QString TRavoTranslator::Translate(const QString &text) const
{
    return TranslateText(text);
}

void TRavoTranslator::TranslateOwner()
{
    if (OnBeforeTranslate)
        OnBeforeTranslate(this);
    // The flag has to keep its value during the call: it is read here and again below, and
    // OwnerCreate is meant to run once.
    if (!TranslateAfterOwnerOnCreateConstruction && OwnerCreate)
        OwnerCreate();
    TranslateForm(qobject_cast<QWidget *>(parent()));
    if (OnTranslate)
        OnTranslate(this);
    if (TranslateAfterOwnerOnCreateConstruction && OwnerCreate)
        OwnerCreate();
    if (OnAfterTranslate)
        OnAfterTranslate(this);
}

} // namespace ravo
