// The interface of the dialog modules (no operations beyond IRavoModule).
#pragma once

#include "IRavoModule.h"

namespace ravo {

class IRavoDialog : public virtual IRavoModule {
public:
    static constexpr TGUID IID = TGUID::FromString("{E232B6AC-DF0B-4EDE-BA7E-6E237D518FEA}");
};
RAVO_REGISTER_INTERFACE(IRavoDialog);

} // namespace ravo
