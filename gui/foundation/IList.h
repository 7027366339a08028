// A reference-counted list of model objects that can copy, compare, save and
// load its items as a whole.
#pragma once

#include "Interface.h"
#include "TObj.h"

namespace ravo {

// Combines positional access to TObj pointers with operations on the list as a whole: AssignList
// and IsEqualList work against another IList, while SaveItems and LoadItems take no argument. The
// class of the items is held as a TObjClass pointer that can be read and replaced.
class IList : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromString("{967A1A14-AAAC-4722-9DED-407E8D18C805}");
    virtual TObj *Get(int index) = 0;
    virtual int GetCapacity() = 0;
    virtual int GetCount() = 0;
    virtual void Put(int index, TObj *item) = 0;
    virtual void SetCapacity(int n) = 0;
    virtual void SetCount(int n) = 0;
    virtual void Clear() = 0;
    virtual void Delete(int index) = 0;
    virtual void Exchange(int index1, int index2) = 0;
    virtual TObj *First() = 0;
    virtual int IndexOf(TObj *item) = 0;
    virtual int Add(TObj *item) = 0;
    virtual void Insert(int index, TObj *item) = 0;
    virtual TObj *Last() = 0;
    virtual int Remove(TObj *item) = 0;
    virtual TObj *CreateItem(TObj *source) = 0;
    virtual void RemoveItem(TObj *item) = 0;
    virtual const TObjClass *GetItemClass() = 0;
    virtual void SetItemClass(const TObjClass *itemClass) = 0;
    virtual void AssignList(IList *source) = 0;
    virtual bool IsEqualList(IList *other) = 0;
    virtual void SaveItems() = 0;
    virtual void LoadItems() = 0;
    virtual void Free() = 0;
};
// Must follow the complete class, since the registered cast uses dynamic_cast to IList and reads
// its IID.
RAVO_REGISTER_INTERFACE(IList);

} // namespace ravo
