/*
 * Keeps a module's link and data, and takes the module off the live factory's list on destruction,
 * whoever deletes it.
 */
#include "TRavoModule.h"

#include "IModuleFactory.h"
#include "TRavoModuleFactory.h"

namespace ravo {

TRavoModule::TRavoModule()
{
    RefCounted = false;
}

TRavoModule::~TRavoModule()
{
    if (TRavoModuleFactory *f = TRavoModuleFactory::Instance())
        f->RemoveModule(this);
}

void TRavoModule::AssignFrom(IInterface *source)
{
    // A null source or one of another class leaves Link unchanged.
    if (auto *m = dynamic_cast<TRavoModule *>(source))
        Link = m->Link;
}

void TRavoModule::SetData(IInterface *data)
{
    Data_ = data;
}

} // namespace ravo
