// The unit texts: keys such as "SI_DEN" with their texts ("kg/m³").
//
// They are loaded once at start from the program's built-in "units" resource,
// or, when that cannot be read, from the gzip-compressed file named like the
// program with the extension ".uni" (UTF-16 with a byte-order mark or UTF-8).
// Lines are "key=text"; lines with an empty text are dropped; keys compare
// without regard to ASCII case.
#pragma once

#include <QString>
#include <QStringList>

namespace ravo {

// The built-in resource: the 89 lines of the unit texts.
const QStringList &BuiltInUnitLines();

// Replaces the list with these lines.
void SetUnitTextLines(const QStringList &lines);
// Loads the list from the built-in resource when useResource is true and it
// is not empty, else from the gzip file uniPath; when neither can be read the
// list stays empty.  Nothing is reported.
void LoadUnitTexts(bool useResource, const QString &uniPath);
// The text of a key, empty for an unknown key.  The first call loads the
// built-in resource when nothing was loaded before.
QString UnitText(const QString &key);

} // namespace ravo
