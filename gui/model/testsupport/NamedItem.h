// A named list item, as the allocation list knows the objects it lists.
#pragma once

#include "TListItem.h"

inline ravo::IPtr<ravo::IInterface> NamedItem(const QString &name)
{
    auto *item = ravo::MakeObj<ravo::TListItem>();
    item->SetName(name);
    return ravo::IPtr<ravo::IInterface>(static_cast<ravo::IListItem *>(item));
}

inline QString NameOf(const ravo::IPtr<ravo::IInterface> &item)
{
    return dynamic_cast<ravo::IListItem *>(item.get())->GetName();
}
