#include "AccessText.h"

#include <QString>

namespace ravo::accessdb {

int compareAccessText(std::string_view a, std::string_view b)
{
    const QString qa = QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()));
    const QString qb = QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
    return qa.compare(qb, Qt::CaseInsensitive);
}

} // namespace ravo::accessdb
