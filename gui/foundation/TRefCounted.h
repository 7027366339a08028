// The reference count and the interface lookup of the system's interfaced
// classes (TIObj and TInterfacedList).
//
// The count is held at 1 while the constructors run (interface references
// taken there cannot destroy the half-built object) and lowered to 0 by
// AfterConstruction, which MakeObj calls.  While RefCounted is true the
// release that brings the count to 0 deletes the object; while it is false
// _AddRef and _Release return -1 and change nothing.  Counts change only
// through LockedIncrement and LockedDecrement, so references may be taken and
// released from any thread.
#pragma once

#include "Interface.h"

#include <atomic>
#include <cstdint>

namespace ravo {

std::int32_t LockedIncrement(std::atomic<std::int32_t> &counter);
std::int32_t LockedDecrement(std::atomic<std::int32_t> &counter);

class TRefCounted : public virtual IInterface {
public:
    // Every interface the object implements, found in the interface registry.
    std::int32_t QueryInterface(const TGUID &iid, void **obj) override;
    std::int32_t _AddRef() override;
    std::int32_t _Release() override;

    void AfterConstruction() { LockedDecrement(RefCount_); }
    std::int32_t RefCount() const { return RefCount_.load(); }

    bool RefCounted = true;

protected:
    TRefCounted() = default;
    ~TRefCounted() override = default;

private:
    std::atomic<std::int32_t> RefCount_{1};
};

} // namespace ravo
