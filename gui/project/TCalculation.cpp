/*
 * Hands the module itself to each form it creates and registers the class under its name.
 */
#include "TCalculation.h"

#include "IModuleFactory.h"
#include "TfrmCalc.h"

namespace ravo {

TRavoDialogForm *TCalculation::CreateForm()
{
    return new TfrmCalc(this);
}

void RegisterCalculationModule()
{
    RegisterModuleClass<TCalculation>(QStringLiteral("TCalculation"));
}

} // namespace ravo
