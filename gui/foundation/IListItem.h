// A named list item.
#pragma once

#include "Interface.h"

namespace ravo {

class IListItem : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromString("{51C3BAA6-01E3-4F4F-A56A-9300EA41245D}");
    virtual QString GetName() = 0;
    virtual void SetName(const QString &name) = 0;
    // An integer the implementing class may keep; plain items give 0.
    virtual std::int32_t GetTag() = 0;
    virtual void SetTag(std::int32_t tag) = 0;
};
RAVO_REGISTER_INTERFACE(IListItem);

} // namespace ravo
