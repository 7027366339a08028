/*
 * Keeps the atomic reference count and hands out interfaces found by their identifier. A
 * successful QueryInterface takes a reference for the caller, who must give it back through
 * _Release.
 */
#include "TRefCounted.h"

namespace ravo {

std::int32_t LockedIncrement(std::atomic<std::int32_t> &counter)
{
    // fetch_add returns the value before the change, so 1 is added to report the new count.
    return counter.fetch_add(1) + 1;
}

std::int32_t LockedDecrement(std::atomic<std::int32_t> &counter)
{
    return counter.fetch_sub(1) - 1;
}

std::int32_t TRefCounted::QueryInterface(const TGUID &iid, void **obj)
{
    if (!obj)
        return E_NOINTERFACE;
    *obj = nullptr;
    if (TInterfaceCaster cast = FindInterfaceCaster(iid)) {
        if (void *p = cast(static_cast<IInterface *>(this))) {
            _AddRef();
            *obj = p;
            return S_OK;
        }
    }
    return E_NOINTERFACE;
}

std::int32_t TRefCounted::_AddRef()
{
    if (!RefCounted)
        return -1;
    return LockedIncrement(RefCount_);
}

std::int32_t TRefCounted::_Release()
{
    if (!RefCounted)
        return -1;
    // The count is kept in a local because no member may be touched after delete this.
    std::int32_t n = LockedDecrement(RefCount_);
    if (n == 0)
        delete this;
    return n;
}

} // namespace ravo
