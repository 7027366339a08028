/*
 * Copies the inherited part of a list item, then its name.
 */
#include "TListItem.h"

namespace ravo {

void TListItem::Assign(const TObj *source)
{
    TIObj::Assign(source);
    if (const auto *item = dynamic_cast<const TListItem *>(source))
        Name = item->Name;
}

} // namespace ravo
