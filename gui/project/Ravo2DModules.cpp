/*
 * Makes the dialog modules known to the program by calling the registration function of each,
 * starting with the construction editor.
 */
#include "Ravo2DModules.h"

#include "InitialConditions.h"
#include "TCalculation.h"
#include "TfrmConstruction.h"
#include "TfrmNumericPara.h"
#include "TfrmProjectDialog.h"

namespace ravo {

void RegisterRavo2DModules()
{
    RegisterConstructionModule();
    RegisterCalculationModule();
    RegisterInitialConditionsDialog();
    RegisterNumericPropertyDialog();
    RegisterProjectDialog();
}

} // namespace ravo
