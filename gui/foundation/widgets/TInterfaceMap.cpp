/*
 * Appends names to a vector in call order and finds them by a linear search, so among accepted
 * duplicates the first one added is the one found.
 */
#include "TInterfaceMap.h"

namespace ravo {

int TInterfaceMap::IndexOf(const QString &name) const
{
    for (std::size_t i = 0; i < Items_.size(); ++i)
        if (Items_[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void TInterfaceMap::AddInterface(const QString &name, IInterface *intf)
{
    if (Duplicates != dupAccept && IndexOf(name) >= 0) {
        if (Duplicates == dupError)
            throw EStringListError(QStringLiteral("String list does not allow duplicates"));
        return;
    }
    Items_.push_back({name, intf});
}

} // namespace ravo
