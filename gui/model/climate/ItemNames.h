// Names of the items in the program's lists (surfaces, materials, inner
// surfaces): their order and the unique name a new or copied item gets.
#pragma once

#include <QString>

#include <functional>

namespace ravo {

// The locale-aware, case-sensitive order of names.
int CompareItemNames(const QString &a, const QString &b);

// The name of a new item: the base, or "Item" followed by count for an
// empty base; when some item already has that name (taken), the base
// followed by "::" and the smallest number 1, 2, ... that no item has.
QString UniqueItemName(const QString &base, int count, const std::function<bool(const QString &)> &taken);

} // namespace ravo
