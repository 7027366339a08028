// The reference-counted model object with interfaces.
//
// A TIObj is created with MakeObj<T>(...) and counted as TRefCounted says;
// an owner that keeps the object for its whole life sets RefCounted to false
// right after creation and deletes it itself.
#pragma once

#include "IRavoModule.h"
#include "TObj.h"
#include "TRefCounted.h"

namespace ravo {

class TIObj : public TObj, public TRefCounted, public virtual IRavoModule {
public:
    TIObj() = default;
    ~TIObj() override;

    std::int32_t GetLink() override { return Link; }
    // The base takes the link value of a source that supports IRavoModule.
    void AssignFrom(IInterface *source) override;
    // TObj::Assign, then the link value when source is a TIObj.
    void Assign(const TObj *source) override;

    std::int32_t Link = 0;
};

// The object behind an interface of one of the system's classes, or nothing.
TObj *InterfaceToObject(IInterface *intf);
template <class T> T *InterfaceToObject(IInterface *intf)
{
    return intf ? dynamic_cast<T *>(intf) : nullptr;
}

} // namespace ravo
