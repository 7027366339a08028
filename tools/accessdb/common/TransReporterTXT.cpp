/*
 * Collects report lines in memory and lays them out only on request, so the report can be read,
 * extended and read again. WriteTo fixes the layout; Text builds on it and SaveToFile on Text.
 */
#include "TransReporterTXT.h"

#include "AtomicFile.h"

#include <exception>

namespace ravo::accessdb {

void TransReporterTXT::AddLine(const QString &Text)
{
    // Lines go to the newest section; once one exists, the general part can no longer grow.
    if (Sections.empty())
        General.append(Text);
    else
        Sections.back().Lines.append(Text);
}

void TransReporterTXT::WriteTo(QStringList &Lines)
{
    Lines.clear();
    Lines.append(Title);
    Lines.append(QString());
    Lines.append(General);
    Lines.append(QString());
    for (const TSection &section : Sections) {
        Lines.append(section.Heading);
        Lines.append(QString());
        Lines.append(section.Lines);
        Lines.append(QString());
        Lines.append(QString());
    }
}

QString TransReporterTXT::Text()
{
    QStringList lines;
    WriteTo(lines);
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

bool TransReporterTXT::SaveToFile(const QString &FileName)
{
    try {
        platform::AtomicFile::writeFile(FileName.toStdString(), Text().toStdString());
        return true;
    } catch (const std::exception &) {
        // A failed write is reported by the result alone; its reason is dropped.
        return false;
    }
}

} // namespace ravo::accessdb
