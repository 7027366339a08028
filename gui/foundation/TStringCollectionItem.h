// One importer of the configuration: a file mask, its description and the
// program that converts such files.
#pragma once

#include <QString>

namespace ravo {

class TStringCollectionItem {
public:
    TStringCollectionItem(const QString &app, const QString &description, const QString &filter);

    // Description + " (" + Filter + ")", unless the description already ends
    // with ")".
    QString GetCaption() const;

    QString Filter;       // as given
    QString Extension;    // of Filter, lower case (".dxf")
    QString Description;  // trimmed
    QString App;
};

} // namespace ravo
