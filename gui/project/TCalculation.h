// The dialog module of the run window: it creates the form TfrmCalc for
// itself and is registered with the module factory as "TCalculation".
#pragma once

#include "TRavoDialog.h"

namespace ravo {

class TCalculation : public TRavoDialog {
protected:
    TRavoDialogForm *CreateForm() override;
};

// Registers TCalculation with the module factory (at program start).
void RegisterCalculationModule();

} // namespace ravo
