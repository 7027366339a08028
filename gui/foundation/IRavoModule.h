// Base interface of the dialog modules and of every interface of a model class.
#pragma once

#include "Interface.h"

namespace ravo {

class IRavoModule : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromString("{3742CD68-C037-4D08-AB65-339CEBAE53B6}");
    // The object's link value.
    virtual std::int32_t GetLink() = 0;
    // Takes the data of another object given as an interface; the base copies
    // the link value when the source supports IRavoModule.  Overrides call the
    // base first and then copy their own fields.
    virtual void AssignFrom(IInterface *source) = 0;
};
RAVO_REGISTER_INTERFACE(IRavoModule);

} // namespace ravo
