#include "TIObj.h"

#include <cstdio>

namespace ravo {

std::int32_t LockedIncrement(std::atomic<std::int32_t> &counter)
{
    return counter.fetch_add(1) + 1;
}

std::int32_t LockedDecrement(std::atomic<std::int32_t> &counter)
{
    return counter.fetch_sub(1) - 1;
}

TIObj::~TIObj()
{
    ClearPTs();
}

std::int32_t TIObj::QueryInterface(const TGUID &iid, void **obj)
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

std::int32_t TIObj::_AddRef()
{
    if (!RefCounted)
        return -1;
    return LockedIncrement(RefCount_);
}

std::int32_t TIObj::_Release()
{
    if (!RefCounted)
        return -1;
    std::int32_t n = LockedDecrement(RefCount_);
    if (n == 0)
        delete this;
    return n;
}

void TIObj::AssignFrom(IInterface *source)
{
    if (auto *m = dynamic_cast<IRavoModule *>(source))
        Link = m->GetLink();
}

void TIObj::Assign(const TObj *source)
{
    TObj::Assign(source);
    if (const auto *o = dynamic_cast<const TIObj *>(source))
        Link = o->Link;
}

TObj *InterfaceToObject(IInterface *intf)
{
    return intf ? dynamic_cast<TObj *>(intf) : nullptr;
}

} // namespace ravo
