// The reference-counted list behind IList.
//
// When ItemClass derives from TIObj the list holds a reference to each item:
// an added item gets _AddRef, a deleted one _Release (Extract does neither).
// Otherwise the items belong to their owner, except that FreeItems deletes
// them when ItemClass names a class.  Create the list with MakeObj.
#pragma once

#include "IList.h"
#include "TRefCounted.h"

#include <vector>

namespace ravo {

class TInterfacedList : public TRefCounted, public virtual IList {
public:
    explicit TInterfacedList(const TObjClass *itemClass = nullptr);
    ~TInterfacedList() override;
    TInterfacedList(const TInterfacedList &) = delete;
    TInterfacedList &operator=(const TInterfacedList &) = delete;

    TObj *Get(int index) override;
    int GetCapacity() override { return static_cast<int>(Items_.capacity()); }
    int GetCount() override { return static_cast<int>(Items_.size()); }
    void Put(int index, TObj *item) override;
    void SetCapacity(int n) override;
    void SetCount(int n) override;
    void Clear() override;
    void Delete(int index) override;
    void Exchange(int index1, int index2) override;
    TObj *First() override { return Get(0); }
    int IndexOf(TObj *item) override;
    int Add(TObj *item) override;
    void Insert(int index, TObj *item) override;
    TObj *Last() override { return Get(GetCount() - 1); }
    int Remove(TObj *item) override;
    // A new TListItem with source assigned; subclasses create their own items.
    TObj *CreateItem(TObj *source) override;
    void RemoveItem(TObj *item) override;
    const TObjClass *GetItemClass() override { return ItemClass; }
    void SetItemClass(const TObjClass *itemClass) override { ItemClass = itemClass; }
    // Clears this list and adds source's CreateItem of every source item.
    void AssignList(IList *source) override;
    bool IsEqualList(IList *other) override;
    void SaveItems() override;
    void LoadItems() override;
    void Free() override { delete this; }

    // Removes the entry without releasing or freeing the item.
    TObj *Extract(TObj *item);
    virtual void FreeItems();

    const TObjClass *ItemClass = nullptr;
    bool FreeItemsOnClear = false;

protected:
    enum class TListNotification { Added, Extracted, Deleted };
    virtual void Notify(TObj *item, TListNotification action);

private:
    void checkIndex(int index) const;
    std::vector<TObj *> Items_;
};

} // namespace ravo
