/*
 * Orders item names and finds a free one by probing the caller's predicate.
 */
#include "ItemNames.h"

#include "GlobalTexts.h"

namespace ravo {

int CompareItemNames(const QString &a, const QString &b) { return QString::localeAwareCompare(a, b); }

QString UniqueItemName(const QString &base, int count, const std::function<bool(const QString &)> &taken)
{
    const QString start = base.isEmpty() ? GT().SItem + QString::number(count) : base;
    if (!taken(start))
        return start;
    // With "Wall" and "Wall::1" taken this yields "Wall::2"; it ends only when taken returns
    // false.
    for (int n = 1;; ++n) {
        const QString candidate = start + QStringLiteral("::") + QString::number(n);
        if (!taken(candidate))
            return candidate;
    }
}

} // namespace ravo
