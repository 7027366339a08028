/*
 * Keeps a vector of object pointers and ties item lifetime to it through Notify, which takes or
 * releases a reference when the item class is counted. Mutating methods change the vector first
 * and notify afterwards, and shrinking or clearing ends in Delete, so releases follow one path.
 * Notify looks at ItemClass at the moment of each call, so the class has to stay the same while
 * items are held, or references taken and released no longer match.
 */
#include "TInterfacedList.h"

#include "Exceptions.h"
#include "TIObj.h"
#include "TListItem.h"

namespace ravo {

TInterfacedList::TInterfacedList(const TObjClass *itemClass) : ItemClass(itemClass) {}

TInterfacedList::~TInterfacedList()
{
    try {
        // During destruction virtual calls stop at this class, so a subclass's own Clear, Notify
        // or FreeItems is not reached from here.
        Clear();
    } catch (...) {
        // Releasing items must not let an exception out of a destructor.
    }
}

void TInterfacedList::checkIndex(int index) const
{
    if (index < 0 || index >= static_cast<int>(Items_.size()))
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void TInterfacedList::Notify(TObj *item, TListNotification action)
{
    // Null entries are allowed in the list and carry no reference.
    if (!item || !ItemClass || !ItemClass->DerivesFromTIObj)
        return;
    auto *o = dynamic_cast<TIObj *>(item);
    if (!o)
        return;
    if (action == TListNotification::Added)
        o->_AddRef();
    else if (action == TListNotification::Deleted)
        o->_Release();
}

TObj *TInterfacedList::Get(int index)
{
    checkIndex(index);
    return Items_[static_cast<std::size_t>(index)];
}

void TInterfacedList::Put(int index, TObj *item)
{
    checkIndex(index);
    TObj *old = Items_[static_cast<std::size_t>(index)];
    if (old == item)
        return;
    // The slot is overwritten before the old item is released, because _Release may destroy it and
    // the list must not still point there.
    Items_[static_cast<std::size_t>(index)] = item;
    Notify(item, TListNotification::Added);
    Notify(old, TListNotification::Deleted);
}

void TInterfacedList::SetCapacity(int n)
{
    if (n < static_cast<int>(Items_.size()))
        throw Exception(QStringLiteral("List capacity out of bounds (%1)").arg(n));
    Items_.reserve(static_cast<std::size_t>(n));
}

void TInterfacedList::SetCount(int n)
{
    if (n < 0)
        throw Exception(QStringLiteral("List count out of bounds (%1)").arg(n));
    // Shrinking goes from the end through Delete so that each item is released: from 5 to 3 it
    // deletes index 4, then 3. Growing adds null entries.
    while (static_cast<int>(Items_.size()) > n)
        Delete(static_cast<int>(Items_.size()) - 1);
    Items_.resize(static_cast<std::size_t>(n), nullptr);
}

void TInterfacedList::Clear()
{
    // FreeItems leaves null in the slots, so the deletions in SetCount find nothing to release a
    // second time.
    if (FreeItemsOnClear)
        FreeItems();
    SetCount(0);
    Items_.shrink_to_fit();
}

void TInterfacedList::Delete(int index)
{
    checkIndex(index);
    TObj *item = Items_[static_cast<std::size_t>(index)];
    Items_.erase(Items_.begin() + index);
    Notify(item, TListNotification::Deleted);
}

void TInterfacedList::Exchange(int index1, int index2)
{
    checkIndex(index1);
    checkIndex(index2);
    std::swap(Items_[static_cast<std::size_t>(index1)], Items_[static_cast<std::size_t>(index2)]);
}

int TInterfacedList::IndexOf(TObj *item)
{
    for (std::size_t i = 0; i < Items_.size(); ++i)
        if (Items_[i] == item)
            return static_cast<int>(i);
    return -1;
}

int TInterfacedList::Add(TObj *item)
{
    Items_.push_back(item);
    Notify(item, TListNotification::Added);
    return static_cast<int>(Items_.size()) - 1;
}

void TInterfacedList::Insert(int index, TObj *item)
{
    // An index equal to the count is valid here and appends.
    if (index < 0 || index > static_cast<int>(Items_.size()))
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    Items_.insert(Items_.begin() + index, item);
    Notify(item, TListNotification::Added);
}

int TInterfacedList::Remove(TObj *item)
{
    int i = IndexOf(item);
    if (i >= 0)
        Delete(i);
    return i;
}

TObj *TInterfacedList::Extract(TObj *item)
{
    int i = IndexOf(item);
    if (i < 0)
        return nullptr;
    // The list's reference is not released, so it passes to the caller together with the item.
    Items_.erase(Items_.begin() + i);
    Notify(item, TListNotification::Extracted);
    return item;
}

TObj *TInterfacedList::CreateItem(TObj *source)
{
    TListItem *item = MakeObj<TListItem>();
    item->Assign(source);
    return item;
}

void TInterfacedList::RemoveItem(TObj *item)
{
    int i = IndexOf(item);
    if (i >= 0)
        Delete(i);
}

void TInterfacedList::AssignList(IList *source)
{
    Clear();
    if (!source)
        return;
    SetCapacity(source->GetCapacity());
    int n = source->GetCount();
    // The source's CreateItem picks the class of the copies, while this list's own ItemClass
    // decides whether they are counted.
    for (int i = 0; i < n; ++i)
        Add(source->CreateItem(source->Get(i)));
}

bool TInterfacedList::IsEqualList(IList *other)
{
    if (!other || other->GetCount() != GetCount())
        return false;
    for (int i = 0; i < GetCount(); ++i) {
        TObj *a = Get(i);
        TObj *b = other->Get(i);
        // The same pointer on both sides, two nulls included, is equal without a field comparison.
        if (a == b)
            continue;
        if (!a || !b || !a->IsEqual(b))
            return false;
    }
    return true;
}

void TInterfacedList::SaveItems()
{
    for (TObj *item : Items_)
        if (item)
            item->Save();
}

void TInterfacedList::LoadItems()
{
    for (TObj *item : Items_)
        if (item)
            item->Load();
}

void TInterfacedList::FreeItems()
{
    for (std::size_t i = 0; i < Items_.size(); ++i) {
        TObj *item = Items_[i];
        if (!item)
            continue;
        try {
            // Emptied before the release, so a failure or a later Clear cannot reach the item
            // again. The slot itself stays and the count does not change.
            Items_[i] = nullptr;
            Notify(item, TListNotification::Deleted);
            if (ItemClass && !ItemClass->DerivesFromTIObj)
                delete item;
        } catch (...) {
            // One item that fails to go does not stop the others.
            Items_[i] = nullptr;
        }
    }
}

} // namespace ravo
