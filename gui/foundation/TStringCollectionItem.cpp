/*
 * Splits an importer's file mask into the parts needed for display and matching.
 */
#include "TStringCollectionItem.h"

namespace ravo {

TStringCollectionItem::TStringCollectionItem(const QString &app, const QString &description, const QString &filter)
    : Filter(filter), Description(description.trimmed()), App(app)
{
    // A dot before the last separator belongs to a folder: "a.b/c" has dot 1 and sep 3, so
    // Extension stays empty.
    qsizetype dot = filter.lastIndexOf(u'.');
    qsizetype sep = std::max(filter.lastIndexOf(u'/'), filter.lastIndexOf(u'\\'));
    if (dot > sep)
        Extension = filter.mid(dot).toLower();
}

QString TStringCollectionItem::GetCaption() const
{
    if (Description.endsWith(u')'))
        return Description;
    return Description + QStringLiteral(" (") + Filter + u')';
}

} // namespace ravo
