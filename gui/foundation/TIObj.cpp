/*
 * Copies the link value from a source that has one, leaves it unchanged for other sources, and
 * drops the field list on destruction.
 */
#include "TIObj.h"

#include <cstdio>

namespace ravo {

TIObj::~TIObj()
{
    ClearPTs();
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
