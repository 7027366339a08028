// The reference-counted model object with interfaces.
//
// A TIObj is created with MakeObj<T>(...): its count is held at 1 while the
// constructors run (interface references taken there cannot destroy the
// half-built object) and lowered to 0 afterwards.  While RefCounted is true
// the release that brings the count to 0 deletes the object; an owner that
// keeps the object for its whole life sets RefCounted to false right after
// creation and deletes it itself.
#pragma once

#include "IRavoModule.h"
#include "TObj.h"

#include <atomic>

namespace ravo {

std::int32_t LockedIncrement(std::atomic<std::int32_t> &counter);
std::int32_t LockedDecrement(std::atomic<std::int32_t> &counter);

class TIObj : public TObj, public virtual IRavoModule {
public:
    TIObj() = default;
    ~TIObj() override;

    std::int32_t QueryInterface(const TGUID &iid, void **obj) override;
    std::int32_t _AddRef() override;
    std::int32_t _Release() override;
    std::int32_t GetLink() override { return Link; }
    // The base takes the link value of a source that supports IRavoModule.
    void AssignFrom(IInterface *source) override;
    // TObj::Assign, then the link value when source is a TIObj.
    void Assign(const TObj *source) override;

    void AfterConstruction() { LockedDecrement(RefCount_); }
    std::int32_t RefCount() const { return RefCount_.load(); }

    std::int32_t Link = 0;
    bool RefCounted = true;

private:
    std::atomic<std::int32_t> RefCount_{1};
};

// The object behind an interface of one of the system's classes, or nothing.
TObj *InterfaceToObject(IInterface *intf);
template <class T> T *InterfaceToObject(IInterface *intf)
{
    return intf ? dynamic_cast<T *>(intf) : nullptr;
}

} // namespace ravo
